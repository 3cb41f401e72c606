/*
 * Opens the administrator's connection, asks the server where the session really landed (version,
 * port, user, socket or network), and keeps what the server's command-line tools need to repeat
 * that connection. Tool paths follow the server's major version unless an environment variable
 * names the folder. The tools get a connection-string --dbname argument built from the recorded
 * host, port and user, and an environment stripped of the client variables, with PGPASSFILE
 * pointing at a private password file or at /dev/null.
 */
#include "admin_session.h"

#include "platform/db/connection_string.h"

#include <QDir>
#include <QFileInfo>

namespace regadmin {
namespace {

QString parameter(const zel::db::LibpqParameters& parameters, const char* key)
{
    // The first parameter with that name; an absent one and an empty one both read as empty.
    for (const auto& [name, value] : parameters)
        if (name == key)
            return QString::fromStdString(value);
    return {};
}

// A value of a libpq connection string: quoted, backslash and quote escaped.
QString conninfoValue(const QString& value)
{
    QString out = value;
    // Backslashes are doubled before quotes are escaped, or the backslashes added for quotes would
    // be doubled too: a'b becomes 'a\'b'.
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + out + u'\'';
}

// Variables of the client library that would change where or as whom the
// tools connect, or which password they use.
const char* const kClientVariables[] = {"PGHOST", "PGHOSTADDR", "PGPORT", "PGUSER", "PGDATABASE", "PGPASSWORD",
                                        "PGPASSFILE", "PGSERVICE", "PGSERVICEFILE", "PGOPTIONS"};

}  // namespace

AdminSession::AdminSession(const QString& connectionString)
{
    // Parsed before opening; only the host and the password are taken from it below.
    const zel::db::LibpqParameters parameters = zel::db::libpqParameters(connectionString);
    connection_.open(connectionString);
    // Where the connection really went: the tools go to the same place.
    const zel::db::Recordset where = connection_.execute(QStringLiteral(
        "SELECT current_setting('server_version_num')::integer, current_setting('port'), session_user::text,"
        " (inet_server_addr() IS NULL)::integer"));
    // server_version_num gives e.g. 150020, whose major version 15 chooses the tool folder; 0 when
    // the value cannot be read.
    serverVersion_ = where.at(0, 0).toInt32Or(0);
    port_ = where.at(0, 1).toTextOr();
    user_ = where.at(0, 2).toTextOr();
    // inet_server_addr() is NULL over a Unix socket, so the last column is 1 only for a socket
    // connection.
    const bool overSocket = where.at(0, 3).toInt32Or(0) != 0;
    // A socket connection the string did not place went where the client
    // library looks by itself: $PGHOST, else its default folder (which the
    // tools, built with the same library, also find).
    host_ = parameter(parameters, "host");
    // A host written in the string always wins; otherwise $PGHOST is taken only for socket
    // connections.
    if (host_.isEmpty() && overSocket)
        host_ = qEnvironmentVariable("PGHOST");
    const QString password = parameter(parameters, "password");
    // Without a password in the string no file is made, and toolEnvironment points PGPASSFILE at
    // /dev/null.
    if (!password.isEmpty())
        passwordFile_ = std::make_unique<PasswordFile>(password);
}

AdminSession::~AdminSession() = default;

bool AdminSession::databaseExists(const QString& name)
{
    const zel::Variant values[] = {zel::Variant(name)};
    return connection_.execute(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1::text"), values).recordCount()
        > 0;
}

int AdminSession::otherSessions(const QString& name)
{
    const zel::Variant values[] = {zel::Variant(name)};
    // Counts only client backends on that database, leaving out this session's own process.
    return connection_
        .execute(QStringLiteral("SELECT count(*)::integer FROM pg_stat_activity WHERE datname = $1::text"
                                " AND pid <> pg_backend_pid() AND backend_type = 'client backend'"),
                 values)
        .at(0, 0)
        .toInt32Or(0);
}

QString AdminSession::toolFolder() const
{
    const QString folder = qEnvironmentVariable("ZEL_PG_BINDIR");
    // An empty ZEL_PG_BINDIR counts as unset. For version 150020: 150020 / 10000 = 15, giving
    // /usr/lib/postgresql/15/bin.
    return folder.isEmpty() ? QStringLiteral("/usr/lib/postgresql/%1/bin").arg(serverVersion_ / 10000) : folder;
}

QString AdminSession::libraryFolder() const
{
    // cleanPath resolves the "..": /usr/lib/postgresql/15/bin/../lib becomes
    // /usr/lib/postgresql/15/lib.
    return QDir::cleanPath(toolFolder() + QStringLiteral("/../lib"));
}

QString AdminSession::toolPath(const QString& tool) const
{
    const int major = serverVersion_ / 10000;
    const QFileInfo program(toolFolder() + u'/' + tool);
    // isExecutable is also false for a missing file, so one message covers both a missing and a
    // non-executable tool.
    if (!program.isExecutable())
        throw zel::ComError(QStringLiteral("На этом компьютере нет программы %1 версии сервера (%2): ожидалась %3")
                                .arg(tool, QString::number(major), program.filePath()));
    return program.filePath();
}

QString AdminSession::toolDatabaseArgument(const QString& database) const
{
    QStringList items;
    // Host and port are left out when empty, so the tool's library chooses them; user and database
    // are always given, each quoted, e.g. --dbname=host='/var/run/postgresql' port='5432'
    // user='admin' dbname='reg'.
    if (!host_.isEmpty())
        items << QStringLiteral("host=") + conninfoValue(host_);
    if (!port_.isEmpty())
        items << QStringLiteral("port=") + conninfoValue(port_);
    items << QStringLiteral("user=") + conninfoValue(user_) << QStringLiteral("dbname=") + conninfoValue(database);
    return QStringLiteral("--dbname=") + items.join(u' ');
}

QProcessEnvironment AdminSession::toolEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so that only the --dbname argument and the password file decide which server, which
    // user and which password the tool uses.
    for (const char* name : kClientVariables)
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("30"));
    // /dev/null reads as an empty password file, so no password file from the user's own setup is
    // used.
    environment.insert(QStringLiteral("PGPASSFILE"), passwordFile_ ? passwordFile_->path() : QStringLiteral("/dev/null"));
    return environment;
}

}  // namespace regadmin
