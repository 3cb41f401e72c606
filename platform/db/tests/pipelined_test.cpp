// Calls sent together: one round trip and one transaction for the batch,
// each answer taken by its component as if the call had been made alone; a
// failure or time-out kept to its own call, the calls behind it not run.
#include "server_fixture.h"

#include "platform/db/db_error.h"
#include "platform/db/stored_proc.h"

using namespace zel::db;
using zel::Variant;

namespace {

// Each test gets get_elem from createGetElem and two functions of its own; when the base SetUp
// skips the test, nothing is created.
class PipelinedTest : public zel::db::tests::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped())
            return;
        createGetElem();
        // now() gives the transaction's start time, so two calls reading the same value ran in one
        // transaction; the id is appended after a space.
        sql(R"(CREATE FUNCTION zel.started(id integer DEFAULT NULL)
               RETURNS TABLE("At" text) LANGUAGE sql AS $$ SELECT now()::text || ' ' || id $$)");
        // Returns kol + 1 and one name, but only when id > 0, so id 0 gives no row.
        sql(R"(CREATE FUNCTION zel.get_attr(id integer DEFAULT NULL, kol integer DEFAULT NULL)
               RETURNS TABLE("Kol" integer, "Naim" text) LANGUAGE sql AS $$ SELECT kol + 1, 'ул.' WHERE id > 0 $$)");
    }

    // The calls of getElem for the ids, in one batch.
    std::vector<CallOutcome> runElements(std::initializer_list<int> ids)
    {
        std::vector<PipelinedCall> calls;
        for (int id : ids) {
            // Each pendingCall keeps the values set before it, so @id can be changed for the next
            // call.
            getElem.setValue(u"@id"_qs, Variant(int32_t(id)));
            calls.push_back(getElem.pendingCall());
        }
        return connection.runPipelined(calls, 1);
    }

    // The answer taken by getElem: the name, or the state and message of the error.
    QString openElement(CallOutcome answer)
    {
        try {
            // openWith throws the DbError of a failed call; the text returned, such as "23503
            // Элемент -7 не найден", lets tests compare state and message in one string.
            getElem.openWith(std::move(answer));
        } catch (const DbError& e) {
            return e.sqlState() + u' ' + e.message();
        }
        return getElem.recordset()->value(u"Naim"_qs).toTextOr();
    }

    StoredProc getElem{connection, u"get_elem;1"_qs, {{u"@id"_qs, u"int"_qs}}};
    StoredProc getAttr{connection, u"get_attr;1"_qs, {{u"@id"_qs, u"int"_qs}, {u"@kol"_qs, u"int"_qs, ParamDirection::InputOutput}}};
};

}  // namespace

TEST_F(PipelinedTest, AnswersAreTakenAsTheCallsOwnInOneRoundTrip)
{
    // A first batch prepares get_elem, so the count below holds only the preparing of get_attr and
    // the batch itself.
    runElements({1});  // prepares the statement
    getAttr.setValue(u"@id"_qs, Variant(int32_t(0)));
    getAttr.setValue(u"@kol"_qs, Variant(int32_t(4)));
    // elem1 is taken with @id 1 before @id becomes 2 for the second call.
    getElem.setValue(u"@id"_qs, Variant(int32_t(1)));
    const PipelinedCall elem1 = getElem.pendingCall();
    getElem.setValue(u"@id"_qs, Variant(int32_t(2)));
    const int64_t before = Connection::roundTrips();
    std::vector<CallOutcome> answers =
        connection.runPipelined(std::vector<PipelinedCall>{elem1, getElem.pendingCall(), getAttr.pendingCall()}, 1);
    EXPECT_EQ(Connection::roundTrips() - before, 1 + 1) << "preparing get_attr, then the batch";
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(openElement(answers[0]), u"улица 1"_qs);
    EXPECT_EQ(getElem.returnValue(), Variant(int32_t(1)));
    EXPECT_EQ(openElement(answers[1]), u"улица 2"_qs);
    // id 0 fails "id > 0", so no row comes back.
    getAttr.openWith(answers[2]);  // no row: the in/out value reads back Null, the return value is the row count
    EXPECT_TRUE(getAttr.value(u"@kol"_qs).isNull());
    EXPECT_EQ(getAttr.returnValue(), Variant(int32_t(0)));
    // Taking the three answers adds no round trip to the two counted above.
    EXPECT_EQ(Connection::roundTrips() - before, 2) << "taking the answers makes no call";
}

TEST_F(PipelinedTest, ABatchReadsOneStateOfTheDatabase)
{
    StoredProc started{connection, u"started;1"_qs, {{u"@id"_qs, u"int"_qs}}};
    std::vector<PipelinedCall> calls;
    for (int id : {1, 2}) {
        started.setValue(u"@id"_qs, Variant(int32_t(id)));
        calls.push_back(started.pendingCall());
    }
    std::vector<CallOutcome> answers = connection.runPipelined(calls, 1);
    auto startOf = [&](CallOutcome answer) {
        started.openWith(std::move(answer));
        // Drops the last space-separated part, the id, leaving the time read by now().
        return started.recordset()->value(u"At"_qs).toTextOr().section(u' ', 0, -2);
    };
    const QString first = startOf(answers[0]);
    EXPECT_EQ(startOf(answers[1]), first) << "one transaction for the batch";
    started.setValue(u"@id"_qs, Variant(int32_t(3)));
    started.open();
    // A call opened alone runs in a later transaction, so its time differs from the batch's.
    EXPECT_NE(started.recordset()->value(u"At"_qs).toTextOr().section(u' ', 0, -2), first)
        << "a call of its own is a transaction of its own";
}

TEST_F(PipelinedTest, AFailingCallLeavesTheCallsBeforeItAndTheConnection)
{
    // -7 fails with 23503; 6, behind it, is never run.
    std::vector<CallOutcome> answers = runElements({5, -7, 6});
    EXPECT_EQ(openElement(answers[0]), u"улица 5"_qs);
    EXPECT_EQ(openElement(answers[1]), u"23503 Элемент -7 не найден"_qs);
    // After a failed answer getElem is not open.
    EXPECT_FALSE(getElem.isOpen());
    ASSERT_TRUE(std::holds_alternative<DbError>(answers[2]));
    EXPECT_EQ(std::get<DbError>(answers[2]).kind(), DbErrorKind::NotRun) << "not run in the failed batch";
    EXPECT_TRUE(connection.isOpen());
    // A new batch on the same connection works, so the failure left it usable.
    EXPECT_EQ(openElement(runElements({8})[0]), u"улица 8"_qs) << "the connection is back out of the pipeline";
}

TEST_F(PipelinedTest, ACallRunningIntoTheTimeOutIsCancelledAndTheConnectionStays)
{
    // The call for 1000 is cancelled with 57014, the one after it is not run, and the connection
    // stays open.
    std::vector<CallOutcome> answers = runElements({1, 1000, 3});
    EXPECT_EQ(openElement(answers[0]), u"улица 1"_qs);
    EXPECT_EQ(openElement(answers[1]), u"57014 Query timeout expired"_qs);
    ASSERT_TRUE(std::holds_alternative<DbError>(answers[2]));
    EXPECT_EQ(std::get<DbError>(answers[2]).kind(), DbErrorKind::NotRun);
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(openElement(runElements({3})[0]), u"улица 3"_qs);
}

TEST_F(PipelinedTest, ALostConnectionFailsTheRestOfTheBatch)
{
    // For 2000 the server ends the session: that call reports 57P01, the call after it 08006, and
    // the connection is closed.
    std::vector<CallOutcome> answers = runElements({1, 2000, 3});
    EXPECT_EQ(openElement(answers[0]), u"улица 1"_qs);
    EXPECT_TRUE(openElement(answers[1]).startsWith(u"57P01"_qs)) << "the server's own word on why it ended";
    EXPECT_TRUE(openElement(answers[2]).startsWith(u"08006"_qs));
    EXPECT_FALSE(connection.isOpen());
}
