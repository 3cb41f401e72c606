/*
 * Lists a client database's base tables outside the system schemas, and one table's column names
 * in their declared order. Each function runs one query on the given connection and copies each
 * row's text fields into a list.
 */
#include "client_tables.h"

namespace libprobe {

QString TableName::caption() const
{
    return schema == u"public" ? name : schema + u'.' + name;
}

QList<TableName> clientTables(zel::db::Connection& connection)
{
    // Comparing table_schema = 'public' DESC sorts the public tables first, then by schema and
    // name.
    zel::db::Recordset rows = connection.execute(QStringLiteral(
        "SELECT table_schema::text, table_name::text FROM information_schema.tables"
        " WHERE table_type = 'BASE TABLE' AND table_schema NOT IN ('pg_catalog', 'information_schema')"
        " ORDER BY table_schema = 'public' DESC, 1, 2"));
    QList<TableName> tables;
    for (int row = 0; row < rows.recordCount(); ++row)
        tables.append({rows.at(row, 0).text(), rows.at(row, 1).text()});
    return tables;
}

QStringList tableColumns(zel::db::Connection& connection, const TableName& table)
{
    // Schema and name go in as $1 and $2 rather than into the query text.
    const zel::Variant values[] = {table.schema, table.name};
    zel::db::Recordset rows = connection.execute(QStringLiteral(
        "SELECT column_name::text FROM information_schema.columns"
        " WHERE table_schema = $1::text AND table_name = $2::text ORDER BY ordinal_position"), values);
    QStringList columns;
    for (int row = 0; row < rows.recordCount(); ++row)
        columns << rows.at(row, 0).text();
    return columns;
}

}  // namespace libprobe
