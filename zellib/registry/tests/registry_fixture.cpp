/*
 * Sets up the process's test folder once, before any test runs, and supplies the helpers the
 * registry tests build on. Services are made by class id and connected with the client login.
 * Admin runs statements over the database's own connection string. LogTail records the log's size
 * when it is made and later reads only the bytes written after that point. RegistryReadTest makes
 * one scratch database per suite, and only when the test cluster is available, while
 * RegistryWriteTest makes a new one for each test and builds Admin and the service on it.
 */
#include "registry_fixture.h"

#include "platform/settings/testing/test_folder.h"

#include <QFile>

namespace ZelLib::testing {
namespace {

// Evaluated during static initialisation of this file, so zel::testing::TestFolder() has run
// before any test body makes a service; the comma expression throws away its result and keeps
// true.
[[maybe_unused]] const bool foldersReady = (zel::testing::TestFolder(), true);

QString logFile()
{
    return TestFolder() + QStringLiteral("/ZelLib.log");
}

// Returns the log from byte offset start to its end; a log that cannot be opened gives an empty
// array.
QByteArray logBytesFrom(qint64 start)
{
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(start);
    return file.readAll();
}

}  // namespace

QString TestFolder()
{
    return zel::testing::TestFolder();
}

// QFile::size of a file that does not exist is 0, so when the log is missing every line written
// later belongs to the tail.
LogTail::LogTail() : start_(QFile(logFile()).size()) {}

QString LogTail::text() const
{
    return QString::fromUtf8(logBytesFrom(start_));
}

QStringList LogTail::messages() const
{
    QStringList result;
    // Lines are split on CRLF, with empty ones dropped; each message is everything after the
    // second tab, e.g. "a\tb\tc\td" gives "c\td".
    for (const QString& line : text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        result << line.section(u'\t', 2);
    return result;
}

using zel::db::testing::ScratchDatabase;

QString ClientConnectionString(const ScratchDatabase& database, const QString& password)
{
    return database.connectionString(QStringLiteral("zelClient"), password);
}

IAdrReestrPtr NewService()
{
    return New<AdrReestr>();
}

IAdrReestrPtr ConnectedService(const ScratchDatabase& database)
{
    IAdrReestrPtr service = NewService();
    // EXPECT rather than ASSERT: a failed connection marks the test failed but the service is
    // still returned, with its error text in the failure message.
    EXPECT_TRUE(service.Run(ClientConnectionString(database))) << service.Error().toStdString();
    return service;
}

IAddressPtr NewAddress(const QString& adrId, const QString& adrOut)
{
    IAddressPtr address = New<Address>();
    address.setAdrId(adrId);
    address.setAdrOut(adrOut);
    address.setFmtString(QStringLiteral("%zip%ci2%se2%st2%ho2"));
    address.setCharSepar(QStringLiteral(", "));
    return address;
}

QStringList ColumnOf(const ZelData::IRecordsetPtr& recordset, const QString& field)
{
    QStringList values;
    if (!recordset)
        return values;
    // An empty recordset skips MoveFirst, and the loop then ends at once on Eof.
    if (recordset.RecordCount() > 0)
        recordset.MoveFirst();
    while (!recordset.Eof()) {
        values << recordset.Collect(field).toTextOr();
        recordset.MoveNext();
    }
    return values;
}

Admin::Admin(const ScratchDatabase& database)
{
    connection_.open(database.connectionString());
}

void Admin::sql(const QString& statement)
{
    connection_.execute(statement);
}

zel::Variant Admin::value(const QString& query)
{
    const zel::db::Recordset rows = connection_.execute(query);
    return rows.recordCount() > 0 ? rows.at(0, 0) : zel::Variant::null();
}

std::unique_ptr<ScratchDatabase> RegistryReadTest::suiteDatabase_;

void RegistryReadTest::SetUpTestSuite()
{
    // Without the cluster, suiteDatabase_ stays null; SetUp then calls
    // ZEL_SKIP_WITHOUT_TEST_CLUSTER before database() would dereference it.
    if (zel::db::testing::testClusterAvailable())
        suiteDatabase_ = std::make_unique<ScratchDatabase>(QString::fromLatin1(kFixtureTemplate));
}

void RegistryReadTest::TearDownTestSuite()
{
    suiteDatabase_.reset();
}

void RegistryReadTest::SetUp()
{
    ZEL_SKIP_WITHOUT_TEST_CLUSTER();
    service = ConnectedService(database());
}

void RegistryWriteTest::SetUp()
{
    ZEL_SKIP_WITHOUT_TEST_CLUSTER();
    // The database comes first, then admin and the service on it; the header declares database_
    // before them, so it is destroyed after their connections.
    database_ = std::make_unique<ScratchDatabase>(QString::fromLatin1(kFixtureTemplate));
    admin = std::make_unique<Admin>(*database_);
    service = ConnectedService(*database_);
}

}  // namespace ZelLib::testing
