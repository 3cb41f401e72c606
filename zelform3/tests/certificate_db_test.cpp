// The certificate connection against the certificate database of the tests:
// the access level of each user and the journal of edited elements.
#include "zelform3/certificate_db.h"

#include "platform/com/ole_date.h"
#include "platform/db/testing/scratch_database.h"
#include "platform/settings/testing/test_folder.h"

#include <gtest/gtest.h>

using namespace ZelForm3;

TEST(CertificateConnection, ReadsTheLevelOfEachUserAndWritesTheJournalWithWholeIdentifiers)
{
    // Without a reachable test cluster the test is skipped, since both the scratch database and
    // the journal read-back need a live server.
    ZEL_SKIP_WITHOUT_TEST_CLUSTER();
    zel::testing::TestFolder();
    // Each run gets its own scratch copy of zel_cert_fixture. desk carries a user's login, while
    // the admin connection below opens the same database without one to read the journal back.
    zel::db::testing::ScratchDatabase database(QStringLiteral("zel_cert_fixture"));
    const QString desk = database.connectionString(QStringLiteral("TVKUser"), QStringLiteral("Tvk5Spr8q"));
    CertificateConnection connection;
    // One row per employee id, with the expected level and where it came from. Id 0 has no level
    // in the fixture, so the table expects Source::Unreachable together with alOperator as the
    // level handed out anyway.
    struct Case {
        int32_t employee;
        UserRights::Source source;
        int access;
    } cases[] = {
        {1, UserRights::Source::CertificateDb, alAdministrator},
        {2, UserRights::Source::CertificateDb, alOperator},
        {3, UserRights::Source::CertificateDb, alConsultant},
        {0, UserRights::Source::Unreachable, alOperator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.employee);
        const UserRights rights = connection.decideRights(desk, c.employee);
        EXPECT_EQ(rights.source, c.source);
        EXPECT_EQ(rights.access, c.access);
    }

    // recordEdit takes no connection string, so the journal write goes through what decideRights
    // opened. The source is checked once more right before the write.
    ASSERT_EQ(connection.decideRights(desk, 2).source, UserRights::Source::CertificateDb);
    // A flat in a city of an area: 45 characters, none of them lost.
    const QString adrId = QStringLiteral("c643r34a001t001d01v001s0001h0000012f00003i004");
    // Only the day is compared, because the query casts date_edit to a date before turning it into
    // text.
    const double date = zel::toOleDate(QDate(2026, 3, 14));
    connection.recordEdit(2, adrId, date, 1);
    zel::db::Connection admin;
    admin.open(database.connectionString());
    const zel::db::Recordset row = admin.execute(
        QStringLiteral("SELECT employee_id, adr_id, date_edit::date::text, is_add FROM spr.adr_edit"));
    // Exactly one row means the decideRights calls above wrote nothing to the journal.
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.value(0).toInt32Or(0), 2);
    EXPECT_EQ(row.value(1).toTextOr(), adrId);
    EXPECT_EQ(row.value(2).toTextOr(), QStringLiteral("2026-03-14"));
    EXPECT_EQ(row.value(3).toInt32Or(-1), 1);
    connection.close();
    EXPECT_FALSE(connection.isOpen());
}
