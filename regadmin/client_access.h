#pragma once
// The roles a registry database relies on are the server's, not the
// database's: a restored database finds them only when they exist. This makes
// sure they do: the owner role, the group of the client logins and the
// client login itself (created with its password as a SCRAM verifier when it
// is missing; its membership and settings granted again when it exists),
// and opens a database to the group only.
#include "platform/db/connection.h"
#include "platform/settings/client_login.h"

namespace regadmin {

inline constexpr char kOwnerRole[] = "zel_owner";
inline constexpr char kClientGroup[] = "zel_app";

// One transaction on the administrator's connection. Throws zel::db::DbError.
void ensureClientRoles(zel::db::Connection& admin, const zel::settings::ClientLogin& client);

// Connections to the database for the client group only (rights on a
// database are not part of its dump).
void grantDatabaseToClients(zel::db::Connection& admin, const QString& database);

}  // namespace regadmin
