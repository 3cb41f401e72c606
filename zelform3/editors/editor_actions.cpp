// "Добавить", "Редактировать", "Переименовать" and the house marking of the
// registry browser: the element prepared for its editor, the editor shown
// until it is saved or given up, the questions asked, the saving, the journal
// row.
#include "editor_actions.h"
#include "recordset_values.h"

#include "element_editor.h"
#include "element_saving.h"
#include "house_marking.h"

#include "zelform3/browser_actions.h"
#include "zelform3/browser_start.h"
#include "zelform3/glob_var.h"
#include "zelform3/main_form.h"
#include "zelform3/run_handler.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/copy_dataset.h"
#include "platform/widgets/message_boxes.h"

#include <algorithm>

namespace ZelForm3 {
namespace {

// Copies a registry recordset into one the editor keeps. This is needed because Prepare reads
// rsElemAdr and rsRajonEA several times, and each later registry call refills them.
std::shared_ptr<zel::db::Recordset> LocalCopy(const ZelData::IRecordsetPtr& list)
{
    auto copy = std::make_shared<zel::db::Recordset>();
    zel::db::copyRecordsetToDataSet(list.get(), *copy);
    return copy;
}

// Turns each row into a DistrictRef. A null, closed or empty list gives an empty vector, and a
// null id becomes 0.
std::vector<DistrictRef> DistrictsIn(const std::shared_ptr<zel::db::Recordset>& list)
{
    std::vector<DistrictRef> districts;
    for (int row = 0; list && list->isOpen() && row < list->recordCount(); ++row)
        districts.push_back({ValueAt(*list, row, QStringLiteral("id_elemAdr")).toInt32Or(0),
                             ValueAt(*list, row, QStringLiteral("Naim")).toTextOr()});
    return districts;
}

// The superior of the list: the path entry below the top one.
const PathEntry* SuperiorOf(const TfrmMain& browser)
{
    const std::vector<PathEntry>& path = browser.Path();
    // For a path of three entries this returns entry 1; a path of fewer than two entries has no
    // superior.
    return path.size() >= 2 ? &path[path.size() - 2] : nullptr;
}

// The districts a settlement or street of the list may lie in: those of the
// settlement of the path when there is one, else those of its city; none
// outside a city.
void DistrictSourceOfStreet(const TfrmMain& browser, EditorSetup& setup)
{
    const std::vector<PathEntry>& path = browser.Path();
    const PathEntry* source = nullptr;
    // Walks every path entry except the last and keeps the deepest match. For a street under a
    // city and then a settlement, the settlement wins; for a settlement, only a city counts.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i].level == ZelLib::levCity || (path[i].level == ZelLib::levSettlement && setup.level == ZelLib::levStreet))
            source = &path[i];
    }
    if (!source)
        return;
    const ZelLib::IAdrReestrPtr& registry = setup.registry;
    setup.districtSourceLevel = source->level;
    // For a city, the districts are those whose CodeUp equals the city's chain, CodeUp + CodeAdr.
    if (source->level == ZelLib::levCity) {
        ZelLib::IObjectsClassPtr pattern = NewElementOfLevel(ZelLib::levRajon);
        pattern.setCodeUp(source->codeUp + source->codeAdr);
        const ZelLib::IRajonPtr none = zel::create<ZelLib::Rajon>();
        registry.GetRsElemAdr(pattern.get(), none.get(), zel::VTrue);
        setup.districtSource = LocalCopy(registry.rsElemAdr());
    } else {
        ZelLib::IObjectsClassPtr settlement = NewElementOfLevel(ZelLib::levSettlement);
        settlement.setid_object(source->id);
        registry.GetRsRajonEA(settlement.get());
        setup.districtSource = LocalCopy(registry.rsRajonEA());
    }
}

// Carries what Save needs from Prepare: the setup, the window title and, for Edit and Rename, the
// snapshot, the stored id and the chain of the element as it was loaded.
struct Prepared {
    EditorSetup setup;
    QString title;
    QString snapshot;
    int32_t storedId = 0;
    QString oldChain;
};

// Everything the editor shows, read before it opens; false when the element
// cannot be edited here (the clerk was told).
bool Prepare(TfrmMain& browser, EditMode mode, Prepared& prepared)
{
    EditorSetup& setup = prepared.setup;
    const ZelLib::IAdrReestrPtr& registry = browser.Registry();
    setup.mode = mode;
    setup.level = browser.Level();
    setup.registry = registry;
    setup.mayChangeLiquidated = browser.Rights().mayChangeLiquidated();
    prepared.title = EditorTitle(mode, setup.level);
    const PathEntry* superior = SuperiorOf(browser);
    if (superior) {
        setup.superiorAward = superior->dateAward;
        setup.superiorLikv = superior->dateLikv;
    }

    // element is what the editor changes. probe only identifies the element for the attribute and
    // district queries, and it keeps the old identity after a rename clears element's id.
    ZelLib::IObjectsClassPtr element = NewElementOfLevel(setup.level);
    ZelLib::IObjectsClassPtr probe = NewElementOfLevel(setup.level);
    if (mode == EditMode::Add) {
        // A new element under a city district takes the district's own CodeUp. Under any other
        // superior it takes that superior's CodeUp + CodeAdr, and with no superior it takes an
        // empty code.
        const QString codeUp = !superior ? QString()
                               : superior->level == ZelLib::levRajon ? superior->codeUp
                                                                      : superior->codeUp + superior->codeAdr;
        // A house may be added only where HouseMayStandUnder accepts the code; otherwise the clerk
        // is told and no editor opens.
        if (setup.level == ZelLib::levHome && !HouseMayStandUnder(codeUp)) {
            zel::widgets::ErrorBox(&browser, kHouseOnlyUnderStreet);
            return false;
        }
        element.setCodeUp(codeUp);
        probe.setCodeUp(codeUp);
    } else {
        const PathEntry row = browser.CurrentRow();
        // With no current row (id 0) the action ends without a message.
        if (row.id == 0)
            return false;
        probe.setid_object(row.id);
        probe.setCodeUp(row.codeUp);
        probe.setCodeAdr(row.codeAdr);
        element.setid_object(row.id);
        registry.LoadElemAdr(element.get());
        // The snapshot and the old chain are taken before anything changes, so the save can
        // compare against the stored state and find the old children.
        prepared.snapshot = ElementSnapshot(element);
        prepared.storedId = row.id;
        prepared.oldChain = element.CodeUp() + element.CodeAdr();
    }
    probe.setLevelAdr(ZelLib::enLevel(setup.level));

    if (mode == EditMode::Rename) {
        // The registry's date is set to today before the address is read for the title.
        registry.setDateAdr(zel::Variant::fromDate(zel::oleToday()));
        ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        address.setAdrId(registry.GetFullAdrId(prepared.oldChain, ZelLib::enLevel(setup.level)));
        registry.GetAddress(address.get(), zel::VFalse);
        const QString full = address.GetFormatAddress(QStringLiteral("%co2%re2%ar2%ci2%ra2%se2%st2%ho2"),
                                                       QStringLiteral("/"), ZelLib::fmtFull);
        // The title gains the last '/'-separated part of the formatted address: "A/B/C" adds "C".
        prepared.title += u' ' + full.section(u'/', -1).trimmed();
    }

    // probe carries the level, so the attribute query also works in Add mode, where there is no
    // id.
    registry.GetRsAttributeEA(probe.get());
    setup.attributes = LocalCopy(registry.rsAttributeEA());
    if (setup.level == ZelLib::levHome) {
        // A house's possible districts come from its superior's district list.
        if (superior) {
            ZelLib::IObjectsClassPtr up = NewElementOfLevel(superior->level);
            up.setid_object(superior->id);
            registry.GetRsRajonEA(up.get());
            setup.districtSource = LocalCopy(registry.rsRajonEA());
        }
        if (mode != EditMode::Add) {
            registry.GetRsRajonEA(probe.get());
            const std::vector<DistrictRef> own = DistrictsIn(LocalCopy(registry.rsRajonEA()));
            // A house keeps a district only when it has exactly one; none or several give 0.
            setup.houseDistrict = own.size() == 1 ? own.front().id : 0;
        }
    } else if (setup.level == ZelLib::levSettlement || setup.level == ZelLib::levStreet) {
        if (mode != EditMode::Add) {
            registry.GetRsRajonEA(probe.get());
            setup.districts = DistrictsIn(LocalCopy(registry.rsRajonEA()));
        }
        // Called in every mode, so a new settlement or street also gets the districts to choose
        // from.
        DistrictSourceOfStreet(browser, setup);
    }

    // A rename prepares a new element. Its id is cleared and the old id is kept as id_parent, the
    // award is dated today with no number or organisation, and the liquidation fields are cleared.
    if (mode == EditMode::Rename) {
        const int32_t oldId = element.id_object();
        element.setid_object(0);
        element.setid_parent(oldId);
        element.setDateAward(zel::Variant::fromDate(zel::oleToday()));
        element.setNumAward(QString());
        element.OrgAward().setid_object(0);
        element.setDateLikv(zel::Variant::null());
        element.setNumLikv(QString());
        element.OrgLikv().setid_object(0);
        element.setMotiveLikv(ZelLib::mlNone);
    }
    // For Rename this loads the element being renamed, and for Edit the element it replaced. It is
    // kept only when the load finds it, that is when the id is greater than 0.
    if (element.id_parent() > 0) {
        ZelLib::IObjectsClassPtr previous = NewElementOfLevel(setup.level);
        previous.setid_object(element.id_parent());
        registry.LoadElemAdr(previous.get());
        if (previous.id_object() > 0)
            setup.previous = previous;
    }
    // The organisations arrive in rsElemAdr, the same recordset copied earlier for a city's
    // districts, so they are copied at once.
    registry.GetRSOrgan();
    setup.organisations = LocalCopy(registry.rsElemAdr());
    setup.element = element;
    return true;
}

// Asks what must be asked and saves; false keeps the editor open.
bool Save(TfrmMain& browser, TfrmElementEditor& editor, const Prepared& prepared)
{
    const EditorSetup& setup = prepared.setup;
    const ZelLib::IAdrReestrPtr& registry = setup.registry;
    // ReadBack gives the element with the editor's values written in.
    const ZelLib::IObjectsClassPtr& el = editor.ReadBack();
    // A DateOf of 0 or less means the rename has no date.
    if (setup.mode == EditMode::Rename && DateOf(el.DateAward()) <= 0) {
        zel::widgets::ErrorBox(&editor, QStringLiteral("Нет даты переименования!"));
        return false;
    }
    ElementSave save;
    save.mode = setup.mode;
    save.element = el;
    save.storedId = prepared.storedId;
    save.storedSnapshot = prepared.snapshot;
    save.oldChain = prepared.oldChain;
    save.applyToChildren = editor.ApplyToChildren();
    // Only an edit passes the former liquidation date; the other modes pass 0.
    save.formerDateLikv = setup.mode == EditMode::Edit ? DateOf(ZelLib::IObjectsClassPtr(setup.element).DateLikv()) : 0;
    if (setup.level == ZelLib::levHome) {
        save.houseDistrict = editor.HouseDistrict();
        // In a rename the previous element is the renamed house itself, so only Add and Edit pass
        // a previous house.
        if (editor.Previous() && setup.mode != EditMode::Rename)
            save.previousHouseId = editor.Previous().id_object();
    }

    // Every question before anything is written.
    if (setup.mode != EditMode::Edit && DuplicateExists(registry, el)) {
        // Declining the duplicate question returns true, which closes the editor without saving.
        if (!zel::widgets::ConfirmBox(&editor, QStringLiteral("Такой объект уже есть. Сохранить?")))
            return true;
        save.duplicateAccepted = true;
    }
    if (setup.level == ZelLib::levSettlement || setup.level == ZelLib::levStreet) {
        const std::vector<DistrictRef> listed = editor.Districts();
        std::vector<int32_t> ids;
        for (const DistrictRef& d : listed)
            ids.push_back(d.id);
        save.districts = ids;
        // removed is true when a district in the original list is missing from the edited one;
        // adding districts alone asks nothing.
        const bool removed = std::any_of(setup.districts.begin(), setup.districts.end(), [&](const DistrictRef& d) {
            return std::find(listed.begin(), listed.end(), d) == listed.end();
        });
        // A list emptied completely asks nothing.
        if (!listed.empty() && removed)
            save.rederiveChildDistricts = zel::widgets::ConfirmBox(
                &editor, QStringLiteral("Изменился список районов. Изменить районы в подчиненных объектах?"));
    }
    // Renaming any level before houses in enLevel order, except a city district, offers to move
    // the subordinate elements.
    if (setup.mode == EditMode::Rename && setup.level < ZelLib::levHome && setup.level != ZelLib::levRajon)
        save.transferChildren = zel::widgets::ConfirmBox(
            &editor, QStringLiteral("Перенести в переименованный объект всю подчиненную инфраструктуру?"));

    try {
        const WaitCursor hourglass;
        SaveElement(registry, save);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(&editor, e.message());
        return false;
    }
    // The journal row and the list reload happen only after a successful save, and the list
    // reloads at the saved element's id.
    RecordInJournal(browser, el, setup.mode);
    browser.ReloadList(el.id_object());
    return true;
}

void OpenEditor(TfrmMain& browser, EditMode mode)
{
    Prepared prepared;
    if (!Prepare(browser, mode, prepared))
        return;
    const std::unique_ptr<TfrmElementEditor> editor = MakeElementEditor(&browser, prepared.setup);
    editor->setWindowTitle(prepared.title);
    // The loop reopens the same editor with its values whenever Save returns false; Cancel ends
    // it.
    while (editor->exec() == QDialog::Accepted) {
        if (Save(browser, *editor, prepared))
            return;
    }
}

}  // namespace

void RecordInJournal(TfrmMain& browser, const ZelLib::IObjectsClassPtr& element, EditMode mode)
{
    // Without the journal right, no journal row is written.
    if (!browser.Rights().journal())
        return;
    try {
        const QString adrId =
            browser.Registry().GetFullAdrId(element.CodeUp() + element.CodeAdr(), element.LevelAdr());
        // The mode is stored as its integer value.
        CertificateDb().recordEdit(Glob().employee, adrId, zel::oleToday(), int(mode));
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(&browser, QStringLiteral("Изменение сохранено в реестре, но не записано в журнал "
                                                        "изменений базы справок:\n") +
                                             e.message());
    }
}

// Binds the four browser actions; each Add, Edit or Rename runs a fresh Prepare and a new editor.
void RegisterElementEditors()
{
    SetBrowserActionHandler(BrowserAction::Add, [](TfrmMain& browser) { OpenEditor(browser, EditMode::Add); });
    SetBrowserActionHandler(BrowserAction::Edit, [](TfrmMain& browser) { OpenEditor(browser, EditMode::Edit); });
    SetBrowserActionHandler(BrowserAction::Rename, [](TfrmMain& browser) { OpenEditor(browser, EditMode::Rename); });
    SetBrowserActionHandler(BrowserAction::MarkHouses, [](TfrmMain& browser) { ShowHouseMarking(browser); });
}

}  // namespace ZelForm3
