/*
 * Builds the card frame: a form layout above an OK/Cancel box whose signals accept and reject the
 * dialog. Fields become form rows in the order they are added; the overridden accept runs the
 * check set by setCheck and, when it returns a message, shows it and keeps the card open.
 */
#include "card_dialog.h"

#include "platform/widgets/message_boxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace certdesk::books {

void AddOkCancel(QDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // The captions and object names are set explicitly so the buttons read "ОК" and "Отмена"
    // whatever Qt's own translation says.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

CardDialog::CardDialog(QWidget* parent, const QString& objectName, const QString& caption) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout;
    layout->addLayout(form_);
    AddOkCancel(this, layout);
    setMinimumWidth(380);
}

QLineEdit* CardDialog::addLine(const QString& name, const QString& label, const QString& text, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // The limit is set before the text, so a longer starting text is cut to maxLength characters.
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
    // With no check set, "ОК" closes the card at once.
    if (check_) {
        if (const QString problem = check_(); !problem.isEmpty()) {
            zel::widgets::ErrorBox(this, problem);
            return;
        }
    }
    QDialog::accept();
}

}  // namespace certdesk::books
