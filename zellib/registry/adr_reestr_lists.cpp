// Lists handed to clients: elements of a level under a parent, streets,
// houses, alphabetical lists, attributes, districts, organisations; the one
// district of an element and the houses of a street.
#include "adr_reestr_impl.h"
#include "field_values.h"

#include "zellib/model/accessors.h"
#include "zellib/model/mylibcom.h"
#include "zellib/model/zelfunc.h"

#include "platform/db/recordset_object.h"

namespace ZelLib {
namespace {

// Wraps the component's current recordset in the recordset interface clients receive. Each list
// method keeps the result in one of its rs members, except FindAddress, which hands it straight
// back.
zel::ComPtr<ZelData::IRecordset> Handed(const zel::db::StoredProc& proc)
{
    return zel::db::recordsetObject(proc.recordset());
}

// The district filter of a list: the district given, or none at all (a list
// asked without a district is never narrowed by an earlier one).
zel::Variant RajonFilter(IRajon* rajon)
{
    // A null district becomes a database null rather than an id of 0, so @id_rajon carries no
    // district at all.
    return rajon ? zel::Variant(IRajonPtr(rajon).id_object()) : zel::Variant::null();
}

}  // namespace

// The whole level under the pattern's parent, not narrowed by name. The count goes to *result and
// the rows to rsElemAdr_.
zel::Status TAdrReestr::GetRsElemAdr(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool Untimely,
                                     int32_t* result)
{
    return zel::guarded([&] { *result = ListOfLevel(ElemAdr, CurrentRajon, false, false, Untimely != 0); });
}

// The same list narrowed to the pattern's name. IsEntry reaches the procedure only here, since
// ListOfLevel sends it as false when not searching by name.
zel::Status TAdrReestr::FindElemAdr(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool IsEntry,
                                    zel::VBool Untimely, int32_t* result)
{
    return zel::guarded([&] { *result = ListOfLevel(ElemAdr, CurrentRajon, true, IsEntry != 0, Untimely != 0); });
}

// The elements of the pattern's level under its parent; by the pattern's
// name when byName.
int32_t TAdrReestr::ListOfLevel(IObjectsClass* pattern, IRajon* rajon, bool byName, bool isEntry, bool untimely)
{
    // Both public names are logged because GetRsElemAdr and FindElemAdr both land here.
    Log(QStringLiteral("TAdrReestr.FindElemAdr"));
    Log(QStringLiteral("TAdrReestr.GetRsEA"));
    // A null pattern returns before rsElemAdr_ is reset, so the list from the previous call stays
    // in place.
    if (!pattern)
        return 0;
    const IObjectsClassPtr p(pattern);
    const enLevel level = p.LevelAdr();
    // Levels without their own view procedure fall through to the generic ViewElemAdr, which is
    // why the default case below also sends @LevelAdr.
    zel::db::StoredProc& proc = level == levCountry      ? dm_.ViewCountry
                                : level == levRajon      ? dm_.ViewRajon
                                : level == levSettlement ? dm_.ViewSettlement
                                : level == levStreet     ? dm_.ViewStreet
                                : level == levHome       ? dm_.ViewHome
                                                         : dm_.ViewElemAdr;
    // The reset comes before the connection check, so without a connection the old list is dropped
    // and 0 is answered.
    rsElemAdr_.reset();
    if (!Connected())
        return 0;
    // Stays 0 when the work inside Catching stops before the return value is read.
    int32_t count = 0;
    Catching([&] {
        // Closing first lets the same component be opened again with the new parameter values.
        proc.close();
        switch (level) {
        // Countries have no parent: only a sort kind is sent, with neither a parent code nor a
        // district.
        case levCountry: proc.setValue(QStringLiteral("@tipSort"), 0); break;
        // Districts are listed under their parent only; the district filter does not apply to
        // them.
        case levRajon: proc.setValue(QStringLiteral("@CodeUp"), p.CodeUp()); break;
        // Settlements, streets and houses are filtered both by parent code and by the district
        // given.
        case levSettlement:
        case levStreet:
        case levHome:
            proc.setValue(QStringLiteral("@CodeUp"), p.CodeUp());
            proc.setValue(QStringLiteral("@id_rajon"), RajonFilter(rajon));
            break;
        default:
            // The generic procedure serves several levels, so it must be told which one.
            proc.setValue(QStringLiteral("@LevelAdr"), int32_t(level));
            proc.setValue(QStringLiteral("@CodeUp"), p.CodeUp());
            break;
        }
        // Each list is taken at the registry's current date dateAdr_, which the other list methods
        // send the same way.
        proc.setValue(QStringLiteral("@DateAward"), zel::Variant::fromDate(dateAdr_));
        // Without byName an empty string is sent in place of the pattern's name.
        proc.setValue(QStringLiteral("@Naim"), byName ? p.Naim() : QString());
        // isEntry is false unless searching by name, whatever the caller passed. GetRsElemAdr
        // always gives false, while FindElemAdr passes IsEntry through.
        proc.setValue(QStringLiteral("@isEntry"), zel::Variant::fromBool(byName && isEntry));
        proc.setValue(QStringLiteral("@Untimely"), zel::Variant::fromBool(untimely));
        // Street and house lists get fixed extra parameters here: isAllCity false and Evenness 0.
        // GetRsStreet and GetRsHome let the caller choose them instead.
        if (level == levStreet)
            proc.setValue(QStringLiteral("@isAllCity"), zel::Variant::fromBool(false));
        if (level == levHome)
            proc.setValue(QStringLiteral("@Evenness"), 0);
        proc.open();
        // The count is the procedure's return value, not a count of the rows fetched.
        count = IntOf(proc.returnValue());
        rsElemAdr_ = Handed(proc);
    });
    return count;
}

// Streets under the pattern's parent, by name, with the caller's isAllCity and IsEntry. The call
// always goes through ViewStreet, whatever the pattern's level.
zel::Status TAdrReestr::GetRsStreet(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool IsEntry,
                                    zel::VBool Untimely, zel::VBool isAllCity, int32_t* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetRsStreet"));
        *result = 0;
        // A null element keeps the previous rsElemAdr_; only a missing connection clears it.
        if (!ElemAdr)
            return;
        rsElemAdr_.reset();
        if (!Connected())
            return;
        Catching([&] {
            const IObjectsClassPtr p(ElemAdr);
            zel::db::StoredProc& proc = dm_.ViewStreet;
            proc.close();
            proc.setValue(QStringLiteral("@CodeUp"), p.CodeUp());
            proc.setValue(QStringLiteral("@id_rajon"), RajonFilter(CurrentRajon));
            proc.setValue(QStringLiteral("@DateAward"), zel::Variant::fromDate(dateAdr_));
            proc.setValue(QStringLiteral("@Naim"), p.Naim());
            proc.setValue(QStringLiteral("@isEntry"), zel::Variant::fromBool(IsEntry != 0));
            proc.setValue(QStringLiteral("@Untimely"), zel::Variant::fromBool(Untimely != 0));
            proc.setValue(QStringLiteral("@isAllCity"), zel::Variant::fromBool(isAllCity != 0));
            proc.open();
            *result = IntOf(proc.returnValue());
            rsElemAdr_ = Handed(proc);
        });
    });
}

// Houses under the pattern's parent, by name, with the caller's evenness sent as its integer
// value. Unlike GetRsStreet, neither a null element nor a missing connection resets rsElemAdr_, so
// the previous list stays in both cases.
zel::Status TAdrReestr::GetRsHome(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool IsEntry,
                                  zel::VBool Untimely, enEvenness Evenness, int32_t* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetRsHome"));
        *result = 0;
        if (!ElemAdr || !Connected())
            return;
        Catching([&] {
            const IObjectsClassPtr p(ElemAdr);
            zel::db::StoredProc& proc = dm_.ViewHome;
            proc.close();
            proc.setValue(QStringLiteral("@CodeUp"), p.CodeUp());
            proc.setValue(QStringLiteral("@DateAward"), zel::Variant::fromDate(dateAdr_));
            proc.setValue(QStringLiteral("@id_rajon"), RajonFilter(CurrentRajon));
            proc.setValue(QStringLiteral("@Naim"), p.Naim());
            proc.setValue(QStringLiteral("@isEntry"), zel::Variant::fromBool(IsEntry != 0));
            proc.setValue(QStringLiteral("@Untimely"), zel::Variant::fromBool(Untimely != 0));
            proc.setValue(QStringLiteral("@Evenness"), int32_t(Evenness));
            proc.open();
            *result = IntOf(proc.returnValue());
            rsElemAdr_ = Handed(proc);
        });
    });
}

// Alphabetical list of the pattern's level under its parent, logged under the same name as
// ListOfLevel; isEntry is always false here.
zel::Status TAdrReestr::GetRsABCElemAdr(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool Untimely,
                                        zel::VBool isAllCity, int32_t* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetRsEA"));
        *result = 0;
        if (!ElemAdr || !Connected())
            return;
        Catching([&] {
            const IObjectsClassPtr p(ElemAdr);
            // Only streets use their own procedure and take a district filter and isAllCity. Every
            // other level goes through the generic procedure with @LevelAdr.
            const bool street = p.LevelAdr() == levStreet;
            zel::db::StoredProc& proc = street ? dm_.adrViewStreetABC : dm_.adrViewElemAdrABC;
            proc.close();
            proc.setValue(QStringLiteral("@LevelAdr"), int32_t(p.LevelAdr()));
            proc.setValue(QStringLiteral("@CodeUp"), p.CodeUp());
            if (street) {
                proc.setValue(QStringLiteral("@id_rajon"), RajonFilter(CurrentRajon));
                proc.setValue(QStringLiteral("@isAllCity"), zel::Variant::fromBool(isAllCity != 0));
            }
            proc.setValue(QStringLiteral("@DateAward"), zel::Variant::fromDate(dateAdr_));
            proc.setValue(QStringLiteral("@Naim"), p.Naim());
            proc.setValue(QStringLiteral("@isEntry"), zel::Variant::fromBool(false));
            proc.setValue(QStringLiteral("@Untimely"), zel::Variant::fromBool(Untimely != 0));
            proc.open();
            *result = IntOf(proc.returnValue());
            rsElemAdr_ = Handed(proc);
        });
    });
}

// Attributes for the given Levels value, sent as it is with @opKod 1. No connection check is made,
// and the rows go to rsAttributes_.
zel::Status TAdrReestr::GetRsAttributes(int32_t Levels, int32_t* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetRsAttributes"));
        *result = 0;
        Catching([&] {
            zel::db::StoredProc& proc = dm_.ViewAttr;
            proc.close();
            proc.setValue(QStringLiteral("@opKod"), 1);
            proc.setValue(QStringLiteral("@LevelAttr"), Levels);
            proc.open();
            *result = IntOf(proc.returnValue());
            rsAttributes_ = Handed(proc);
        });
    });
}

// Attributes that apply to the element's level, kept in rsAttributeEA_. A null element returns
// before the member is touched.
zel::Status TAdrReestr::GetRsAttributeEA(IObjectsClass* ElemAdr, int32_t* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetRsAttributeEA"));
        *result = 0;
        if (!ElemAdr)
            return;
        Catching([&] {
            zel::db::StoredProc& proc = dm_.spAttributeEA;
            proc.close();
            proc.setValue(QStringLiteral("@opKod"), 1);
            // The level is passed through LevelBit here, while GetRsAttributes sends its Levels
            // argument unchanged.
            proc.setValue(QStringLiteral("@LevelAttr"), LevelBit(IObjectsClassPtr(ElemAdr).LevelAdr()));
            proc.open();
            *result = IntOf(proc.returnValue());
            rsAttributeEA_ = Handed(proc);
        });
    });
}

// Districts of one element, kept in rsRajonEA_. The member is reset first, so a null element
// leaves no list.
zel::Status TAdrReestr::GetRsRajonEA(IObjectsClass* ElemAdr, int32_t* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetRsRajonEA"));
        *result = 0;
        rsRajonEA_.reset();
        if (!ElemAdr)
            return;
        const IObjectsClassPtr element(ElemAdr);
        // An element with id 0 is loaded first; LoadElement then looks it up by its codes, so the
        // procedure can get a stored id.
        if (element.id_object() == 0)
            LoadObject(ElemAdr);
        Catching([&] {
            zel::db::StoredProc& proc = dm_.ViewRajonEA;
            proc.close();
            proc.setValue(QStringLiteral("@id_ElemAdr"), element.id_object());
            proc.open();
            *result = IntOf(proc.returnValue());
            rsRajonEA_ = Handed(proc);
        });
    });
}

// Issuing organisations, opened with whatever parameters the component already holds. The rows
// replace rsElemAdr_, the same member the element lists use, so the last element list is
// displaced.
zel::Status TAdrReestr::GetRSOrgan()
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetRSOrgan"));
        if (!Connected())
            return;
        Catching([&] {
            dm_.GetRSOrgan.open();
            rsElemAdr_ = Handed(dm_.GetRSOrgan);
        });
    });
}

// The single district of an element, found by its codes and level at dateAdr_. *result stays null
// unless exactly one district matches.
zel::Status TAdrReestr::GetRajonEA(IObjectsClass* ElemAdr, zel::ComPtr<IRajon>* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetRajonEA"));
        result->reset();
        if (!ElemAdr)
            return;
        Catching([&] {
            const IObjectsClassPtr element(ElemAdr);
            zel::db::StoredProc& proc = dm_.GetRajonEA;
            proc.close();
            proc.setValue(QStringLiteral("@CodeAdr"), element.CodeAdr());
            proc.setValue(QStringLiteral("@LevelAdr"), int32_t(element.LevelAdr()));
            proc.setValue(QStringLiteral("@CodeUp"), element.CodeUp());
            proc.setValue(QStringLiteral("@DateAward"), zel::Variant::fromDate(dateAdr_));
            // Sent as 0 and read back after execute, where it holds the matched district's id.
            proc.setValue(QStringLiteral("@id_rajon"), 0);
            proc.execute();
            // Any count other than 1 is written to error_ together with the count, and *result is
            // left null. For example, a count of 2 puts 2 into the message.
            if (const int32_t count = IntOf(proc.returnValue()); count != 1) {
                error_ = QStringLiteral("Количество районов = %1").arg(count);
                return;
            }
            // A new district object gets the returned id and is filled through LoadObject before
            // it is handed out.
            const IRajonPtr rajon = NewObject<Rajon>();
            rajon.setid_object(IntOf(proc.value(QStringLiteral("@id_rajon"))));
            LoadObject(rajon.get());
            *result = rajon;
        });
    });
}

// Addresses by parent code, street name and house number, with the recordset returned directly
// rather than kept. There is no connection check and no Catching around the call.
zel::Status TAdrReestr::FindAddress(const QString& CodeUp, const QString& StreetName, zel::VBool IsEntry,
                                    const QString& NumHome, zel::ComPtr<ZelData::IRecordset>* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.FindAddress"));
        result->reset();
        // An empty street name returns a null result without calling the procedure.
        if (IsEmptyValue(StreetName))
            return;
        zel::db::StoredProc& proc = dm_.FindAddress;
        proc.close();
        proc.setValue(QStringLiteral("@CodeUp"), CodeUp);
        proc.setValue(QStringLiteral("@DateAward"), zel::Variant::fromDate(dateAdr_));
        proc.setValue(QStringLiteral("@Naim"), StreetName);
        proc.setValue(QStringLiteral("@isEntry"), zel::Variant::fromBool(IsEntry != 0));
        proc.setValue(QStringLiteral("@NumHome"), NumHome);
        proc.open();
        *result = Handed(proc);
    });
}

}  // namespace ZelLib
