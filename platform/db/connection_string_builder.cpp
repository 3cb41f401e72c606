#include "connection_string_builder.h"

#include <QStringList>

namespace zel::db {
namespace {

QString item(const char* key, const QString& value)
{
    return QLatin1String(key) + QStringLiteral("=\"") + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

QString buildConnectionString(const ConnectionFields& fields)
{
    QStringList items{item("Provider", fields.provider), item("Data Source", fields.server)};
    if (!fields.port.isEmpty())
        items << item("Port", fields.port);
    items << item("Initial Catalog", fields.database);
    if (fields.integratedSecurity)
        items << item("Integrated Security", QStringLiteral("SSPI"));
    else
        items << item("User ID", fields.login) << item("Password", fields.password);
    return items.join(u';');
}

}  // namespace zel::db
