// The registry browser's printed lists for one city of a large registry:
// its streets with their house numbers, and its house list, built from the
// list the browser shows at "Улица" (liquidated streets included), with the
// time, the lines and the peak memory of the process.
//
//   bench/workbook/run.sh --lists         (the shared demo registry, scale 50)
//   lists_bench --db zel_demo50 --city c643r34t049 --list streets|houses [--out DIR]
//
// The connection goes to PGHOST/PGPORT as the client login (ZEL_CLIENT_LOGIN,
// ZEL_CLIENT_PASSWORD; defaults as the registry scripts); ZelLib must be
// registered (ZEL_CLASS_REGISTRY), as run.sh does.
#include "zelform3/lists/registry_lists.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection_string_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

namespace {

QString Option(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
}

QString Env(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    zel::db::ConnectionFields fields;
    fields.server = Env("PGHOST", QStringLiteral("(local)"));
    fields.port = Env("PGPORT", QString());
    fields.database = Option(arguments, "--db", "zel_demo50");
    fields.login = Env("ZEL_CLIENT_LOGIN", QStringLiteral("zelClient"));
    fields.password = Env("ZEL_CLIENT_PASSWORD", QStringLiteral("Wq4tNo8Ld"));
    const QString city = Option(arguments, "--city", "c643r34t049");
    const bool houses = Option(arguments, "--list", "streets") == "houses";

    try {
        ZelForm3::ListJob job;
        job.service = zel::create<ZelLib::AdrReestr>();
        if (!job.service.Run(zel::db::buildConnectionString(fields))) {
            std::fprintf(stderr, "Cannot connect: %s\n", qPrintable(job.service.Error()));
            return 1;
        }
        ZelLib::IStreetPtr pattern = zel::create<ZelLib::Street>();
        pattern.setCodeUp(city);
        job.service.GetRsElemAdr(pattern.get(), nullptr, zel::VTrue);
        job.level = ZelLib::levStreet;
        job.rows = ZelForm3::ReadListRows(job.service.rsElemAdr());
        job.templateFolder = QCoreApplication::applicationDirPath();
        job.outputFolder = Option(arguments, "--out", QDir::tempPath());

        QElapsedTimer timer;
        timer.start();
        const ZelForm3::ListResult result =
            houses ? ZelForm3::BuildHouseList(job) : ZelForm3::BuildStreetList(job, true);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!result.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error));
            return 1;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%s list of %s: rows=%d lines=%d seconds=%.2f peak_mb=%.1f\n", houses ? "house" : "street",
                    qPrintable(city), int(job.rows.size()), result.lines, seconds, usage.ru_maxrss / 1024.0);
        QFile::remove(result.fileName);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
