/*
 * Creates and drops uniquely named databases on a test cluster located by two environment
 * variables, each time through a short-lived admin connection to the postgres database. Connection
 * strings are built from the same host and port, either as the operating-system user or with a
 * login and password. rows() opens a separate connection as that user for each query.
 */
#include "scratch_database.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string_builder.h"
#include "platform/db/db_error.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>

namespace zel::db::testing {
namespace {

ConnectionFields testClusterFields(const QString& database)
{
    ConnectionFields fields;
    fields.server = qEnvironmentVariable("ZEL_TEST_PGHOST");
    fields.port = qEnvironmentVariable("ZEL_TEST_PGPORT");
    fields.database = database;
    return fields;
}

QString adminConnectionString()
{
    return testClusterConnectionString(QStringLiteral("postgres"));
}

}  // namespace

bool testClusterAvailable()
{
    // Both variables must be non-empty; an empty value counts as unset.
    return !qEnvironmentVariableIsEmpty("ZEL_TEST_PGHOST") && !qEnvironmentVariableIsEmpty("ZEL_TEST_PGPORT");
}

QString testClusterConnectionString(const QString& database)
{
    ConnectionFields fields = testClusterFields(database);
    fields.integratedSecurity = true;
    return buildConnectionString(fields);
}

QString testClusterConnectionString(const QString& database, const QString& user, const QString& password)
{
    ConnectionFields fields = testClusterFields(database);
    fields.login = user;
    fields.password = password;
    return buildConnectionString(fields);
}

ScratchDatabase::ScratchDatabase(const QString& templateName)
{
    static std::atomic<int> counter{0};
    // Template and database names are checked and generated because they are written into the SQL
    // inside double quotes rather than bound.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!testClusterAvailable())
        throw DbError(QStringLiteral("No test database cluster: ZEL_TEST_PGHOST and ZEL_TEST_PGPORT are not set"));
    if (!templateName.isEmpty() && !identifier.match(templateName).hasMatch())
        throw DbError(QStringLiteral("Invalid template database name: %1").arg(templateName));

    // The process id, a counter shared by the process and six hex digits of random bits keep names
    // apart between processes and within one, e.g. zel_test_4121_0_0a3f9c.
    name_ = QStringLiteral("zel_test_%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(counter++)
                .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
    QString sql = QStringLiteral("CREATE DATABASE \"%1\"").arg(name_);
    if (!templateName.isEmpty())
        sql += QStringLiteral(" TEMPLATE \"%1\"").arg(templateName);
    Connection admin;
    admin.open(adminConnectionString());
    admin.execute(sql);
}

// A fresh admin connection is opened because PostgreSQL cannot drop the database a session is
// connected to; FORCE ends sessions still open on it.
ScratchDatabase::~ScratchDatabase()
{
    // A DbError from the open or the drop is swallowed so the destructor does not throw it.
    try {
        Connection admin;
        admin.open(adminConnectionString());
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_));
    } catch (const DbError&) {
        // A database left behind goes with the throw-away cluster.
    }
}

QStringList ScratchDatabase::rows(const QString& sql) const
{
    Connection owner;
    owner.open(connectionString());
    Recordset rows = owner.execute(sql);
    QStringList lines;
    // Each line joins one row's values in column order, each through toTextOr().
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        QStringList values;
        for (int i = 0; i < rows.fieldCount(); ++i)
            values << rows.value(i).toTextOr();
        lines << values.join(u'|');
    }
    return lines;
}

}  // namespace zel::db::testing
