/*
 * Holds a libpq connection opened from a connection string so that names can be quoted by
 * PQescapeIdentifier, which works through a live connection. The constructor throws DbError when
 * connecting fails, and quote throws when escaping fails.
 */
#include "identifier_quoter.h"

#include "platform/db/connection_string.h"
#include "platform/db/db_error.h"

#include <libpq-fe.h>

#include <vector>

namespace libprobe {

void IdentifierQuoter::Finish::operator()(pg_conn* conn) const
{
    PQfinish(conn);
}

IdentifierQuoter::IdentifierQuoter(const QString& connectionString)
{
    const zel::db::LibpqParameters parameters = zel::db::libpqParameters(connectionString);
    // The key and value pointers point into the strings in parameters, which live until the
    // constructor returns; libpq needs both arrays ended by a null.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : parameters) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // With expand_dbname 0, a dbname value is taken as a database name and is not parsed as a
    // connection string.
    conn_.reset(PQconnectdbParams(keys.data(), values.data(), 0));
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK)
        throw zel::db::DbError(conn_ ? QString::fromUtf8(PQerrorMessage(conn_.get())).trimmed()
                                     : QStringLiteral("Out of memory while connecting"));
}

IdentifierQuoter::~IdentifierQuoter() = default;

QString IdentifierQuoter::quote(const QString& name) const
{
    const QByteArray bytes = name.toUtf8();
    // PQescapeIdentifier returns an allocated copy in double quotes with inner quotes doubled,
    // which PQfreemem frees here; null means it failed.
    std::unique_ptr<char, decltype(&PQfreemem)> quoted(PQescapeIdentifier(conn_.get(), bytes.constData(), size_t(bytes.size())),
                                                       &PQfreemem);
    if (!quoted)
        throw zel::db::DbError(QString::fromUtf8(PQerrorMessage(conn_.get())).trimmed());
    return QString::fromUtf8(quoted.get());
}

}  // namespace libprobe
