#include "card_dialog.h"

#include "platform/widgets/message_boxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace certdesk::books {

CardDialog::CardDialog(QWidget* parent, const QString& objectName, const QString& caption) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout;
    layout->addLayout(form_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(380);
}

QLineEdit* CardDialog::addLine(const QString& name, const QString& label, const QString& text, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setText(text);
    form_->addRow(label, edit);
    return edit;
}

void CardDialog::addRow(const QString& label, QWidget* field)
{
    form_->addRow(label, field);
}

void CardDialog::accept()
{
    if (check_) {
        if (const QString problem = check_(); !problem.isEmpty()) {
            zel::widgets::ErrorBox(this, problem);
            return;
        }
    }
    QDialog::accept();
}

}  // namespace certdesk::books
