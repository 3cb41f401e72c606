#pragma once
// Names of tables and columns as delimited identifiers of a statement,
// quoted by the database client library itself (PQescapeIdentifier) for the
// encoding of the connection, so that no name can change what a statement
// does. The quoting needs a connection of its own to the same database,
// opened for the life of the object.
#include <QString>

#include <memory>

struct pg_conn;

namespace libprobe {

class IdentifierQuoter {
public:
    // Throws zel::db::DbError when the database cannot be reached.
    explicit IdentifierQuoter(const QString& connectionString);
    ~IdentifierQuoter();
    IdentifierQuoter(const IdentifierQuoter&) = delete;
    IdentifierQuoter& operator=(const IdentifierQuoter&) = delete;

    // The name in double quotes, inner quotes doubled. Throws DbError for a
    // name the client library refuses (not valid in the encoding).
    QString quote(const QString& name) const;
    // "schema"."name"
    QString quote(const QString& schema, const QString& name) const { return quote(schema) + u'.' + quote(name); }

private:
    struct Finish {
        void operator()(pg_conn* conn) const;
    };
    std::unique_ptr<pg_conn, Finish> conn_;
};

}  // namespace libprobe
