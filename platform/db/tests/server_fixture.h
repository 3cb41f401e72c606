#pragma once
// Tests against the test cluster: a scratch database with the schema of the
// procedures, and one open connection to it. Skipped without a cluster.
#include "platform/db/connection.h"
#include "platform/db/testing/scratch_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace zel::db::tests {

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        database = std::make_unique<testing::ScratchDatabase>();
        connection.open(database->connectionString());
        connection.execute(QStringLiteral("CREATE SCHEMA zel"));
    }

    // Runs set-up statements written by the test.
    void sql(const char* text) { connection.execute(QString::fromUtf8(text)); }

    std::unique_ptr<testing::ScratchDatabase> database;
    Connection connection;
};

}  // namespace zel::db::tests
