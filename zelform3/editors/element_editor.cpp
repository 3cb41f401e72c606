// What the three element editors share: the decrees, the attribute, the
// previous element, the motive rule, OK.
#include "element_editors.h"
#include "recordset_values.h"

#include "zelform3/browser_start.h"
#include "zelform3/glob_var.h"
#include "zelform3/main_form.h"
#include "zelform3/run_handler.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/nullable_date_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace ZelForm3 {
namespace {

// The widths of the element's columns in the registry.
constexpr int kNumLength = 10;

// The address both previous-element choosers open at.
const QString kDefaultPreviousStart = QStringLiteral("c643r34t001i004");

zel::Variant DateValue(double date)
{
    // 0 or a negative date is stored as Null.
    return date > 0 ? zel::Variant::fromDate(date) : zel::Variant::null();
}

void SetDate(zel::widgets::NullableDateEdit* edit, double date)
{
    // A date that is not set empties the edit.
    edit->setDate(date > 0 ? zel::fromOleDate(date).date() : QDate());
}

double DateIn(const zel::widgets::NullableDateEdit* edit)
{
    const QDate date = edit->date();
    // An empty or invalid edit reads as 0, the "no date" value used throughout.
    return date.isValid() ? zel::toOleDate(date) : 0;
}

// Positions a lookup on the item holding the id (the empty item for 0).
void SetCurrentId(QComboBox* box, int32_t id)
{
    const int index = box->findData(id);
    // An id missing from the list falls back to the empty item, whose data is 0.
    box->setCurrentIndex(index >= 0 ? index : box->findData(0));
}

int32_t CurrentId(const QComboBox* box)
{
    // An item without data reads as 0.
    return box->currentData().toInt();
}

// The deepest element of an address that the registry holds, loaded; null
// when none.
ZelLib::IObjectsClassPtr DeepestElement(const ZelLib::IAdrReestrPtr& registry, const ZelLib::IAddressPtr& address)
{
    // Ordered deepest first, so the loop returns the lowest level the address fills.
    const ZelLib::IObjectsClassPtr levels[] = {
        address.Home(),     address.Street(), address.Settlement(), address.Rajon(),
        address.City(),     address.Area(),   address.Region(),     address.Country(),
    };
    for (const ZelLib::IObjectsClassPtr& element : levels) {
        if (!element || element.id_object() <= 0)
            continue;
        // A fresh element of that level is loaded by id, so the caller gets the registry's full
        // record rather than the address's part.
        ZelLib::IObjectsClassPtr loaded = NewElementOfLevel(element.LevelAdr());
        loaded.setid_object(element.id_object());
        registry.LoadElemAdr(loaded.get());
        return loaded;
    }
    return {};
}

}  // namespace

TfrmElementEditor::TfrmElementEditor(QWidget* owner, EditorSetup setup, const QString& objectName,
                                     const QString& caption)
    : QDialog(owner), setup_(std::move(setup)), previous_(setup_.previous)
{
    setObjectName(objectName);
    // An empty caption falls back to the title built from mode and level.
    setWindowTitle(caption.isEmpty() ? EditorTitle(setup_.mode, setup_.level) : caption);

    ledAttr = new QComboBox(this);
    ledAttr->setObjectName(QStringLiteral("ledAttr"));
    if (setup_.attributes && setup_.attributes->isOpen()) {
        for (int row = 0; row < setup_.attributes->recordCount(); ++row)
            ledAttr->addItem(ValueAt(*setup_.attributes, row, QStringLiteral("FullNaim")).toTextOr(),
                             ValueAt(*setup_.attributes, row, QStringLiteral("id_attr")).toInt32Or(0));
    }
    // The empty item is appended last with id 0, so SetCurrentId's fallback and a cleared
    // attribute both land on it.
    ledAttr->addItem(QString(), 0);

    ledOrgPris = OrganisationBox("ledOrgPris");
    dedPris = new zel::widgets::NullableDateEdit(this);
    dedPris->setObjectName(QStringLiteral("dedPris"));
    edNumPris = LineEdit("edNumPris", kNumLength);
    ledOrgLikv = OrganisationBox("ledOrgLikv");
    dedLikv = new zel::widgets::NullableDateEdit(this);
    dedLikv->setObjectName(QStringLiteral("dedLikv"));
    edNumLikv = LineEdit("edNumLikv", kNumLength);
    cbMotive = new QComboBox(this);
    cbMotive->setObjectName(QStringLiteral("cbMotive"));
    cbMotive->addItems(MotiveTexts());
    // activated fires only on a user's choice, so Fill's setCurrentIndex does not pass through
    // MotiveChosen.
    connect(cbMotive, &QComboBox::activated, this, [this](int motive) { MotiveChosen(motive); });
    dxParent = new QLineEdit(this);
    dxParent->setObjectName(QStringLiteral("dxParent"));
    dxParent->setReadOnly(true);
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, [this] { RunHandler(this, [&] { OkPressed(); }); });
}

TfrmElementEditor::~TfrmElementEditor() = default;

QComboBox* TfrmElementEditor::OrganisationBox(const char* name)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    if (setup_.organisations && setup_.organisations->isOpen()) {
        for (int row = 0; row < setup_.organisations->recordCount(); ++row) {
            QString text = ValueAt(*setup_.organisations, row, QStringLiteral("FullNaim")).toTextOr();
            // A blank full name falls back to the short name.
            if (text.trimmed().isEmpty())
                text = ValueAt(*setup_.organisations, row, QStringLiteral("Naim")).toTextOr();
            box->addItem(text, ValueAt(*setup_.organisations, row, QStringLiteral("id_org")).toInt32Or(0));
        }
    }
    // eventFilter relies on this item being the last one.
    box->addItem(QString(), 0);  // no organisation
    // Double clicks reach eventFilter through this filter.
    box->installEventFilter(this);
    return box;
}

bool TfrmElementEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on an organisation clears it.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == ledOrgPris || watched == ledOrgLikv)) {
        auto* box = static_cast<QComboBox*>(watched);
        // The last item is the empty one, so this clears the organisation; returning true keeps
        // the combo box from handling the click.
        box->setCurrentIndex(box->count() - 1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QLineEdit* TfrmElementEditor::LineEdit(const char* name, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QPlainTextEdit* TfrmElementEditor::TextEdit(const char* name, int maxLength)
{
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setTabChangesFocus(true);
    // Longer texts are cut to the column's width as they are typed.
    connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const QString text = edit->toPlainText();
        if (text.size() > maxLength) {
            // Blocking signals stops setPlainText from firing textChanged again; the cursor is
            // moved because setPlainText resets it. Example: 300 pasted characters with a limit of
            // 250 keep the first 250.
            const QSignalBlocker blocker(edit);
            edit->setPlainText(text.left(maxLength));
            edit->moveCursor(QTextCursor::End);
        }
    });
    return edit;
}

QWidget* TfrmElementEditor::AwardGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Постановление о присвоении наименования"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Организация"), ledOrgPris);
    auto* row = new QHBoxLayout;
    row->addWidget(dedPris);
    row->addWidget(new QLabel(QStringLiteral("№"), group));
    row->addWidget(edNumPris);
    form->addRow(QStringLiteral("Дата"), row);
    return group;
}

QWidget* TfrmElementEditor::LikvGroup(bool withChildren)
{
    auto* group = new QGroupBox(QStringLiteral("Постановление о ликвидации"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Организация"), ledOrgLikv);
    auto* row = new QHBoxLayout;
    row->addWidget(dedLikv);
    row->addWidget(new QLabel(QStringLiteral("№"), group));
    row->addWidget(edNumLikv);
    form->addRow(QStringLiteral("Дата"), row);
    form->addRow(QStringLiteral("Мотив"), cbMotive);
    if (withChildren) {
        cedChildren = new QCheckBox(QStringLiteral("Применить для всех подчиненных объектов"), group);
        cedChildren->setObjectName(QStringLiteral("cedChildren"));
        form->addRow(cedChildren);
    }
    return group;
}

QWidget* TfrmElementEditor::PreviousGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Предыдущее наименование"), this);
    auto* row = new QHBoxLayout(group);
    row->addWidget(dxParent, 1);
    // Each button calls a member through a pointer, and it is disabled while renaming, since a
    // rename keeps the previous element it was given.
    const auto button = [&](const char* name, const QString& text, const QString& hint, auto action) {
        auto* b = new QToolButton(group);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setEnabled(setup_.mode != EditMode::Rename);
        connect(b, &QToolButton::clicked, this, [this, action] { RunHandler(this, [&] { (this->*action)(); }); });
        row->addWidget(b);
    };
    button("btParentDialog", QStringLiteral("..."), QStringLiteral("Выбрать адрес"), &TfrmElementEditor::ChooseThroughDialog);
    button("btParentBrowser", QStringLiteral("Р"), QStringLiteral("Выбрать в реестре"), &TfrmElementEditor::ChooseInBrowser);
    // Clearing leaves previous_ null, so ReadBack writes 0 into id_parent.
    auto clear = [this] {
        previous_ = nullptr;
        ShowPrevious();
    };
    auto* b = new QToolButton(group);
    b->setObjectName(QStringLiteral("btParentClear"));
    b->setText(QStringLiteral("X"));
    b->setToolTip(QStringLiteral("Очистить"));
    b->setEnabled(setup_.mode != EditMode::Rename);
    connect(b, &QToolButton::clicked, this, clear);
    row->addWidget(b);
    dxParent->setEnabled(setup_.mode != EditMode::Rename);
    return group;
}

QLayout* TfrmElementEditor::CommentRow(const char* name)
{
    // Editors that never call this keep comment_ null, and Fill and ReadBack skip it.
    comment_ = TextEdit(name, 250);
    comment_->setMaximumHeight(60);
    auto* row = new QFormLayout;
    row->addRow(QStringLiteral("Примечание"), comment_);
    return row;
}

QWidget* TfrmElementEditor::ButtonsRow()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(btOk);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), box);
    cancel->setObjectName(QStringLiteral("btCancel"));
    // Without auto-default, Enter keeps going to OK, the default button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    return box;
}

void TfrmElementEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The style is applied again on every show.
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
}

void TfrmElementEditor::Fill()
{
    const ZelLib::IObjectsClassPtr& el = setup_.element;
    SetCurrentId(ledAttr, el.Attr() ? el.Attr().id_object() : 0);
    SetCurrentId(ledOrgPris, el.OrgAward() ? el.OrgAward().id_object() : 0);
    SetCurrentId(ledOrgLikv, el.OrgLikv() ? el.OrgLikv().id_object() : 0);
    // A new element's award date starts as today.
    SetDate(dedPris, setup_.mode == EditMode::Add ? zel::oleToday() : DateOf(el.DateAward()));
    edNumPris->setText(el.NumAward());
    SetDate(dedLikv, DateOf(el.DateLikv()));
    edNumLikv->setText(el.NumLikv());
    motive_ = int(el.MotiveLikv());
    // The combo box index is the motive value, as MotiveTexts orders them.
    cbMotive->setCurrentIndex(motive_);
    if (comment_)
        comment_->setPlainText(el.Comment());
    if (actual)
        actual->setChecked(el.isActual());
    // The level's panels are filled after the shared fields. Fill is called from the derived
    // constructor, so FillLevel reaches the derived override.
    FillLevel();
    ShowPrevious();
    // An element counts as liquidated when it has either a motive or a liquidation date; then OK
    // is offered only if the setup allows changing it.
    const bool liquidated = el.MotiveLikv() != ZelLib::mlNone || DateOf(el.DateLikv()) > 0;
    btOk->setEnabled(!liquidated || setup_.mayChangeLiquidated);
}

const ZelLib::IObjectsClassPtr& TfrmElementEditor::ReadBack()
{
    // Writes straight into the element held in setup_ and returns that same element.
    const ZelLib::IObjectsClassPtr& el = setup_.element;
    el.Attr().setid_object(CurrentId(ledAttr));
    el.Attr().setFullNaim(ledAttr->currentText());
    el.OrgAward().setid_object(CurrentId(ledOrgPris));
    el.setDateAward(DateValue(DateIn(dedPris)));
    el.setNumAward(edNumPris->text().trimmed());
    el.OrgLikv().setid_object(CurrentId(ledOrgLikv));
    el.setDateLikv(DateValue(DateIn(dedLikv)));
    el.setNumLikv(edNumLikv->text().trimmed());
    // The combo box index becomes the motive, as in Fill.
    el.setMotiveLikv(ZelLib::enMotiveLikv(cbMotive->currentIndex()));
    if (comment_)
        el.setComment(comment_->toPlainText());
    if (actual)
        el.setisActual(zel::toVBool(actual->isChecked()));
    el.setid_parent(previous_ ? previous_.id_object() : 0);
    // The level's own fields are written last, so an override may rely on the shared ones already
    // set.
    ReadLevel();
    return el;
}

bool TfrmElementEditor::ApplyToChildren() const
{
    // The checkbox exists only when LikvGroup was given withChildren.
    return cedChildren && cedChildren->isChecked();
}

double TfrmElementEditor::AwardDate() const
{
    return DateIn(dedPris);
}

void TfrmElementEditor::SetAwardDate(double date)
{
    SetDate(dedPris, date);
}

void TfrmElementEditor::MotiveChosen(int motive)
{
    // The editor kind comes from the level, so a house gets the narrower motive rule.
    if (MotiveAllowed(EditorOfLevel(setup_.level), motive)) {
        motive_ = motive;
        return;
    }
    zel::widgets::ErrorBox(this, kMotiveRefused);
    motive_ = ZelLib::mlNone;
    // A refused motive resets both the remembered value and the shown item to none.
    cbMotive->setCurrentIndex(motive_);
}

void TfrmElementEditor::OkPressed()
{
    // Dates whose text does not parse are caught before the level checks run.
    if (!dedPris->hasValidText() || !dedLikv->hasValidText()) {
        zel::widgets::ErrorBox(this, QStringLiteral("Неверная дата!"));
        return;
    }
    // When CheckLevel refuses, the dialog stays open.
    if (CheckLevel())
        accept();
}

QString TfrmElementEditor::PreviousText(const ZelLib::IObjectsClassPtr& previous) const
{
    return previous.NaimWithAttr();
}

void TfrmElementEditor::ShowPrevious()
{
    dxParent->setText(previous_ ? PreviousText(previous_) : QString());
}

void TfrmElementEditor::ChoosePrevious(const ZelLib::IObjectsClassPtr& element)
{
    // A null choice, e.g. an address with no element the registry holds, changes nothing.
    if (!element)
        return;
    if (element.LevelAdr() != setup_.level) {
        zel::widgets::ErrorBox(this, EditorOfLevel(setup_.level) == EditorKind::Country
                                         ? QStringLiteral("Неверный уровень предыдущего адреса")
                                         : QStringLiteral("Неверный уровень предыдущего адреса!"));
        return;
    }
    // A new element, with no id yet, skips the self-check.
    if (setup_.element.id_object() > 0 && element.id_object() == setup_.element.id_object()) {
        zel::widgets::ErrorBox(this, QStringLiteral("Объект не может быть предыдущим для самого себя!"));
        return;
    }
    previous_ = element;
    ShowPrevious();
}

void TfrmElementEditor::ChooseThroughDialog()
{
    // The address dialog shares the editor's registry, offers levels only down to the editor's
    // own, and dates the address today.
    ZelLib::IZelVisioPtr visio = zel::create<ZelLib::ZelVisio>();
    visio.setAdrReestr(setup_.registry.get());
    visio.setIsStyleXP(zel::toVBool(Glob().styleXP));
    visio.setMaxLevel(ZelLib::enLevel(setup_.level));
    visio.setDateAdr(zel::Variant::fromDate(zel::oleToday()));
    ZelLib::IAddressPtr start = zel::create<ZelLib::Address>();
    start.setAdrId(kDefaultPreviousStart);
    visio.setAddress(start.get());
    // Only an accepted dialog yields a choice, and ChoosePrevious still checks its level.
    if (visio.DlgAddress(zel::VTrue))
        ChoosePrevious(DeepestElement(setup_.registry, visio.Address()));
}

void TfrmElementEditor::ChooseInBrowser()
{
    ZelLib::IAddressPtr start = zel::create<ZelLib::Address>();
    start.setAdrId(kDefaultPreviousStart);
    // A nested modal browser on the same registry.
    TfrmMain browser(setup_.registry, true, this);
    browser.OpenAt(StartOfBrowser(setup_.registry, start));
    // Cancelling, or accepting without a chosen element, keeps the former previous element.
    if (browser.exec() != QDialog::Accepted || !browser.Chosen())
        return;
    ChoosePrevious(browser.Chosen());
}

std::unique_ptr<TfrmElementEditor> MakeElementEditor(QWidget* owner, EditorSetup setup)
{
    switch (EditorOfLevel(setup.level)) {
    case EditorKind::Country: return std::make_unique<TfrmCountry>(owner, std::move(setup));
    case EditorKind::Street: return std::make_unique<TfrmStreet>(owner, std::move(setup));
    case EditorKind::Home: return std::make_unique<TfrmHome>(owner, std::move(setup));
    }
    return nullptr;
}

}  // namespace ZelForm3
