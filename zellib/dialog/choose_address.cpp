/*
 * Builds and runs the address chooser. It has one row per level from country to house, then a ZIP
 * and flat row. Each row is either in registry mode, with a read-only editor whose button opens a
 * picker over registry elements, or in free entry, with an attribute combo and an editable editor.
 * On the first show the rows are filled from Address. RefreshLowerLevels then asks the registry
 * which levels it holds under the deepest remembered code and sets the mode of each row below it.
 * ChosenCodes holds one code per picked level and drives that refresh; picking, clearing and
 * taking a suggestion all end in it. The loops step by 10, taking the levels as spaced 10 apart.
 */
#include "choose_address.h"

#include "platform/widgets/button_edit.h"
#include "choose_country.h"
#include "choose_street.h"
#include "platform/widgets/look.h"
#include "suggest_line.h"

#include "zellib/model/address_codes.h"
#include "zellib/model/address_id.h"
#include "zellib/model/adr_out_parts.h"
#include "zellib/model/zelfunc.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace ZelLib {

using zel::widgets::ButtonEdit;
using zel::widgets::IsFlatStyle;
using zel::widgets::ErrorBox;
using zel::widgets::GridColumn;
using zel::widgets::RecordsetModel;
namespace {

// Added to a text width in WidenLabelColumn to give the fixed width of every label cell.
constexpr int kLookupPad = 26;  // the lookup's drop-down button and frame beside its text

bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// An element counts as liquidated only when its date is neither null nor empty, converts to a date
// and is above zero; an unconvertible value or a zero date means not liquidated.
bool IsLiquidated(const zel::Variant& dateLikv)
{
    double date = 0;
    return !dateLikv.isNull() && !dateLikv.isEmpty() && dateLikv.toDate(&date).succeeded() && date > 0;
}

// The look of an editor: read-only ones are button-face coloured and out of
// the tab order, editable ones window coloured and tab stops. Registry rows
// write their text in the highlight colour.
void SetEditable(QLineEdit* editor, bool editable, bool highlightText = false)
{
    // Colours come from the application palette, not from the editor's current one, so switching a
    // row back and forth restores the original look.
    const QPalette app = QApplication::palette();
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, editable ? app.color(QPalette::Base) : app.color(QPalette::Button));
    palette.setColor(QPalette::Text, highlightText ? app.color(QPalette::Highlight) : app.color(QPalette::Text));
    editor->setPalette(palette);
    editor->setReadOnly(!editable);
}

void SetTabStop(QWidget* widget, bool tabStop)
{
    // ClickFocus leaves read-only editors reachable by mouse while Tab skips them.
    widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// isHidden reports an explicit hide rather than visibility, so this check gives the right answer
// before the dialog is shown. It looks only at the widget and its direct parent.
bool CanFocus(QWidget* widget)
{
    return !widget->isHidden() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus
           && (!widget->parentWidget() || !widget->parentWidget()->isHidden());
}

// No caption for the country or any other level falls to the empty default; ConfigurePicker
// returns before asking for the country.
QString PickerCaption(int level)
{
    switch (level) {
    case levRegion: return QStringLiteral("Выбор региона");
    case levArea: return QStringLiteral("Выбор района региона");
    case levCity: return QStringLiteral("Выбор города");
    case levRajon: return QStringLiteral("Выбор района");
    case levSettlement: return QStringLiteral("Выбор населенного пункта");
    case levStreet: return QStringLiteral("Выбор улицы");
    case levHome: return QStringLiteral("Выбор дома");
    default: return {};
    }
}

}  // namespace

// The label column is sized here from the registry's attribute lists of every level, so Registry
// has to answer queries at construction.
TfrmAddress::TfrmAddress(IAddressPtr address, IAdrReestrPtr registry)
    : QDialog(nullptr), Address(std::move(address)), Registry(std::move(registry))
{
    // The data module is parented to the dialog and holds the models that the lookups and pickers
    // bind to (Attr per level, ViewElemAdr).
    dmV = new TdmV(this);
    // A throwaway element whose only use is to carry a level into GetRsAttributeEA, in SetRowMode
    // and FitLabelColumn.
    ScratchElement = zel::create<ObjectsClass>();
    BuildRows();
    FitLabelColumn();
    double date = 0;
    (void)Registry.DateAdr().toDate(&date);
    setWindowTitle(QStringLiteral("Выбор адреса") + QStringLiteral(" (на ") + zel::formatOleDate(date)
                   + QStringLiteral(")"));
    // Room is the default depth, and its attribute list is loaded now; setMaxLevel can lower the
    // depth before the dialog is shown.
    MaxLevel = levRoom;
    SetRowMode(false, levRoom);
}

TfrmAddress::~TfrmAddress() = default;

void TfrmAddress::BuildRows()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize keeps the dialog at its layout's size hint, so hiding rows in setMaxLevel
    // shrinks the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(4);
    // A hidden label used only for its font metrics when measuring texts for the label column.
    la1 = new QLabel(this);
    la1->hide();

    // caption is the label shown at build time, and clearCaption is the label ClearLevels puts
    // back; the two differ only for the district row.
    struct Design {
        int level;
        const char* panel;
        const char* label;
        const char* lookup;
        const char* editor;
        const char16_t* caption;
        const char16_t* clearCaption;
    };
    static const Design designs[] = {
        {levCountry, "paCountry", "lCountry", "ledCountry", "edCountry", u"Страна", u"Страна"},
        {levRegion, "paRegion", "lRegion", "ledRegion", "edRegion", u"Регион", u"Регион"},
        {levArea, "paArea", "lArea", "ledArea", "edArea", u"Район", u"Район"},
        {levCity, "paCity", "lCity", "ledCity", "edCity", u"Город", u"Город"},
        {levRajon, "paRajon", "lRajon", "ledRajon", "edRajon", u"Районы", u"Район"},
        {levSettlement, "paSettlement", "lSettlement", "ledSettlement", "edSettlement", u"Нас. пункт",
         u"Нас. пункт"},
        {levStreet, "paStreet", "lStreet", "ledStreet", "edStreet", u"Улица", u"Улица"},
        {levHome, "paHome", "lNumHome", "ledHome", "edNumHome", u"Дом", u"Дом"},
    };
    // The suggestion line above the rows.
    paSuggest = new QWidget(this);
    paSuggest->setObjectName(QStringLiteral("paSuggest"));
    auto* suggestLine = new QHBoxLayout(paSuggest);
    suggestLine->setContentsMargins(0, 0, 0, 0);
    // This cell receives the same fixed width as every label cell, which lines the search field up
    // with the row editors.
    suggestCell_ = new QWidget(paSuggest);
    auto* suggestCell = new QHBoxLayout(suggestCell_);
    suggestCell->setContentsMargins(0, 0, 0, 0);
    suggestCell->addWidget(new QLabel(QStringLiteral("Поиск"), suggestCell_));
    edSuggest = new SuggestLine(Registry, paSuggest);
    edSuggest->setObjectName(QStringLiteral("edSuggest"));
    suggestLine->addWidget(suggestCell_);
    suggestLine->addWidget(edSuggest, 1);
    layout->addWidget(paSuggest);
    // Taking a suggestion runs through RunHandler, so a registry failure ends in a message box
    // instead of leaving the slot.
    connect(edSuggest, &SuggestLine::chosen, this,
            [this](const QString& fullAdrId) { RunHandler([&] { TakeSuggestion(fullAdrId); }); });

    for (const Design& d : designs) {
        Row row;
        row.level = d.level;
        row.clearCaption = QString::fromUtf16(d.clearCaption);
        row.panel = new QWidget(this);
        row.panel->setObjectName(QLatin1String(d.panel));
        auto* line = new QHBoxLayout(row.panel);
        line->setContentsMargins(0, 0, 0, 0);
        row.cell = new QWidget(row.panel);
        auto* cell = new QHBoxLayout(row.cell);
        cell->setContentsMargins(0, 0, 0, 0);
        row.label = new QLabel(QString::fromUtf16(d.caption), row.cell);
        row.label->setObjectName(QLatin1String(d.label));
        row.lookup = new QComboBox(row.cell);
        row.lookup->setObjectName(QLatin1String(d.lookup));
        // Each lookup shows the attribute model of its level, which SetRowMode fills only while
        // the row is in free entry.
        row.lookup->setModel(&dmV->Attr(d.level));
        row.lookup->view()->setMinimumWidth(200);
        row.lookup->hide();
        cell->addWidget(row.label);
        cell->addWidget(row.lookup);
        row.editor = new ButtonEdit(row.panel);
        row.editor->setObjectName(QLatin1String(d.editor));
        row.editor->setMinimumWidth(d.level == levHome ? 110 : 330);
        line->addWidget(row.cell);
        line->addWidget(row.editor, 1);
        const int level = d.level;
        // In EditorButton, button 1 clears the level and any other button opens the picker.
        connect(row.editor, &ButtonEdit::buttonClicked, this,
                [this, level](int button) { RunHandler([&] { EditorButton(level, button); }); });
        // Picking an attribute may widen the label column to its full name; index -1, from an
        // emptied or closed model, changes nothing.
        connect(row.lookup, &QComboBox::currentIndexChanged, this, [this, level](int index) {
            const QString text = dmV->Attr(level).text(index, QStringLiteral("FullNaim"));
            if (index >= 0 && !Blank(text))
                FitWidth(text);
        });
        // Watched for the Delete key in eventFilter.
        row.editor->installEventFilter(this);
        // Rows start in registry mode, as designed; SetRowMode changes them.
        SetEditable(row.editor, false, true);
        layout->addWidget(row.panel);
        // rows_ is keyed by level, and every later lookup of a row goes through that level.
        rows_[d.level] = row;
    }

    // House row extras.
    QWidget* home = RowOf(levHome).panel;
    // The home panel's layout is the QHBoxLayout created in the loop above, which this cast relies
    // on.
    auto* homeLine = static_cast<QHBoxLayout*>(home->layout());
    pedLitera = new QComboBox(home);
    pedLitera->setObjectName(QStringLiteral("pedLitera"));
    pedLitera->addItems({QStringLiteral("Литера"), QStringLiteral("Дробь")});
    edCorpus = new QLineEdit(home);
    edCorpus->setObjectName(QStringLiteral("edCorpus"));
    edCorpus->setFixedWidth(50);
    pedBuild = new QComboBox(home);
    pedBuild->setObjectName(QStringLiteral("pedBuild"));
    pedBuild->addItems({QStringLiteral("Корпус"), QStringLiteral("Строение"), QStringLiteral("Сооружение")});
    edBuilding = new QLineEdit(home);
    edBuilding->setObjectName(QStringLiteral("edBuilding"));
    edBuilding->setFixedWidth(50);
    for (QWidget* w : std::initializer_list<QWidget*>{pedLitera, edCorpus, pedBuild, edBuilding})
        homeLine->addWidget(w);
    // Hidden in registry mode, they keep their room: the row keeps its width.
    for (QComboBox* combo : {pedLitera, pedBuild}) {
        QSizePolicy policy = combo->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        combo->setSizePolicy(policy);
        combo->hide();
    }
    for (QLineEdit* editor : {edCorpus, edBuilding}) {
        // Corpus and building start read-only, matching the house row's initial registry mode.
        SetEditable(editor, false);
        SetTabStop(editor, false);
    }

    // ZIP row with the flat on its right.
    paZIPCode = new QWidget(this);
    paZIPCode->setObjectName(QStringLiteral("paZIPCode"));
    auto* zipLine = new QHBoxLayout(paZIPCode);
    zipLine->setContentsMargins(0, 0, 0, 0);
    auto* lZIPCode = new QLabel(QStringLiteral("Почтовый индекс"), paZIPCode);
    edZIPCode = new QLineEdit(paZIPCode);
    edZIPCode->setObjectName(QStringLiteral("edZIPCode"));
    edZIPCode->setFixedWidth(80);
    // Digits only; an empty ZIP still passes.
    edZIPCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edZIPCode));
    SetEditable(edZIPCode, false);
    SetTabStop(edZIPCode, false);
    ledRoom = new QComboBox(paZIPCode);
    ledRoom->setObjectName(QStringLiteral("ledRoom"));
    // The flat's attribute list, loaded by SetRowMode(false, levRoom) in the constructor and again
    // whenever the room mode is set.
    ledRoom->setModel(&dmV->Attr(levRoom));
    ledRoom->view()->setMinimumWidth(200);
    ledRoom->setMinimumWidth(90);
    edRoom = new QLineEdit(paZIPCode);
    edRoom->setObjectName(QStringLiteral("edRoom"));
    edRoom->setFixedWidth(70);
    zipLine->addWidget(lZIPCode);
    zipLine->addWidget(edZIPCode);
    zipLine->addStretch();
    zipLine->addWidget(ledRoom);
    zipLine->addWidget(edRoom);
    layout->addWidget(paZIPCode);

    // Bottom bar.
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtnOk = new QPushButton(QStringLiteral("Выбрать"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    btCancel = new QPushButton(QStringLiteral("Отменить"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // Enter triggers the choice; Cancel is kept from becoming the default when it takes focus.
    BtnOk->setDefault(true);
    btCancel->setAutoDefault(false);
    bar->addWidget(BtnOk);
    bar->addWidget(btCancel);
    layout->addSpacing(6);
    layout->addLayout(bar);
    connect(BtnOk, &QPushButton::clicked, this, [this] { RunHandler([&] { BtnOkClick(); }); });
    // Cancel rejects without writing anything to Address.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Maps a level to its part of Address as an IObjectsClass; any level not listed, levRoom included,
// gives the room.
IObjectsClassPtr TfrmAddress::ElementOf(int level) const
{
    switch (level) {
    case levCountry: return zel::ComPtr<IObjectsClass>(Address.Country());
    case levRegion: return zel::ComPtr<IObjectsClass>(Address.Region());
    case levArea: return zel::ComPtr<IObjectsClass>(Address.Area());
    case levCity: return zel::ComPtr<IObjectsClass>(Address.City());
    case levRajon: return zel::ComPtr<IObjectsClass>(Address.Rajon());
    case levSettlement: return zel::ComPtr<IObjectsClass>(Address.Settlement());
    case levStreet: return zel::ComPtr<IObjectsClass>(Address.Street());
    case levHome: return zel::ComPtr<IObjectsClass>(Address.Home());
    default: return zel::ComPtr<IObjectsClass>(Address.Room());
    }
}

// A failure of the address or the registry ends the handler with a message;
// the rows stay as far as they got.
template <class F>
void TfrmAddress::RunHandler(F&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ErrorBox(this, zel::failureMessage(e));
    }
}

// Hides every part deeper than level. Region to street rows go by their own level, the house row
// and the ZIP row together from levHome, and the flat fields from levRoom. The country row is
// never hidden here.
void TfrmAddress::setMaxLevel(enLevel level)
{
    MaxLevel = level;
    ledRoom->setVisible(level >= levRoom);
    edRoom->setVisible(level >= levRoom);
    RowOf(levHome).panel->setVisible(level >= levHome);
    paZIPCode->setVisible(level >= levHome);
    for (int l = levRegion; l <= levStreet; l += 10)
        RowOf(l).panel->setVisible(level >= l);
}

void TfrmAddress::setOwnerHandle(int32_t handle)
{
    // Zero means no owner.
    if (handle == 0)
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The handle is matched against each top-level widget's native id, cut to 32 bits; no
        // match leaves the dialog unowned.
        if (window != this && int32_t(window->internalWinId()) == handle) {
            // Owned, not a child: the dialog stays above the owner's window
            // but takes over none of its style sheet, palette or font.
            winId();
            windowHandle()->setTransientParent(window->windowHandle());
            return;
        }
    }
}

void TfrmAddress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loading waits for the first show that is not spontaneous, so settings made after
    // construction, such as setMaxLevel, are already in effect; shown_ keeps it to one load.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    RunHandler([&] {
        LoadFromAddress();
        const ICountryPtr country = Address.Country();
        // A country with a name but no code is a typed country, so its row turns to free entry
        // with its attribute selected.
        if (Blank(country.CodeAdr()) && !Blank(country.Naim())) {
            SetRowMode(false, levCountry);
            SetLookupText(levCountry, country.Attr().FullNaim());
        }
    });
    // Sized and centred after loading, since loading changes which rows show and how wide the
    // label column is.
    adjustSize();
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    raise();
    activateWindow();
}

// Fills each row from Address down to MaxLevel. It tracks the deepest named level and a running
// code, which it hands to RefreshLowerLevels at the end. Any element without a code, named or not,
// turns its row to free entry with its attribute selected when that attribute is not blank.
void TfrmAddress::LoadFromAddress()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor even when a registry call throws out to RunHandler.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    int deepest = 0;
    QString code;

    const IObjectsClassPtr country = ElementOf(levCountry);
    if (!Blank(country.Naim())) {
        deepest = levCountry;
        code = country.CodeAdr();
        // HasLiquidated ends true if any loaded element is liquidated; ChooseElement then sets the
        // picker to show liquidated elements.
        HasLiquidated = IsLiquidated(country.DateLikv());
        ShowElement(levCountry, country);
        RowOf(levCountry).editor->setChooseVisible(true);
        RememberCode(levCountry, country.CodeAdr());
    }
    // The district is left out of this chain: its code neither joins the running code nor gets
    // remembered, and it never counts as the deepest level.
    for (int level : {levRegion, levArea, levCity, levSettlement, levStreet}) {
        if (MaxLevel < level)
            continue;
        const IObjectsClassPtr e = ElementOf(level);
        if (!Blank(e.Naim())) {
            deepest = level;
            // Each level's code is appended to the trimmed code so far; for example, country "A "
            // then region "B" gives "AB".
            code = code.trimmed() + e.CodeAdr();
            HasLiquidated = HasLiquidated || IsLiquidated(e.DateLikv());
            ShowElement(level, e);
            RowOf(level).editor->setChooseVisible(true);
            // What is remembered per level is the element's own chain, CodeUp plus CodeAdr, not
            // the running code.
            RememberCode(level, e.CodeUp().trimmed() + e.CodeAdr());
            if (level == levSettlement || level == levStreet)
                PrefixDecoration(level);
        }
        if (Blank(e.CodeAdr())) {
            SetRowMode(false, level);
            if (const QString attr = e.Attr().FullNaim(); !Blank(attr))
                SetLookupText(level, attr);
        }
    }
    if (MaxLevel >= levRajon) {
        const IObjectsClassPtr rajon = ElementOf(levRajon);
        if (!Blank(rajon.Naim())) {
            HasLiquidated = HasLiquidated || IsLiquidated(rajon.DateLikv());
            ShowElement(levRajon, rajon);
            RowOf(levRajon).editor->setChooseVisible(true);
        }
        if (Blank(rajon.CodeAdr())) {
            SetRowMode(false, levRajon);
            if (const QString attr = rajon.Attr().FullNaim(); !Blank(attr))
                SetLookupText(levRajon, attr);
        }
    }
    const IObjectsClassPtr home = ElementOf(levHome);
    if (MaxLevel >= levHome && !Blank(home.Naim())) {
        deepest = levHome;
        code = code.trimmed() + home.CodeAdr();
        HasLiquidated = HasLiquidated || IsLiquidated(home.DateLikv());
        ShowElement(levHome, home);
        RememberCode(levHome, home.CodeUp().trimmed() + home.CodeAdr());
        // A house with no registry id (below 1) is a typed house, shown in free entry with its
        // attribute; a house with an id keeps the choose button.
        if (home.id_object() < 1) {
            SetRowMode(false, levHome);
            SetLookupText(levHome, home.Attr().FullNaim());
        } else {
            RowOf(levHome).editor->setChooseVisible(true);
        }
        ShowHomeDetails();
    }
    const IRoomPtr room = Address.Room();
    if (MaxLevel >= levRoom && !Blank(room.Naim())) {
        if (const QString attr = room.Attr().Naim(); !Blank(attr))
            ledRoom->setCurrentIndex(ledRoom->findText(attr));
        edRoom->setText(room.Naim());
        edRoom->setFocus();
    }
    // deepest stays 0 when nothing was named, which makes RefreshLowerLevels fall back on
    // ChosenCodes or the country.
    RefreshLowerLevels(deepest, code);
}

// The mode of every row below a level: registry mode where the registry
// holds elements under the code, free entry elsewhere.
void TfrmAddress::RefreshLowerLevels(int level, QString code)
{
    // Level 0 means no level was given. The deepest remembered code is used, and with none the
    // check starts from an empty code under the country.
    if (level == 0) {
        if (const std::optional<ChosenCode> deepest = DeepestCode()) {
            code = deepest->code;
            level = deepest->level;
        } else {
            code.clear();
            level = levCountry;
        }
    }
    // CheckLevelAdr answers with a bit mask of the levels the registry holds under code, and
    // LevelBit picks the bit of one level.
    const int32_t mask = Registry.CheckLevelAdr(code);
    bool focused = false;
    bool anyBit = false;
    // Only rows below level change mode, and the first of them that can take focus gets it.
    for (int l = levRegion; l <= levHome; l += 10) {
        if (l <= level)
            continue;
        const bool registry = (mask & LevelBit(l)) != 0;
        anyBit = anyBit || registry;
        SetRowMode(registry, l);
        // Both panel and editor are checked, because setMaxLevel hides a row's panel while its
        // editor is never hidden.
        if (!focused && CanFocus(RowOf(l).panel) && CanFocus(RowOf(l).editor)) {
            RowOf(l).editor->setFocus();
            focused = true;
        }
    }
    // With no registry level below, every level below is cleared and set to free entry.
    if (!anyBit)
        FreeLevels(level, true);
}

// Opens the picker for element's level. When a different element is accepted, it loads that
// element, clears everything below and refreshes the lower rows. It returns the picker's result,
// or 0 (the value of QDialog::Rejected) when the registry gave no list.
int TfrmAddress::ChooseElement(const IObjectsClassPtr& element)
{
    const int level = element.LevelAdr();
    // An element without a parent code borrows the deepest remembered code as its CodeUp, so the
    // list is taken under what is already chosen.
    if (Blank(element.CodeUp()))
        if (const std::optional<ChosenCode> deepest = DeepestCode())
            element.setCodeUp(deepest->code);
    const bool flat = IsFlatStyle(this);
    std::unique_ptr<TfrmParent> picker;
    if (level == levCountry)
        picker = std::make_unique<TfrmCountry>(this, element, flat, dmV, Registry);
    else if (level == levStreet)
        picker = std::make_unique<TfrmStreet>(this, element, flat, dmV, Registry);
    else
        picker = std::make_unique<TfrmParent>(this, element, flat, dmV, Registry);
    const IRajonPtr district = Address.Rajon();
    picker->setNeedDistrict(district);
    picker->setShowLikv(ShowLikv);

    // With a liquidated element in the address, the picker's show-liquidated tick is set and no
    // list is fetched here; otherwise the list is fetched under the current district.
    if (HasLiquidated) {
        picker->tickShowLikv();
    } else {
        Registry.GetRsElemAdr(element.get(), district.get(), zel::VFalse);
        const ZelData::IRecordsetPtr rs = Registry.rsElemAdr();
        // No recordset means the registry failed: its error is shown, and nothing in Address
        // changes.
        if (!rs) {
            ErrorBox(this, Registry.Error());
            return 0;
        }
        BindRecordset(dmV->ViewElemAdr, rs.get());
    }
    ConfigurePicker(*picker, level);
    // The list opens on the chosen element, else on its first row, never
    // where sorting happened to leave it.
    if (dmV->ViewElemAdr.isOpen())
        picker->locateId(element.id_object());

    const int result = picker->exec();
    // Picking the same element again changes nothing here, although the caller still sees
    // Accepted.
    if (result == QDialog::Accepted && picker->chosenId() != element.id_object()) {
        const RecordsetModel& list = dmV->ViewElemAdr;
        // The picked row is taken now and used below to read id_rajon and DateLikv from
        // ViewElemAdr.
        const int listRow = picker->grid()->currentRow();
        // Clears this level as well, so the element is emptied before the new id is loaded into
        // it.
        ClearLevels(level, false);
        element.setid_object(picker->chosenId());
        Registry.LoadElemAdr(element.get());
        JumpedToSuccessor = picker->jumpedToSuccessor();
        if (level == levCity || level == levStreet) {
            // A city under an area of a region fills the area; a street
            // under a settlement the settlement.
            const int upper = level == levCity ? levArea : levSettlement;
            const IObjectsClassPtr superior = ElementOf(upper);
            const QString codeUp = element.CodeUp();
            const QStringView upperCode = CodeOfLevel(codeUp, LevelIndexOf(upper));
            // Filled only when the upper level is empty and CodeUp has a code in that level's
            // place. For example, a city picked with no area chosen, whose CodeUp holds an area
            // code, loads that area into the area row.
            if (superior.id_object() == 0 && !upperCode.isEmpty()) {
                superior.setCodeAdr(upperCode.toString());
                superior.setLevelAdr(enLevel(upper));
                superior.setCodeUp(ChainAbove(codeUp, LevelIndexOf(upper)).toString());
                Registry.LoadElemAdr(superior.get());
                SetRowMode(true, upper);
                ShowElement(upper, superior);
                RememberCode(upper, codeUp.trimmed());
            }
        }
        RememberCode(level, element.CodeUp().trimmed() + element.CodeAdr());
        // A house picked with no district set takes its district from the picked row's id_rajon.
        if (level == levHome && district.id_object() == 0) {
            const IObjectsClassPtr rajon = ElementOf(levRajon);
            rajon.setid_object(list.idAt(listRow, QStringLiteral("id_rajon")));
            Registry.LoadElemAdr(rajon.get());
            SetRowMode(true, levRajon);
            ShowElement(levRajon, rajon);
        }
        // After a jump the element taken is the successor, not the row highlighted.
        HasLiquidated = JumpedToSuccessor ? IsLiquidated(element.DateLikv())
                                          : IsLiquidated(list.value(listRow, QStringLiteral("DateLikv")));
        // Level 0 makes the refresh start from the code just remembered for this level.
        RefreshLowerLevels(0, {});
    } else if (result == mrIgnore) {
        // The picker's ignore result turns this level and every level below it to free entry.
        FreeLevels(level, false);
    }
    return result;
}

// The caption and the columns of the picker by the level of its list.
void TfrmAddress::ConfigurePicker(TfrmParent& picker, int level)
{
    // The country picker keeps its own caption and columns.
    if (level == levCountry)
        return;
    picker.setWindowTitle(PickerCaption(level));
    QList<GridColumn> columns = picker.columns();
    // Lists are sorted by full name; houses get no sorted column, and their number column cannot
    // be sorted.
    QString sorted = QStringLiteral("grtParentFullNaim");
    if (level == levSettlement)
        columns.prepend({QStringLiteral("grtParentPrefix"), QStringLiteral("Префикс"), QStringLiteral("Prefix"), 55});
    if (level == levHome) {
        sorted.clear();
        for (GridColumn& c : columns) {
            if (c.name == QLatin1String("grtParentFullNaim")) {
                c.caption = QStringLiteral("Номер дома");
                c.field = QStringLiteral("NumHome");
                c.width = 90;
                c.sortable = false;
            } else if (c.name == QLatin1String("grtParentAttrNaim")) {
                c.caption = QStringLiteral("Номер корпуса");
                c.field = QStringLiteral("FullBuild");
                c.width = 90;
            }
        }
        // House lists also show the ZIP code.
        columns.append({QStringLiteral("grtParentZIPCode"), QStringLiteral("Индекс"), QStringLiteral("ZIPCode"), 120});
    }
    picker.setColumns(columns, sorted, Qt::AscendingOrder);
}

void TfrmAddress::EditorButton(int level, int button)
{
    if (button == 1) {
        // ForgetCodes only sets entries to level 0, so clearing at the country drops them all
        // outright.
        if (level == levCountry)
            ChosenCodes.clear();
        ClearLevels(level, false);
        RefreshLowerLevels(0, {});
        // The refresh sets only rows below the country, so the country row's own mode is reset
        // here.
        if (level == levCountry)
            SetRowMode(true, levCountry);
        return;
    }
    const IObjectsClassPtr element = ElementOf(level);
    // Any other button opens the picker, and nothing is shown unless it was accepted.
    if (ChooseElement(element) != QDialog::Accepted)
        return;
    ShowElement(level, element);
    if (level == levSettlement || level == levStreet)
        PrefixDecoration(level);
    if (level == levHome) {
        ShowHomeDetails();
        if (CanFocus(edRoom))
            edRoom->setFocus();
    }
    // After a jump to a successor, the upper rows are refetched, since the successor may lie under
    // other superiors.
    if (JumpedToSuccessor)
        ReloadFromElement(element);
}

// Clears level and every row below it down to the house, level itself too unless excludeSelf is
// set. Clearing the house also empties corpus, building, ZIP and flat. Row modes are left as they
// are.
void TfrmAddress::ClearLevels(int level, bool excludeSelf)
{
    ForgetCodes(level, excludeSelf);
    for (int l = levCountry; l <= levHome; l += 10) {
        if (l < level || (l == level && excludeSelf))
            continue;
        Row& row = RowOf(l);
        ElementOf(l).Clear();
        row.editor->clear();
        row.label->setText(row.clearCaption);
        // Drops the bold or italic font that ShowElement gives cities.
        if (l == levCity)
            row.editor->setFont(font());
        if (l == levHome) {
            edCorpus->clear();
            edBuilding->clear();
            edZIPCode->clear();
            edRoom->clear();
        }
    }
}

// ClearLevels, then the same rows switch to free entry. Focus goes to level's editor only when
// level was included and has a row; the room has none.
void TfrmAddress::FreeLevels(int level, bool excludeSelf)
{
    ClearLevels(level, excludeSelf);
    for (int l = levCountry; l <= levHome; l += 10) {
        if (l < level || (l == level && excludeSelf))
            continue;
        ElementOf(l).Clear();
        SetRowMode(false, l);
    }
    if (!excludeSelf && rows_.count(level))
        RowOf(level).editor->setFocus();
}

void TfrmAddress::ShowElement(int level, const IObjectsClassPtr& element, bool withEditor)
{
    Row& row = RowOf(level);
    const QString fullNaim = element.Attr().FullNaim();
    // The label takes the full attribute name only when the element has a level and the name is
    // not blank, widening the column first; otherwise the earlier caption stays.
    if (element.LevelAdr() != 0 && !Blank(fullNaim)) {
        FitWidth(fullNaim);
        row.label->setText(fullNaim.trimmed());
    }
    if (!withEditor)
        return;
    row.editor->setText(element.Naim());
    if (level == levCity) {
        const int concernment = ICityPtr(element.query<ICity>()).Concernment();
        QFont f = font();
        // A concernment of 20 shows the city bold, 30 bold and italic, and any other value plain.
        f.setBold(concernment == 20 || concernment == 30);
        f.setItalic(concernment == 30);
        row.editor->setFont(f);
    }
}

// Settlements and streets read prefix, exchange string and name.
void TfrmAddress::PrefixDecoration(int level)
{
    // Both levels are read through the street interface for ExchStr and Prefix. With prefix P,
    // exchange X and name N, the editor reads "P X N".
    const IStreetPtr street = ElementOf(level).query<IStreet>();
    ButtonEdit* editor = RowOf(level).editor;
    QString text = editor->text();
    if (const QString exch = street.ExchStr(); !Blank(exch))
        text = exch + u' ' + text;
    if (const QString prefix = street.Prefix(); !Blank(prefix))
        text = prefix + u' ' + text;
    editor->setText(text);
}

// Always reloads the level's attribute list first. For the room, it binds that list, selects its
// first row and makes the flat editable. For a registry row, it hides the lookup and closes the
// list. For free entry, it binds the list, selects the first row (or none when empty) and makes
// the editor editable without its choose button.
void TfrmAddress::SetRowMode(bool registry, int level)
{
    ScratchElement.setLevelAdr(enLevel(level));
    Registry.GetRsAttributeEA(ScratchElement.get());
    RecordsetModel& attrs = dmV->Attr(level);
    if (level == levRoom) {
        const ZelData::IRecordsetPtr rs = Registry.rsAttributeEA();
        BindRecordset(attrs, rs.get());
        ledRoom->setCurrentIndex(attrs.rowCount() > 0 ? 0 : -1);
        SetEditable(edRoom, true);
        SetTabStop(edRoom, true);
        return;
    }
    Row& row = RowOf(level);
    if (registry) {
        row.lookup->hide();
        attrs.close();
        SetEditable(row.editor, false, true);
        row.editor->setChooseVisible(true);
        row.label->show();
    } else {
        row.label->hide();
        const ZelData::IRecordsetPtr rs = Registry.rsAttributeEA();
        BindRecordset(attrs, rs.get());
        row.lookup->setCurrentIndex(attrs.rowCount() > 0 ? 0 : -1);
        row.lookup->show();
        SetEditable(row.editor, true);
        row.editor->setChooseVisible(false);
    }
    // The house's type combos show only in free entry, reset to their first item. Corpus,
    // building, ZIP and flat are editable and tab stops only in free entry.
    if (level == levHome) {
        pedLitera->setVisible(!registry);
        pedBuild->setVisible(!registry);
        if (!registry) {
            pedLitera->setCurrentIndex(0);
            pedBuild->setCurrentIndex(0);
            pedLitera->setEnabled(true);
            pedBuild->setEnabled(true);
        }
        for (QLineEdit* editor : {edCorpus, edBuilding, edZIPCode, edRoom}) {
            SetEditable(editor, !registry);
            SetTabStop(editor, !registry);
        }
    }
}

void TfrmAddress::ShowHomeDetails()
{
    // Copies litera, building and ZIP from the house; the ZIP is editable only when the house
    // marks it as manual.
    const IHomePtr home = Address.Home();
    edCorpus->setText(home.Litera());
    edBuilding->setText(home.Building());
    edZIPCode->setText(home.ZipCode());
    const bool manualZip = home.flManualZIP() != 0;
    SetEditable(edZIPCode, manualZip);
    SetTabStop(edZIPCode, manualZip);
    // Free entry is read from the house editor's read-only state, which SetRowMode sets.
    const bool freeEntry = !RowOf(levHome).editor->isReadOnly();
    const bool registered = !Blank(home.CodeAdr());
    // A free-entry house with no type yet offers the first item, as a new
    // free-entry row does, so that a litera typed now gets a type.
    const auto showType = [&](QComboBox* combo, int type) {
        combo->setVisible(type != 0 || freeEntry);
        if (combo->isHidden())
            return;
        // Types count from 1, with 0 meaning none: type 2 selects item 1, and type 0 selects item
        // 0.
        combo->setCurrentIndex(std::max(type - 1, 0));
        // A house with a registry code keeps its types fixed.
        combo->setEnabled(!registered);
    };
    showType(pedLitera, home.LiteraType());
    showType(pedBuild, home.BuildType());
    // The flat stays editable in both modes.
    SetEditable(edRoom, true);
    SetTabStop(edRoom, true);
}

// The whole address anew around an element that may lie under other
// superiors (the successor of a renamed or readdressed element).
void TfrmAddress::ReloadFromElement(const IObjectsClassPtr& element)
{
    const int level = element.LevelAdr();
    Address.Clear();
    // The full identifier is looked up from the element's chain code and level, and the whole
    // address is then fetched by it.
    Address.setAdrId(Registry.GetFullAdrId(element.CodeUp() + element.CodeAdr(), enLevel(level)));
    Registry.GetAddress(Address.get(), zel::VFalse);
    // Only the rows above the element, and no deeper than the street, are redrawn; the caller has
    // already shown the element's own row.
    for (int l = levCountry; l < level && l <= levStreet; l += 10) {
        ShowElement(l, ElementOf(l));
        if (l == levSettlement || l == levStreet)
            PrefixDecoration(l);
    }
}

void TfrmAddress::setSuggestLineShown(bool shown)
{
    paSuggest->setVisible(shown);
}

// A suggestion taken: the address anew from its identifier, every level it
// names in registry mode with the house and the flat, as if each had been
// picked in turn; the focus goes to OK.
void TfrmAddress::TakeSuggestion(const QString& fullAdrId)
{
    ChosenCodes.clear();
    ClearLevels(levCountry, false);
    Address.Clear();
    Address.setAdrOut(QString());
    Address.setAdrId(fullAdrId);
    Registry.GetAddress(Address.get(), zel::VFalse);
    // Parts of the fetched address deeper than MaxLevel are cleared, because their rows are
    // hidden.
    for (int level = MaxLevel + 10; level <= levRoom; level += 10)
        ElementOf(level).Clear();
    // Every row starts in registry mode; LoadFromAddress then turns rows whose elements have no
    // code to free entry.
    for (int level = levCountry; level <= levHome; level += 10)
        SetRowMode(true, level);
    HasLiquidated = false;
    JumpedToSuccessor = false;
    LoadFromAddress();
    BtnOk->setFocus();
}

void TfrmAddress::RememberCode(int level, const QString& code)
{
    // One entry per level: an earlier entry for the same level is replaced, and the new one goes
    // to the end.
    ChosenCodes.removeIf([level](const ChosenCode& c) { return c.level == level; });
    ChosenCodes.append({code, level});
}

void TfrmAddress::ForgetCodes(int level, bool excludeSelf)
{
    // Forgotten entries stay in the list with level 0, which DeepestCode always skips.
    for (ChosenCode& c : ChosenCodes)
        if (c.level > level || (c.level == level && !excludeSelf))
            c.level = 0;
}

// The code of the deepest level chosen (city districts aside).
std::optional<TfrmAddress::ChosenCode> TfrmAddress::DeepestCode() const
{
    std::optional<ChosenCode> deepest;
    int highest = 0;
    for (const ChosenCode& c : ChosenCodes) {
        // Skips the district and any entry not above the best level so far; with entries at region
        // and street, the street's code wins. Entries at level 0 never win.
        if (c.level == levRajon || c.level <= highest)
            continue;
        deepest = c;
        highest = c.level;
    }
    return deepest;
}

// The label column is as wide as the widest caption and attribute of every
// level from the start, so that the window keeps its size and its buttons
// their places while rows change modes; a longer text shown later widens it.
void TfrmAddress::FitLabelColumn()
{
    int widest = 0;
    for (const auto& [level, row] : rows_)
        widest = std::max(widest, la1->fontMetrics().horizontalAdvance(row.label->text()));
    // A separate model is used, so the lookups' own models are left untouched.
    RecordsetModel attributes;
    for (int level = levCountry; level <= levHome; level += 10) {
        ScratchElement.setLevelAdr(enLevel(level));
        Registry.GetRsAttributeEA(ScratchElement.get());
        const ZelData::IRecordsetPtr rs = Registry.rsAttributeEA();
        BindRecordset(attributes, rs.get());
        for (int row = 0; row < attributes.rowCount(); ++row)
            widest = std::max(widest, la1->fontMetrics().horizontalAdvance(
                                          attributes.text(row, QStringLiteral("FullNaim")).trimmed()));
    }
    WidenLabelColumn(widest);
}

void TfrmAddress::FitWidth(const QString& text)
{
    WidenLabelColumn(la1->fontMetrics().horizontalAdvance(text.trimmed()));
}

void TfrmAddress::WidenLabelColumn(int textWidth)
{
    // Only grows: a text 120 pixels wide gives a cell of 146, applied only when wider than the
    // current width, and then to every row cell and the search cell alike.
    const int cellWidth = textWidth + kLookupPad;
    if (cellWidth <= labelColumnWidth_)
        return;
    labelColumnWidth_ = cellWidth;
    for (auto& [l, row] : rows_)
        row.cell->setFixedWidth(cellWidth);
    suggestCell_->setFixedWidth(cellWidth);
}

void TfrmAddress::SetLookupText(int level, const QString& text)
{
    QComboBox* lookup = RowOf(level).lookup;
    // An attribute not found leaves the selection as it was, but the text still widens the column.
    if (const int index = lookup->findText(text.trimmed()); index >= 0)
        lookup->setCurrentIndex(index);
    if (!Blank(text))
        FitWidth(text);
}

int32_t TfrmAddress::CurrentAttrId(int level)
{
    const QComboBox* lookup = level == levRoom ? ledRoom : RowOf(level).lookup;
    // Reads id_attr of the selected lookup row; the flat uses ledRoom, and every other level its
    // row's lookup.
    return dmV->Attr(level).idAt(lookup->currentIndex(), QStringLiteral("id_attr"));
}

// OK: AdrId from the codes of the chosen elements, AdrOut from what was
// typed; the typed parts are saved (or looked up) in the registry.
void TfrmAddress::BtnOkClick()
{
    const IRoomPtr room = Address.Room();
    // The flat is written into Address whether or not anything was typed, with its attribute
    // loaded from the registry.
    room.setNaim(edRoom->text().trimmed());
    room.Attr().setid_object(CurrentAttrId(levRoom));
    Registry.LoadElemAdr(room.Attr().get());

    ComposeAdrIdFromCodes(Address.get());

    QString out;
    for (int level : {levCountry, levRegion, levArea, levCity, levRajon, levSettlement, levStreet}) {
        const Row& row = RowOf(level);
        // Only editable, non-blank rows count as typed parts; rows in registry mode count through
        // their codes.
        if (row.editor->isReadOnly() || Blank(row.editor->text()))
            continue;
        const IObjectsClassPtr e = ElementOf(level);
        // A typed element carries no code.
        e.setCodeAdr(QString());
        e.setNaim(row.editor->text().trimmed());
        const IAttributePtr attr = e.Attr();
        attr.setid_object(CurrentAttrId(level));
        Registry.LoadElemAdr(attr.get());
        WriteTypedElement(out, LevelIndexOf(level), {attr.id_object(), e.Naim(), {}});
    }

    const IHomePtr home = Address.Home();
    const QString zip = edZIPCode->text().trimmed();
    home.setZipCode(zip);
    const bool zipTyped = !edZIPCode->isReadOnly() && !zip.isEmpty();
    const ButtonEdit* edNumHome = RowOf(levHome).editor;
    // With the house from the registry, only a typed ZIP is added. A typed house adds its number,
    // litera and building with their types, then the ZIP.
    if (edNumHome->isReadOnly()) {
        if (zipTyped)
            WriteZipPart(out, zip);
    } else if (!Blank(edNumHome->text())) {
        home.setCodeAdr(QString());
        const IAttributePtr attr = home.Attr();
        attr.setid_object(CurrentAttrId(levHome));
        Registry.LoadElemAdr(attr.get());
        home.setNaim(edNumHome->text().trimmed());
        // A blank corpus gives litera type 0; otherwise the combo index plus 1, so the second item
        // gives 2, the mapping ShowHomeDetails reads back.
        home.setLiteraType(enLitera(Blank(edCorpus->text()) ? 0 : pedLitera->currentIndex() + 1));
        home.setLitera(edCorpus->text().trimmed());
        home.setBuildType(enBuilding(Blank(edBuilding->text()) ? 0 : pedBuild->currentIndex() + 1));
        home.setBuilding(edBuilding->text().trimmed());
        WriteTypedElement(out, kHome,
                          {attr.id_object(), home.Naim(),
                           {home.LiteraType(), home.Litera(), home.BuildType(), home.Building()}});
        if (zipTyped)
            WriteZipPart(out, zip);
    }
    if (!Blank(edRoom->text()))
        WriteFlatPart(out, room.Attr().id_object());

    Address.setAdrOut(out);
    // Nothing typed means no save, but Address keeps the composed AdrId when the dialog is
    // accepted.
    if (!Blank(out))
        Registry.SaveAddress(Address.get(), zel::toVBool(isSaveAddress));
    accept();
}

bool TfrmAddress::eventFilter(QObject* watched, QEvent* event)
{
    // Delete on a read-only level editor clears its level.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        for (auto& [level, row] : rows_) {
            if (watched == row.editor && row.editor->isReadOnly()) {
                row.editor->clickButton(1);
                // Consumed here, so the key never reaches the editor.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ZelLib
