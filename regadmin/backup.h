#pragma once
// Backup of a registry database into a file of the server's own archive
// format. The file is written beside the target under a temporary name and
// takes the target's name only when the whole archive was written and can be
// read back: a failed backup leaves an earlier file of that name as it was.
#include "regadmin/admin_session.h"

namespace regadmin {

// The name the backup is written to: ".bkp" appended unless it ends so.
QString backupFileName(const QString& chosen);

// Throws zel::ComError (or zel::db::DbError) with a message for the administrator.
void backupDatabase(AdminSession& session, const QString& database, const QString& path);

}  // namespace regadmin
