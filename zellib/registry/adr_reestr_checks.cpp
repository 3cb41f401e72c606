// Checks made before changes: subordinate elements, duplicates, successors.
#include "adr_reestr_impl.h"
#include "element_params.h"
#include "field_values.h"

#include "zellib/model/accessors.h"

namespace ZelLib {

// The result is true when the procedure's @Kol output for this CodeUp is above zero, and false for
// 0 or below. Nothing here catches a failure, so it reaches the client as a failed status.
zel::Status TAdrReestr::CheckChildren(const QString& CodeUp, zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.CheckChildren"));
        zel::db::StoredProc& proc = dm_.CheckChildren;
        // The procedure object is shared through dm_ and may still be open from an earlier call,
        // so it is closed before its parameter is set and it runs again.
        proc.close();
        proc.setValue(QStringLiteral("@CodeUp"), CodeUp);
        proc.execute();
        *result = zel::toVBool(IntOf(proc.value(QStringLiteral("@Kol"))) > 0);
    });
}

// The @ParentQuant output is handed back as read, with no test applied.
zel::Status TAdrReestr::CheckParent(int32_t id_ElemAdr, int32_t* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.CheckParent"));
        zel::db::StoredProc& proc = dm_.CheckParent;
        proc.close();
        proc.setValue(QStringLiteral("@id_ElemAdr"), id_ElemAdr);
        proc.execute();
        *result = IntOf(proc.value(QStringLiteral("@ParentQuant")));
    });
}

zel::Status TAdrReestr::CheckObject(IAbstractClass* ElemAdr, zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.CheckObject"));
        *result = zel::toVBool(FindDuplicate(ElemAdr));
    });
}

// True when no duplicate was found. Leaves the found id: for a house the
// matching house or 0; for a street the matching street, else the last
// candidate of the same name; for the other levels the first candidate.
bool TAdrReestr::FindDuplicate(IAbstractClass* object)
{
    // This is reset first so that an attribute, which returns at once, leaves 0 for SaveAddress.
    foundId_ = 0;
    if (IAbstractClassPtr(Query<IAbstractClass>(object)).ObjectType() == goAttribute)
        return true;
    const IObjectsClassPtr el = Query<IObjectsClass>(object);

    zel::db::StoredProc& find = dm_.FindElemAdr;
    find.resetParameters();
    find.close();
    find.setValue(QStringLiteral("@id_ElemAdr"), el.id_object());
    find.setValue(QStringLiteral("@id_attr"), el.Attr().id_object());
    find.setValue(QStringLiteral("@id_level"), int32_t(el.LevelAdr()));
    find.setValue(QStringLiteral("@CodeUp"), el.CodeUp());
    // The award date is sent only when it is positive. A zero date leaves the parameter as
    // resetParameters left it.
    if (const double award = DateOf(el.DateAward()); award > 0)
        find.setValue(QStringLiteral("@DateAward"), zel::Variant::fromDate(award));
    find.setValue(QStringLiteral("@Naim"), el.Naim());
    find.open();
    const std::shared_ptr<zel::db::Recordset> candidates = find.recordset();
    const QString idColumn = QStringLiteral("id_ElemAdr");
    // Only the first candidate's id is kept here. For levels other than street and house it is the
    // final answer, and no candidates leaves 0.
    if (candidates->recordCount() > 0)
        foundId_ = IntOf(candidates->value(idColumn));

    const enLevel level = el.LevelAdr();
    if (level != levStreet && level != levHome)
        return true;
    bool unique = true;
    // Each candidate is checked by id against the object's own street or house identity, and the
    // loop stops at the first match.
    for (candidates->moveFirst(); unique && !candidates->eof(); candidates->moveNext()) {
        foundId_ = IntOf(candidates->value(idColumn));
        zel::db::StoredProc& check = level == levStreet ? dm_.FindStreet : dm_.FindHome;
        const CloseAfter closing(check);
        check.resetParameters();
        check.close();
        check.setValue(QStringLiteral("@id_ElemAdr"), foundId_);
        if (level == levStreet)
            SendStreetIdentity(check, Query<IStreet>(object).get());
        else
            SendHomeIdentity(check, Query<IHome>(object).get());
        check.open();
        const bool matches = IntOf(check.recordset()->value(QStringLiteral("kol"))) > 0;
        // On a match, foundId_ stays the matching candidate. A house with no match resets it to 0,
        // while a street keeps it. For example, street candidates 5 and 9 with no match leave 9
        // and return true.
        if (matches)
            unique = false;
        else if (level == levHome)
            foundId_ = 0;
    }
    return unique;
}

}  // namespace ZelLib
