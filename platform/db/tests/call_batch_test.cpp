// Component calls sent together in one round trip: each call's outcome as if
// it had been made alone, failures and time-outs kept to their own call.
#include "server_fixture.h"

#include "platform/db/call_batch.h"
#include "platform/db/db_error.h"
#include "platform/db/stored_proc.h"

using namespace zel::db;
using zel::Variant;

namespace {

class CallBatchTest : public zel::db::tests::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // ServerTest::SetUp may have marked the test skipped when no server is reachable, and
        // creating the functions then could not succeed, so SetUp stops here and the test body is
        // not run.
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
        // get_attr returns a row only for a positive id, with kol raised by one; the first test
        // passes id 0 so that the call yields no row at all.
        sql(R"(CREATE FUNCTION zel.get_attr(id integer DEFAULT NULL, kol integer DEFAULT NULL)
               RETURNS TABLE("Kol" integer, "Naim" text) LANGUAGE sql AS $$ SELECT kol + 1, 'ул.' WHERE id > 0 $$)");
    }

    // One component serves every call to get_elem in a test; before each add, only its @id value
    // is changed.
    StoredProc getElem{connection, u"get_elem;1"_qs, {{u"@id"_qs, u"int"_qs}}};
    // @kol is an in/out parameter, so after take its value is read back from the call's result
    // rather than kept as set.
    StoredProc getAttr{connection, u"get_attr;1"_qs, {{u"@id"_qs, u"int"_qs}, {u"@kol"_qs, u"int"_qs, ParamDirection::InputOutput}}};
};

// Turns the outcome of one call into "state message" so a test can compare it as a single string.
// When take does not throw, it returns "no failure", so a call that succeeded by mistake shows up
// as a mismatch, not as a pass.
QString failureOf(CallBatch& batch, size_t call)
{
    try {
        batch.take(call);
    } catch (const DbError& e) {
        return e.sqlState() + u' ' + e.message();
    }
    return QStringLiteral("no failure");
}

}  // namespace

TEST_F(CallBatchTest, EachCallGivesItsComponentWhatItsOwnOpenWould)
{
    CallBatch batch(connection);
    for (int id : {1, 2, 3}) {
        getElem.setValue(u"@id"_qs, Variant(int32_t(id)));
        // The same component is added three times, so add has to keep the @id current at that
        // moment: each later take yields the row for its own id, not for the last one set.
        batch.add(getElem);
    }
    getAttr.setValue(u"@id"_qs, Variant(int32_t(0)));
    getAttr.setValue(u"@kol"_qs, Variant(int32_t(4)));
    batch.add(getAttr);
    // All four calls go out together here. Their outcomes stay in the batch until each is taken.
    batch.run();

    for (int i = 0; i < 3; ++i) {
        // take(i) loads the i-th outcome into the component it was added from. For i = 0 (id 1)
        // the row reads "улица 1".
        batch.take(size_t(i));
        ASSERT_TRUE(getElem.isOpen());
        EXPECT_EQ(getElem.returnValue(), Variant(int32_t(1)));
        // The function returns the column as "Naim", but it is looked up as "naim", so column
        // names here match regardless of case.
        EXPECT_EQ(getElem.recordset()->value(u"naim"_qs), Variant(QStringLiteral("улица %1").arg(i + 1)));
    }
    // Taking an outcome does not restore that call's parameter values. @id stays at 3, the value
    // set before the last add.
    EXPECT_EQ(getElem.value(u"@id"_qs), Variant(int32_t(3))) << "the component keeps the last call's values";

    batch.take(3);  // no row: the in/out value reads back Null, the return value the row count
    EXPECT_TRUE(getAttr.value(u"@kol"_qs).isNull());
    EXPECT_EQ(getAttr.returnValue(), Variant(int32_t(0)));
    EXPECT_EQ(getAttr.recordset()->recordCount(), 0);
}

TEST_F(CallBatchTest, AFailingCallLeavesTheOthersAndTheConnection)
{
    CallBatch batch(connection);
    // id -7 makes get_elem raise with state 23503. That failure must stay on call 1, while calls 0
    // and 2 return their rows.
    for (int id : {5, -7, 6}) {
        getElem.setValue(u"@id"_qs, Variant(int32_t(id)));
        batch.add(getElem);
    }
    batch.run();
    batch.take(0);
    EXPECT_EQ(getElem.recordset()->value(u"Naim"_qs), Variant(u"улица 5"));
    EXPECT_EQ(failureOf(batch, 1), u"23503 Элемент -7 не найден"_qs);
    // After a failed take, the component is left without an open result.
    EXPECT_FALSE(getElem.isOpen());
    batch.take(2);
    EXPECT_EQ(getElem.recordset()->value(u"Naim"_qs), Variant(u"улица 6"));
    EXPECT_TRUE(connection.isOpen());

    getElem.setValue(u"@id"_qs, Variant(int32_t(8)));
    getElem.open();  // the connection is back out of the batch's mode
    EXPECT_EQ(getElem.recordset()->value(u"Naim"_qs), Variant(u"улица 8"));
}

TEST_F(CallBatchTest, ACallRunningIntoTheTimeOutIsCancelledAndTheRestStillRun)
{
    // The one-unit time-out applies to each call in the batch. Only id 1000 sleeps (30 in
    // pg_sleep), so only the middle call runs past it.
    getElem.setTimeout(1);
    CallBatch batch(connection);
    for (int id : {1, 1000, 3}) {
        getElem.setValue(u"@id"_qs, Variant(int32_t(id)));
        batch.add(getElem);
    }
    batch.run();
    batch.take(0);
    // A cancelled call reports the same state and fixed message as a command time-out on a plain
    // connection.
    EXPECT_EQ(failureOf(batch, 1), u"57014 Query timeout expired"_qs);
    batch.take(2);
    EXPECT_EQ(getElem.recordset()->value(u"Naim"_qs), Variant(u"улица 3"));
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(CallBatchTest, ALostConnectionFailsTheRestOfTheBatch)
{
    CallBatch batch(connection);
    // id 2000 makes the server end its own session. Call 2 then never runs, and it too fails with
    // 08006, and the connection is left closed.
    for (int id : {1, 2000, 3}) {
        getElem.setValue(u"@id"_qs, Variant(int32_t(id)));
        batch.add(getElem);
    }
    batch.run();
    batch.take(0);
    EXPECT_TRUE(failureOf(batch, 1).startsWith(u"08006"_qs)) << failureOf(batch, 1).toStdString();
    EXPECT_TRUE(failureOf(batch, 2).startsWith(u"08006"_qs));
    EXPECT_FALSE(connection.isOpen());
}
