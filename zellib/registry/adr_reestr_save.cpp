// Bringing an address into agreement with the registry: every typed element
// is looked up and adopted, or created (each creation one atomic call that
// adopts an equal element created meanwhile by someone else), or left
// outside; then both identifiers are rebuilt.
#include "address_elements.h"
#include "adr_reestr_impl.h"
#include "element_params.h"
#include "field_values.h"

#include "zellib/model/accessors.h"
#include "zellib/model/address_codes.h"
#include "zellib/model/adr_out_parts.h"
#include "zellib/model/mylibcom.h"

namespace ZelLib {
namespace {

const QString kAddedComment = QStringLiteral("Добавлено из адресной строки");
constexpr int32_t kTypedTruthLevel = 2;
constexpr LevelIndex kLookedUpLevels[] = {kCountry, kRegion, kArea, kCity, kSettlement, kStreet, kHome};

}  // namespace

zel::Status TAdrReestr::SaveAddress(IAddress* Address, zel::VBool IsSave, zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.SaveAddress"));
        *result = zel::VFalse;
        if (!Connected() || !Address)
            return;
        *result = zel::toVBool(SaveAddressElements(Address, IsSave != 0));
    });
}

// True when no element of the address is left outside the registry. An
// address that cannot be read (the session ended, a value the database
// refuses) is not saved: its typed elements would be lost from the
// identifiers rebuilt without them. The reading has kept the reason as Error.
bool TAdrReestr::SaveAddressElements(IAddress* address, bool isSave)
{
    const IAddressPtr adr(address);
    zel::VBool read = zel::VFalse;
    zel::check(GetAddress(address, zel::VFalse, &read));
    if (!read)
        return false;
    const QString adrOutAsRead = adr.AdrOut();
    const AddressElementList elements = ElementsOf(address);

    QString codePrefix;
    bool allInRegistry = true;
    for (const LevelIndex level : kLookedUpLevels) {
        const IObjectsClassPtr& el = elements[level];
        if (el.CodeAdr().isEmpty() && !el.Naim().isEmpty()) {
            if (level != kCountry)
                el.setCodeUp(codePrefix);
            FindDuplicate(el.get());
            if (foundId_ > 0) {
                el.setid_object(foundId_);
                LoadObject(el.get());
            } else if (allInRegistry && isSave) {
                AdoptOrCreate(el.get());
            } else {
                allInRegistry = false;
                continue;
            }
            codePrefix = el.CodeUp() + el.CodeAdr();
        } else {
            const bool named = level == kCountry ? !ICountryPtr(Query<ICountry>(el.get())).FullNaim().isEmpty()
                                                 : !el.Naim().isEmpty();
            if (named)
                codePrefix = el.CodeUp() + el.CodeAdr();
        }
    }

    // The external string is composed first: setting the identifier clears
    // the elements of the levels it does not hold, typed ones included.
    const QString adrOut = RebuiltAdrOut(address, adrOutAsRead);
    ComposeAdrIdFromCodes(address);
    adr.setAdrOut(adrOut);
    return allInRegistry;
}

// Creates the typed element under its CodeUp with the next free code and its
// level's own data in one call; when an equal element exists by then (another
// clerk saved it a moment earlier), that one is adopted and loaded instead.
void TAdrReestr::AdoptOrCreate(IObjectsClass* element)
{
    const IObjectsClassPtr el(element);
    zel::db::StoredProc& proc = dm_.AdoptElemAdr;
    const CloseAfter closing(proc);
    proc.resetParameters();
    proc.close();
    proc.setValue(QStringLiteral("@id_level"), int32_t(el.LevelAdr()));
    proc.setValue(QStringLiteral("@CodeUp"), el.CodeUp());
    proc.setValue(QStringLiteral("@id_attr"), el.Attr().id_object());
    proc.setValue(QStringLiteral("@Naim"), el.Naim());
    proc.setValue(QStringLiteral("@Comment"), kAddedComment);
    proc.setValue(QStringLiteral("@TruthLevel"), kTypedTruthLevel);
    switch (el.LevelAdr()) {
    case levSettlement:
    case levStreet: {
        const IStreetPtr street = Query<IStreet>(element);
        proc.setValue(QStringLiteral("@Act"), ActOf(street.isActual() != 0));
        proc.setValue(QStringLiteral("@Prefix"), street.Prefix());
        proc.setValue(QStringLiteral("@ExchStr"), ExchangeText(street.get()));
        proc.setValue(QStringLiteral("@spravka"), street.Spravka());
        break;
    }
    case levHome: {
        const IHomePtr home = Query<IHome>(element);
        SendHomeIdentity(proc, home.get());
        proc.setValue(QStringLiteral("@ZIPCode"), home.ZipCode());
        proc.setValue(QStringLiteral("@Kadastr"), home.Kadastr());
        break;
    }
    default: break;
    }
    proc.open();
    const zel::db::Recordset& row = *proc.recordset();
    el.setid_object(IntOf(proc.returnValue()));
    if (IntOf(row.value(QStringLiteral("Adopted"))) == 1) {
        LoadObject(element);
        return;
    }
    el.setCodeAdr(TrimmedOf(row.value(QStringLiteral("CodeAdr"))));
    el.setComment(kAddedComment);
    el.setTruthLevel(kTypedTruthLevel);
}

// The parts still outside the registry, the manual postal code of a registry
// house and the flat's attribute.
QString TAdrReestr::RebuiltAdrOut(IAddress* address, const QString& adrOutAsRead)
{
    const AddressElementList elements = ElementsOf(address);
    const IHomePtr home = Query<IHome>(elements[kHome].get());
    QString out;
    for (int level = kCountry; level <= kHome; ++level) {
        const IObjectsClassPtr& el = elements[level];
        if (!el.CodeAdr().isEmpty() || el.Naim().isEmpty())
            continue;
        TypedElement typed{el.Attr().id_object(), el.Naim(), {}};
        if (level == kHome)
            typed.house = {home.LiteraType(), home.Litera(), home.BuildType(), home.Building()};
        WriteTypedElement(out, LevelIndex(level), typed);
        if (level == kHome && !home.ZipCode().isEmpty())
            WriteZipPart(out, TrimBlanks(home.ZipCode()));
    }
    if (adrOutAsRead.contains(QStringLiteral("/z")) && !adrOutAsRead.contains(QStringLiteral("/h")))
        WriteZipPart(out, TrimBlanks(home.ZipCode()));
    const IObjectsClassPtr& room = elements[kRoom];
    if (!IsEmptyValue(room.Naim()))
        WriteFlatPart(out, room.Attr().id_object());
    return out;
}

}  // namespace ZelLib
