// History of elements and address texts, previous names, removing a history
// link, carrying a liquidation down, and the union of two elements.
#include "adr_reestr_impl.h"
#include "field_values.h"

#include "platform/db/recordset_object.h"

namespace ZelLib {

// When not connected, this returns before the reset, so the previous rsElemAdr_ stays. Otherwise a
// failed read leaves it empty, and get_rsElemAdr hands out whatever is left.
zel::Status TAdrReestr::GetHistory(int32_t id_ElemAdr)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetHistory"));
        if (!Connected())
            return;
        rsElemAdr_.reset();
        Catching([&] {
            zel::db::StoredProc& proc = dm_.GetHistory_By_Adr;
            const CloseAfter closing(proc);
            // Both history reads use one procedure: by id with an empty @Address, or by text with
            // @id_adr 0. The format and separator come from the fmtStringRS and CharSeparRS
            // properties.
            proc.setValue(QStringLiteral("@id_adr"), id_ElemAdr);
            proc.setValue(QStringLiteral("@Address"), QString());
            proc.setValue(QStringLiteral("@fmtString"), fmtStringRS_);
            proc.setValue(QStringLiteral("@CharSepar"), charSeparRS_);
            // The read by id always asks for the full address. GetHistory_By_Address passes the
            // caller's FullAdr instead.
            proc.setValue(QStringLiteral("@FullAdr"), zel::Variant::fromBool(true));
            proc.open();
            rsElemAdr_ = zel::db::recordsetObject(proc.recordset());
        });
    });
}

zel::Status TAdrReestr::GetHistory_By_Address(const QString& Address, zel::VBool FullAdr)
{
    return zel::guarded([&] {
        // This writes the same log entry as GetHistory, so the log cannot tell the two apart.
        Log(QStringLiteral("TAdrReestr.GetHistory"));
        if (!Connected())
            return;
        rsElemAdr_.reset();
        Catching([&] {
            zel::db::StoredProc& proc = dm_.GetHistory_By_Adr;
            const CloseAfter closing(proc);
            proc.setValue(QStringLiteral("@id_adr"), 0);
            proc.setValue(QStringLiteral("@Address"), Address);
            proc.setValue(QStringLiteral("@fmtString"), fmtStringRS_);
            proc.setValue(QStringLiteral("@CharSepar"), charSeparRS_);
            proc.setValue(QStringLiteral("@FullAdr"), zel::Variant::fromBool(FullAdr != 0));
            proc.open();
            rsElemAdr_ = zel::db::recordsetObject(proc.recordset());
        });
    });
}

// The result is cleared first, so a null element gives an empty Variant. tspRecordset returns a
// recordset object, and any other TypeShow returns the @ObjectString text.
zel::Status TAdrReestr::ViewPrevious(IObjectsClass* ElemAdr, enTypeShowPrevious TypeShow, zel::Variant* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.ViewPrevious"));
        *result = zel::Variant();
        if (!ElemAdr)
            return;
        const IObjectsClassPtr el(ElemAdr);
        // el wraps the same object, so the id read below is the one LoadObject filled in.
        if (el.id_object() == 0)
            LoadObject(ElemAdr);
        Catching([&] {
            zel::db::StoredProc& proc = dm_.spViewPrevious;
            proc.close();
            proc.setValue(QStringLiteral("@id_elemadr"), el.id_object());
            proc.setValue(QStringLiteral("@TypeShow"), int32_t(TypeShow));
            if (TypeShow == tspRecordset) {
                proc.open();
                *result = zel::Variant::fromObject(zel::db::recordsetObject(proc.recordset()));
            } else {
                proc.execute();
                *result = TextOf(proc.value(QStringLiteral("@ObjectString")));
            }
        });
    });
}

// The answer is always true, and id_ElemAdr is not used.
zel::Status TAdrReestr::IsDelHistory(int32_t id_ElemAdr, zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.IsDelHistory"));
        *result = zel::VTrue;
    });
}

// Nothing is done and nothing is reported when not connected. A failed call is logged and kept as
// Error.
zel::Status TAdrReestr::DelHistory(int32_t id_ElemAdr, int32_t id_parent, int32_t Type_Relation)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.DelHistory"));
        if (!Connected())
            return;
        Catching([&] {
            zel::db::StoredProc& proc = dm_.DelHistory;
            proc.close();
            proc.setValue(QStringLiteral("@id_elemAdr"), id_ElemAdr);
            proc.setValue(QStringLiteral("@id_parent"), id_parent);
            proc.setValue(QStringLiteral("@Type_Relation"), Type_Relation);
            proc.execute();
        });
    });
}

// The element hands its own liquidation decree down to its subordinates;
// OldDateLikv is its liquidation date before the change.
zel::Status TAdrReestr::UpdLikvChild(IObjectsClass* ElemAdr, const zel::Variant& OldDateLikv, int32_t* result)
{
    // The result stays 0 unless the procedure runs. Otherwise it is the procedure's return value.
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.UpdLikvChild"));
        *result = 0;
        if (!ElemAdr || !Connected())
            return;
        Catching([&] {
            const IObjectsClassPtr el(ElemAdr);
            double oldDate = 0;
            // A null OldDateLikv leaves oldDate at 0. A value that is not a date throws inside
            // Catching, so it is kept as Error and the result stays 0.
            zel::check(OldDateLikv.isNull() ? zel::Status::ok() : OldDateLikv.toDate(&oldDate));
            zel::db::StoredProc& proc = dm_.UpdLikvChild;
            proc.resetParameters();
            proc.close();
            proc.setValue(QStringLiteral("@CodeUp"), el.CodeUp());
            proc.setValue(QStringLiteral("@CodeAdr"), el.CodeAdr());
            // The organisation is sent only for a positive id. After resetParameters, the
            // parameter is otherwise left unset.
            if (const int32_t org = el.OrgLikv().id_object(); org > 0)
                proc.setValue(QStringLiteral("@OrgLikv"), org);
            proc.setValue(QStringLiteral("@NumLikv"), el.NumLikv());
            proc.setValue(QStringLiteral("@DateLikv"), DateOrNull(DateOf(el.DateLikv())));
            proc.setValue(QStringLiteral("@OldDateLikv"), DateOrNull(oldDate));
            proc.setValue(QStringLiteral("@MotiveLikv"), int32_t(el.MotiveLikv()));
            proc.execute();
            *result = IntOf(proc.returnValue());
        });
    });
}

// Nothing happens when either element is null or the registry is not connected. The operation type
// is taken from the first element's MotiveLikv.
zel::Status TAdrReestr::UpdUnionEA(IObjectsClass* ElemAdr1, IObjectsClass* ElemAdr2)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.UpdUnionEA"));
        if (!ElemAdr1 || !ElemAdr2 || !Connected())
            return;
        Catching([&] {
            const IObjectsClassPtr first(ElemAdr1);
            zel::db::StoredProc& proc = dm_.UpdUnionEa;
            proc.close();
            proc.setValue(QStringLiteral("@id_elemAdr1"), first.id_object());
            proc.setValue(QStringLiteral("@id_elemAdr2"), IObjectsClassPtr(ElemAdr2).id_object());
            proc.setValue(QStringLiteral("@TypeOper"), int32_t(first.MotiveLikv()));
            proc.execute();
        });
    });
}

}  // namespace ZelLib
