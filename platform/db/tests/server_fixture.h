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

    // zel.get_elem(id): one row (1, 'улица ' || id); fails for a negative
    // id, waits 0.3 s for id 500 and 30 s for id 1000, ends the session for
    // id 2000.
    void createGetElem()
    {
        sql(R"(CREATE FUNCTION zel.get_elem(id integer DEFAULT NULL)
               RETURNS TABLE("RETURN_VALUE" integer, "Naim" text) LANGUAGE plpgsql AS $$
               BEGIN
                 IF id < 0 THEN RAISE EXCEPTION 'Элемент % не найден', id USING ERRCODE = '23503'; END IF;
                 IF id = 500 THEN PERFORM pg_sleep(0.3); END IF;
                 IF id = 1000 THEN PERFORM pg_sleep(30); END IF;
                 IF id = 2000 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF;
                 RETURN QUERY SELECT 1, 'улица ' || id;
               END $$)");
    }

    std::unique_ptr<testing::ScratchDatabase> database;
    Connection connection;
};

}  // namespace zel::db::tests
