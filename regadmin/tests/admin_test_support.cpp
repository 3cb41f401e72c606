/*
 * Helpers for the regadmin tests. They cover process setup, a superuser Cluster connection to the
 * maintenance database for checks and cleanup, a per-table fingerprint of a database, and random
 * names for each test's databases and roles.
 */
#include "admin_test_support.h"

#include "platform/settings/testing/test_folder.h"

#include <QApplication>
#include <QRandomGenerator>

namespace regadmin::testing {

void prepareProcess()
{
    zel::testing::TestFolder();
    // argc and argv are static because QApplication keeps referring to them for its lifetime.
    static int argc = 1;
    static char name[] = "regadmin_tests";
    static char* argv[] = {name, nullptr};
    // Only the first call creates the application, and it is left alive for the rest of the
    // process.
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

QString superuserConnectionString(const QString& database)
{
    return zel::db::testing::testClusterConnectionString(database);
}

Cluster::Cluster()
{
    connection_.open(superuserConnectionString(QStringLiteral("postgres")));
}

bool Cluster::databaseExists(const QString& name)
{
    const zel::Variant values[] = {zel::Variant(name)};
    return connection_.execute(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1::text"), values).recordCount() > 0;
}

void Cluster::dropDatabase(const QString& name)
{
    connection_.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(connection_.quoteIdentifier(name)));
}

void Cluster::dropRole(const QString& name)
{
    connection_.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(connection_.quoteIdentifier(name)));
}

QStringList Cluster::databasesLike(const QString& prefix)
{
    const zel::Variant values[] = {zel::Variant(prefix)};
    const zel::db::Recordset rows = connection_.execute(
        QStringLiteral("SELECT datname::text FROM pg_database WHERE starts_with(datname, $1::text) ORDER BY 1"), values);
    QStringList names;
    for (int i = 0; i < rows.recordCount(); ++i)
        names << rows.at(i, 0).toTextOr();
    return names;
}

// Table names come quoted by format('%I.%I') and sorted. Each line is "schema.table count md5",
// where the md5 covers the rows as text, sorted and joined, so the order of rows on disk does not
// matter. An empty table hashes the empty string.
QString tableChecksums(const QString& database)
{
    zel::db::Connection connection;
    connection.open(superuserConnectionString(database));
    const zel::db::Recordset tables = connection.execute(QStringLiteral(
        "SELECT format('%I.%I', n.nspname, c.relname) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema') ORDER BY 1"));
    QString out;
    for (int i = 0; i < tables.recordCount(); ++i) {
        const QString table = tables.at(i, 0).toTextOr();
        const zel::db::Recordset sum = connection.execute(
            QStringLiteral("SELECT count(*)::text || ' ' || md5(coalesce(string_agg(t::text, E'\\n' ORDER BY t::text), ''))"
                           " FROM %1 t")
                .arg(table));
        out += table + u' ' + sum.at(0, 0).toTextOr() + u'\n';
    }
    return out;
}

QString uniqueName(const QString& stem)
{
    // Adds six zero-padded decimal digits, e.g. "zr_named_004217", so that runs rarely pick the
    // same name.
    return stem + QStringLiteral("_%1").arg(QRandomGenerator::global()->generate() % 1000000, 6, 10, QLatin1Char('0'));
}

}  // namespace regadmin::testing
