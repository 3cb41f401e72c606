// Stored-procedure components against functions of the calling convention:
// kept values, reset, in/out parameters, return values, result sets, what
// values arrive on the server, errors and time-outs.
#include "server_fixture.h"

#include "platform/db/db_error.h"
#include "platform/db/recordset_object.h"
#include "platform/db/stored_proc.h"

#include <QElapsedTimer>

using namespace zel::db;
using zel::Variant;
using zel::VarType;

namespace {

// Every test gets its own scratch database with zel.echo in it, so the functions a test creates
// never clash with another test's.
class StoredProcTest : public zel::db::tests::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The base SetUp may have marked the test skipped; then there is no database to create the
        // function in.
        if (IsSkipped())
            return;
        // Echoes what arrived, with the length of the text in characters.
        sql(R"(CREATE FUNCTION zel.echo(n integer DEFAULT NULL, t text DEFAULT NULL, d timestamp DEFAULT NULL,
                                        b boolean DEFAULT NULL, bin bytea DEFAULT NULL)
               RETURNS TABLE("RETURN_VALUE" integer, "N" integer, "T" text, "TLen" integer, "D" timestamp,
                             "B" boolean, "Bin" bytea)
               LANGUAGE sql AS $$ SELECT 7, n, t, char_length(t), d, b, bin $$)");
    }

    // The caller picks the type of @t so that cutting can be tested per type; @bin is declared
    // with room for 4 bytes, which the binary-size test relies on.
    StoredProc echo(const char* textType = "varchar(200)")
    {
        return {connection, u"echo;1"_qs,
                {{u"@n"_qs, u"int"_qs}, {u"@t"_qs, QString::fromLatin1(textType)}, {u"@d"_qs, u"datetime"_qs},
                 {u"@b"_qs, u"bit"_qs}, {u"@bin"_qs, u"varbinary(4)"_qs}}};
    }

    // Calls echo with one parameter set and gives back the first row.
    Variant echoed(StoredProc& proc, const char* param, const Variant& value, const char* column)
    {
        // Resetting first keeps values from an earlier call from riding along, so only the one
        // parameter under test is sent.
        proc.resetParameters();
        proc.setValue(QString::fromLatin1(param), value);
        proc.open();
        // Reads the named column of the current, first row of the result just opened.
        return proc.recordset()->value(QString::fromLatin1(column));
    }
};

// Hands back the DbError that f throws. When nothing is thrown, the test is marked failed and an
// error with an empty message comes back, so the caller's message and state checks fail too
// instead of the test stopping. Exceptions of other types pass through.
DbError errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    ADD_FAILURE() << "no DbError";
    return DbError(QString());
}

}  // namespace

// Parameter values are kept between calls: the second open still sends the @t set before the first
// one. Names match without regard to case, so @N and @n are the same parameter.
TEST_F(StoredProcTest, UnassignedParametersSendThePreviousValueUntilReset)
{
    StoredProc proc = echo();
    EXPECT_TRUE(proc.value(u"@n"_qs).isNull());
    proc.setValue(u"@N"_qs, Variant(int32_t(1)));
    proc.setValue(u"@T"_qs, Variant(u"Центральный"));
    proc.open();
    proc.setValue(u"@n"_qs, Variant(int32_t(2)));
    proc.open();
    EXPECT_EQ(proc.recordset()->value(u"N"_qs), Variant(int32_t(2)));
    EXPECT_EQ(proc.recordset()->value(u"T"_qs), Variant(u"Центральный"));

    proc.resetParameters();
    // resetParameters clears the kept values, but the return value of the last call, echo's 7,
    // stays readable.
    EXPECT_EQ(proc.returnValue(), Variant(int32_t(7)));
    EXPECT_TRUE(proc.value(u"@t"_qs).isNull());
    proc.setValue(u"@n"_qs, Variant(int32_t(3)));
    // execute runs the call without leaving a result set open; reading rows needs open.
    proc.execute();
    EXPECT_FALSE(proc.isOpen());
    proc.open();
    // With @t reset, null is sent for it, while N holds the 3 set after the reset.
    EXPECT_TRUE(proc.recordset()->value(u"T"_qs).isNull());
    EXPECT_EQ(proc.recordset()->value(u"N"_qs), Variant(int32_t(3)));
}

TEST_F(StoredProcTest, AComponentIsPreparedOnceAndReconnectingPreparesAgain)
{
    // The number of statements prepared on the session shows how often each component was
    // prepared.
    auto preparedCount = [&] {
        return connection.execute(u"SELECT count(*)::integer FROM pg_prepared_statements"_qs).value(0).toInt32Or(-1);
    };
    StoredProc first = echo();
    StoredProc second(connection, u"echo;1"_qs, {{u"@n"_qs, u"int"_qs}});
    // first changes @n on every round yet must reuse its one statement; second, with a different
    // parameter list, gets a statement of its own.
    for (int i = 0; i < 3; ++i) {
        first.setValue(u"@n"_qs, Variant(int32_t(i)));
        first.open();
        EXPECT_EQ(first.recordset()->value(u"N"_qs), Variant(int32_t(i)));
        second.execute();
    }
    EXPECT_EQ(preparedCount(), 2) << "one prepared statement per distinct component statement";

    // A new session knows nothing of the old one's statements.
    connection.open(database->connectionString());
    // After the reconnect, first must prepare again on the new session. It still sends the @n kept
    // from the last round, 2, and only one statement exists there.
    first.open();
    EXPECT_EQ(first.recordset()->value(u"N"_qs), Variant(int32_t(2)));
    EXPECT_EQ(preparedCount(), 1);
}

// Worked numbers: 'c643' has 4 characters and @Kol is 10, so the row holds 14, and the single row
// makes the return value 1.
TEST_F(StoredProcTest, InOutParametersAndTheReturnValueComeBackFromTheFirstRow)
{
    // No "RETURN_VALUE" column: the return value is the number of rows.
    sql(R"(CREATE FUNCTION zel.check_children(codeup text DEFAULT NULL, kol integer DEFAULT NULL)
           RETURNS TABLE("Kol" integer) LANGUAGE sql AS
           $$ SELECT coalesce(kol, 0) + char_length(codeup) WHERE codeup IS NOT NULL $$)");
    // Only constructed, never called, to show that a component may have no parameter list.
    StoredProc proc(connection, u"adr_unused;1"_qs);  // a component without parameters is fine too
    // @Kol is InputOutput: its value goes to the server and the first row's "Kol" is written back
    // into it. The names are declared in mixed case but set in lower case below.
    StoredProc check(connection, u"check_children;1"_qs, {{u"@CodeUp"_qs, u"varchar(50)"_qs}, {u"@Kol"_qs, u"int"_qs, ParamDirection::InputOutput}});
    check.setValue(u"@codeup"_qs, Variant(u"c643"));
    check.setValue(u"@kol"_qs, Variant(int32_t(10)));
    check.execute();
    EXPECT_EQ(check.value(u"@KOL"_qs), Variant(int32_t(14)));
    EXPECT_EQ(check.returnValue(), Variant(int32_t(1)));
    // 14 was written back into @Kol, so this call sends 14 and gets 14 + 4 = 18.
    check.execute();  // the in/out value read back is sent again
    EXPECT_EQ(check.value(u"@Kol"_qs), Variant(int32_t(18)));

    // A null @CodeUp makes the WHERE drop the row, so @Kol reads back null and the return value,
    // the row count, is 0.
    check.setValue(u"@CodeUp"_qs, Variant::null());
    check.execute();
    EXPECT_TRUE(check.value(u"@Kol"_qs).isNull());
    EXPECT_EQ(check.returnValue(), Variant(int32_t(0)));

    StoredProc echoProc = echo();
    // Called with no values set, echo still gives the 7 of its RETURN_VALUE column.
    echoProc.execute();
    EXPECT_EQ(echoProc.returnValue(), Variant(int32_t(7)));
}

// With no RETURN_VALUE column, returnValue is the row count, 3. The shared_ptr taken here keeps
// the first result alive while the component opens a new one.
TEST_F(StoredProcTest, ResultSetIsKeptWithItsRowCountAndOutlivesTheComponentsNextCall)
{
    sql(R"(CREATE FUNCTION zel.view_street(k integer DEFAULT NULL)
           RETURNS TABLE("id_elemAdr" integer, "Naim" text) LANGUAGE sql AS
           $$ SELECT i, 'улица ' || i FROM generate_series(1, k) i $$)");
    StoredProc view(connection, u"view_street;1"_qs, {{u"@k"_qs, u"int"_qs}});
    view.setValue(u"@k"_qs, Variant(int32_t(3)));
    view.open();
    ASSERT_TRUE(view.isOpen());
    std::shared_ptr<Recordset> handedOut = view.recordset();
    EXPECT_EQ(handedOut->recordCount(), 3);
    EXPECT_EQ(view.returnValue(), Variant(int32_t(3)));
    EXPECT_EQ(handedOut->value(u"naim"_qs), Variant(u"улица 1"));

    // The object wraps the handed-out result and must still show its three rows after the
    // component reopens with @k 0 and then closes.
    ZelData::IRecordsetPtr object = recordsetObject(handedOut);
    view.setValue(u"@k"_qs, Variant(int32_t(0)));
    view.open();
    // @k 0 makes generate_series(1, 0) empty, so the result opens already at eof.
    EXPECT_EQ(view.recordset()->recordCount(), 0);
    EXPECT_TRUE(view.recordset()->eof());
    view.close();
    EXPECT_FALSE(view.isOpen());

    EXPECT_EQ(object.RecordCount(), 3);
    object.MoveLast();
    // Field lookup ignores case: "naim" and "NAIM" both find "Naim".
    EXPECT_EQ(object.Fields().Item(Variant(u"NAIM")).Value(), Variant(u"улица 3"));
}

TEST_F(StoredProcTest, ALongListThatFailsPartWayGivesTheFailureAndNoRows)
{
    // A failure after many rows must not leave a partial list, and the
    // connection serves the next call.
    sql(R"(CREATE FUNCTION zel.view_until(k integer DEFAULT NULL, bad text DEFAULT NULL)
           RETURNS TABLE("id" integer, "Naim" text, "Since" date) LANGUAGE sql AS
           $$ SELECT 100 / (k - i), 'дом ' || i, CASE WHEN i = 1500 AND bad = 'date' THEN 'infinity'::date
                                                   ELSE DATE '2024-01-01' + i END
              FROM generate_series(1, 3000) i $$)");
    StoredProc view(connection, u"view_until;1"_qs, {{u"@k"_qs, u"int"_qs}, {u"@bad"_qs, u"varchar(10)"_qs}});
    // k = 2000 makes 100 / (k - i) divide by zero at i = 2000, after 1999 good rows. k = 5000
    // never reaches zero within 1..3000, so the second case fails only on the infinity date at row
    // 1500, and the error names its column.
    const struct {
        int k;
        const char* bad;
        const char* says;  // in the message
    } cases[] = {
        {2000, "", "division by zero"},  // the server fails after 1999 rows
        {5000, "date", "Since"},         // row 1500 holds a date this side cannot hold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        view.setValue(u"@k"_qs, c.k);
        view.setValue(u"@bad"_qs, Variant(QString::fromLatin1(c.bad)));
        const DbError e = errorOf([&] { view.open(); });
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.says))) << e.message().toStdString();
        // A failed open leaves the component closed rather than holding the rows read before the
        // failure.
        EXPECT_FALSE(view.isOpen());
        // The same component on the same connection must then give all 3000 rows, the last being
        // 'дом 3000'.
        view.setValue(u"@k"_qs, 5000);
        view.setValue(u"@bad"_qs, Variant(u""));
        view.open();
        EXPECT_EQ(view.recordset()->recordCount(), 3000);
        view.recordset()->moveLast();
        EXPECT_EQ(view.recordset()->value(u"naim"_qs), Variant(u"дом 3000"));
    }
}

// Cutting counts characters, not bytes: "Привет мир" in varchar(5) keeps five letters, and char(9)
// keeps exactly nine of "WorkGroupExtra".
TEST_F(StoredProcTest, TextsAreCutToTheirDeclaredNumberOfCharacters)
{
    const struct {
        const char* type;
        const char* sent;
        const char* arrived;
    } cases[] = {
        {"varchar(5)", "Привет мир", "Приве"},
        {"varchar(5)", "Ёж", "Ёж"},
        {"char(9)", "WorkGroupExtra", "WorkGroup"},
        {"varchar(2)", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"varchar(3)", "ab\xF0\x9F\x98\x80z", "ab\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // A new component for each case, since the type of @t changes.
        StoredProc proc = echo(c.type);
        const QString arrived = QString::fromUtf8(c.arrived);
        EXPECT_EQ(echoed(proc, "@t", Variant(QString::fromUtf8(c.sent)), "T"), Variant(arrived));
        // TLen is char_length on the server; toUcs4().size() counts the same code points, so a
        // character made of two UTF-16 units counts once.
        EXPECT_EQ(proc.recordset()->value(u"TLen"_qs), Variant(int32_t(arrived.toUcs4().size())));
    }
}

// Each text travels as a value and must come back unchanged: quotes, backslashes, percent signs
// and dollar quoting are never read as SQL.
TEST_F(StoredProcTest, HostileTextsArriveUnchanged)
{
    StoredProc proc = echo();
    const char* cases[] = {
        "O'Brien", "''", "\\", "a\\nb", "100%", "_%", "$1", "'); DROP SCHEMA zel CASCADE; --", "\"zel\".\"echo\"",
        "\t\r\n\x01\x1f\x7f", "  leading and trailing  ", "ул. Ленина, д. 1/2", "E'\\x41'", "$$ $q$",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(echoed(proc, "@t", Variant(QString::fromUtf8(text)), "T"), Variant(QString::fromUtf8(text)));
    }
    // A text holding a NUL character is refused with a message naming NUL, and the next call on
    // the same component still goes through.
    const DbError e = errorOf([&] { echoed(proc, "@t", Variant(QStringLiteral("before") + QChar(0) + QStringLiteral("after")), "T"); });
    EXPECT_TRUE(e.message().contains(u"NUL"));
    EXPECT_EQ(echoed(proc, "@t", Variant(u"still here"), "T"), Variant(u"still here"));
}

TEST_F(StoredProcTest, ValuesOfEachTypeArriveAsSent)
{
    StoredProc proc = echo();
    // Values are converted to the parameter's type before sending: "31.12.2024" arrives as day
    // 45657, " 42 " as 42 and int 0 as false. Both Variant() and null arrive as null, while empty
    // bytes stay empty bytes.
    const struct {
        const char* param;
        Variant sent;
        const char* column;
        Variant arrived;
    } cases[] = {
        {"@d", Variant::fromDate(45292.75), "D", Variant::fromDate(45292.75)},
        {"@d", Variant::fromDate(0), "D", Variant::fromDate(0)},
        {"@d", Variant::fromDate(-1.25), "D", Variant::fromDate(-1.25)},
        {"@d", Variant(u"31.12.2024"), "D", Variant::fromDate(45657)},
        {"@d", Variant::null(), "D", Variant::null()},
        {"@b", Variant::fromBool(true), "B", Variant::fromBool(true)},
        {"@b", Variant(int32_t(0)), "B", Variant::fromBool(false)},
        {"@n", Variant(u" 42 "), "N", Variant(int32_t(42))},
        {"@n", Variant(int32_t(-2147483647 - 1)), "N", Variant(int32_t(-2147483647 - 1))},
        {"@n", Variant(), "N", Variant::null()},
        {"@bin", Variant::fromBytes(QByteArray("\x01\0\xab\xff", 4)), "Bin", Variant::fromBytes(QByteArray("\x01\0\xab\xff", 4))},
        {"@bin", Variant::fromBytes("\\x41"), "Bin", Variant::fromBytes("\\x41")},
        {"@bin", Variant::fromBytes({}), "Bin", Variant::fromBytes({})},
        {"@bin", Variant::null(), "Bin", Variant::null()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.param) + " " + c.sent.toTextOr(u"null"_qs).toStdString());
        const Variant arrived = echoed(proc, c.param, c.sent, c.column);
        EXPECT_EQ(arrived.type(), c.arrived.type());
        // The type is compared first; dates are then compared as real numbers within 1e-9 rather
        // than for exact equality.
        if (c.arrived.type() == VarType::Date) {
            EXPECT_NEAR(arrived.real(), c.arrived.real(), 1e-9);
        } else {
            EXPECT_EQ(arrived, c.arrived);
        }
    }
}

// Each bad value must be refused on this side: the message names the parameter and sqlState is
// empty, since the server never answered. tinyint takes 0..255, so 256 and -1 fail, and 40000 is
// over smallint's 32767.
TEST_F(StoredProcTest, ValuesThatDoNotFitAreRefusedBeforeTheCall)
{
    sql(R"(CREATE FUNCTION zel.upd(opkod integer DEFAULT NULL, levels integer DEFAULT NULL)
           RETURNS TABLE("RETURN_VALUE" integer) LANGUAGE sql AS $$ SELECT opkod $$)");
    StoredProc upd(connection, u"upd;1"_qs, {{u"@opKod"_qs, u"tinyint"_qs}, {u"@Levels"_qs, u"smallint"_qs}});
    StoredProc proc = echo();
    const struct {
        StoredProc* proc;
        const char* param;
        Variant value;
    } cases[] = {
        {&upd, "@opKod", Variant(int32_t(256))},
        {&upd, "@opKod", Variant(int32_t(-1))},
        {&upd, "@Levels", Variant(int32_t(40000))},
        {&proc, "@n", Variant(u"сорок два")},
        {&proc, "@d", Variant(u"вчера")},
        {&proc, "@b", Variant(u"может быть")},
        {&proc, "@bin", Variant(u"0102")},
        {&proc, "@bin", Variant(u"\\x0102")},  // a text is no byte array, whatever it looks like
    };
    // Resetting keeps the previous case's bad value from being sent along with this one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        c.proc->resetParameters();
        c.proc->setValue(QString::fromLatin1(c.param), c.value);
        const DbError e = errorOf([&] { c.proc->execute(); });
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.param))) << e.message().toStdString();
        EXPECT_TRUE(e.sqlState().isEmpty());
    }
    // 255, the top of the tinyint range, goes through and comes back as the return value.
    upd.resetParameters();
    upd.setValue(u"@opkod"_qs, Variant(int32_t(255)));
    upd.execute();
    EXPECT_EQ(upd.returnValue(), Variant(int32_t(255)));
}

// Five bytes against varbinary(4) are refused as TooLarge before anything is sent, so the static
// statementsSent counter stays put; exactly four bytes fit.
TEST_F(StoredProcTest, BinaryValuesOverTheirParametersSizeAreRefusedNotCut)
{
    sql(R"(CREATE FUNCTION zel.keep(doc bytea DEFAULT NULL) RETURNS TABLE("RETURN_VALUE" integer)
           LANGUAGE sql AS $$ SELECT octet_length(doc) $$)");
    StoredProc proc = echo();  // @bin varbinary(4)
    proc.resetParameters();
    proc.setValue(u"@bin"_qs, Variant::fromBytes("12345"));
    const int64_t sentBefore = Connection::statementsSent();
    const DbError e = errorOf([&] { proc.execute(); });
    EXPECT_EQ(e.kind(), DbErrorKind::TooLarge);
    EXPECT_EQ(e.message(), u"Parameter @bin: a binary value of 5 bytes is over the 4 bytes the parameter may carry"_qs);
    EXPECT_EQ(Connection::statementsSent(), sentBefore) << "nothing travels";
    EXPECT_EQ(echoed(proc, "@bin", Variant::fromBytes("1234"), "Bin"), Variant::fromBytes("1234"));

    // Without a size, a parameter carries what the server holds in one value.
    StoredProc keep(connection, u"keep;1"_qs, {{u"@doc"_qs, u"varbinary"_qs}});
    // varbinary with no size reports size 0 and kLargestBinary as its limit; 3 << 20 is 3145728
    // bytes, which octet_length returns as the return value.
    EXPECT_EQ(keep.parameter(u"@doc"_qs).size(), 0);
    EXPECT_EQ(keep.parameter(u"@doc"_qs).largestBinary(), kLargestBinary);
    keep.setValue(u"@doc"_qs, Variant::fromBytes(QByteArray(3 << 20, '\xff')));
    keep.execute();
    EXPECT_EQ(keep.returnValue(), Variant(int32_t(3 << 20)));
}

// Every column of the binary-form result must match in type and value the same SELECT run through
// connection.execute, which arrives as text.
TEST_F(StoredProcTest, AResultWithBytesReadsEveryOtherColumnAsItsTextFormWould)
{
    // The call's result comes in binary form because of "Pic"; the same
    // row read by execute() comes as text.
    const char* row = R"(SELECT 1 AS "RETURN_VALUE", '\x00ff'::bytea AS "Pic", (-3)::int2 AS s, (-2147483647 - 1)::int4 AS i,
        3000000000::int8 AS l, true AS b, false AS nb, DATE '1899-12-29' AS d0, DATE '2024-02-29' AS d,
        TIMESTAMP '1899-12-30 06:00:00.0005' AS t0, TIMESTAMP '2024-03-05 18:07:09.999' AS t,
        TIMESTAMP '1601-01-01 00:00:01.123456' AS old, TIMESTAMPTZ '2024-07-01 23:30:00+05' AS tz,
        'Заречный, ул. Ленина'::text AS txt, 'ab'::char(4) AS ch, 'x'::varchar(9) AS vc, ''::text AS empty,
        NULL::date AS nothing)";
    // The row is pasted into the function body with arg, so both reads evaluate the same
    // expressions.
    connection.execute(QStringLiteral("CREATE FUNCTION zel.everything() RETURNS TABLE(\"RETURN_VALUE\" integer, \"Pic\" bytea, s int2, "
                       "i int4, l int8, b boolean, nb boolean, d0 date, d date, t0 timestamp, t timestamp, old timestamp, "
                       "tz timestamptz, txt text, ch char(4), vc varchar(9), empty text, nothing date) "
                       "LANGUAGE sql AS $$ %1 $$").arg(QString::fromUtf8(row)));
    StoredProc everything(connection, u"everything"_qs);
    everything.open();
    const Recordset asText = connection.execute(QString::fromUtf8(row));
    const Recordset& asBinary = *everything.recordset();
    ASSERT_EQ(asBinary.fieldCount(), asText.fieldCount());
    for (int c = 0; c < asText.fieldCount(); ++c) {
        SCOPED_TRACE(asText.fields()[c].name.toStdString());
        EXPECT_EQ(asBinary.fields()[c].type, asText.fields()[c].type);
        EXPECT_EQ(asBinary.value(c), asText.value(c));
    }
    EXPECT_EQ(asBinary.value(u"Pic"_qs), Variant::fromBytes(QByteArray("\0\xff", 2)));

    sql(R"(CREATE FUNCTION zel.endless() RETURNS TABLE("Pic" bytea, "Until" date)
           LANGUAGE sql AS $$ SELECT '\x01'::bytea, 'infinity'::date $$)");
    // An infinity date in a binary-form result is refused with a message naming the value and the
    // column.
    StoredProc endless(connection, u"endless"_qs);
    EXPECT_EQ(errorOf([&] { endless.open(); }).message(), u"The value infinity of column Until is not a date this program can hold"_qs);
}

// A server exception reaches the caller with its text and SQLSTATE, and zel::guarded gives the
// same message for the same failing call.
TEST_F(StoredProcTest, ServerRefusalsReachTheCallerWithMessageAndState)
{
    sql(R"(CREATE FUNCTION zel.adrDelElem(id integer DEFAULT NULL) RETURNS TABLE("RETURN_VALUE" integer)
           LANGUAGE plpgsql AS $$ BEGIN
             RAISE EXCEPTION 'Элемент % имеет подчинённые элементы', id USING ERRCODE = '23503';
           END $$)");
    StoredProc del(connection, u"adrDelElem;1"_qs, {{u"@id"_qs, u"int"_qs}});
    del.setValue(u"@id"_qs, Variant(int32_t(17)));
    DbError e = errorOf([&] { del.execute(); });
    EXPECT_EQ(e.message(), u"Элемент 17 имеет подчинённые элементы"_qs);
    EXPECT_EQ(e.sqlState(), u"23503"_qs);
    EXPECT_EQ(zel::guarded([&] { del.execute(); }).message(), e.message());

    // An unknown function and an unknown parameter name both give 42883, since no function matches
    // the call, and the component stays closed.
    StoredProc missing(connection, u"adrNoSuchProc;1"_qs, {{u"@id"_qs, u"int"_qs}});
    EXPECT_EQ(errorOf([&] { missing.open(); }).sqlState(), u"42883"_qs);
    StoredProc wrongParam(connection, u"echo;1"_qs, {{u"@nosuch"_qs, u"int"_qs}});
    EXPECT_EQ(errorOf([&] { wrongParam.open(); }).sqlState(), u"42883"_qs);
    EXPECT_FALSE(wrongParam.isOpen());

    // The connection still serves calls after the refusals.
    StoredProc proc = echo();
    EXPECT_EQ(echoed(proc, "@n", Variant(int32_t(5)), "N"), Variant(int32_t(5)));
}

// The default timeout is 30 seconds. With 1 second against a 30-second sleep, the call must end
// with "Query timeout expired" well under 8 s and leave the connection open.
TEST_F(StoredProcTest, CallLongerThanTheComponentsTimeOutIsCancelled)
{
    sql(R"(CREATE FUNCTION zel.find_by_string(secs float8 DEFAULT NULL) RETURNS TABLE("RETURN_VALUE" integer)
           LANGUAGE sql AS $$ SELECT 1 FROM pg_sleep(secs) $$)");
    StoredProc find(connection, u"find_by_string;1"_qs, {{u"@secs"_qs, u"int"_qs}});
    EXPECT_EQ(find.timeout(), 30);
    find.setTimeout(1);
    find.setValue(u"@secs"_qs, Variant(int32_t(30)));
    QElapsedTimer timer;
    timer.start();
    const DbError e = errorOf([&] { find.open(); });
    EXPECT_EQ(e.message(), u"Query timeout expired"_qs);
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_TRUE(connection.isOpen());

    // A 0-second sleep on the same component then succeeds.
    find.setValue(u"@secs"_qs, Variant(int32_t(0)));
    find.open();
    EXPECT_EQ(find.returnValue(), Variant(int32_t(1)));
}

// The function ends its own session: the first call reports 08006 and leaves the connection
// closed, and a later call fails as ConnectionLost with the same message.
TEST_F(StoredProcTest, LostConnectionFailsTheComponentsCall)
{
    sql(R"(CREATE FUNCTION zel.adrGetElemAdr(id_elemadr integer DEFAULT NULL) RETURNS TABLE("RETURN_VALUE" boolean)
           LANGUAGE sql AS $$ SELECT pg_terminate_backend(pg_backend_pid()) $$)");
    StoredProc get(connection, u"adrGetElemAdr;1"_qs, {{u"@id_elemAdr"_qs, u"int"_qs}});
    const DbError lost = errorOf([&] { get.open(); });
    EXPECT_EQ(lost.sqlState(), u"08006"_qs);
    EXPECT_FALSE(connection.isOpen());
    const DbError later = errorOf([&] { get.open(); });
    EXPECT_EQ(later.kind(), DbErrorKind::ConnectionLost);
    EXPECT_EQ(later.message(), lost.message());
}

// Runs without a server: each bad procedure name, parameter name or type throws DbError at
// construction. Some types need a size and others allow none, sizes of 0 or too large are refused,
// and so is @RETURN_VALUE.
TEST(StoredProcDeclaration, NamesAndTypesAreChecked)
{
    Connection unopened;
    const struct {
        const char* procedure;
        const char* param;
        const char* type;
    } bad[] = {
        {"adr\"; DROP", "@id", "int"},
        {"adrGet;x", "@id", "int"},
        {"", "@id", "int"},
        {"adrGet;1", "id", "int"},
        {"adrGet;1", "@id => 1, x", "int"},
        {"adrGet;1", "@1id", "int"},
        {"adrGet;1", "@id", "varchar"},
        {"adrGet;1", "@id", "int(4)"},
        {"adrGet;1", "@id", "varchar(0)"},
        {"adrGet;1", "@id", "varbinary(0)"},
        {"adrGet;1", "@id", "varbinary(99999999999)"},
        {"adrGet;1", "@id", "nvarchar(5)"},
        {"adrGet;1", "@RETURN_VALUE", "int"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(std::string(c.procedure) + " " + c.param + " " + c.type);
        EXPECT_THROW(StoredProc(unopened, QString::fromLatin1(c.procedure), {{QString::fromLatin1(c.param), QString::fromLatin1(c.type)}}),
                     DbError);
    }
    // Parameter names that differ only in case count as duplicates.
    EXPECT_THROW(StoredProc(unopened, u"adrGet;1"_qs, {{u"@id"_qs, u"int"_qs}, {u"@ID"_qs, u"int"_qs}}), DbError);

    // Type text ignores case and spaces, so VARBINARY ( 50 ) gives size 50 and a binary limit of
    // 50. Parameter lookup ignores case, and the list starts with the return value.
    StoredProc ok(unopened, u"sp_unsetapprole"_qs, {{u"@cookie"_qs, u"VARBINARY ( 50 )"_qs}});
    EXPECT_EQ(ok.parameter(u"@Cookie"_qs).size(), 50);
    EXPECT_EQ(ok.parameter(u"@Cookie"_qs).largestBinary(), 50);
    EXPECT_EQ(ok.parameters().front().direction(), ParamDirection::ReturnValue);
    // Setting an undeclared parameter throws.
    EXPECT_THROW(ok.setValue(u"@kol"_qs, Variant(int32_t(1))), DbError);
    // Executing on a connection that was never opened fails with 08003.
    EXPECT_EQ(errorOf([&] { ok.execute(); }).sqlState(), u"08003"_qs);
}
