#pragma once
// What the tests of regadmin share: the process's private settings folder
// and Qt application, superuser statements in the test cluster, and a
// fingerprint of a database's tables to tell whether two databases hold the same.
#include "platform/db/connection.h"
#include "platform/db/testing/scratch_database.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace regadmin::testing {

// Points the settings at a temporary folder of the process and makes sure a
// QApplication exists (offscreen).
void prepareProcess();

// The connection string of the test cluster's superuser to a database.
QString superuserConnectionString(const QString& database);

// Statements as the superuser in the test cluster's maintenance database.
class Cluster {
public:
    Cluster();
    zel::db::Connection& connection() { return connection_; }
    bool databaseExists(const QString& name);
    void dropDatabase(const QString& name);  // with whatever sessions it has
    void dropRole(const QString& name);
    QStringList databasesLike(const QString& prefix);

private:
    zel::db::Connection connection_;
};

// Table name and an ordered checksum of its rows, for every table of the
// database (system catalogues left out), as one text.
QString tableChecksums(const QString& database);

// A unique name for a database or role of one test.
QString uniqueName(const QString& stem);

}  // namespace regadmin::testing
