// A certificate's documents stored and read back through the certificate
// database's procedures, as the desk's clerk does it.
#include "certdesk/editor/document_store.h"

#include "platform/db/db_error.h"
#include "platform/db/stored_proc.h"
#include "platform/db/testing/scratch_database.h"
#include "platform/settings/certificate_role.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace certdesk::editor;

namespace {

// The desk's connection: its login, the application role, a user logged in.
void logIn(zel::db::Connection& connection, const zel::db::testing::ScratchDatabase& database, const QString& login,
           const QString& password)
{
    // The desk's connection is opened first, then sp_setapprole activates the application role.
    // The cookie parameter is InputOutput, so the procedure can return it.
    connection.open(database.connectionString(QStringLiteral("TVKUser"), QStringLiteral("Tvk5Spr8q")));
    zel::db::StoredProc role(connection, QStringLiteral("sp_setapprole"),
                             {{"@name1", "varchar(50)"}, {"@name2", "varchar(50)"}, {"@encrypt", "varchar(10)"},
                              {"@fCreateCookie", "bit"}, {"@cookie", "varbinary(50)", zel::db::ParamDirection::InputOutput}});
    role.setValue(QStringLiteral("@name1"), QString::fromLatin1(zel::settings::kDefaultCertificateRole));
    role.setValue(QStringLiteral("@name2"), QString::fromLatin1(zel::settings::kDefaultCertificateRolePassword));
    role.setValue(QStringLiteral("@encrypt"), QStringLiteral("none"));
    role.setValue(QStringLiteral("@fCreateCookie"), zel::Variant::fromBool(true));
    role.execute();
    zel::db::StoredProc employee(connection, QStringLiteral("GetEmployee"), {{"@login", "varchar(100)"}, {"@pass", "varchar(100)"}});
    employee.setValue(QStringLiteral("@login"), login);
    employee.setValue(QStringLiteral("@pass"), password);
    employee.open();
    // This ASSERT leaves only logIn, not the calling test. An unknown login still lets the test go
    // on.
    ASSERT_EQ(employee.recordset()->recordCount(), 1);
}

// The 512 bytes cover every value from 0 to 255 twice, so mangled zero or high bytes show up in
// the round trip.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 512; ++i)
        bytes.append(char(i % 256));
    return bytes;
}

// Resident memory of this process in MB: now, and its peak since the last
// resetMemoryPeak().
double residentMegabytes(const char* line)
{
    // The function reads a line such as "VmHWM:  204800 kB" and returns 204800 / 1024 = 200. It
    // returns -1 if the file cannot be read or the line is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& text : status.readAll().split('\n'))
        if (text.startsWith(line))
            return text.mid(int(qstrlen(line))).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

bool resetMemoryPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets VmHWM to the current resident size. The function returns
    // false where this is not supported.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// What a call added to the resident memory at its peak, in MB.
template <class Call>
double peakGrowth(Call call)
{
    resetMemoryPeak();
    const double before = residentMegabytes("VmRSS:");
    call();
    // The peak after the call minus the resident size before it gives the most the call added at
    // any moment, even if it freed that memory afterwards.
    return residentMegabytes("VmHWM:") - before;
}

// A scan as the clerk attaches it: bytes of every value, not compressible.
QByteArray scanOf(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // This is xorshift32 with shifts 13, 17 and 5, keeping the top byte of each state. The seed
    // must be nonzero, because a zero state stays zero.
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state >> 24);
    }
    return bytes;
}

}  // namespace

TEST(DocumentStore, ATwentyMegabyteScanTravelsAsItsBytesNotAsHexText)
{
    ZEL_SKIP_WITHOUT_TEST_CLUSTER();
    // The memory bounds below mean nothing without a resettable peak, so the test is skipped.
    if (!resetMemoryPeak() || residentMegabytes("VmHWM:") < 0)
        GTEST_SKIP() << "the peak of resident memory cannot be reset on this system";
    zel::db::testing::ScratchDatabase database(QStringLiteral("zel_cert_fixture"));
    zel::db::Connection connection;
    logIn(connection, database, QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));

    constexpr double kScanMegabytes = 20;
    // 20 × 1024 × 1024 = 20 971 520 bytes.
    const QByteArray scan = scanOf(qsizetype(kScanMegabytes * 1024 * 1024));
    const double saving = peakGrowth([&] {
        // Id 0 makes the scan a new document for certificate 2.
        saveDocuments(connection, 2, {{0, QStringLiteral("Скан техпаспорта.pdf"), {}, scan, false}});
    });
    QList<Document> stored;
    const double loading = peakGrowth([&] { stored = loadDocuments(connection, 2); });

    const auto found = std::find_if(stored.begin(), stored.end(),
                                    [](const Document& d) { return d.name == QStringLiteral("Скан техпаспорта.pdf"); });
    ASSERT_NE(found, stored.end());
    // Only the size is printed on failure, so a 20 MB dump is not written to the log.
    EXPECT_TRUE(found->content == scan) << "the scan came back with " << found->content.size() << " bytes";
    // As bytes the scan is held once more by the client library on the way
    // out, and on the way back once in the library's input, once in its
    // result and once as the document. As hexadecimal text (twice the size,
    // four times as a text of the program) it took about 10 and 9 times
    // (bench/binary/run.sh).
    RecordProperty("saving_mb", int(saving));
    RecordProperty("loading_mb", int(loading));
    // With kScanMegabytes = 20, the bounds are 30 MB for saving and 80 MB for loading.
    EXPECT_LT(saving, 1.5 * kScanMegabytes);
    EXPECT_LT(loading, 4 * kScanMegabytes);
}

TEST(DocumentStore, DocumentsRoundTripByteForByteAndDeletionsReachTheDatabase)
{
    ZEL_SKIP_WITHOUT_TEST_CLUSTER();
    zel::db::testing::ScratchDatabase database(QStringLiteral("zel_cert_fixture"));
    zel::db::Connection connection;
    logIn(connection, database, QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));

    const int key = 1;
    const qsizetype before = loadDocuments(connection, key).size();
    // Of the four documents, one is already marked deleted and must never be stored, so the count
    // grows by 3. Two share a name, and one has a path-like name.
    const QList<Document> added = {
        {0, QStringLiteral("../../x"), {}, QByteArray("escape"), false},
        {0, QStringLiteral("Договор аренды.pdf"), QByteArray("\x89PNG icon", 9), everyByte(), false},
        {0, QStringLiteral("Договор аренды.pdf"), {}, QByteArray("second of one name"), false},
        {0, QStringLiteral("передумал.doc"), {}, QByteArray("never stored"), true},
    };
    saveDocuments(connection, key, added);

    QList<Document> stored = loadDocuments(connection, key);
    ASSERT_EQ(stored.size(), before + 3);
    QList<QByteArray> contents;
    for (const Document& document : stored) {
        // The database assigns every stored document a positive id.
        EXPECT_GT(document.id, 0);
        contents << document.content;
        // The icon must come back with the content it was saved with.
        if (document.content == everyByte()) {
            EXPECT_EQ(document.icon, QByteArray("\x89PNG icon", 9));
            EXPECT_EQ(document.name, QStringLiteral("Договор аренды.pdf"));
        }
    }
    EXPECT_TRUE(contents.contains(everyByte()));
    EXPECT_TRUE(contents.contains(QByteArray("second of one name")));
    EXPECT_TRUE(contents.contains(QByteArray("escape")));

    auto escape = std::find_if(stored.begin(), stored.end(), [](const Document& d) { return d.content == "escape"; });
    ASSERT_NE(escape, stored.end());
    escape->deleted = true;
    const int removed = escape->id;
    // The whole loaded list is saved again. Existing ids must not be inserted twice, and only the
    // marked document is removed, which leaves before + 2.
    saveDocuments(connection, key, stored);
    const QList<Document> after = loadDocuments(connection, key);
    ASSERT_EQ(after.size(), before + 2) << "deleted once, nothing stored twice";
    for (const Document& document : after)
        EXPECT_NE(document.id, removed);
}

TEST(DocumentStore, AConsultantCannotStoreDocuments)
{
    ZEL_SKIP_WITHOUT_TEST_CLUSTER();
    zel::db::testing::ScratchDatabase database(QStringLiteral("zel_cert_fixture"));
    zel::db::Connection connection;
    // The consultant's login can read documents, but saving must throw DbError and leave the count
    // unchanged.
    logIn(connection, database, QStringLiteral("kons"), QStringLiteral("Kons-2"));
    const qsizetype before = loadDocuments(connection, 1).size();
    EXPECT_THROW(saveDocuments(connection, 1, {{0, QStringLiteral("a.txt"), {}, QByteArray("a"), false}}), zel::db::DbError);
    EXPECT_EQ(loadDocuments(connection, 1).size(), before);
}
