// Speed of the address-column filling: one run over a client table, timed,
// then its parts alone (the registry's reading of the same values, full and
// fast, with the formatting, and the client's update statements), so that
// the share of each in the run can be told.
//
//   bench_libprobe_fill --registry "<connection string>" --client "<connection string>"
//                       [--table clients] [--id adr_id] [--columns a,b,c]
// The library is created by class id (ZEL_CLASS_REGISTRY names the
// registration file). bench/libprobe/run.sh prepares everything.
#include "libprobe/column_filler.h"
#include "libprobe/probe_settings.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

QString argument(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A string of the client login without a password gets it from the settings.
    const QString registry =
        libprobe::withClientPassword(argument(args, QStringLiteral("--registry")), zel::settings::readClientLogin());
    const QString client = argument(args, QStringLiteral("--client"));
    if (registry.isEmpty() || client.isEmpty()) {
        std::fputs("usage: bench_libprobe_fill --registry CONN --client CONN [--table T] [--id COLUMN] [--columns a,b,c]\n", stderr);
        return 2;
    }
    try {
        const ZelLib::IAdrReestrPtr service = zel::create<ZelLib::AdrReestr>();
        if (!service.Run(registry)) {
            std::fprintf(stderr, "registry: %s\n", qPrintable(service.Error()));
            return 1;
        }
        zel::db::Connection clientConnection;
        clientConnection.open(client);

        libprobe::FillJob job;
        job.table = {QStringLiteral("public"), argument(args, QStringLiteral("--table"), QStringLiteral("clients"))};
        job.idColumn = argument(args, QStringLiteral("--id"), QStringLiteral("adr_id"));
        const QStringList masks = {QStringLiteral("%zip%co2%re2%ar2%ci2%ra2%se2%st2%ho2%rm2"),
                                   QStringLiteral("%st2%ho2"), QStringLiteral("%ci1%st1%ho1")};
        const QStringList columns = argument(args, QStringLiteral("--columns"), QStringLiteral("a,b,c")).split(u',');
        for (qsizetype i = 0; i < columns.size(); ++i)
            job.columns.append({columns[i], masks[i % masks.size()]});
        job.defaultAdr = QStringLiteral("c643r34");
        job.separator = QStringLiteral(", ");

        const qint64 rows = clientConnection.execute(QStringLiteral("SELECT count(*) FROM %1").arg(job.table.name)).at(0, 0).integer();
        QElapsedTimer timer;
        timer.start();
        libprobe::AddressColumnFiller filler(clientConnection, service);
        const libprobe::FillResult result = filler.run(zel::create<ZelLib::Address>(), job, [](int, int) { return true; });
        const double fillSeconds = timer.elapsed() / 1000.0;
        if (result.outcome != libprobe::FillResult::Outcome::Finished) {
            std::fprintf(stderr, "the filling did not finish: %s\n", qPrintable(result.error));
            return 1;
        }
        std::printf("filling: %lld rows, %d distinct identifiers, %d mapping rows: %.1f s (%.0f identifiers/s)\n",
                    rows, result.total, int(job.columns.size()), fillSeconds, result.total / fillSeconds);

        // The shares of the run: the same values read alone (full and fast),
        // then read and formatted with the three templates.
        const zel::db::Recordset ids = clientConnection.execute(
            QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(job.idColumn, job.table.name));
        struct Part {
            const char* what;
            bool fast;
            bool format;
        };
        for (const Part& part : {Part{"GetAddress full alone", false, false}, Part{"GetAddress fast alone", true, false},
                                 Part{"GetAddress full and formatting", false, true}}) {
            const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
            timer.restart();
            for (int row = 0; row < ids.recordCount(); ++row) {
                address.setAdrId(ids.at(row, 0).text());
                service.GetAddress(address.get(), zel::toVBool(part.fast));
                if (part.format)
                    for (const libprobe::ColumnTemplate& column : std::as_const(job.columns))
                        address.GetFormatAddress(column.mask, job.separator, ZelLib::fmtDefault);
            }
            const double seconds = timer.elapsed() / 1000.0;
            std::printf("%s: %.1f s (%.2f ms per identifier, %.0f%% of the filling)\n", part.what, seconds,
                        1000.0 * seconds / ids.recordCount(), 100.0 * seconds / fillSeconds);
        }
        // The client's share: one statement per value, as the run writes them.
        QStringList assignments;
        for (qsizetype i = 0; i < job.columns.size(); ++i)
            assignments << QStringLiteral("%1 = $%2").arg(job.columns[i].column).arg(i + 1);
        const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $%4")
                                   .arg(job.table.name, assignments.join(QStringLiteral(", ")), job.idColumn)
                                   .arg(job.columns.size() + 1);
        timer.restart();
        for (int row = 0; row < ids.recordCount(); ++row) {
            std::vector<zel::Variant> values(size_t(job.columns.size()), zel::Variant(QStringLiteral("г. Заречный, ул. Ленина, д. 1")));
            values.push_back(ids.at(row, 0));
            clientConnection.execute(update, values);
        }
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("updates alone: %.1f s (%.2f ms per identifier, %.0f%% of the filling)\n", seconds,
                    1000.0 * seconds / ids.recordCount(), 100.0 * seconds / fillSeconds);
        return 0;
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
