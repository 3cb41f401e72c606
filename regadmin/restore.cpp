/*
 * Restores a registry database from a pg_restore archive, in steps ordered so that nothing on the
 * server changes until every check has passed. The archive's table of contents and schema are read
 * first, to require its extensions on the server and its $libdir libraries in the server's library
 * folder; then the target must be free of other sessions. Only then does NewDatabase make a fresh
 * database, which pg_restore fills and which is granted to the client roles. A single renaming
 * statement then moves any old database aside and the fresh one into the name. NewDatabase drops
 * the fresh database on every exit until taken() is called after the rename.
 */
#include "restore.h"

#include "regadmin/archive_messages.h"
#include "regadmin/client_access.h"

#include "platform/com/status.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace regadmin {
namespace {

constexpr int kMaxNameBytes = 63;

// The name cut (by whole characters) so that the suffix still fits.
QString withSuffix(const QString& name, const QString& suffix)
{
    QString base = name;
    // The limit counts UTF-8 bytes, so a Cyrillic letter weighs two. Example: a 60-byte ASCII name
    // with the 13-byte suffix "_new_0000abcd" gives 73, so ten characters are chopped and 50 + 13
    // = 63 is returned; if even an empty name does not fit, the suffix alone is returned.
    while (!base.isEmpty() && (base + suffix).toUtf8().size() > kMaxNameBytes)
        base.chop(1);
    return base + suffix;
}

QString sessionsMessage(const QString& database, int sessions)
{
    // The count of other sessions is shown in parentheses after the text.
    return QStringLiteral("Базу данных \"%1\" сейчас используют другие подключения (%2). "
                          "Восстановление возможно, когда все они закроются.")
        .arg(database, QString::number(sessions));
}

// The extensions the archive creates.
QSet<QString> archiveExtensions(const QString& listing)
{
    // Matches pg_restore --list lines of the form "<id>; <oid> <oid> EXTENSION - <name>".
    // MultilineOption lets ^ match at each line, and group 1 is the extension's name; the set
    // removes duplicates.
    static const QRegularExpression entry(QStringLiteral(R"(^\d+; \d+ \d+ EXTENSION - (\S+))"),
                                          QRegularExpression::MultilineOption);
    QSet<QString> names;
    for (auto it = entry.globalMatch(listing); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// The server libraries that functions of the archive load ("$libdir/name"),
// read from the archive's schema: a registry made where the address
// formatter's C library was installed needs it.
QSet<QString> archiveLibraries(const QString& pgRestore, const QString& archive, const QProcessEnvironment& environment)
{
    // The schema-only run writes the SQL script to standard output (--file=-), where C functions
    // carry their library as a quoted '$libdir/name' literal. A failure here is reported with the
    // same listing error as an unreadable table of contents.
    const ToolResult schema =
        runTool(pgRestore, {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), archive}, environment);
    if (!schema.succeeded())
        throw zel::ComError(archiveListingError(schema.errors));
    static const QRegularExpression library(QStringLiteral(R"re('\$libdir/([A-Za-z0-9_.-]+)')re"));
    QSet<QString> names;
    for (auto it = library.globalMatch(schema.output); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

void requireLibraries(const AdminSession& session, const QSet<QString>& names)
{
    for (const QString& name : names) {
        // A name without the ".so" ending gets it: "pgcrypto" is looked for as pgcrypto.so in the
        // session's library folder. The check looks on this computer's disk, as server_check.h
        // requires the server to be this computer.
        const QString file = QDir(session.libraryFolder()).filePath(name.endsWith(QStringLiteral(".so")) ? name : name + QStringLiteral(".so"));
        if (!QFileInfo::exists(file))
            throw zel::ComError(missingLibraryMessage(name, file));
    }
}

void requireExtensions(AdminSession& session, const QSet<QString>& names)
{
    for (const QString& name : names) {
        const zel::Variant values[] = {zel::Variant(name)};
        // Each name is passed as a bound parameter. Zero rows means the server cannot create the
        // extension, and the restore stops before any database is made.
        if (session.connection()
                .execute(QStringLiteral("SELECT 1 FROM pg_available_extensions WHERE name = $1::text"), values)
                .recordCount()
            == 0)
            throw zel::ComError(QStringLiteral("На сервере нет расширения %1, которое нужно базе в архиве").arg(name));
    }
}

// A database made for the restore; dropped again unless it was taken into use.
class NewDatabase {
public:
    NewDatabase(AdminSession& session, const QString& target) : session_(session)
    {
        zel::db::Connection& admin = session.connection();
        const quint32 tag = QRandomGenerator::system()->generate();
        name_ = withSuffix(target, QStringLiteral("_new_%1").arg(tag, 8, 16, QLatin1Char('0')));
        // The registry's encoding and collation: those of the database it replaces, if any.
        QString collate = QStringLiteral("C.UTF-8");
        QString ctype = collate;
        const zel::Variant values[] = {zel::Variant(target)};
        const zel::db::Recordset existing = admin.execute(
            QStringLiteral("SELECT datcollate::text, datctype::text FROM pg_database WHERE datname = $1::text"), values);
        if (existing.recordCount() > 0) {
            // A null value keeps the default "C.UTF-8"; when the target does not exist yet, the
            // default is used for both.
            collate = existing.at(0, 0).toTextOr(collate);
            ctype = existing.at(0, 1).toTextOr(ctype);
        }
        const zel::Variant create[] = {zel::Variant(name_), zel::Variant(QString::fromLatin1(kOwnerRole)),
                                       zel::Variant(collate), zel::Variant(ctype)};
        admin.execute(admin
                          .execute(QStringLiteral("SELECT format('CREATE DATABASE %I OWNER %I TEMPLATE template0"
                                                  " ENCODING ''UTF8'' LC_COLLATE %L LC_CTYPE %L',"
                                                  " $1::text, $2::text, $3::text, $4::text)"),
                                   create)
                          .at(0, 0)
                          .toTextOr());
    }
    ~NewDatabase()
    {
        // An empty name means taken() was called; a closed connection cannot run the drop.
        if (name_.isEmpty() || !session_.connection().isOpen())
            return;
        try {
            // WITH (FORCE) ends any session still on the database. Errors are swallowed because an
            // exception leaving a destructor during unwinding would end the program.
            session_.connection().execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                              .arg(session_.connection().quoteIdentifier(name_)));
        } catch (const zel::ComError&) {
        }
    }
    // A copy would try to drop the same database a second time.
    NewDatabase(const NewDatabase&) = delete;
    NewDatabase& operator=(const NewDatabase&) = delete;

    const QString& name() const { return name_; }
    // Call only after the fresh database has its final name; until then, the destructor's drop is
    // what undoes a failed restore.
    void taken() { name_.clear(); }

private:
    AdminSession& session_;
    QString name_;
};

}  // namespace

// HH is the 24-hour hour. With attempt 1 nothing follows the time; attempt 3 appends "_3". It is
// the database name that gets shortened, never the suffix.
QString keptDatabaseName(const QString& database, const QDateTime& when, int attempt)
{
    QString suffix = QStringLiteral("_old_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    if (attempt > 1)
        suffix += QStringLiteral("_%1").arg(attempt);
    return withSuffix(database, suffix);
}

RestoreOutcome restoreDatabase(AdminSession& session, const QString& database, const QString& archive,
                               const zel::settings::ClientLogin& client)
{
    // A name of only spaces is refused as missing.
    if (database.trimmed().isEmpty())
        throw zel::ComError(QStringLiteral("Не указана база данных"));
    // The server's maintenance database and both templates are refused by exact name, before the
    // archive is even read.
    if (QStringList{QString::fromLatin1(kMaintenanceDatabase), QStringLiteral("template0"), QStringLiteral("template1")}
            .contains(database))
        throw zel::ComError(QStringLiteral("\"%1\" - служебная база сервера, восстанавливать в неё нельзя").arg(database));
    if (!QFileInfo(archive).isFile())
        throw zel::ComError(QStringLiteral("Нет файла \"%1\"").arg(archive));
    const QString pgRestore = session.toolPath(QStringLiteral("pg_restore"));
    const QProcessEnvironment environment = session.toolEnvironment();

    // The whole table of contents must be readable before anything changes.
    const ToolResult listing = runTool(pgRestore, {QStringLiteral("--list"), archive}, environment);
    // pg_restore --list fails on files that are not archives, are cut short or come from a newer
    // format. Its error text is turned into the administrator's message.
    if (!listing.succeeded())
        throw zel::ComError(archiveListingError(listing.errors));
    requireExtensions(session, archiveExtensions(listing.output));
    requireLibraries(session, archiveLibraries(pgRestore, archive, environment));

    zel::db::Connection& admin = session.connection();
    // Checked before anything is created, so a busy database costs no work; a session opened after
    // this check is caught at the rename.
    if (const int sessions = session.otherSessions(database); sessions > 0)
        throw zel::ComError(sessionsMessage(database, sessions));

    // The client roles are made sure of before the fresh database exists.
    ensureClientRoles(admin, client);
    NewDatabase fresh(session, database);
    // --single-transaction makes pg_restore commit all of the archive or nothing, --exit-on-error
    // stops it at the first failing statement, and --no-password keeps it from prompting. The
    // connection argument comes from the session, so no password is on the command line.
    const ToolResult restored = runTool(pgRestore,
                                        {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                                         QStringLiteral("--no-password"), session.toolDatabaseArgument(fresh.name()),
                                         archive},
                                        environment);
    // Throwing here runs fresh's destructor, which drops the half-filled database.
    if (!restored.succeeded())
        throw zel::ComError(archiveRestoreError(restored.errors));
    // The grants go to the fresh database before it takes the name.
    grantDatabaseToClients(admin, fresh.name());

    // Both renames in one statement list: one transaction, all or nothing.
    RestoreOutcome outcome;
    QString swap;
    if (session.databaseExists(database)) {
        const QDateTime now = QDateTime::currentDateTime();
        outcome.keptDatabase = keptDatabaseName(database, now);
        // The first free name wins: the plain dated name, then "_2", "_3" and so on, all with the
        // same timestamp.
        for (int attempt = 2; session.databaseExists(outcome.keptDatabase); ++attempt)
            outcome.keptDatabase = keptDatabaseName(database, now, attempt);
        swap = QStringLiteral("ALTER DATABASE %1 RENAME TO %2; ")
                   .arg(admin.quoteIdentifier(database), admin.quoteIdentifier(outcome.keptDatabase));
    }
    swap += QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                .arg(admin.quoteIdentifier(fresh.name()), admin.quoteIdentifier(database));
    try {
        // ALTER DATABASE RENAME fails while others are connected to that database. The statement
        // list is sent in one call.
        admin.execute(swap);
    } catch (const zel::db::DbError&) {
        // Someone connected to the database since the check.
        if (const int sessions = session.otherSessions(database); sessions > 0)
            throw zel::ComError(sessionsMessage(database, sessions));
        throw;
    }
    // Past this point the destructor leaves the database alone.
    fresh.taken();
    return outcome;
}

}  // namespace regadmin
