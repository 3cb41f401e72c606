// Time of the launcher's backup and restore of a registry database, done as
// the window does them (the server's own tools, the checks and the swap):
// each run backs the source up into a file and restores that file into a
// scratch database, over the one of the run before (which is then kept under
// a dated name and dropped here). Prints one line per run.
//
// Usage: bench_regadmin_backup SOURCE_DB SCRATCH_DB FOLDER RUNS
// The administrator's connection string (maintenance database "postgres")
// comes from ZEL_BENCH_ADMIN.
#include "regadmin/admin_session.h"
#include "regadmin/backup.h"
#include "regadmin/restore.h"

#include "platform/settings/client_login.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

void drop(regadmin::AdminSession& session, const QString& name)
{
    if (!name.isEmpty())
        session.connection().execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(session.connection().quoteIdentifier(name)));
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fputs("usage: bench_regadmin_backup SOURCE_DB SCRATCH_DB FOLDER RUNS (admin string in ZEL_BENCH_ADMIN)\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString scratch = QString::fromLocal8Bit(argv[2]);
    const QString file = QString::fromLocal8Bit(argv[3]) + QStringLiteral("/bench.bkp");
    const int runs = QString::fromLocal8Bit(argv[4]).toInt();
    try {
        regadmin::AdminSession session(qEnvironmentVariable("ZEL_BENCH_ADMIN"));
        drop(session, scratch);
        for (int run = 1; run <= runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            regadmin::backupDatabase(session, source, file);
            const double backupSeconds = clock.nsecsElapsed() / 1e9;
            clock.restart();
            const regadmin::RestoreOutcome outcome =
                regadmin::restoreDatabase(session, scratch, file, zel::settings::readClientLogin());
            const double restoreSeconds = clock.nsecsElapsed() / 1e9;
            drop(session, outcome.keptDatabase);
            std::printf("run %d: backup %.2f s (archive %.1f MB), restore %.2f s\n", run, backupSeconds,
                        QFileInfo(file).size() / 1048576.0, restoreSeconds);
            std::fflush(stdout);
        }
        drop(session, scratch);
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "bench_regadmin_backup: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
