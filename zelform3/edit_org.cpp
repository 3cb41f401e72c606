/*
 * Shows a modal dialog that edits an organisation's full and short names, prefilled from the
 * constructor arguments. Callers read FullNaim() and Naim() after exec() accepts. OK goes through
 * btOKClick, which requires a non-blank short name and lets the full name stay empty. showEvent
 * applies the shared visual style and puts focus on the full name.
 */
#include "edit_org.h"

#include "glob_var.h"

#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZelForm3 {
namespace {
// The widths of the registry's organisation columns.
constexpr int kFullNaimLength = 150;
// The caps on the two edits: 150 characters for the full name and 100 for the short one.
constexpr int kNaimLength = 100;
}  // namespace

TfrmEditOrg::TfrmEditOrg(QWidget* owner, const QString& fullNaim, const QString& naim) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmEditOrg"));
    setWindowTitle(QStringLiteral("Редактирование организации"));
    auto* body = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Text passed to the constructor is shown as given; the empty defaults open a blank dialog.
    edFullNaim = new QLineEdit(fullNaim, this);
    edFullNaim->setObjectName(QStringLiteral("edFullNaim"));
    edFullNaim->setMaxLength(kFullNaimLength);
    edNaim = new QLineEdit(naim, this);
    edNaim->setObjectName(QStringLiteral("edNaim"));
    edNaim->setMaxLength(kNaimLength);
    form->addRow(QStringLiteral("Название"), edFullNaim);
    form->addRow(QStringLiteral("Краткое"), edNaim);
    body->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmEditOrg::btOKClick);
    // Cancel rejects directly, without any check.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    body->addWidget(buttons);
    // The width is fixed at 520 pixels and the height comes from the layout, so both rows and the
    // buttons fit.
    resize(520, sizeHint().height());
}

QString TfrmEditOrg::FullNaim() const
{
    // Returns the untrimmed text, so surrounding whitespace reaches the caller.
    return edFullNaim->text();
}

QString TfrmEditOrg::Naim() const
{
    return edNaim->text();
}

void TfrmEditOrg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
    edFullNaim->setFocus();
}

void TfrmEditOrg::btOKClick()
{
    // Only the short name is checked, and a whitespace-only name counts as missing.
    if (edNaim->text().trimmed().isEmpty()) {
        zel::widgets::ErrorBox(this, QStringLiteral("Нет названия организации"));
        return;
    }
    accept();
}

}  // namespace ZelForm3
