// Changing the registry: elements with their level's own data, attributes,
// renaming, deleting, district links, postal codes (of one house, or of many
// in one call) and issuing organisations. The database decides what is
// allowed.
#include "adr_reestr_impl.h"
#include "element_params.h"
#include "field_values.h"

#include "zellib/model/accessors.h"

namespace ZelLib {
namespace {

// Values of @opKod shared by the writing procedures: insert, update and delete.
constexpr int kInsert = 0;
constexpr int kUpdate = 1;
constexpr int kDelete = 2;

// A positive id means the object is already stored: 5 gives kUpdate, while 0 or -3 give kInsert.
int OpKodOf(int32_t id)
{
    return id > 0 ? kUpdate : kInsert;
}

// A writing component cleared for a new call: only what is assigned is sent.
zel::db::StoredProc& Fresh(zel::db::StoredProc& proc)
{
    // Parameters are reset before closing so nothing from a previous call goes along. SendElement
    // sends @id_parent only when it is positive; without the reset, an earlier element's parent
    // would be sent with an element that has none.
    proc.resetParameters();
    proc.close();
    return proc;
}

}  // namespace

// Attributes are written through spUpdAttrib in one call. Any other object is treated as an
// element, written as its row and then its level's own data, with insert or update chosen from its
// id.
zel::Status TAdrReestr::SaveElemAdr(IAbstractClass* ElemAdr)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.SaveElemAdr"));
        const IAbstractClassPtr object = Query<IAbstractClass>(ElemAdr);
        const int opKod = OpKodOf(object.id_object());
        if (object.ObjectType() == goAttribute) {
            const IAttributePtr attr = Query<IAttribute>(ElemAdr);
            zel::db::StoredProc& proc = Fresh(dm_.spUpdAttrib);
            proc.setValue(QStringLiteral("@opKod"), opKod);
            proc.setValue(QStringLiteral("@id_attr"), attr.id_object());
            proc.setValue(QStringLiteral("@FullNaim"), attr.FullNaim());
            proc.setValue(QStringLiteral("@naim"), attr.Naim());
            proc.setValue(QStringLiteral("@Naim1"), attr.Naim1());
            proc.setValue(QStringLiteral("@Naim2"), attr.Naim2());
            proc.setValue(QStringLiteral("@ShowMode"), int32_t(attr.ShowMode()));
            proc.setValue(QStringLiteral("@Levels"), attr.Levels());
            proc.execute();
            // The return value becomes the attribute's id, so an insert gives the object its new
            // id.
            attr.setid_object(IntOf(proc.returnValue()));
            return;
        }
        const zel::ComPtr<IObjectsClass> element = Query<IObjectsClass>(ElemAdr);
        // The element row must go first: SendLevelData sends the element's id, which for an insert
        // exists only after SendElement stores it. Only the level data runs inside Catching.
        SendElement(element.get(), opKod);
        Catching([&] { SendLevelData(element.get(), opKod); });
    });
}

// The element row; the element takes the id the database gives it.
void TAdrReestr::SendElement(IObjectsClass* element, int opKod)
{
    const IObjectsClassPtr el(element);
    zel::db::StoredProc& proc = Fresh(dm_.UpdElemAdr);
    const CloseAfter closing(proc);
    proc.setValue(QStringLiteral("@opKod"), opKod);
    proc.setValue(QStringLiteral("@id_ElemAdr"), el.id_object());
    // @id_parent is left unsent when there is no positive parent.
    if (el.id_parent() > 0)
        proc.setValue(QStringLiteral("@id_parent"), el.id_parent());
    proc.setValue(QStringLiteral("@id_attr"), el.Attr().id_object());
    proc.setValue(QStringLiteral("@id_level"), int32_t(el.LevelAdr()));
    proc.setValue(QStringLiteral("@CodeAdr"), el.CodeAdr());
    proc.setValue(QStringLiteral("@CodeUp"), el.CodeUp());
    proc.setValue(QStringLiteral("@TruthLevel"), el.TruthLevel());
    // Award number and organisation are sent only with an award date above 0, and the organisation
    // only with a positive id. The liquidation fields below follow the same rule.
    if (const double award = DateOf(el.DateAward()); award > 0) {
        proc.setValue(QStringLiteral("@DateAward"), zel::Variant::fromDate(award));
        proc.setValue(QStringLiteral("@NumAward"), el.NumAward());
        if (const int32_t org = el.OrgAward().id_object(); org > 0)
            proc.setValue(QStringLiteral("@OrgAward"), org);
    }
    // The liquidation motive is always sent, even without a liquidation date.
    proc.setValue(QStringLiteral("@MotiveLikv"), int32_t(el.MotiveLikv()));
    if (const double likv = DateOf(el.DateLikv()); likv > 0) {
        proc.setValue(QStringLiteral("@DateLikv"), zel::Variant::fromDate(likv));
        proc.setValue(QStringLiteral("@NumLikv"), el.NumLikv());
        if (const int32_t org = el.OrgLikv().id_object(); org > 0)
            proc.setValue(QStringLiteral("@OrgLikv"), org);
    }
    proc.setValue(QStringLiteral("@Comment"), el.Comment());
    proc.setValue(QStringLiteral("@Naim"), el.Naim());
    proc.execute();
    // The database's return value becomes the element's id, for updates as well as inserts.
    el.setid_object(IntOf(proc.returnValue()));
}

// The level's own data of an element already stored.
void TAdrReestr::SendLevelData(IObjectsClass* element, int opKod)
{
    const IObjectsClassPtr el(element);
    // Each level's procedure gets a fresh parameter set holding the element's id and the operation
    // code before its own fields are added.
    auto prepare = [&](zel::db::StoredProc& proc) -> zel::db::StoredProc& {
        Fresh(proc);
        proc.setValue(QStringLiteral("@id_ElemAdr"), el.id_object());
        proc.setValue(QStringLiteral("@opKod"), opKod);
        return proc;
    };
    switch (el.LevelAdr()) {
    case levCountry: {
        const ICountryPtr country = Query<ICountry>(element);
        zel::db::StoredProc& proc = prepare(dm_.UpdCountry);
        proc.setValue(QStringLiteral("@FullNaim"), country.FullNaim());
        proc.setValue(QStringLiteral("@FullNaimEng"), country.FullNaimEng());
        proc.setValue(QStringLiteral("@NaimEng"), country.NaimEng());
        proc.setValue(QStringLiteral("@CodeA2"), country.CodeA2());
        proc.setValue(QStringLiteral("@CodeA3"), country.CodeA3());
        proc.setValue(QStringLiteral("@FullNaimRP"), country.FullNaimRP());
        proc.execute();
        break;
    }
    case levCity: {
        // A concernment of 0 turns the call into a delete of the city's data, whatever operation
        // the element row used.
        const enLevel concernment = ICityPtr(Query<ICity>(element)).Concernment();
        zel::db::StoredProc& proc = prepare(dm_.UpdCity);
        proc.setValue(QStringLiteral("@Concernment"), int32_t(concernment));
        if (concernment == 0)
            proc.setValue(QStringLiteral("@opKod"), kDelete);
        proc.execute();
        break;
    }
    case levRajon: {
        zel::db::StoredProc& proc = prepare(dm_.UpdRajon);
        proc.setValue(QStringLiteral("@ShortNaim"), IRajonPtr(Query<IRajon>(element)).ShortName());
        proc.execute();
        break;
    }
    // Settlements and streets share the street interface and its fields; only the procedure
    // differs.
    case levSettlement:
    case levStreet: {
        const IStreetPtr street = Query<IStreet>(element);
        zel::db::StoredProc& proc = prepare(el.LevelAdr() == levStreet ? dm_.UpdStreet : dm_.UpdSettlement);
        SendStreetIdentity(proc, street.get());
        proc.setValue(QStringLiteral("@spravka"), street.Spravka());
        proc.execute();
        break;
    }
    case levHome: {
        const IHomePtr home = Query<IHome>(element);
        zel::db::StoredProc& proc = prepare(dm_.UpdHome);
        SendHomeIdentity(proc, home.get());
        proc.setValue(QStringLiteral("@ZIPCode"), home.ZipCode());
        proc.setValue(QStringLiteral("@Kadastr"), home.Kadastr());
        proc.execute();
        break;
    }
    // Other levels have no data of their own to send.
    default: break;
    }
}

// Marks the element as renamed. The liquidation fields are sent with the rename motive, the date
// goes through DateOrNull, and the organisation is sent as null when its id is below 1. The
// component is closed but its parameters are not reset.
zel::Status TAdrReestr::RenameAdr(IAbstractClass* ElemAdr)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.RenameAdr"));
        const IObjectsClassPtr el = Query<IObjectsClass>(ElemAdr);
        const int32_t org = el.OrgLikv().id_object();
        zel::db::StoredProc& proc = dm_.RenameElemAdr;
        proc.close();
        proc.setValue(QStringLiteral("@id_ElemAdr"), el.id_object());
        proc.setValue(QStringLiteral("@DateLikv"), DateOrNull(DateOf(el.DateLikv())));
        proc.setValue(QStringLiteral("@MotiveLikv"), int32_t(mlRenameObject));
        proc.setValue(QStringLiteral("@NumLikv"), el.NumLikv());
        proc.setValue(QStringLiteral("@OrgLikv"), org >= 1 ? zel::Variant(org) : zel::Variant::null());
        proc.execute();
    });
}

// A refusal of the database (its answer, or an error of the statement) and a
// closed connection answer false, and are neither logged nor kept. A
// connection that breaks or a call that times out answers false too, but is
// logged and kept: the element may still be there.
zel::Status TAdrReestr::DelElemAdr(IAbstractClass* ElemAdr, zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.DelElemAdr"));
        const IAbstractClassPtr object = Query<IAbstractClass>(ElemAdr);
        const bool attribute = object.ObjectType() == goAttribute;
        // deleted stays true when the procedure answers 0 or less. A positive answer, for example
        // 1, is a refusal and gives false.
        bool deleted = true;
        try {
            // Attributes and elements are deleted by the same procedures that save them, with
            // kDelete and the id under the parameter name each one expects.
            zel::db::StoredProc& proc = Fresh(attribute ? dm_.spUpdAttrib : dm_.UpdElemAdr);
            proc.setValue(QStringLiteral("@opKod"), kDelete);
            proc.setValue(attribute ? QStringLiteral("@id_attr") : QStringLiteral("@id_ElemAdr"), object.id_object());
            proc.execute();
            if (IntOf(proc.returnValue()) > 0)
                deleted = false;
        } catch (const zel::db::DbError& e) {
            deleted = false;
            if (e.kind() == zel::db::DbErrorKind::ConnectionLost || e.kind() == zel::db::DbErrorKind::Cancelled)
                KeepFailure(e);
        }
        *result = zel::toVBool(deleted);
    });
}

// Links an element to a district; the component is only closed, not reset.
zel::Status TAdrReestr::UpdRajonElemAdr(int32_t id_ElemAdr, int32_t id_Rajon)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.UpdRajonElemAdr"));
        zel::db::StoredProc& proc = dm_.UpdRajonElemAdr;
        proc.close();
        proc.setValue(QStringLiteral("@id_Rajon"), id_Rajon);
        proc.setValue(QStringLiteral("@id_ElemAdr"), id_ElemAdr);
        proc.execute();
    });
}

// Removes the district link of an element.
zel::Status TAdrReestr::DelRajonElemAdr(int32_t id_ElemAdr)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.DelRajonElemAdr"));
        zel::db::StoredProc& proc = dm_.DelRajonElemAdr;
        proc.close();
        proc.setValue(QStringLiteral("@id_ElemAdr"), id_ElemAdr);
        proc.execute();
    });
}

// Postal code of a single house.
zel::Status TAdrReestr::UpdHomeZIP(int32_t idElemAdr, const QString& ZIP)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.UpdHomeZIP"));
        zel::db::StoredProc& proc = Fresh(dm_.adrUpdHomeZIPCode);
        proc.setValue(QStringLiteral("@id_ElemAdr"), idElemAdr);
        proc.setValue(QStringLiteral("@ZIPCode"), ZIP);
        proc.execute();
    });
}

zel::Status TAdrReestr::UpdHomesZIP(std::span<const int32_t> houses, const QString& ZIP, int32_t* written)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.UpdHomesZIP"));
        *written = 0;
        // An empty span makes no call and reports 0 written.
        if (houses.empty())
            return;
        QStringList ids;
        // The ids are sent as one comma-separated string: houses 12, 40 and 7 give "12,40,7".
        ids.reserve(qsizetype(houses.size()));
        for (const int32_t id : houses)
            ids << QString::number(id);
        zel::db::StoredProc& proc = Fresh(dm_.adrUpdHomesZIPCode);
        const CloseAfter closing(proc);
        proc.setValue(QStringLiteral("@id_ElemAdrList"), ids.join(u','));
        proc.setValue(QStringLiteral("@ZIPCode"), ZIP);
        // The number reported as written is the procedure's return value.
        proc.execute();
        *written = IntOf(proc.returnValue());
    });
}

// An organisation travels in an attribute object: id, short and full name.
zel::Status TAdrReestr::SaveOrg(IAbstractClass* Org)
{
    // The organisation comes in an attribute object. Insert or update follows its id, and the
    // return value becomes its id.
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.SaveOrg"));
        const IAttributePtr org = Query<IAttribute>(Org);
        zel::db::StoredProc& proc = Fresh(dm_.UpdOrg);
        proc.setValue(QStringLiteral("@opKod"), OpKodOf(org.id_object()));
        proc.setValue(QStringLiteral("@id_org"), org.id_object());
        proc.setValue(QStringLiteral("@FullNaim"), org.FullNaim());
        proc.setValue(QStringLiteral("@Naim"), org.Naim());
        proc.execute();
        org.setid_object(IntOf(proc.returnValue()));
    });
}

// Deletes an organisation; a null object answers false without a call. Only a return value of 0
// counts as deleted, so any other answer, positive or negative, gives false. This differs from
// DelElemAdr, where only a positive answer is a refusal.
zel::Status TAdrReestr::DelOrg(IAbstractClass* Org, zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.DelOrg"));
        *result = zel::VFalse;
        if (!Org)
            return;
        zel::db::StoredProc& proc = Fresh(dm_.UpdOrg);
        proc.setValue(QStringLiteral("@opKod"), kDelete);
        proc.setValue(QStringLiteral("@id_org"), IAbstractClassPtr(Org).id_object());
        proc.execute();
        *result = zel::toVBool(IntOf(proc.returnValue()) == 0);
    });
}

}  // namespace ZelLib
