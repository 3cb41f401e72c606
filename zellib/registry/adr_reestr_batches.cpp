// The batches of a full read of an address, planned by the read from what it
// knows. The first goes with the address call: the elements the identifier's
// codes name (each found by its codes), the attributes the external string
// names, and what the rows of these elements named when they were read last.
// The second carries what the elements' rows name that the first did not:
// their organisations, attributes and level data. An address read before
// thus takes one round trip, any other two. The loading then takes its rows
// from these answers (ReadAnswers).
#include "adr_reestr_impl.h"
#include "field_values.h"
#include "level_data.h"

#include "zellib/model/adr_out_parts.h"

namespace ZelLib {
namespace {

ReadPlanMemo::ElementRow RowOf(const zel::db::Recordset& row)
{
    return {IntOf(row.value(QStringLiteral("id_elemAdr"))), IntOf(row.value(QStringLiteral("OrgAward"))),
            IntOf(row.value(QStringLiteral("OrgLikv"))), IntOf(row.value(QStringLiteral("id_attr"))),
            IntOf(row.value(QStringLiteral("id_level")))};
}

QString ChainOf(const IObjectsClassPtr& element)
{
    return element.CodeUp() + element.CodeAdr();
}

// The calls the loading of an element with this row makes after its own.
void PlanNamed(Tdm& dm, ReadAnswers& answers, const ReadPlanMemo::ElementRow& row)
{
    for (const int32_t organ : {row.orgAward, row.orgLikv})
        if (organ > 0)
            answers.plan(dm.GetOrgan, QStringLiteral("@id_org"), organ);
    answers.plan(dm.spGetAttrib, QStringLiteral("@id_attr"), row.attr);
    if (const LevelDataReader* levelData = LevelDataReaderOf(row.level))
        answers.plan(dm.*levelData->proc, QStringLiteral("@id_elemAdr"), row.id);
}

// The attributes of the typed parts and of the flat.
void PlanTypedAttributes(Tdm& dm, ReadAnswers& answers, const QString& adrOut)
{
    for (int level = kCountry; level <= kHome; ++level)
        if (const std::optional<TypedElement> typed = ReadTypedElement(adrOut, LevelIndex(level)); typed && typed->attrId > 0)
            answers.plan(dm.spGetAttrib, QStringLiteral("@id_attr"), typed->attrId);
    // Not a number: the reading logs it and reads no attribute.
    if (const std::optional<int32_t> flatAttr = IntOfText(FlatPart(adrOut)); flatAttr > 0)
        answers.plan(dm.spGetAttrib, QStringLiteral("@id_attr"), *flatAttr);
}

}  // namespace

TAdrReestr::FirstBatch TAdrReestr::OpenAddressWithElements(ReadAnswers& answers, const AddressElementList& elements,
                                                          const QString& adrOut)
{
    zel::db::StoredProc& address = dm_.GetFastAddress2;
    std::vector<zel::db::PipelinedCall> calls{address.pendingCall()};
    FirstBatch batch;
    batch.elementAt.fill(0);
    zel::db::StoredProc& getElem = dm_.GetElemAdr;
    for (int level = kCountry; level <= kHome; ++level) {
        const IObjectsClassPtr& element = elements[level];
        if (element.CodeAdr().isEmpty())
            continue;
        getElem.setValue(QStringLiteral("@id_elemAdr"), 0);
        getElem.setValue(QStringLiteral("@CodeUp"), element.CodeUp());
        getElem.setValue(QStringLiteral("@CodeAdr"), element.CodeAdr());
        batch.elementAt[level] = calls.size();
        calls.push_back(getElem.pendingCall());
        if (const std::optional<ReadPlanMemo::ElementRow> row = readPlans_.rowOf(ChainOf(element)))
            PlanNamed(dm_, answers, *row);
    }
    PlanTypedAttributes(dm_, answers, adrOut);
    try {
        batch.answers = answers.run(dm_.ZelConnect, std::move(calls), address.timeout());
    } catch (const zel::db::DbError&) {
        // Not sent: the address call on its own meets what went wrong, and
        // the loading makes its calls itself.
        address.open();
        return {};
    }
    address.openWith(batch.answers.front());
    return batch;
}

void TAdrReestr::TakeElementRows(ReadAnswers& answers, const AddressElementList& elements, const FirstBatch& first)
{
    for (int level = kCountry; level <= kHome; ++level) {
        const int32_t id = elements[level].id_object();
        const size_t at = first.elementAt[level];
        if (id < 1 || at == 0 || at >= first.answers.size())
            continue;
        // The element the codes found is the one the address call named
        // (else it is loaded on its own).
        const auto* rows = std::get_if<zel::db::Recordset>(&first.answers[at]);
        if (!rows || rows->recordCount() != 1 || IntOf(rows->value(QStringLiteral("id_elemAdr"))) != id)
            continue;
        answers.keep(dm_.GetElemAdr, id, first.answers[at]);
        const ReadPlanMemo::ElementRow row = RowOf(*rows);
        readPlans_.remember(ChainOf(elements[level]), row);
        PlanNamed(dm_, answers, row);
    }
    try {
        answers.run(dm_.ZelConnect, {}, dm_.GetElemAdr.timeout());
    } catch (const zel::db::DbError&) {
        // Not sent: the loading makes its calls itself and meets the failure
        // there (a connection that broke keeps its reason for them).
    }
}

}  // namespace ZelLib
