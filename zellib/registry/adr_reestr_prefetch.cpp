// Fetching ahead the calls a full read of an address makes, so that they
// travel together instead of one round trip each: the elements and the
// flat's attribute, then what each element's row names (its organisations,
// attribute and level data). For an address read recently, the memo of that
// read foresees them all, and they travel with the address call itself: one
// round trip. Otherwise they follow it in two. The reading itself runs
// unchanged and takes these answers where its calls match them (same
// component, same values); a call nobody foresaw simply goes to the server.
#include "adr_reestr_impl.h"
#include "field_values.h"
#include "level_data.h"

#include "zellib/model/address_levels.h"
#include "zellib/model/zelfunc.h"

#include <variant>

namespace ZelLib {
namespace {

using zel::db::PipelinedCall;

// The call of a single-object component for one id, as the reading makes it.
PipelinedCall CallFor(zel::db::StoredProc& proc, const QString& idParameter, int32_t id)
{
    proc.setValue(idParameter, id);
    return proc.pendingCall();
}

// The element's call of GetElemAdr as the reading makes it once the element
// has this id.
PipelinedCall ElementCall(Tdm& dm, const IObjectsClassPtr& element, int32_t id)
{
    dm.GetElemAdr.setValue(QStringLiteral("@id_elemAdr"), id);
    dm.GetElemAdr.setValue(QStringLiteral("@CodeUp"), element.CodeUp());
    dm.GetElemAdr.setValue(QStringLiteral("@CodeAdr"), element.CodeAdr());
    return dm.GetElemAdr.pendingCall();
}

// The calls that loading an element with this row makes after GetElemAdr.
void AppendFollowUps(Tdm& dm, std::vector<PipelinedCall>& calls, const ReadPlanMemo::ElementRow& row)
{
    for (const int32_t organ : {row.orgAward, row.orgLikv})
        if (organ > 0)
            calls.push_back(CallFor(dm.GetOrgan, QStringLiteral("@id_org"), organ));
    calls.push_back(CallFor(dm.spGetAttrib, QStringLiteral("@id_attr"), row.attr));
    if (const LevelDataReader* levelData = LevelDataReaderOf(row.level))
        calls.push_back(CallFor(dm.*levelData->proc, QStringLiteral("@id_elemAdr"), row.id));
}

// The call that loads the flat's attribute named by the "/f" part, if any.
void AppendFlatAttribute(Tdm& dm, std::vector<PipelinedCall>& calls, const QString& adrOut)
{
    // Not a number: the reading logs it and reads no attribute.
    if (const std::optional<int32_t> flatAttr = IntOfText(FlatPart(adrOut)); flatAttr > 0)
        calls.push_back(CallFor(dm.spGetAttrib, QStringLiteral("@id_attr"), *flatAttr));
}

// The elements' calls of GetElemAdr for these ids (country ... house), each
// followed by what its row named when the memo knows it.
void AppendElements(Tdm& dm, std::vector<PipelinedCall>& calls, const AddressElementList& elements,
                    const ReadPlanMemo::ElementIds& ids, const ReadPlanMemo& memo)
{
    for (int level = kCountry; level <= kHome; ++level) {
        if (ids[level] < 1)
            continue;
        calls.push_back(ElementCall(dm, elements[level], ids[level]));
        if (const std::optional<ReadPlanMemo::ElementRow> row = memo.rowOf(ids[level]))
            AppendFollowUps(dm, calls, *row);
    }
}

ReadPlanMemo::ElementRow RowOf(const zel::db::Recordset& row)
{
    return {IntOf(row.value(QStringLiteral("id_elemAdr"))), IntOf(row.value(QStringLiteral("OrgAward"))),
            IntOf(row.value(QStringLiteral("OrgLikv"))), IntOf(row.value(QStringLiteral("id_attr"))),
            IntOf(row.value(QStringLiteral("id_level")))};
}

}  // namespace

void TAdrReestr::PrefetchRemembered(const QString& adrId, const AddressElementList& elements, const QString& adrOut)
{
    const std::optional<ReadPlanMemo::ElementIds> ids = readPlans_.elementsOf(adrId);
    if (!ids)
        return;
    std::vector<PipelinedCall> calls{dm_.GetFastAddress2.pendingCall()};
    AppendElements(dm_, calls, elements, *ids, readPlans_);
    AppendFlatAttribute(dm_, calls, adrOut);
    try {
        dm_.ZelConnect.prefetch(calls, dm_.GetFastAddress2.timeout());
    } catch (const zel::db::DbError&) {
        // Nothing fetched ahead: the reading makes its calls itself and meets
        // the failure there (a connection that broke keeps its reason for them).
    }
}

void TAdrReestr::PrefetchElements(const AddressElementList& elements, const QString& adrOut)
{
    if (!Connected())
        return;
    ReadPlanMemo::ElementIds ids{};
    for (int level = kCountry; level <= kHome; ++level)
        ids[level] = elements[level].id_object();
    std::vector<PipelinedCall> calls;
    AppendElements(dm_, calls, elements, ids, readPlans_);
    AppendFlatAttribute(dm_, calls, adrOut);
    if (calls.empty())
        return;
    try {
        const int timeout = dm_.GetElemAdr.timeout();
        dm_.ZelConnect.prefetch(calls, timeout);  // only what is not waiting yet travels
        std::vector<PipelinedCall> followUps;
        for (int level = kCountry; level <= kHome; ++level) {
            if (ids[level] < 1)
                continue;
            const zel::db::CallOutcome* outcome = dm_.ZelConnect.peekPrefetched(ElementCall(dm_, elements[level], ids[level]));
            const auto* found = outcome ? std::get_if<zel::db::Recordset>(outcome) : nullptr;
            if (!found || found->recordCount() != 1)
                continue;
            const ReadPlanMemo::ElementRow row = RowOf(*found);  // positioned on its one row
            readPlans_.rememberRow(ids[level], row);
            AppendFollowUps(dm_, followUps, row);
        }
        dm_.ZelConnect.prefetch(followUps, timeout);  // what the memo did not foresee
    } catch (const zel::db::DbError&) {
        // Nothing fetched ahead: the reading makes its calls itself and meets
        // the failure there (a connection that broke keeps its reason for them).
    }
}

}  // namespace ZelLib
