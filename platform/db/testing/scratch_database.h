#pragma once
// Throw-away databases for tests that need a server.
//
// The test cluster (scripts/pg-cluster.sh) is named by the environment:
// ZEL_TEST_PGHOST (its socket folder) and ZEL_TEST_PGPORT. Tests log in as
// the operating-system user, a superuser of that cluster through peer
// authentication. Without the variables, skip:
//
//   TEST(Registry, Something)
//   {
//       ZEL_SKIP_WITHOUT_TEST_CLUSTER();
//       zel::db::testing::ScratchDatabase db;                    // or ScratchDatabase db("zel_registry_template");
//       zel::db::Connection c;
//       c.open(db.connectionString());                           // or db.connectionString("zelClient", "Wq4tNo8Ld")
//       ...
//   }                                                            // the database is dropped here
#include <QString>
#include <QStringList>

namespace zel::db::testing {

// True when ZEL_TEST_PGHOST and ZEL_TEST_PGPORT are both set.
bool testClusterAvailable();

// A connection string to a database of the test cluster: as the
// operating-system user, or with a login and password.
QString testClusterConnectionString(const QString& database);
QString testClusterConnectionString(const QString& database, const QString& user, const QString& password);

class ScratchDatabase {
public:
    // Creates a database with a unique name, as a copy of the template
    // database when one is named (letters, digits, underscores). Throws
    // DbError when the cluster is not reachable or the copy fails (a template
    // must have no open connections).
    explicit ScratchDatabase(const QString& templateName = {});
    ~ScratchDatabase();  // drops it, closing whatever connections are left
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& name() const { return name_; }
    QString connectionString() const { return testClusterConnectionString(name_); }
    QString connectionString(const QString& user, const QString& password) const
    {
        return testClusterConnectionString(name_, user, password);
    }
    // The rows of a statement run as the cluster's superuser, a line per
    // row with its values as text joined by "|". Throws DbError.
    QStringList rows(const QString& sql) const;

private:
    QString name_;
};

}  // namespace zel::db::testing

#define ZEL_SKIP_WITHOUT_TEST_CLUSTER()                                                                    \
    do {                                                                                                   \
        if (!::zel::db::testing::testClusterAvailable())                                                   \
            GTEST_SKIP() << "No test database cluster: set ZEL_TEST_PGHOST and ZEL_TEST_PGPORT "           \
                            "(scripts/pg-cluster.sh start DIR; socket DIR/socket)";                        \
    } while (0)
