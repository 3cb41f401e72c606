#include "connection_string_builder.h"

#include <QStringList>

namespace zel::db {
namespace {

// A value is quoted only when it could be read otherwise: it holds a
// separator or a quote, or starts or ends with a blank (unquoted values are
// trimmed). Plain values stay plain, as people write them.
bool needsQuotes(const QString& value)
{
    if (value.isEmpty())
        return false;
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    for (const QChar c : value) {
        if (c == u';' || c == u'=' || c == u'"' || c == u'\'')
            return true;
    }
    return false;
}

QString item(const char* key, const QString& value)
{
    if (!needsQuotes(value))
        return QLatin1String(key) + u'=' + value;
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
