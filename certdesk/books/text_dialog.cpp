/*
 * Implements the one-memo record dialog of the list editor. The constructor puts the given text
 * into the memo, adds OK and Cancel, and gives the memo focus. accept() passes text() through
 * TooLongText, so a text over maxLength shows an error box and leaves the dialog open. TooLongText
 * can also be used alone and returns an empty string when the text fits.
 */
#include "text_dialog.h"

#include "card_dialog.h"

#include "platform/widgets/message_boxes.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace certdesk::books {

QString TooLongText(const QString& what, const QString& text, int maxLength)
{
    // Length is the QString size in UTF-16 units, and the limit is inclusive: 250 characters
    // against a limit of 250 pass, while 251 give "Название: не более 250 знаков (введено 251)".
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
    // The tests and the screenshot tool find the memo by this object name.
    memo->setObjectName(QStringLiteral("memo"));
    layout->addWidget(memo);
    AddOkCancel(this, layout);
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
