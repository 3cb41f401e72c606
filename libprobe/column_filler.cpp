#include "column_filler.h"

#include "update_writer.h"

#include <QStringList>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace libprobe {
namespace {

struct Statements {
    QString select;
    QString update;
};

// SELECT of the distinct stored values and the UPDATE of one of them:
// $1..$n the formatted texts, then the identifier and the external string.
// Names are quoted by the client library of the connection the statements run on.
Statements statementsFor(const FillJob& job, zel::db::Connection& client)
{
    const auto quote = [&](const QString& name) { return client.quoteIdentifier(name); };
    const QString table = quote(job.table.schema) + u'.' + quote(job.table.name);
    const QString id = quote(job.idColumn);
    const bool withOut = !job.outColumn.isEmpty();
    const QString out = withOut ? quote(job.outColumn) : QString();

    Statements s;
    s.select = QStringLiteral("SELECT DISTINCT %1::text, %2 FROM %3 WHERE %1 IS NOT NULL ORDER BY 1, 2")
                   .arg(id, withOut ? out + QStringLiteral("::text") : QStringLiteral("NULL::text"), table);
    QStringList assignments;
    int n = 0;
    for (const ColumnTemplate& c : job.columns)
        assignments << QStringLiteral("%1 = $%2").arg(quote(c.column)).arg(++n);
    s.update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $%4").arg(table, assignments.join(QStringLiteral(", ")), id).arg(n + 1);
    if (withOut)
        s.update += QStringLiteral(" AND %1 IS NOT DISTINCT FROM $%2").arg(out).arg(n + 2);
    return s;
}

// Whether the address read holds an element of the registry or a typed part;
// a text that is no identifier gives neither.
bool holdsSomething(const ZelLib::IAddressPtr& address)
{
    const zel::ComPtr<ZelLib::IObjectsClass> elements[] = {
        address.Country(), address.Region(), address.Area(), address.City(), address.Rajon(),
        address.Settlement(), address.Street(), address.Home(), address.Room()};
    for (const ZelLib::IObjectsClassPtr element : elements)
        if (element.id_object() > 0)
            return true;
    return !address.AdrOut().isEmpty();
}

}  // namespace

AddressColumnFiller::AddressColumnFiller(zel::db::Connection& client, ZelLib::IAdrReestrPtr reestr)
    : client_(client), reestr_(std::move(reestr))
{
}

FillResult AddressColumnFiller::run(const ZelLib::IAddressPtr& address, const FillJob& job, const Progress& progress)
{
    using Outcome = FillResult::Outcome;
    FillResult result;
    std::unique_ptr<UpdateWriter> writer;
    const auto done = [&] { return (writer ? writer->written() : 0) + result.skipped; };
    try {
        address.setDefaultAdr(job.defaultAdr);
        address.setFmtString(job.fmtString);
        address.setCharSepar(job.separator);
        // The external string outlives Clear: one left from an earlier
        // address must not enter every row read here.
        address.setAdrOut(QString());

        const Statements statements = statementsFor(job, client_);
        const zel::db::Recordset values = client_.execute(statements.select);
        result.total = values.recordCount();
        const bool withOut = !job.outColumn.isEmpty();
        writer = std::make_unique<UpdateWriter>(client_, statements.update);

        bool goOn = progress(0, result.total);
        int row = 0;
        for (; goOn && row < result.total; ++row) {
            const zel::Variant& id = values.at(row, 0);
            const zel::Variant& out = values.at(row, 1);
            address.setAdrId(id.text());
            if (withOut)
                address.setAdrOut(out.isNull() ? QString() : out.text());
            const bool read = reestr_.GetAddress(address.get(), zel::VFalse);
            if (read && holdsSomething(address)) {
                std::vector<zel::Variant> parameters;
                parameters.reserve(size_t(job.columns.size()) + 2);
                for (const ColumnTemplate& column : job.columns)
                    parameters.push_back(address.GetFormatAddress(column.mask, job.separator, ZelLib::fmtDefault));
                parameters.push_back(id);
                if (withOut)
                    parameters.push_back(out);
                if (!writer->push(std::move(parameters)))
                    break;
            } else if (reestr_.Active()) {
                // Not read (or no identifier at all): the rows keep what they
                // hold rather than an empty text.
                ++result.skipped;
                if (!read)
                    result.error = reestr_.Error();
            } else {
                result.outcome = Outcome::Failed;
                result.error = reestr_.Error();
                break;
            }
            goOn = progress(done(), result.total);
        }
        // What was read is written before the run ends, however it ends.
        writer->finish();
        if (writer->failed()) {
            result.outcome = Outcome::Failed;
            result.error = writer->failure();
        } else if (result.outcome != Outcome::Failed) {
            if (row < result.total)
                result.outcome = Outcome::Stopped;
            else
                progress(done(), result.total);  // the last values are written too
        }
    } catch (const std::exception& e) {
        if (writer)
            writer->stop();
        result.outcome = Outcome::Failed;
        result.error = zel::failureMessage(e);
    }
    result.done = done();
    return result;
}

}  // namespace libprobe
