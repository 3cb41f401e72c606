/*
 * Saves an edited, added or renamed element in one registry transaction. Store runs every step,
 * and SaveElement commits only when Store returns. For an edit or rename it locks and reloads the
 * stored element and refuses when its snapshot changed. For an add or rename it saves a new
 * record, checks for duplicates, and reloads it to get its code. It then liquidates any replaced
 * house, passes liquidation to children and rewrites district links. A rename also moves the
 * children and liquidates the old element with the new one's award decree.
 */
#include "element_saving.h"
#include "recordset_values.h"

#include "children_transfer.h"

#include "zelform3/browser_start.h"
#include "zelform3/registry_transaction_scope.h"

#include "platform/com/class_registry.h"
#include "platform/db/copy_dataset.h"
#include "platform/db/recordset.h"

namespace ZelForm3 {
namespace {

// Names compared as the registry compares them: letter case, "ё" and runs of
// blanks do not count.
QString NameKey(const QString& name)
{
    // Example: "  Ёлочная   Улица" becomes "елочная улица"; lowering first turns "Ё" into "ё"
    // before the replacement.
    QString key = name.simplified().toLower();
    key.replace(u'ё', u'е');
    return key;
}

// The type of a house's litera or building as a list row holds it (one
// lower than the element's, none as Null) matches the element's.
bool SameHouseMark(const zel::Variant& rowType, const zel::Variant& rowText, int type, const QString& text)
{
    // An element without a mark matches only rows whose type is Null.
    if (type == 0)
        return rowType.isNull();
    // Example: element type 2 matches row type 1 when the texts agree as name keys.
    return !rowType.isNull() && rowType.toInt32Or(-1) == type - 1 && NameKey(rowText.toTextOr()) == NameKey(text);
}

}  // namespace

bool DuplicateExists(const ZelLib::IAdrReestrPtr& registry, const ZelLib::IObjectsClassPtr& element)
{
    const int level = element.LevelAdr();
    // Streets are left to the registry's own check, whose false means a duplicate.
    if (level == ZelLib::levStreet)
        return !registry.CheckObject(element.get());
    ZelLib::IObjectsClassPtr pattern = zel::create<ZelLib::ObjectsClass>();
    pattern.setCodeUp(element.CodeUp());
    pattern.setLevelAdr(element.LevelAdr());
    const ZelLib::IRajonPtr none = zel::create<ZelLib::Rajon>();
    // Lists the elements under the same superior at this level.
    registry.GetRsElemAdr(pattern.get(), none.get(), zel::VTrue);
    zel::db::Recordset rows;
    zel::db::copyRecordsetToDataSet(registry.rsElemAdr().get(), rows);
    const QString key = NameKey(element.Naim());
    const int32_t attr = element.Attr().id_object();
    const ZelLib::IHomePtr house = level == ZelLib::levHome ? ZelLib::IHomePtr(element.query<ZelLib::IHome>()) : nullptr;
    for (int row = 0; rows.isOpen() && row < rows.recordCount(); ++row) {
        const auto value = [&](const char* field) { return ValueAt(rows, row, QLatin1String(field)); };
        // The element itself and liquidated elements are no duplicates.
        if (value("id_elemAdr").toInt32Or(0) == element.id_object() || DateOf(value("DateLikv")) != 0)
            continue;
        if (NameKey(value("Naim").toTextOr()) != key)
            continue;
        // Houses of the same number differ by litera and building; other elements differ by
        // attribute.
        if (house) {
            if (SameHouseMark(value("LiteraType"), value("Litera"), house.LiteraType(), house.Litera()) &&
                SameHouseMark(value("BuildType"), value("Building"), house.BuildType(), house.Building()))
                return true;
        } else if (value("id_attr").toInt32Or(0) == attr) {
            return true;
        }
    }
    return false;
}

namespace {

zel::Variant DateValue(double date)
{
    return date > 0 ? zel::Variant::fromDate(date) : zel::Variant::null();
}

// Refuses when the stored element is no longer what the editor showed.
void RefuseLostUpdate(const ZelLib::IAdrReestrPtr& registry, RegistryTransactionScope& transaction,
                      const ElementSave& save)
{
    // Locking before the reload keeps others from changing the element between the comparison and
    // the save.
    transaction.LockElement(save.storedId);
    ZelLib::IObjectsClassPtr stored = NewElementOfLevel(save.element.LevelAdr());
    stored.setid_object(save.storedId);
    registry.LoadElemAdr(stored.get());
    transaction.Check();
    // Any difference from the snapshot taken when the editor opened refuses the save.
    if (ElementSnapshot(stored) != save.storedSnapshot)
        throw zel::ComError(kChangedMeanwhile);
}

}  // namespace

QString ElementSnapshot(const ZelLib::IObjectsClassPtr& element)
{
    return element.DumpProperties(0);
}

namespace {

void Store(const ZelLib::IAdrReestrPtr& registry, RegistryTransactionScope& transaction, const ElementSave& save)
{
    const ZelLib::IObjectsClassPtr& el = save.element;
    const int level = el.LevelAdr();
    if (save.mode != EditMode::Add)
        RefuseLostUpdate(registry, transaction, save);

    if (save.previousHouseId > 0) {
        ZelLib::IObjectsClassPtr previous = NewElementOfLevel(ZelLib::levHome);
        previous.setid_object(save.previousHouseId);
        registry.LoadElemAdr(previous.get());
        transaction.Check();
        // The replaced house is liquidated by the decree that awards the new one.
        previous.setDateLikv(el.DateAward());
        previous.setNumLikv(el.NumAward());
        previous.OrgLikv().setid_object(el.OrgAward().id_object());
        registry.SaveElemAdr(previous.get());
    }

    if (save.mode != EditMode::Edit) {
        // The database gives the next code while it holds the lock on the
        // superior's level, until the end of the transaction: a colleague
        // adding the same element waits, and one of the two is refused below.
        el.setid_object(0);
        el.setCodeAdr(QString());
    }
    registry.SaveElemAdr(el.get());
    transaction.Check();
    // The duplicate check runs after saving, inside the transaction, so of two colleagues adding
    // the same element, the one refused is the second.
    if (save.mode != EditMode::Edit) {
        if (!save.duplicateAccepted && DuplicateExists(registry, el))
            throw zel::ComError(kCreatedMeanwhile);
        registry.LoadElemAdr(el.get());  // the code it was given
        transaction.Check();
    }

    if (save.applyToChildren) {
        // The former liquidation date is passed along, or Null when it was 0.
        registry.UpdLikvChild(el.get(), DateValue(save.formerDateLikv));
        transaction.Check();
    }

    // CodeUp and CodeAdr are read after the reload, so a new element's chain holds its new code.
    const QString chain = el.CodeUp() + el.CodeAdr();
    if (level == ZelLib::levSettlement || level == ZelLib::levStreet) {
        // Links are deleted first and then re-added, so with no district list given, all links are
        // removed.
        registry.DelRajonElemAdr(el.id_object());
        for (const int32_t district : save.districts.value_or(std::vector<int32_t>{}))
            registry.UpdRajonElemAdr(el.id_object(), district);
        if (save.rederiveChildDistricts)
            TransferChildren(registry, {chain, level, chain}, {});
    } else if (level == ZelLib::levHome) {
        registry.DelRajonElemAdr(el.id_object());
        if (save.houseDistrict > 0)
            registry.UpdRajonElemAdr(el.id_object(), save.houseDistrict);
    }

    if (save.mode == EditMode::Rename) {
        const Decree decree{el.OrgAward().id_object(), el.NumAward(), DateOf(el.DateAward())};
        if (save.transferChildren)
            TransferChildren(registry, {save.oldChain, level, chain}, decree);
        ZelLib::IObjectsClassPtr old = NewElementOfLevel(level);
        old.setid_object(save.storedId);
        // The old element is liquidated by the same decree that awards the new one.
        old.OrgLikv().setid_object(decree.organisation);
        old.setDateLikv(DateValue(decree.date));
        old.setNumLikv(decree.number);
        registry.RenameAdr(old.get());
    }
}

}  // namespace

void SaveElement(const ZelLib::IAdrReestrPtr& registry, const ElementSave& save)
{
    RegistryTransactionScope transaction(registry);
    try {
        Store(registry, transaction, save);
    } catch (const zel::ComError& e) {
        // Any COM failure in Store is rethrown with the transaction's message, and Commit is not
        // reached.
        throw zel::ComError(transaction.FailureMessage(e));
    }
    transaction.Commit();
}

}  // namespace ZelForm3
