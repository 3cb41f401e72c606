// Loading single objects: elements with their level's own data, attributes,
// issuing organisations and flats.
#include "adr_reestr_impl.h"
#include "field_values.h"
#include "level_data.h"

#include "zellib/model/accessors.h"
#include "zellib/model/mylibcom.h"
#include "zellib/model/zelfunc.h"

namespace ZelLib {
namespace {

constexpr int32_t kOrganKind = -20;

zel::Variant DateColumn(const zel::db::Recordset& row, const QString& column)
{
    return zel::Variant::fromDate(DateOf(row.value(column)));
}

}  // namespace

zel::Status TAdrReestr::LoadElemAdr(IAbstractClass* ElemAdr, enLevel* result)
{
    return zel::guarded([&] { *result = LoadObject(ElemAdr); });
}

// The kind of the object is the answer also when loading it failed.
enLevel TAdrReestr::LoadObject(IAbstractClass* object)
{
    Log(QStringLiteral("TAdrReestr.LoadElemAdr"));
    if (!object)
        return levNone;
    int32_t kind = 0;
    Catching([&] {
        kind = GetTypeElemAdr(object);
        switch (kind) {
        case kOrganKind: LoadOrgan(Query<IIssueOrgan>(object).get()); break;
        case levAttribute: LoadAttribute(Query<IAttribute>(object).get()); break;
        case levRoom: LoadRoom(Query<IRoom>(object).get()); break;
        default: LoadElement(Query<IObjectsClass>(object).get()); break;
        }
    });
    return enLevel(kind);
}

// Runs a single-object procedure for an id, or takes its answer when the
// full read being made fetched it; the row when it found the object, else
// null. The caller closes the component.
const zel::db::Recordset* TAdrReestr::FindById(zel::db::StoredProc& proc, const QString& idParameter, int32_t id)
{
    proc.close();
    proc.setValue(idParameter, id);
    if (!answers_ || !answers_->open(proc, id))
        proc.open();
    return IntOf(proc.returnValue()) == 1 ? proc.recordset().get() : nullptr;
}

// By its id, or by its codes when the id is 0. An element that is gone is
// cleared, and named so when it had an id.
void TAdrReestr::LoadElement(IObjectsClass* element)
{
    Log(QStringLiteral("TAdrReestr.GetElemAdr"));
    if (!ConnectedOrLost())
        return;
    const IObjectsClassPtr el(element);
    int32_t orgAward = 0;
    int32_t orgLikv = 0;
    {
        zel::db::StoredProc& proc = dm_.GetElemAdr;
        const CloseAfter closing(proc);
        proc.close();
        proc.setValue(QStringLiteral("@id_elemAdr"), el.id_object());
        proc.setValue(QStringLiteral("@CodeUp"), el.CodeUp());
        proc.setValue(QStringLiteral("@CodeAdr"), el.CodeAdr());
        if (el.id_object() < 1 || !answers_ || !answers_->open(proc, el.id_object()))
            proc.open();
        if (IntOf(proc.returnValue()) != 1) {
            const bool hadId = el.id_object() > 0;
            el.Clear();
            if (hadId)
                el.setNaim(QStringLiteral("Объект не найден"));
            return;
        }
        const zel::db::Recordset& row = *proc.recordset();
        FillElementRow(element, row);
        orgAward = IntOf(row.value(QStringLiteral("OrgAward")));
        orgLikv = IntOf(row.value(QStringLiteral("OrgLikv")));
    }
    if (orgAward > 0)
        LoadOrgan(el.OrgAward().get());
    if (orgLikv > 0)
        LoadOrgan(el.OrgLikv().get());
    LoadAttribute(el.Attr().get());
    LoadLevelData(element);
}

// The element's own row; its organisations and attribute get their ids.
void TAdrReestr::FillElementRow(IObjectsClass* element, const zel::db::Recordset& row)
{
    const IObjectsClassPtr el(element);
    el.setid_object(IntOf(row.value(QStringLiteral("id_elemAdr"))));
    el.setid_parent(IntOf(row.value(QStringLiteral("id_parent"))));
    el.setCodeUp(TrimmedOf(row.value(QStringLiteral("CodeUp"))));
    el.setCodeAdr(TrimmedOf(row.value(QStringLiteral("CodeAdr"))));
    el.setAdrId(TrimmedOf(row.value(QStringLiteral("AdrId"))));
    el.setLevelAdr(enLevel(IntOf(row.value(QStringLiteral("id_level")))));
    el.setNaim(TrimmedOf(row.value(QStringLiteral("naim"))));
    if (const int32_t org = IntOf(row.value(QStringLiteral("OrgAward"))); org > 0)
        el.OrgAward().setid_object(org);
    el.setNumAward(TextOf(row.value(QStringLiteral("NumAward"))));
    el.setDateAward(DateColumn(row, QStringLiteral("DateAward")));
    if (const int32_t org = IntOf(row.value(QStringLiteral("OrgLikv"))); org > 0)
        el.OrgLikv().setid_object(org);
    el.setNumLikv(TextOf(row.value(QStringLiteral("NumLikv"))));
    el.setDateLikv(DateColumn(row, QStringLiteral("DateLikv")));
    el.setTruthLevel(IntOf(row.value(QStringLiteral("TruthLevel"))));
    el.setComment(TextOf(row.value(QStringLiteral("Comment"))));
    el.setMotiveLikv(enMotiveLikv(IntOf(row.value(QStringLiteral("MotiveLikv")))));
    el.Attr().setid_object(IntOf(row.value(QStringLiteral("id_attr"))));
}

void TAdrReestr::LoadLevelData(IObjectsClass* element)
{
    const IObjectsClassPtr el(element);
    const LevelDataReader* reader = LevelDataReaderOf(el.LevelAdr());
    if (!reader)
        return;
    Log(QString::fromUtf16(reader->logLine));
    zel::db::StoredProc& proc = dm_.*reader->proc;
    const CloseAfter closing(proc);
    if (const zel::db::Recordset* row = FindById(proc, QStringLiteral("@id_elemAdr"), el.id_object()))
        reader->fill(element, *row);
}

void TAdrReestr::LoadAttribute(IAttribute* attribute)
{
    Log(QStringLiteral("TAdrReestr.GetAttribute"));
    if (!ConnectedOrLost())
        return;
    zel::db::StoredProc& proc = dm_.spGetAttrib;
    const CloseAfter closing(proc);
    FillAttributeRow(attribute, FindById(proc, QStringLiteral("@id_attr"), IAttributePtr(attribute).id_object()));
}

// An attribute the registry does not hold (no row) is cleared.
void TAdrReestr::FillAttributeRow(IAttribute* attribute, const zel::db::Recordset* row)
{
    const IAttributePtr attr(attribute);
    if (!row) {
        attr.Clear();
        return;
    }
    attr.setid_object(IntOf(row->value(QStringLiteral("id_attr"))));
    attr.setNaim(TrimmedOf(row->value(QStringLiteral("naim"))));
    attr.setFullNaim(TrimmedOf(row->value(QStringLiteral("FullNaim"))));
    attr.setNaim1(TrimmedOf(row->value(QStringLiteral("Naim1"))));
    attr.setNaim2(TrimmedOf(row->value(QStringLiteral("Naim2"))));
    attr.setShowMode(enShowMode(IntOf(row->value(QStringLiteral("ShowMode")))));
    attr.setLevels(IntOf(row->value(QStringLiteral("Levels"))));
}

void TAdrReestr::LoadOrgan(IIssueOrgan* organ)
{
    Log(QStringLiteral("TAdrReestr.GetOrgan"));
    if (!ConnectedOrLost())
        return;
    zel::db::StoredProc& proc = dm_.GetOrgan;
    const CloseAfter closing(proc);
    FindById(proc, QStringLiteral("@id_org"), IIssueOrganPtr(organ).id_object());
    FillOrganRow(organ, *proc.recordset());
}

// Its names from the row (empty without one).
void TAdrReestr::FillOrganRow(IIssueOrgan* organ, const zel::db::Recordset& row)
{
    const IIssueOrganPtr org(organ);
    org.setNaim(TextOf(row.value(QStringLiteral("Naim"))));
    org.setFullNaim(TextOf(row.value(QStringLiteral("FullNaim"))));
}

// A flat is not in the registry: its name is its code without leading
// zeros, and only its attribute is read.
void TAdrReestr::LoadRoom(IRoom* room)
{
    Log(QStringLiteral("TAdrReestr.GetRoom"));
    const IRoomPtr r(room);
    r.setNaim(r.CodeAdr());
    while (r.Naim().startsWith(u'0'))
        r.setNaim(r.Naim().mid(1));
    if (const IAttributePtr attr = r.Attr(); attr.id_object() > 0)
        LoadAttribute(attr.get());
}

}  // namespace ZelLib
