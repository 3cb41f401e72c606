/*
 * Writes a database backup with pg_dump into a temporary file beside the target, lists it with
 * pg_restore to prove it can be read, forces it to disk and only then renames it over the target.
 * Every failing step throws zel::ComError before the rename. On those throws the QTemporaryFile
 * deletes the partial file when it goes out of scope, so the target is touched only at the very
 * end. backupFileName only settles the target's name and does no file work.
 */
#include "backup.h"

#include "platform/com/status.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace regadmin {
namespace {

// The finished archive on disk before it takes the target's name.
void flushToDisk(const QString& path)
{
    // fsync needs only an open descriptor, so a read-only open is enough. Without this, a crash
    // right after the rename could leave the target's name on data not yet written out.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
        throw zel::ComError(QStringLiteral("Не удалось записать архив на диск: ") + file.errorString());
}

}  // namespace

QString backupFileName(const QString& chosen)
{
    // Example: "base" becomes "base.bkp", while "base.BKP" stays as it is because the suffix check
    // ignores case.
    return chosen.endsWith(QStringLiteral(".bkp"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".bkp");
}

void backupDatabase(AdminSession& session, const QString& database, const QString& path)
{
    if (database.trimmed().isEmpty())
        throw zel::ComError(QStringLiteral("Не указана база данных"));
    if (!session.databaseExists(database))
        throw zel::ComError(QStringLiteral("На сервере нет базы данных \"%1\"").arg(database));
    const QString pgDump = session.toolPath(QStringLiteral("pg_dump"));
    const QString pgRestore = session.toolPath(QStringLiteral("pg_restore"));

    const QFileInfo target(path);
    // QTemporaryFile replaces XXXXXX with a unique part, e.g. target "base.bkp" gives
    // "base.bkp.a1b2c3.part" in the same folder. Keeping it in the same folder keeps the final
    // rename within one file system.
    QTemporaryFile temporary(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.part")));
    if (!temporary.open())
        throw zel::ComError(QStringLiteral("Нельзя записать в папку \"%1\": %2")
                                .arg(QDir::toNativeSeparators(target.absolutePath()), temporary.errorString()));
    temporary.close();  // the name stays taken; the tool writes the file anew

    const QProcessEnvironment environment = session.toolEnvironment();
    const ToolResult dump = runTool(pgDump,
                                    {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                     // behind a change of the schema that does not end, fail instead of waiting forever
                                     QStringLiteral("--lock-wait-timeout=120s"),
                                     QStringLiteral("--file=") + temporary.fileName(),
                                     session.toolDatabaseArgument(database)},
                                    environment);
    if (!dump.succeeded())
        throw zel::ComError(dump.errors.isEmpty() ? QStringLiteral("pg_dump завершился с ошибкой") : dump.errors);
    const ToolResult check = runTool(pgRestore, {QStringLiteral("--list"), temporary.fileName()}, environment);
    if (!check.succeeded())
        throw zel::ComError(QStringLiteral("Записанный архив не читается: ") + check.errors);

    flushToDisk(temporary.fileName());
    // On POSIX, std::rename replaces an existing target in one step, so the name shows either the
    // old archive or the new one, never half of either.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw zel::ComError(QStringLiteral("Не удалось переименовать архив в \"%1\": %2")
                                .arg(QDir::toNativeSeparators(target.absoluteFilePath()), QString::fromLocal8Bit(std::strerror(errno))));
    // Auto-removal is turned off only after the rename succeeded; on any earlier throw the
    // temporary file is deleted when temporary is destroyed.
    temporary.setAutoRemove(false);
}

}  // namespace regadmin
