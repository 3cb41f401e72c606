// Connections against the test cluster: opening, logins, values bound to
// statements, column types, server errors, time-outs and lost connections.
#include "server_fixture.h"

#include "platform/db/db_error.h"

#include "platform/trace/trace.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace zel::db;
using zel::Variant;
using zel::VarType;

namespace {

using ConnectionTest = zel::db::tests::ServerTest;

// Runs f and returns the DbError it throws. When none is thrown, it records a failure and returns
// an empty-message DbError, so the caller's checks still run against a value.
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

TEST_F(ConnectionTest, ColumnsAreTypedByTheServersTypes)
{
    Recordset rs = connection.execute(QStringLiteral(
        "SELECT 1::int2 AS a2, 2::int4 AS a4, 3000000000::int8 AS a8, 1.25::numeric AS num, 0.5::float8 AS f8, "
        "true AS flag, DATE '2024-01-01' AS dt, TIMESTAMP '2024-01-01 18:00:00.250' AS ts, "
        "TIMESTAMPTZ '2024-01-01 18:00:00+03' AT TIME ZONE 'UTC' AS utc, "
        "'текст'::text AS t, 'abc'::varchar(20) AS vc, 'x'::char(3) AS ch, '\\x00ff'::bytea AS bin, "
        "NULL::integer AS nothing, '{1,2}'::int[] AS arr, 'NaN'::float8 AS nan"));
    ASSERT_EQ(rs.recordCount(), 1);
    // Expected mapping: int2/4/8 to I2/I4/I8, numeric and float8 both to R8, date and timestamps
    // to Date, text types to Text with the declared length as size (varchar(20) gives 20, char(3)
    // gives 3, padded to "x  "). A typed Null keeps its type, and an array arrives as its text.
    const struct {
        const char* name;
        VarType type;
        int32_t size;
        Variant value;
    } expected[] = {
        {"a2", VarType::I2, 0, Variant::fromI2(1)},
        {"a4", VarType::I4, 0, Variant(int32_t(2))},
        {"a8", VarType::I8, 0, Variant::fromI8(3000000000LL)},
        {"num", VarType::R8, 0, Variant(1.25)},
        {"f8", VarType::R8, 0, Variant(0.5)},
        {"flag", VarType::Bool, 0, Variant::fromBool(true)},
        {"dt", VarType::Date, 0, Variant::fromDate(45292)},
        {"ts", VarType::Date, 0, Variant::fromDate(45292 + 0.75 + 0.25 / 86400)},
        {"utc", VarType::Date, 0, Variant::fromDate(45292.625)},
        {"t", VarType::Text, 0, Variant(u"текст")},
        {"vc", VarType::Text, 20, Variant(u"abc")},
        {"ch", VarType::Text, 3, Variant(u"x  ")},
        {"bin", VarType::Bytes, 0, Variant::fromBytes(QByteArray("\0\xff", 2))},
        {"nothing", VarType::I4, 0, Variant::null()},
        {"arr", VarType::Text, 0, Variant(u"{1,2}")},
    };
    // The extra field is "nan", checked on its own below because NaN never compares equal.
    ASSERT_EQ(rs.fieldCount(), int(std::size(expected)) + 1);
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(rs.fields()[i], (Field{QString::fromLatin1(e.name), e.type, e.size}));
        // Dates are day counts with the time as a fraction. 18:00:00.250 adds 0.75 + 0.25/86400.
        // 18:00 at +03 becomes 15:00 UTC, which is 0.625. The tolerance allows for fractions that
        // are not exact in binary.
        if (e.type == VarType::Date)
            EXPECT_NEAR(rs.value(i).real(), e.value.real(), 1e-9);
        else
            EXPECT_EQ(rs.value(i), e.value);
    }
    EXPECT_TRUE(std::isnan(rs.value(u"nan"_qs).real()));
}

TEST_F(ConnectionTest, ManyRowsOfMixedColumnsReadBackCellByCell)
{
    // Every fifth row Null everywhere; texts of growing length in Cyrillic,
    // empty ones, and one long text in the middle.
    Recordset rs = connection.execute(QStringLiteral(
        "SELECT CASE WHEN i % 5 <> 0 THEN i END AS n, "
        "CASE WHEN i % 5 <> 0 THEN repeat('Ёж', i % 7) END AS t, "
        "CASE WHEN i % 5 <> 0 THEN i % 2 = 0 END AS flag, "
        "CASE WHEN i % 5 <> 0 THEN DATE '2024-01-01' + i END AS dt, "
        "CASE WHEN i = 1001 THEN repeat('щ', 1000000) WHEN i % 5 <> 0 THEN 'x' || i END AS tail "
        "FROM generate_series(1, 3000) AS i ORDER BY i"));
    ASSERT_EQ(rs.recordCount(), 3000);
    for (int r = 0; r < rs.recordCount(); ++r) {
        const int i = r + 1;
        SCOPED_TRACE(i);
        // Rows where i % 5 == 0 have every column Null.
        if (i % 5 == 0) {
            for (int f = 0; f < rs.fieldCount(); ++f)
                ASSERT_TRUE(rs.at(r, f).isNull()) << f;
            continue;
        }
        ASSERT_EQ(rs.at(r, 0), Variant(int32_t(i)));
        // For i % 7 == 0 (i = 7, 14, …) the text is empty, and the next line checks that it is not
        // Null.
        ASSERT_EQ(rs.textAt(r, 1), QStringLiteral("Ёж").repeated(i % 7));
        ASSERT_FALSE(rs.isNullAt(r, 1)) << "an empty text is not Null";
        ASSERT_EQ(rs.at(r, 2), Variant::fromBool(i % 2 == 0));
        // Day 45292 is the base date in the query, so row i holds 45292 + i.
        ASSERT_EQ(rs.at(r, 3), Variant::fromDate(45292 + i));
        // Row 1001 holds a million-character text. Matching every cell after it shows that a long
        // value in the middle shifts nothing.
        ASSERT_EQ(rs.at(r, 4), Variant(i == 1001 ? QString(1000000, u'щ') : u"x"_qs + QString::number(i)));
    }
    // A change after reading stays in its cell.
    rs.setAbsolutePosition(2);
    // Absolute position 2 is row index 1 (i = 2), so positions count from 1. Row index 2 (i = 3)
    // keeps "Ёж" repeated 3 % 7 = 3 times.
    rs.setValue(1, Variant(u"Другой, более длинный текст"));
    EXPECT_EQ(rs.at(1, 1), Variant(u"Другой, более длинный текст"));
    EXPECT_EQ(rs.at(2, 1), Variant(u"ЁжЁжЁж"));

    // A wide result: 400 columns.
    QStringList columns;
    // Columns c0 … c399 each hold "т" followed by their number.
    for (int c = 0; c < 400; ++c)
        columns.append(QStringLiteral("'т%1' AS c%1").arg(c));
    Recordset wide = connection.execute(u"SELECT "_qs + columns.join(u", ") + u" FROM generate_series(1, 50)"_qs);
    ASSERT_EQ(wide.fieldCount(), 400);
    ASSERT_EQ(wide.recordCount(), 50);
    EXPECT_EQ(wide.at(49, 399), Variant(u"т399"));
    // "C17" finds column c17 on the current, first row, so names match regardless of case.
    EXPECT_EQ(wide.value(u"C17"_qs), Variant(u"т17"));
}

TEST_F(ConnectionTest, BoundValuesArriveUnchanged)
{
    // The text holds a quote, a backslash, "%", "$1", a comment marker and double quotes.
    // Comparing as text, with Null read as "null", shows that each value is bound as a value and
    // none is spliced into the statement. 1 << 40 needs bigint.
    const Variant values[] = {Variant(int32_t(-7)), Variant::fromBool(true), Variant::fromDate(45292.5), Variant(0.1),
                              Variant(u"O'Brien \\ 100% $1 ;-- \"x\""), Variant::null(), Variant::fromI8(1LL << 40)};
    Recordset rs = connection.execute(
        QStringLiteral("SELECT $1::integer, $2::boolean, $3::timestamp, $4::float8, $5::text, $6::text, $7::bigint"), values);
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(rs.value(i).toTextOr(u"null"_qs), values[i].toTextOr(u"null"_qs)) << i;
}

TEST_F(ConnectionTest, ByteArraysAreBoundAsBinaryAndReadBackAsTheirBytes)
{
    // 256 bytes, one of each value, zero included.
    QByteArray bytes(256, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i);
    const Variant values[] = {Variant::fromBytes(bytes), Variant::fromBytes({})};
    Recordset rs = connection.execute(
        u"SELECT $1::bytea AS b, octet_length($1::bytea) AS n, $2::bytea AS e, octet_length($2::bytea) AS en"_qs, values);
    // octet_length is computed on the server, so 256 shows that every byte arrived as itself.
    EXPECT_EQ(rs.value(u"n"_qs), Variant(int32_t(256))) << "each byte arrives as itself, not as text";
    EXPECT_EQ(rs.value(u"b"_qs), Variant::fromBytes(bytes));
    EXPECT_EQ(rs.value(u"en"_qs), Variant(int32_t(0)));
    EXPECT_EQ(rs.value(u"e"_qs), Variant::fromBytes({})) << "no bytes are not Null";
    // The older escaped text form of bytea reads the same.
    connection.execute(u"SET bytea_output = escape"_qs);
    EXPECT_EQ(connection.execute(u"SELECT $1::bytea AS b"_qs, values).value(u"b"_qs), Variant::fromBytes(bytes));
}

TEST_F(ConnectionTest, ServerErrorsKeepTheirMessageAndState)
{
    sql(R"(CREATE FUNCTION zel.refuse(msg text, code text, detail text DEFAULT NULL) RETURNS void LANGUAGE plpgsql AS $$
           BEGIN
             IF detail IS NULL THEN RAISE EXCEPTION USING MESSAGE = msg, ERRCODE = code;
             ELSE RAISE EXCEPTION USING MESSAGE = msg, ERRCODE = code, DETAIL = detail; END IF;
           END $$)");
    const struct {
        const char* message;
        const char* code;
        const char* detail;
        const char* expected;
    } cases[] = {
        {"Удаление запрещено: есть подчинённые элементы", "P0001", nullptr, "Удаление запрещено: есть подчинённые элементы"},
        {"Код уже занят", "23505", "Код s0042 под t001", "Код уже занят\nКод s0042 под t001"},
    };
    for (const auto& c : cases) {
        const Variant args[] = {Variant(QString::fromUtf8(c.message)), Variant(QString::fromLatin1(c.code)),
                                c.detail ? Variant(QString::fromUtf8(c.detail)) : Variant::null()};
        // args is passed as the parameter list, so the third value may be Null when a case has no
        // detail.
        const DbError e = errorOf([&] { connection.execute(QStringLiteral("SELECT zel.refuse($1, $2, $3)"), args); });
        // The server's detail, when there is one, follows the message after a newline.
        EXPECT_EQ(e.message().toStdString(), c.expected);
        EXPECT_EQ(e.sqlState().toStdString(), c.code);
        EXPECT_EQ(e.status().code(), zel::hr::Fail);
    }
    // A syntax error must not close the connection, as the next statement shows.
    EXPECT_EQ(errorOf([&] { connection.execute(QStringLiteral("SELEC 1")); }).sqlState(), u"42601"_qs);
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.execute(QStringLiteral("SELECT 1")).value(0), Variant(int32_t(1)));
}

TEST_F(ConnectionTest, ServerErrorsAreTypedByTheirState)
{
    // Street 1 with code "s0001" exists, so each insert below breaks exactly one rule: a duplicate
    // code, a missing street, or kind 0.
    sql(R"(CREATE TABLE zel.street (id integer PRIMARY KEY, code text UNIQUE, kind integer CHECK (kind > 0));
           CREATE TABLE zel.house (id integer PRIMARY KEY, street integer REFERENCES zel.street);
           INSERT INTO zel.street VALUES (1, 's0001', 1);
           CREATE FUNCTION zel.refuse(code text) RETURNS void LANGUAGE plpgsql AS $$
           BEGIN RAISE EXCEPTION 'refused' USING ERRCODE = code; END $$)");
    const struct {
        const char* statement;
        DbErrorKind kind;
    } cases[] = {
        {"INSERT INTO zel.street VALUES (2, 's0001', 1)", DbErrorKind::Unique},
        {"INSERT INTO zel.house VALUES (1, 42)", DbErrorKind::ForeignKey},
        {"INSERT INTO zel.street VALUES (3, 's0003', 0)", DbErrorKind::Check},
        {"SELECT 1 / 0", DbErrorKind::BadParameter},
        {"SELECT 'дом'::integer", DbErrorKind::BadParameter},
        {"SELECT zel.refuse('42501')", DbErrorKind::Privilege},
        {"SELECT zel.refuse('28000')", DbErrorKind::Authentication},
        {"SELECT zel.refuse('40001')", DbErrorKind::Serialisation},
        {"SELECT zel.refuse('40P01')", DbErrorKind::Serialisation},
        {"SELECT zel.refuse('P0001')", DbErrorKind::Other},
        {"SELEC 1", DbErrorKind::Other},
    };
    // Division by zero and a bad cast both count as BadParameter. 40001 and 40P01 both count as
    // Serialisation. A raised P0001 and a syntax error fall to Other.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(errorOf([&] { connection.execute(QString::fromUtf8(c.statement)); }).kind(), c.kind);
    }
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(ConnectionTest, ServerNoticesGoToTheTraceChannel)
{
    std::vector<QString> traced;
    // The lambda holds traced by reference, so the previous sink is put back before traced goes
    // out of scope.
    zel::TraceSink previous = zel::setTraceSink([&](const QString& m) { traced.push_back(m); });
    connection.execute(QStringLiteral("DO $$ BEGIN RAISE NOTICE 'Пересчёт адресов: %', 3; END $$"));
    zel::setTraceSink(previous);
    ASSERT_EQ(traced.size(), 1u);
    // Exactly one entry is expected. It may carry a prefix but must end with the formatted notice
    // text.
    EXPECT_TRUE(traced[0].endsWith(u"Пересчёт адресов: 3")) << traced[0].toStdString();
}

TEST_F(ConnectionTest, LongCommandIsCancelledAtItsTimeOutAndTheConnectionStaysUsable)
{
    connection.setCommandTimeout(1);
    QElapsedTimer timer;
    timer.start();
    // The statement sleeps 30; the command time-out is 1.
    const DbError e = errorOf([&] { connection.execute(QStringLiteral("SELECT pg_sleep(30)")); });
    EXPECT_EQ(e.message(), u"Query timeout expired"_qs);
    EXPECT_EQ(e.sqlState(), u"57014"_qs);
    // Well under the 30 of the sleep, so the call was cut short by the time-out.
    EXPECT_LT(timer.elapsed(), 8000);
    ASSERT_TRUE(connection.isOpen());
    // The server must show no pg_sleep still active, so the command was cancelled there and not
    // merely abandoned by the client. This query's own text starts with "SELECT count", so it does
    // not match itself.
    EXPECT_EQ(connection.execute(QStringLiteral("SELECT count(*)::int FROM pg_stat_activity WHERE datname = current_database() "
                                                "AND query LIKE 'SELECT pg_sleep%' AND state = 'active'"))
                  .value(0),
              Variant(int32_t(0)));
}

TEST_F(ConnectionTest, LostConnectionFailsTheCallAndIsLeftClosed)
{
    const struct {
        const char* how;
        bool fromOutside;
    } cases[] = {{"terminated while idle", true}, {"terminated during the call", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The first case leaves the connection closed, so the second reopens it.
        if (!connection.isOpen())
            connection.open(database->connectionString());
        const QString call = c.fromOutside ? QStringLiteral("SELECT 1")
                                           : QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())");
        if (c.fromOutside) {
            const Variant pid = connection.execute(QStringLiteral("SELECT pg_backend_pid()")).value(0);
            Connection other;
            other.open(database->connectionString());
            // The second argument makes the other session wait for the first one to end, so the
            // next call surely finds it gone.
            other.execute(QStringLiteral("SELECT pg_terminate_backend($1::integer, 5000)"), {&pid, 1});
        }
        // In the first case this call meets an already lost session. In the second, the call ends
        // its own session.
        const DbError e = errorOf([&] { connection.execute(call); });
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_EQ(e.sqlState(), u"08006"_qs);
        EXPECT_EQ(e.kind(), DbErrorKind::ConnectionLost);
        EXPECT_FALSE(connection.isOpen());
        // The later calls carry the reason, not only "the connection is closed" ...
        ASSERT_NE(connection.loss(), nullptr);
        const DbError later = errorOf([&] { connection.execute(QStringLiteral("SELECT 1")); });
        EXPECT_EQ(later.message(), e.message());
        EXPECT_TRUE(later.connectionGone());
        // ... until the connection is closed on purpose.
        connection.close();
        // Closing on purpose forgets the loss. Later calls then fail as NotConnected instead of
        // repeating the old message.
        EXPECT_EQ(connection.loss(), nullptr);
        EXPECT_EQ(errorOf([&] { connection.execute(QStringLiteral("SELECT 1")); }).kind(), DbErrorKind::NotConnected);
    }
}

TEST_F(ConnectionTest, LoginWithPasswordAndAWrongPasswordThatIsNotRepeated)
{
    // A random suffix keeps role names from colliding between runs.
    const QString role = QStringLiteral("zel_test_login_%1").arg(QRandomGenerator::global()->generate());
    const QString password = QStringLiteral("Wq4t'No8Ld;\"");
    const Variant pw(password);
    // The password holds a quote, ";" and a double quote. It reaches CREATE ROLE only as a bound
    // setting quoted by format %L, never as SQL text from the test.
    connection.execute(QStringLiteral("SELECT set_config('zel.pw', $1, false)"), {&pw, 1});
    connection.execute(QStringLiteral("DO $$ BEGIN EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', '%1', "
                                      "current_setting('zel.pw')); END $$")
                           .arg(role));
    {
        Connection login;
        // connectionString must quote the password so that its ";" and quotes survive to the
        // server.
        login.open(database->connectionString(role, password));
        EXPECT_EQ(login.execute(QStringLiteral("SELECT current_user::text")).value(0), Variant(role));

        // Reopening an open connection with a wrong password fails with 08001 and leaves login
        // closed, so a failed open does not keep the earlier session.
        const DbError e = errorOf([&] { login.open(database->connectionString(role, QStringLiteral("Wq4tNo8Ld-wrong"))); });
        EXPECT_EQ(e.sqlState(), u"08001"_qs);
        EXPECT_TRUE(e.message().contains(u"password authentication failed")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"Wq4tNo8Ld")) << e.message().toStdString();
        EXPECT_FALSE(login.isOpen());
    }
    // Runs after the block, once login has been destroyed.
    connection.execute(QStringLiteral("DROP ROLE \"%1\"").arg(role));
}

TEST_F(ConnectionTest, TheOperatingSystemIdentityServesOnlyIntegratedSecurity)
{
    // The test process's own user gets in by peer authentication; given as a
    // login with any password, it is refused all the same.
    const QString me = connection.execute(QStringLiteral("SELECT current_user::text")).value(0).toTextOr();
    Connection c;
    const DbError e = errorOf([&] { c.open(database->connectionString(me, QStringLiteral("anything"))); });
    EXPECT_EQ(e.kind(), DbErrorKind::Authentication);
    EXPECT_FALSE(c.isOpen());

    // Nor does the client library's environment make up a missing login.
    qputenv("PGHOST", qgetenv("ZEL_TEST_PGHOST"));
    qputenv("PGPORT", qgetenv("ZEL_TEST_PGPORT"));
    qputenv("PGUSER", me.toLocal8Bit());
    EXPECT_EQ(errorOf([&] { c.open(QString()); }).kind(), DbErrorKind::Authentication);
    EXPECT_EQ(errorOf([&] { c.open(QStringLiteral("Initial Catalog=%1").arg(database->name())); }).kind(),
              DbErrorKind::Authentication);
    // The variables are removed afterwards, not restored to any earlier value.
    qunsetenv("PGHOST");
    qunsetenv("PGPORT");
    qunsetenv("PGUSER");
    EXPECT_FALSE(c.isOpen());
}

TEST_F(ConnectionTest, DatabaseNameIsNeverReadAsSettings)
{
    Connection c;
    // The name holds " host=/nonexistent". The server must report the whole text as a missing
    // database, so it was sent as one value and not read as settings.
    const QString cs = zel::db::testing::testClusterConnectionString(QStringLiteral("postgres host=/nonexistent"));
    const DbError e = errorOf([&] { c.open(cs); });
    EXPECT_TRUE(e.message().contains(u"database \"postgres host=/nonexistent\" does not exist")) << e.message().toStdString();
}

TEST(ScratchDatabase, CopiesATemplateAndIsDroppedAfterwards)
{
    ZEL_SKIP_WITHOUT_TEST_CLUSTER();
    zel::db::testing::ScratchDatabase base;
    {
        Connection c;
        c.open(base.connectionString());
        c.execute(QStringLiteral("CREATE TABLE street(naim text); INSERT INTO street VALUES ('Ленина')"));
    }
    QString copyName;
    {
        // Built from base's name, the copy gets a new name of its own and is dropped when it
        // leaves this block.
        zel::db::testing::ScratchDatabase copy(base.name());
        copyName = copy.name();
        EXPECT_NE(copyName, base.name());
        Connection c;
        c.open(copy.connectionString());
        EXPECT_EQ(c.execute(QStringLiteral("SELECT naim FROM street")).value(0), Variant(u"Ленина"));
    }
    Connection admin;
    admin.open(zel::db::testing::testClusterConnectionString(QStringLiteral("postgres")));
    const Variant name(copyName);
    // Counted from the postgres database: the copy's name must no longer exist.
    EXPECT_EQ(admin.execute(QStringLiteral("SELECT count(*)::int FROM pg_database WHERE datname = $1"), {&name, 1}).value(0),
              Variant(int32_t(0)));
    // A name carrying a quote and further SQL must be refused with a DbError.
    EXPECT_THROW(zel::db::testing::ScratchDatabase("x\"; DROP DATABASE postgres; --"), DbError);
}
