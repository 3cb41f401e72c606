// Fetching ahead the calls a full read of an address makes, so that they
// travel in two round trips instead of one each: first the elements and the
// flat's attribute, then what each element's row names (its organisations,
// attribute and level data). The reading itself runs unchanged and takes
// these answers where its calls match them (same component, same values); a
// call the guess did not foresee simply goes to the server.
#include "adr_reestr_impl.h"
#include "field_values.h"

#include "zellib/model/address_levels.h"
#include "zellib/model/zelfunc.h"

#include <variant>

namespace ZelLib {
namespace {

// The component that reads an element's own data of its level, if any.
zel::db::StoredProc* LevelDataProc(Tdm& dm, int32_t level)
{
    switch (level) {
    case levCountry: return &dm.GetCountry;
    case levCity: return &dm.GetCity;
    case levRajon: return &dm.GetRajon;
    case levSettlement: return &dm.GetSettlement;
    case levStreet: return &dm.GetStreet;
    case levHome: return &dm.GetHome;
    default: return nullptr;
    }
}

// The call of a single-object component for one id, as the reading makes it.
zel::db::PipelinedCall CallFor(zel::db::StoredProc& proc, const QString& idParameter, int32_t id)
{
    proc.setValue(idParameter, id);
    return proc.pendingCall();
}

}  // namespace

void TAdrReestr::PrefetchElements(const AddressElementList& elements, const QString& adrOut)
{
    if (!Connected())
        return;
    zel::db::StoredProc& getElem = dm_.GetElemAdr;
    std::vector<zel::db::PipelinedCall> calls;
    for (int level = kCountry; level <= kHome; ++level) {
        const IObjectsClassPtr& el = elements[level];
        if (el.id_object() < 1)
            continue;
        getElem.setValue(QStringLiteral("@id_elemAdr"), el.id_object());
        getElem.setValue(QStringLiteral("@CodeUp"), el.CodeUp());
        getElem.setValue(QStringLiteral("@CodeAdr"), el.CodeAdr());
        calls.push_back(getElem.pendingCall());
    }
    const size_t elementCalls = calls.size();
    try {
        if (const int32_t flatAttr = StrToInt(AdrOutField(adrOut, QStringLiteral("/f"))); flatAttr > 0)
            calls.push_back(CallFor(dm_.spGetAttrib, QStringLiteral("@id_attr"), flatAttr));
    } catch (const std::exception&) {
        // not a number: the reading logs it and reads no attribute
    }
    if (calls.empty())
        return;
    try {
        const std::vector<zel::db::CallOutcome> rows = dm_.ZelConnect.prefetch(calls, getElem.timeout());
        calls.clear();
        for (size_t i = 0; i < elementCalls; ++i) {
            const auto* found = std::get_if<zel::db::Recordset>(&rows[i]);
            if (!found || found->recordCount() != 1)
                continue;
            const zel::db::Recordset& row = *found;  // positioned on its one row
            for (const char16_t* organ : {u"OrgAward", u"OrgLikv"})
                if (const int32_t id = IntOf(row.value(QString::fromUtf16(organ))); id > 0)
                    calls.push_back(CallFor(dm_.GetOrgan, QStringLiteral("@id_org"), id));
            calls.push_back(CallFor(dm_.spGetAttrib, QStringLiteral("@id_attr"), IntOf(row.value(QStringLiteral("id_attr")))));
            if (zel::db::StoredProc* levelData = LevelDataProc(dm_, IntOf(row.value(QStringLiteral("id_level")))))
                calls.push_back(CallFor(*levelData, QStringLiteral("@id_elemAdr"), IntOf(row.value(QStringLiteral("id_elemAdr")))));
        }
        dm_.ZelConnect.prefetch(calls, getElem.timeout());
    } catch (const zel::db::DbError&) {
        // Nothing fetched ahead: the reading makes its calls itself and meets the failure there.
    }
}

}  // namespace ZelLib
