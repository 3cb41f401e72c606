#include "text_dialog.h"

#include "platform/widgets/message_boxes.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace certdesk::books {

QString TooLongText(const QString& what, const QString& text, int maxLength)
{
    if (text.size() <= maxLength)
        return {};
    return QStringLiteral("%1: не более %2 знаков (введено %3)").arg(what).arg(maxLength).arg(text.size());
}

TextDialog::TextDialog(QWidget* parent, const QString& text, int maxLength) : QDialog(parent), maxLength_(maxLength)
{
    setObjectName(QStringLiteral("TextDialog"));
    setWindowTitle(QStringLiteral("Запись справочника"));
    auto* layout = new QVBoxLayout(this);
    memo = new QPlainTextEdit(text, this);
    memo->setObjectName(QStringLiteral("memo"));
    layout->addWidget(memo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    memo->setFocus();
    resize(420, 180);
}

QString TextDialog::text() const
{
    return memo->toPlainText();
}

void TextDialog::accept()
{
    if (const QString problem = TooLongText(QStringLiteral("Название"), text(), maxLength_); !problem.isEmpty()) {
        zel::widgets::ErrorBox(this, problem);
        return;
    }
    QDialog::accept();
}

}  // namespace certdesk::books
