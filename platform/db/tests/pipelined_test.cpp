// Answers fetched ahead: calls sent together in one round trip and one
// transaction, each later call of a component with the same values served
// from its answer as if it had been made alone; a call whose answer is already
// waiting not sent again; a failure or time-out kept to its own call, the
// calls behind it made by the reader itself.
#include "server_fixture.h"

#include "platform/db/db_error.h"
#include "platform/db/stored_proc.h"

using namespace zel::db;
using zel::Variant;

namespace {

class PrefetchTest : public zel::db::tests::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped())
            return;
        // Fails for a negative id, sleeps for id 1000, ends the session for id 2000.
        sql(R"(CREATE FUNCTION zel.get_elem(id integer DEFAULT NULL)
               RETURNS TABLE("RETURN_VALUE" integer, "Naim" text) LANGUAGE plpgsql AS $$
               BEGIN
                 IF id < 0 THEN RAISE EXCEPTION 'Элемент % не найден', id USING ERRCODE = '23503'; END IF;
                 IF id = 1000 THEN PERFORM pg_sleep(30); END IF;
                 IF id = 2000 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF;
                 RETURN QUERY SELECT 1, 'улица ' || id;
               END $$)");
        sql(R"(CREATE FUNCTION zel.started(id integer DEFAULT NULL)
               RETURNS TABLE("At" text) LANGUAGE sql AS $$ SELECT now()::text || ' ' || id $$)");
        sql(R"(CREATE FUNCTION zel.get_attr(id integer DEFAULT NULL, kol integer DEFAULT NULL)
               RETURNS TABLE("Kol" integer, "Naim" text) LANGUAGE sql AS $$ SELECT kol + 1, 'ул.' WHERE id > 0 $$)");
    }

    // Fetches ahead the calls of getElem for the ids.
    void prefetchElements(std::initializer_list<int> ids)
    {
        std::vector<PipelinedCall> calls;
        for (int id : ids) {
            getElem.setValue(u"@id"_qs, Variant(int32_t(id)));
            calls.push_back(getElem.pendingCall());
        }
        connection.prefetch(calls, 1);
    }

    // The call of getElem for the id, as a reader makes it after fetching ahead.
    QString openElement(int id)
    {
        getElem.setValue(u"@id"_qs, Variant(int32_t(id)));
        try {
            getElem.open();
        } catch (const DbError& e) {
            return e.sqlState() + u' ' + e.message();
        }
        return getElem.recordset()->value(u"Naim"_qs).toTextOr();
    }

    StoredProc getElem{connection, u"get_elem;1"_qs, {{u"@id"_qs, u"int"_qs}}};
    StoredProc getAttr{connection, u"get_attr;1"_qs, {{u"@id"_qs, u"int"_qs}, {u"@kol"_qs, u"int"_qs, ParamDirection::InputOutput}}};
};

}  // namespace

TEST_F(PrefetchTest, CallsAreServedFromTheirAnswersWithoutRoundTrips)
{
    getAttr.setValue(u"@id"_qs, Variant(int32_t(0)));
    getAttr.setValue(u"@kol"_qs, Variant(int32_t(4)));
    const int64_t before = Connection::roundTrips();
    {
        PrefetchScope scope(connection);
        prefetchElements({1, 2, 3});
        connection.prefetch(std::vector<PipelinedCall>{getAttr.pendingCall()}, 1);
        EXPECT_EQ(Connection::roundTrips() - before, 2 + 2) << "two batches after preparing the two statements";

        for (int id : {1, 2, 3}) {
            EXPECT_EQ(openElement(id), QStringLiteral("улица %1").arg(id));
            EXPECT_EQ(getElem.returnValue(), Variant(int32_t(1)));
        }
        getAttr.open();  // no row: the in/out value reads back Null, the return value is the row count
        EXPECT_TRUE(getAttr.value(u"@kol"_qs).isNull());
        EXPECT_EQ(getAttr.returnValue(), Variant(int32_t(0)));
        EXPECT_EQ(Connection::roundTrips() - before, 4) << "every call was served from its answer";

        EXPECT_EQ(openElement(2), u"улица 2"_qs) << "an answer serves once; the repeated call goes to the server";
        EXPECT_EQ(Connection::roundTrips() - before, 5);
        prefetchElements({7});
    }
    EXPECT_EQ(openElement(7), u"улица 7"_qs);
    EXPECT_EQ(Connection::roundTrips() - before, 7) << "the scope dropped what was not taken";
}

TEST_F(PrefetchTest, OnlyCallsNotWaitingTravelAndAPeekLeavesTheAnswerWaiting)
{
    PrefetchScope scope(connection);
    prefetchElements({1, 2});
    const int64_t before = Connection::roundTrips();
    prefetchElements({2, 1});
    EXPECT_EQ(Connection::roundTrips() - before, 0) << "both answers were waiting";
    prefetchElements({1, 1, 3});
    EXPECT_EQ(Connection::roundTrips() - before, 1) << "the second 1 and the 3 travelled";

    getElem.setValue(u"@id"_qs, Variant(int32_t(3)));
    const CallOutcome* peeked = connection.peekPrefetched(getElem.pendingCall());
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(std::get<Recordset>(*peeked).value(u"Naim"_qs).toTextOr(), u"улица 3"_qs);
    getElem.setValue(u"@id"_qs, Variant(int32_t(4)));
    EXPECT_EQ(connection.peekPrefetched(getElem.pendingCall()), nullptr);
    for (int id : {3, 1, 1, 2})
        EXPECT_EQ(openElement(id), QStringLiteral("улица %1").arg(id));
    EXPECT_EQ(Connection::roundTrips() - before, 1) << "every call served from its answer, the peeked one too";
}

TEST_F(PrefetchTest, ABatchReadsOneStateOfTheDatabase)
{
    StoredProc started{connection, u"started;1"_qs, {{u"@id"_qs, u"int"_qs}}};
    auto startOf = [&](int id) {
        started.setValue(u"@id"_qs, Variant(int32_t(id)));
        started.open();
        return started.recordset()->value(u"At"_qs).toTextOr().section(u' ', 0, -2);
    };
    PrefetchScope scope(connection);
    std::vector<PipelinedCall> calls;
    for (int id : {1, 2}) {
        started.setValue(u"@id"_qs, Variant(int32_t(id)));
        calls.push_back(started.pendingCall());
    }
    connection.prefetch(calls, 1);
    const QString first = startOf(1);
    EXPECT_EQ(startOf(2), first) << "one transaction for the batch";
    EXPECT_NE(startOf(3), first) << "a call of its own is a transaction of its own";
}

TEST_F(PrefetchTest, AFailingCallLeavesTheOthersAndTheConnection)
{
    PrefetchScope scope(connection);
    prefetchElements({5, -7, 6});
    const int64_t before = Connection::roundTrips();
    EXPECT_EQ(openElement(5), u"улица 5"_qs);
    EXPECT_EQ(openElement(-7), u"23503 Элемент -7 не найден"_qs);
    EXPECT_FALSE(getElem.isOpen());
    EXPECT_EQ(Connection::roundTrips() - before, 0);
    EXPECT_EQ(openElement(6), u"улица 6"_qs) << "not run in the failed batch: made by the reader";
    EXPECT_EQ(Connection::roundTrips() - before, 1);
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(openElement(8), u"улица 8"_qs) << "the connection is back out of the pipeline";
}

TEST_F(PrefetchTest, ACallRunningIntoTheTimeOutIsCancelledAndTheRestStillRun)
{
    PrefetchScope scope(connection);
    prefetchElements({1, 1000, 3});
    EXPECT_EQ(openElement(1), u"улица 1"_qs);
    EXPECT_EQ(openElement(1000), u"57014 Query timeout expired"_qs);
    EXPECT_EQ(openElement(3), u"улица 3"_qs);
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(PrefetchTest, ALostConnectionFailsTheRestOfTheBatch)
{
    PrefetchScope scope(connection);
    prefetchElements({1, 2000, 3});
    EXPECT_EQ(openElement(1), u"улица 1"_qs);
    EXPECT_TRUE(openElement(2000).startsWith(u"57P01"_qs)) << "the server's own word on why it ended";
    EXPECT_TRUE(openElement(3).startsWith(u"08006"_qs));
    EXPECT_FALSE(connection.isOpen());
}
