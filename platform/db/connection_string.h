#pragma once
// Connection strings of the form "Key=Value;Key=Value" as the programs keep
// and pass them, mapped to the connection parameters of the database client.
//
// Keys are matched without regard to letter case. A value may be enclosed in
// double or single quotes (the quote itself doubled inside); unquoted values
// are trimmed. Recognised keys:
//
//   Provider               accepted and ignored
//   Data Source            "(local)", "." or empty: the local Unix socket (its
//                          folder: $ZEL_PGHOST when set, else /var/run/postgresql;
//                          its port: $ZEL_PGPORT when set and the string names none);
//                          "/path": that socket folder; "host" or "host,port"
//   Port                   the port when Data Source gives none (default 5432)
//   Initial Catalog        the database (default: the login's name)
//   User ID, Password      the login (Pwd is taken as Password); both required
//                          unless Integrated Security asks for the operating-system user
//   Integrated Security    SSPI, true or yes: log in as the operating-system
//                          user (peer authentication); no password is sent
//
// The client library's environment variables (PGHOST, PGUSER, PGPASSWORD ...)
// and password file never fill in what the string leaves out.
//   Connect Timeout        seconds to wait for the connection (default 120, 0 = no limit)
//   Persist Security Info  ignored
//
// Other keys are ignored, so that strings made for other drivers still work.
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace zel::db {

inline constexpr int kDefaultConnectTimeout = 120;  // seconds

// Keyword and value pairs for the client library, in a fixed order. Throws
// DbError on a string that is not a list of Key=Value items, on a bad value
// and on a missing login or password; the message never repeats the string
// (it may hold a password).
using LibpqParameters = std::vector<std::pair<std::string, std::string>>;
LibpqParameters libpqParameters(const QString& connectionString);

// The connection string for the log: every Password item keeps its key but
// loses its value. Works on malformed strings too.
QString connectionStringForLog(const QString& connectionString);

}  // namespace zel::db
