#pragma once
// The tables of a client database and their columns, as the address-column
// filling offers them: the base tables the login can see, outside the
// system schemas.
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace libprobe {

struct TableName {
    QString schema;
    QString name;
    // As shown in the list: the bare name in the schema "public", else schema.name.
    QString caption() const;
};

QList<TableName> clientTables(zel::db::Connection& connection);
QStringList tableColumns(zel::db::Connection& connection, const TableName& table);

}  // namespace libprobe
