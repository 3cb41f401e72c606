#pragma once
// Restore of a registry database from an archive, made so that it cannot
// leave the registry unusable: the archive is read through first; a database
// that other sessions use is not touched; the archive is restored into a new
// database in one transaction; the roles the database needs are made sure of;
// only then the new database takes the name, and the database it replaces is
// kept under a dated name until the administrator drops it. Any failure on
// the way leaves the database of that name as it was.
#include "regadmin/admin_session.h"

#include "platform/settings/client_login.h"

#include <QDateTime>

namespace regadmin {

struct RestoreOutcome {
    QString keptDatabase;  // the name the replaced database now has; empty when there was none
};

// The name under which a replaced database is kept: name_old_yyyyMMdd_hhmmss
// (with "_2", "_3" ... for later attempts of the same second), the name
// shortened so that the whole fits the server's limit of 63 bytes.
QString keptDatabaseName(const QString& database, const QDateTime& when, int attempt = 1);

// Throws zel::ComError (or zel::db::DbError) with a message for the administrator.
RestoreOutcome restoreDatabase(AdminSession& session, const QString& database, const QString& archive,
                               const zel::settings::ClientLogin& client);

}  // namespace regadmin
