/*
 * Builds a modal dialog for one registry attribute: a full name, three short names, nine level
 * check boxes and a display-mode combo. The constructor lays out the widgets and, when it is given
 * existing fields, fills them and locks the full name. Fields() reads the widgets back into an
 * AttributeFields and adds up the bits of the ticked levels. The OK button runs btOKClick, which
 * accepts only with a non-blank full name and at least one level, so callers read Fields() after
 * exec() returns Accepted.
 */
#include "edit_atr.h"

#include "glob_var.h"

#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZelForm3 {
namespace {

// Pairs a check-box caption with the bit it adds to AttributeFields::levels.
struct LevelBox {
    const char16_t* text;
    int32_t bit;
};
// Entry i becomes cbLevel[i] and gets the object name cbLevel{i+1}. The bits fall from 256 to 1,
// so each level owns one distinct bit, and the nine entries match the nine slots of cbLevel.
constexpr std::array<LevelBox, 9> kLevelBoxes{{
    {u"Страна", 256}, {u"Регион", 128}, {u"Район рег.", 64}, {u"Город", 32}, {u"Район гор.", 16},
    {u"Насел. пункт", 8}, {u"Улица", 4}, {u"Дом", 2}, {u"Квартира", 1},
}};

// The widths of the registry's attribute columns.
constexpr int kFullNaimLength = 30;
constexpr int kNaimLength = 15;

// Creates a line edit with a fixed object name and a length cap, so typed text cannot exceed the
// registry column width.
QLineEdit* NamedEdit(QWidget* owner, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

}  // namespace

TfrmEdit_Atr::TfrmEdit_Atr(QWidget* owner, const AttributeFields* fields) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmEdit_Atr"));
    setWindowTitle(QStringLiteral("Редактирование атрибута"));
    auto* body = new QVBoxLayout(this);
    auto* nameForm = new QFormLayout;
    edFullNaim = NamedEdit(this, "edFullNaim", kFullNaimLength);
    nameForm->addRow(QStringLiteral("Название"), edFullNaim);
    body->addLayout(nameForm);

    auto* shortNames = new QGroupBox(QStringLiteral("Краткие названия"), this);
    auto* shortLayout = new QVBoxLayout(shortNames);
    edNaim = NamedEdit(shortNames, "edNaim", kNaimLength);
    edNaim1 = NamedEdit(shortNames, "edNaim1", kNaimLength);
    edNaim2 = NamedEdit(shortNames, "edNaim2", kNaimLength);
    // The three short names stack in the order Naim, Naim1, Naim2.
    for (QLineEdit* edit : {edNaim, edNaim1, edNaim2})
        shortLayout->addWidget(edit);
    body->addWidget(shortNames);

    auto* levels = new QGroupBox(QStringLiteral("Категория"), this);
    auto* levelGrid = new QGridLayout(levels);
    for (size_t i = 0; i < kLevelBoxes.size(); ++i) {
        cbLevel[i] = new QCheckBox(QString::fromUtf16(kLevelBoxes[i].text), levels);
        cbLevel[i]->setObjectName(QStringLiteral("cbLevel%1").arg(i + 1));
        // Fills the grid column by column: i = 4 goes to row 1, column 1, so each column holds
        // three levels.
        levelGrid->addWidget(cbLevel[i], int(i % 3), int(i / 3));
    }
    body->addWidget(levels);

    auto* showForm = new QFormLayout;
    cbVisible = new QComboBox(this);
    cbVisible->setObjectName(QStringLiteral("cbVisible"));
    cbVisible->addItems({QStringLiteral("Не отображать"), QStringLiteral("Отображать впереди наименования"),
                         QStringLiteral("Отображать сзади наименования")});
    showForm->addRow(QStringLiteral("Вариант отображения"), cbVisible);
    body->addLayout(showForm);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btCancel"));
    // OK is wired to btOKClick rather than to accept, so the dialog closes only after validation;
    // Cancel rejects directly.
    connect(ok, &QPushButton::clicked, this, &TfrmEdit_Atr::btOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    body->addWidget(buttons);

    // A new attribute starts at "Не отображать".
    cbVisible->setCurrentIndex(0);
    if (fields) {
        edFullNaim->setText(fields->fullNaim);
        // An existing attribute's full name is shown but cannot be changed.
        edFullNaim->setEnabled(false);
        edNaim->setText(fields->naim);
        edNaim1->setText(fields->naim1);
        edNaim2->setText(fields->naim2);
        for (size_t i = 0; i < kLevelBoxes.size(); ++i)
            cbLevel[i]->setChecked((fields->levels & kLevelBoxes[i].bit) != 0);
        // A showMode outside the combo's three items falls back to item 0 instead of leaving the
        // combo without a selection.
        cbVisible->setCurrentIndex(fields->showMode >= 0 && fields->showMode < cbVisible->count() ? fields->showMode : 0);
    }
}

// Builds a fresh AttributeFields on each call. levels starts at 0 and gains the bit of each ticked
// box, so ticking "Страна" and "Дом" gives 258.
AttributeFields TfrmEdit_Atr::Fields() const
{
    AttributeFields fields;
    fields.fullNaim = edFullNaim->text();
    fields.naim = edNaim->text();
    fields.naim1 = edNaim1->text();
    fields.naim2 = edNaim2->text();
    for (size_t i = 0; i < kLevelBoxes.size(); ++i)
        if (cbLevel[i]->isChecked())
            fields.levels += kLevelBoxes[i].bit;
    // showMode is the combo index, from 0 to 2.
    fields.showMode = cbVisible->currentIndex();
    return fields;
}

void TfrmEdit_Atr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
    (edFullNaim->isEnabled() ? static_cast<QWidget*>(edFullNaim) : cbLevel[0])->setFocus();
}

void TfrmEdit_Atr::btOKClick()
{
    // Calls Fields() only to test whether any level is ticked, and a whitespace-only name counts
    // as empty. On failure the dialog stays open with its input.
    if (edFullNaim->text().trimmed().isEmpty() || Fields().levels == 0) {
        zel::widgets::ErrorBox(this, QStringLiteral("Нет названия или не указаны уровни!"));
        return;
    }
    accept();
}

}  // namespace ZelForm3
