#pragma once
// Connection strings built from typed fields. Every value is quoted, so a
// ';', '=', a quote or Cyrillic in a server name, database, login or password
// travels as itself and can never add or change an item of the string.
#include <QString>

namespace zel::db {

struct ConnectionFields {
    QString provider{"SQLOLEDB.1"};
    QString server;    // empty, "(local)" or ".": the local server; "host", "host,port" or a socket folder
    QString database;
    QString login;
    QString password;
    bool integratedSecurity = false;  // log in as the operating-system user; login and password are left out
    QString port;      // empty: the port in server, or the default
};

QString buildConnectionString(const ConnectionFields& fields);

}  // namespace zel::db
