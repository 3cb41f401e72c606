/*
 * Creates the server-level roles a registry database relies on and grants connection to a database
 * to the client group. Each public function does its work inside one transaction on the
 * administrator's connection. Statements are composed by the server's format() from a template and
 * the values, so names and literals are quoted on the server rather than here. Transaction rolls
 * back in its destructor unless commit() was reached, so a DbError part way leaves no half-made
 * set of roles or grants.
 */
#include "client_access.h"

#include "regadmin/scram_verifier.h"

namespace regadmin {
namespace {

// Rolls back an unfinished transaction when it goes.
class Transaction {
public:
    explicit Transaction(zel::db::Connection& connection) : connection_(connection)
    {
        // BEGIN is sent in the constructor; if it throws, no object exists, so the destructor does
        // not send a ROLLBACK.
        connection_.execute(QStringLiteral("BEGIN"));
    }
    ~Transaction()
    {
        if (!committed_ && connection_.isOpen()) {
            // Errors from ROLLBACK are swallowed because the destructor may run while another
            // exception unwinds, and a throw there would terminate the program.
            try {
                connection_.execute(QStringLiteral("ROLLBACK"));
            } catch (const zel::db::DbError&) {
            }
        }
    }
    void commit()
    {
        connection_.execute(QStringLiteral("COMMIT"));
        committed_ = true;
    }

private:
    zel::db::Connection& connection_;
    bool committed_ = false;
};

// Runs the statement the server writes from a template and the values: the
// server quotes names (%I) and texts (%L) itself.
void runFormatted(zel::db::Connection& admin, const QString& formatTemplate, std::initializer_list<QString> values)
{
    std::vector<zel::Variant> bound{zel::Variant(formatTemplate)};
    QString call = QStringLiteral("SELECT format($1::text");
    for (const QString& value : values) {
        bound.emplace_back(value);
        // Placeholder numbers follow the vector's size: the template is $1, so the values get $2,
        // $3 and so on. Two values give "SELECT format($1::text, $2::text, $3::text)".
        call += QStringLiteral(", $%1::text").arg(bound.size());
    }
    call += u')';
    // The inner execute returns the composed statement as its first cell; the outer execute then
    // runs that text.
    admin.execute(admin.execute(call, bound).at(0, 0).toTextOr());
}

bool roleExists(zel::db::Connection& admin, const QString& name)
{
    const zel::Variant values[] = {zel::Variant(name)};
    // True when at least one row matches; the name is bound as a parameter, not spliced into the
    // query.
    return admin.execute(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1::text"), values).recordCount() > 0;
}

}  // namespace

void ensureClientRoles(zel::db::Connection& admin, const zel::settings::ClientLogin& client)
{
    if (client.login.trimmed().isEmpty())
        throw zel::db::DbError(QStringLiteral("Не задан логин клиентов реестра"));
    Transaction transaction(admin);
    // The two groups are created only when absent, so repeated calls do not fail on a role that
    // already exists.
    for (const char* group : {kOwnerRole, kClientGroup})
        if (!roleExists(admin, QString::fromLatin1(group)))
            runFormatted(admin, QStringLiteral("CREATE ROLE %I NOLOGIN"), {QString::fromLatin1(group)});
    // the owner reads its sessions' start times (application role check)
    runFormatted(admin, QStringLiteral("GRANT pg_read_all_stats TO %I"), {QString::fromLatin1(kOwnerRole)});
    // An existing login keeps its current password; only a missing login is created, and with it
    // the SCRAM verifier of the given password.
    if (!roleExists(admin, client.login))
        runFormatted(admin, QStringLiteral("CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT PASSWORD %L"),
                     {client.login, scramVerifier(client.password)});
    runFormatted(admin, QStringLiteral("GRANT %I TO %I"), {QString::fromLatin1(kClientGroup), client.login});
    // A setting stored on the role takes effect in that login's new sessions, not in ones already
    // open.
    runFormatted(admin, QStringLiteral("ALTER ROLE %I SET search_path = zel"), {client.login});
    transaction.commit();
}

void grantDatabaseToClients(zel::db::Connection& admin, const QString& database)
{
    Transaction transaction(admin);
    // Revoking from PUBLIC removes the CONNECT right every role has by default, so only the group
    // granted next can connect.
    runFormatted(admin, QStringLiteral("REVOKE ALL ON DATABASE %I FROM PUBLIC"), {database});
    runFormatted(admin, QStringLiteral("GRANT CONNECT ON DATABASE %I TO %I"), {database, QString::fromLatin1(kClientGroup)});
    transaction.commit();
}

}  // namespace regadmin
