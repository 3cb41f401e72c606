#pragma once
// The administrator's connection to the server's maintenance database
// ("postgres", where no registry client works) and what the server's tools
// need to reach the same server as the same user: the tools of the server's
// own version, their connection arguments and environment. The password
// reaches the tools through a private password file, never their command line.
#include "platform/db/connection.h"
#include "regadmin/tool_process.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace regadmin {

inline constexpr char kMaintenanceDatabase[] = "postgres";

class AdminSession {
public:
    // Opens the connection described by the string (its Initial Catalog is
    // the maintenance database). Throws zel::db::DbError when it cannot.
    explicit AdminSession(const QString& connectionString);
    ~AdminSession();
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;

    zel::db::Connection& connection() { return connection_; }
    int serverVersion() const { return serverVersion_; }  // as server_version_num: 150020

    bool databaseExists(const QString& name);
    // Client sessions other than this one connected to the database (the
    // server's own workers, such as autovacuum, give way to a rename).
    int otherSessions(const QString& name);

    // The full path of a server tool ("pg_dump", "pg_restore") of the
    // server's major version. Throws zel::ComError when it is not installed.
    QString toolPath(const QString& tool) const;
    // The folder of the server's loadable libraries ("$libdir") beside its tools.
    QString libraryFolder() const;
    // "--dbname=..." for a tool to reach the database on this server as this session's user.
    QString toolDatabaseArgument(const QString& database) const;
    QProcessEnvironment toolEnvironment() const;

private:
    QString toolFolder() const;  // /usr/lib/postgresql/<major>/bin, or $ZEL_PG_BINDIR

    zel::db::Connection connection_;
    int serverVersion_ = 0;
    QString host_;  // host name or socket folder the tools connect to
    QString port_;
    QString user_;
    std::unique_ptr<PasswordFile> passwordFile_;  // when the login has a password
};

}  // namespace regadmin
