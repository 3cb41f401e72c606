// The address-column filling against the test cluster: a copy of the fixture
// registry read as the client login, and a client table in a throw-away
// database.
#include "probe_test_support.h"

#include "libprobe/column_filler.h"

#include "platform/com/class_registry.h"

#include <QStringList>

#include <functional>

namespace libprobe::testing {
namespace {

using zel::db::testing::ScratchDatabase;
using Outcome = FillResult::Outcome;

// Every expected text in these tests is compared against what the registry returns for these four
// identifiers.
const QString kLenina1 = QStringLiteral("c643r34t001s0001h0000001i004");  // ул. Ленина, 1 (400001)
const QString kMira = QStringLiteral("c643r34t001s0004i004");             // пр-кт Мира
const QString kSvetly = QStringLiteral("c643r34t002i004");                // г. Светлый
const QString kZarechny = QStringLiteral("c643r34t001i004");              // г. Заречный

// A name as a delimited identifier, for the statements that set up a test.
QString ident(const QString& name)
{
    // Doubles each double quote and wraps the name in double quotes, e.g. a"b becomes "a""b"; used
    // only in this test's own setup and check statements.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString literal(const QString& text)
{
    // The same for a text literal: it's becomes 'it''s'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

class ColumnFilling : public ::testing::Test {
protected:
    // Each test gets a new registry connection and a scratch client database; Admin runs the setup
    // and check statements, and client_ is the connection the filler writes through.
    void SetUp() override
    {
        // Skips the test when no test cluster is at hand.
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        prepareProcess();
        registry_ = std::make_unique<Registry>();
        service_ = registry_->connectedService();
        clientDb_ = std::make_unique<ScratchDatabase>();
        admin_ = std::make_unique<Admin>(clientDb_->connectionString());
        client_.open(clientDb_->connectionString());
    }

    // A table "clients" (n, adr_id, adr_out, a, b, c) with one row per pair.
    void makeClients(const QList<std::pair<QString, QString>>& rows)
    {
        // The column other defaults to 'keep' and is never mapped, so each expected row ending in
        // "|keep" shows the filler changed nothing else; n keeps insertion order for clientRows.
        admin_->sql(QStringLiteral("CREATE TABLE clients (n serial PRIMARY KEY, adr_id varchar(40), adr_out text,"
                                   " a text, b varchar(200), c text, other text DEFAULT 'keep')"));
        // A null QString becomes SQL NULL, while an empty but non-null one would become ''; e.g.
        // {QString(), {}} inserts a row whose adr_id is Null.
        for (const auto& [id, out] : rows)
            admin_->sql(QStringLiteral("INSERT INTO clients (adr_id, adr_out) VALUES (%1, %2)")
                            .arg(id.isNull() ? QStringLiteral("NULL") : literal(id),
                                 out.isNull() ? QStringLiteral("NULL") : literal(out)));
    }

    FillJob clientsJob(const QString& outColumn = {}) const
    {
        FillJob job;
        job.table = {QStringLiteral("public"), QStringLiteral("clients")};
        job.idColumn = QStringLiteral("adr_id");
        // An empty outColumn, the default, means the job reads no external-string column.
        job.outColumn = outColumn;
        job.columns = {{QStringLiteral("a"), QStringLiteral("%st2%ho2")},
                       {QStringLiteral("b"), QStringLiteral("%zip%ci2")},
                       {QStringLiteral("c"), QStringLiteral("%st1")}};
        job.separator = QStringLiteral(", ");
        return job;
    }

    // The default progress always answers true, so the run goes to its end.
    FillResult fill(const FillJob& job, const AddressColumnFiller::Progress& progress = [](int, int) { return true; })
    {
        AddressColumnFiller filler(client_, service_);
        // A new Address for every run, so nothing is left from earlier loads; the test of a
        // left-over string passes its own.
        return filler.run(zel::create<ZelLib::Address>(), job, progress);
    }

    // "a|b|c|other" of every row of clients, by n.
    QStringList clientRows()
    {
        QStringList texts;
        // coalesce turns Null into "-", so a column never written shows "-" while one written
        // empty shows nothing, e.g. "|г. Заречный||keep" has a and c written empty.
        const zel::db::Recordset rows = admin_->rows(QStringLiteral(
            "SELECT concat_ws('|', coalesce(a, '-'), coalesce(b, '-'), coalesce(c, '-'), other) FROM clients ORDER BY n"));
        for (int row = 0; row < rows.recordCount(); ++row)
            texts << rows.at(row, 0).text();
        return texts;
    }

    std::unique_ptr<Registry> registry_;
    ZelLib::IAdrReestrPtr service_;
    std::unique_ptr<ScratchDatabase> clientDb_;
    std::unique_ptr<Admin> admin_;
    zel::db::Connection client_;
};

TEST_F(ColumnFilling, ThreeMappingRowsSetAllThreeColumnsOfEveryRowHoldingAValue)
{
    // Three rows share one identifier and one row has a Null; every row with a value is written,
    // and the Null row keeps "-".
    makeClients({{kLenina1, {}}, {kMira, {}}, {kLenina1, {}}, {QString(), {}}, {kLenina1, {}}});
    const FillResult result = fill(clientsJob());
    EXPECT_EQ(result.outcome, Outcome::Finished) << result.error.toStdString();
    EXPECT_EQ(result.total, 2);  // distinct identifiers; the Null one is not selected
    EXPECT_EQ(result.done, 2);
    EXPECT_EQ(result.skipped, 0);
    const QString lenina = QStringLiteral("ул. Ленина, д. 1|400001, г. Заречный|улица Ленина|keep");
    // The repeated identifier is read once but written into all three of its rows.
    EXPECT_EQ(clientRows(), QStringList({lenina, QStringLiteral("пр-кт Мира|г. Заречный|проспект Мира|keep"), lenina,
                                         QStringLiteral("-|-|-|keep"), lenina}));
}

TEST_F(ColumnFilling, TheAddressTextFormSettingsOfTheJobApply)
{
    makeClients({{kLenina1, {}}, {kSvetly, {}}});
    FillJob job = clientsJob();
    job.defaultAdr = kZarechny;  // the city's own levels are left out for its addresses
    job.columns = {{QStringLiteral("a"), QStringLiteral("%ci2%st2%ho2")}};
    job.separator = QStringLiteral(" / ");
    EXPECT_EQ(fill(job).outcome, Outcome::Finished);
    EXPECT_EQ(clientRows(), QStringList({QStringLiteral("ул. Ленина / д. 1|-|-|keep"), QStringLiteral("г. Светлый|-|-|keep")}));
}

TEST_F(ColumnFilling, WithAnExternalStringColumnEachPairIsReadAndUpdatedOnItsOwn)
{
    // The text holds a single quote, so reading the pair and writing its result must carry quotes
    // through.
    const QString typed = QStringLiteral("/s126|Д'Арк;/h26|7|0||0|;");
    makeClients({{kZarechny, typed}, {kZarechny, {}}, {kZarechny, typed}, {kZarechny, QStringLiteral("/s126|Новая;")}});
    FillJob job = clientsJob(QStringLiteral("adr_out"));
    job.columns = {{QStringLiteral("a"), QStringLiteral("%ci2%st2%ho2")}};
    const FillResult result = fill(job);
    EXPECT_EQ(result.outcome, Outcome::Finished) << result.error.toStdString();
    // All four rows share one identifier, so the 3 counts distinct pairs: with typed, with Null
    // and with "/s126|Новая;".
    EXPECT_EQ(result.total, 3);
    const QString withTyped = QStringLiteral("г. Заречный, ул. Д'Арк, д. 7|-|-|keep");
    EXPECT_EQ(clientRows(), QStringList({withTyped, QStringLiteral("г. Заречный|-|-|keep"), withTyped,
                                         QStringLiteral("г. Заречный, ул. Новая|-|-|keep")}));
}

TEST_F(ColumnFilling, WithoutAnExternalStringColumnAStringLeftInTheAddressIsNotUsed)
{
    makeClients({{kZarechny, {}}});
    const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrOut(QStringLiteral("/s126|Чужая;"));  // left from an earlier load; Clear keeps it
    FillJob job = clientsJob();
    job.columns = {{QStringLiteral("a"), QStringLiteral("%ci2%st2")}};
    AddressColumnFiller filler(client_, service_);
    // run is handed this address, not a new one, so the left-over string is in it.
    EXPECT_EQ(filler.run(address, job, [](int, int) { return true; }).outcome, Outcome::Finished);
    EXPECT_EQ(clientRows(), QStringList({QStringLiteral("г. Заречный|-|-|keep")}));
}

TEST_F(ColumnFilling, StoppingMidwayKeepsTheRowsAlreadyDone)
{
    makeClients({{kSvetly, {}}, {kLenina1, {}}, {kMira, {}}, {kZarechny, {}}, {kLenina1, {}}});
    int calls = 0;
    int lastDone = -1;
    // total stays 4, the distinct identifiers, and done never goes down between calls.
    const FillResult result = fill(clientsJob(), [&](int done, int total) {
        EXPECT_EQ(total, 4);
        EXPECT_GE(done, lastDone);
        lastDone = done;
        return ++calls <= 2;  // stop when the second value has been read
    });
    EXPECT_EQ(result.outcome, Outcome::Stopped);
    EXPECT_EQ(result.done, 2);
    EXPECT_EQ(result.total, 4);
    // The values in their order: c643r34t001i004, c643r34t001s0001h..., c643r34t001s0004..., c643r34t002...
    const QString lenina = QStringLiteral("ул. Ленина, д. 1|400001, г. Заречный|улица Ленина|keep");
    // Trace: calls 1 and 2 answer true and call 3 false, so 2 values are done: Заречный, first in
    // order, written with empty a and c, and Ленина 1 in both its rows; Светлый and Мира keep "-".
    EXPECT_EQ(clientRows(), QStringList({QStringLiteral("-|-|-|keep"), lenina, QStringLiteral("-|-|-|keep"),
                                         QStringLiteral("|г. Заречный||keep"), lenina}));
}

TEST_F(ColumnFilling, StoppingAfterTheLastValueCountsAsFinished)
{
    makeClients({{kLenina1, {}}});
    // Answers true for done 0 and false once the single value is done; with nothing left, the run
    // counts as Finished, not Stopped.
    EXPECT_EQ(fill(clientsJob(), [](int done, int) { return done == 0; }).outcome, Outcome::Finished);
}

// Table and column names that are hostile to a statement built from text.
struct HostileNames {
    // Shown by SCOPED_TRACE so a failure names its case; targets are the three mapped columns.
    const char* description;
    QString schema;
    QString table;
    QString id;
    QString targets[3];
};

TEST_F(ColumnFilling, TableAndColumnNamesAreQuotedWhateverTheyHold)
{
    const HostileNames cases[] = {
        {"Cyrillic with blanks", QStringLiteral("public"), QStringLiteral("Адреса клиентов"), QStringLiteral("Код адреса"),
         {QStringLiteral("Адрес"), QStringLiteral("Почтовый адрес"), QStringLiteral("Улица, дом")}},
        {"double quotes and statement text", QStringLiteral("public"), QStringLiteral("t\"; DROP TABLE victim; --"),
         QStringLiteral("id\" = id OR \"x"), {QStringLiteral("a\"b"), QStringLiteral("\"\""), QStringLiteral("c; --")}},
        {"single quotes and a schema of its own", QStringLiteral("сх\"ема 'x'"), QStringLiteral("it's"),
         QStringLiteral("O'Brien"), {QStringLiteral("'a'"), QStringLiteral("b' OR '1'='1"), QStringLiteral("$1")}},
    };
    // A table whose count is checked at the end: still 1 row means no name text ran as a
    // statement.
    admin_->sql(QStringLiteral("CREATE TABLE victim (x int); INSERT INTO victim VALUES (1)"));
    for (const HostileNames& names : cases) {
        SCOPED_TRACE(names.description);
        // The test quotes names itself for its own statements; the filler gets them raw through
        // FillJob.
        const QString table = ident(names.schema) + u'.' + ident(names.table);
        // Only a schema other than public is created, public being there already.
        if (names.schema != u"public")
            admin_->sql(QStringLiteral("CREATE SCHEMA %1").arg(ident(names.schema)));
        admin_->sql(QStringLiteral("CREATE TABLE %1 (%2 text, %3 text, %4 text, %5 text)")
                        .arg(table, ident(names.id), ident(names.targets[0]), ident(names.targets[1]), ident(names.targets[2])));
        admin_->sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3), (%4)").arg(table, ident(names.id), literal(kLenina1), literal(kMira)));

        FillJob job;
        job.table = {names.schema, names.table};
        job.idColumn = names.id;
        job.columns = {{names.targets[0], QStringLiteral("%st2%ho2")},
                       {names.targets[1], QStringLiteral("%zip%ci2")},
                       {names.targets[2], QStringLiteral("%st1")}};
        job.separator = QStringLiteral(", ");
        const FillResult result = fill(job);
        EXPECT_EQ(result.outcome, Outcome::Finished) << result.error.toStdString();

        // Ordered by the id column, so the two rows come back in a fixed order, Lenina's first.
        const zel::db::Recordset rows = admin_->rows(QStringLiteral("SELECT concat_ws('|', %2, %3, %4) FROM %1 ORDER BY %5")
                                                          .arg(table, ident(names.targets[0]), ident(names.targets[1]),
                                                               ident(names.targets[2]), ident(names.id)));
        ASSERT_EQ(rows.recordCount(), 2);
        EXPECT_EQ(rows.at(0, 0).text(), QStringLiteral("ул. Ленина, д. 1|400001, г. Заречный|улица Ленина"));
        EXPECT_EQ(rows.at(1, 0).text(), QStringLiteral("пр-кт Мира|г. Заречный|проспект Мира"));
    }
    EXPECT_EQ(admin_->value(QStringLiteral("SELECT count(*) FROM victim")).toInt32Or(-1), 1);
}

TEST_F(ColumnFilling, UnknownIdentifiersGetTheLibrarysOwnAnswerTextsThatAreNoIdentifierLeaveTheirRows)
{
    struct Case {
        QString id;
        // readable: the registry answers with its own texts for the parts it lacks; otherwise the
        // row is skipped and keeps its old a.
        bool readable;
    } cases[] = {
        {QStringLiteral("c643r34t999s0001h0000001i004"), true},  // the country and region are read
        {QStringLiteral("c643r34t001s9999i004"), true},
        {QStringLiteral("no identifier at all"), false},
        {QStringLiteral("'; DELETE FROM clients; --"), false},
        {QStringLiteral("i004"), false},
    };
    QList<std::pair<QString, QString>> rows;
    for (const Case& c : cases)
        rows.append({c.id, {}});
    makeClients(rows);
    // Every row starts with a set, so a skipped row is told apart from one written empty.
    admin_->sql(QStringLiteral("UPDATE clients SET a = 'as it was'"));
    FillJob job = clientsJob();
    job.columns = {{QStringLiteral("a"), QStringLiteral("%zip%co2%re2%ci2%st2%ho2")}};
    const FillResult result = fill(job);
    EXPECT_EQ(result.outcome, Outcome::Finished) << result.error.toStdString();
    // done counts all 5 values, the 3 skipped ones included.
    EXPECT_EQ(result.done, int(std::size(cases)));
    EXPECT_EQ(result.skipped, 3);
    const zel::db::Recordset texts = admin_->rows(QStringLiteral("SELECT adr_id, a FROM clients ORDER BY n"));
    ASSERT_EQ(texts.recordCount(), int(std::size(cases)));
    for (int row = 0; row < texts.recordCount(); ++row) {
        const Case& c = cases[row];
        // The readable rows are compared with what formatted gets from the registry for the same
        // template; a Null would show as "(Null)" and fail.
        EXPECT_EQ(texts.at(row, 1).toTextOr(QStringLiteral("(Null)")),
                  c.readable ? formatted(service_, c.id, QStringLiteral("%zip%co2%re2%ci2%st2%ho2")) : QStringLiteral("as it was"))
            << c.id.toStdString();
    }
}

TEST_F(ColumnFilling, AClientDatabaseThatGoesAwayStopsTheRunAndKeepsWhatWasWritten)
{
    makeClients({{kSvetly, {}}, {kLenina1, {}}, {kMira, {}}, {kZarechny, {}}});
    bool terminated = false;
    const FillResult result = fill(clientsJob(), [&](int done, int) {
        // Runs once, at the first report with 2 or more done, and ends every other session on the
        // scratch database, client_'s included.
        if (done >= 2 && !terminated) {
            terminated = true;
            admin_->sql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                       " WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        }
        return true;
    });
    ASSERT_TRUE(terminated);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    // The filler's connection is left closed after the failure.
    EXPECT_FALSE(client_.isOpen());
    // Written: exactly the values counted as done, in their order
    // (Заречный, Ленина 1, Мира); the statement in flight may have made it.
    ASSERT_GE(result.done, 2);
    ASSERT_LE(result.done, 3);
    const QString untouched = QStringLiteral("-|-|-|keep");
    // Rows by n: Светлый, last in value order, untouched; Ленина written; Мира written only when
    // done is 3; Заречный, first in order, written with empty a and c.
    EXPECT_EQ(clientRows(), QStringList({untouched, QStringLiteral("ул. Ленина, д. 1|400001, г. Заречный|улица Ленина|keep"),
                                         result.done == 3 ? QStringLiteral("пр-кт Мира|г. Заречный|проспект Мира|keep") : untouched,
                                         QStringLiteral("|г. Заречный||keep")}));
}

TEST_F(ColumnFilling, ARegistryThatGoesAwayStopsTheRunInsteadOfWritingEmptyTexts)
{
    makeClients({{kLenina1, {}}, {kMira, {}}});
    int calls = 0;
    const FillResult result = fill(clientsJob(), [&](int, int) {
        // The second call comes after the first value, Ленина 1, is read; closing the service
        // there makes reading Мира fail.
        if (++calls == 2)  // the first value has been read
            service_.Close();
        return true;
    });
    EXPECT_EQ(result.outcome, Outcome::Failed);
    // Only Ленина was written; Мира keeps "-" rather than empty texts.
    EXPECT_EQ(result.done, 1);
    EXPECT_EQ(clientRows(), QStringList({QStringLiteral("ул. Ленина, д. 1|400001, г. Заречный|улица Ленина|keep"),
                                         QStringLiteral("-|-|-|keep")}));
}

TEST_F(ColumnFilling, AStatementTheServerRefusesStopsTheRunWithItsMessage)
{
    makeClients({{kLenina1, {}}});
    FillJob job = clientsJob();
    // A target column that does not exist: the server refuses the update, and its message, naming
    // the column, comes back as error.
    job.columns = {{QStringLiteral("no such column"), QStringLiteral("%st2")}};
    const FillResult result = fill(job);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.error.contains(QStringLiteral("no such column"))) << result.error.toStdString();
    // Nothing counts as done when the first write fails.
    EXPECT_EQ(result.done, 0);
}

}  // namespace
}  // namespace libprobe::testing
