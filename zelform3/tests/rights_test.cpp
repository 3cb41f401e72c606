// What the user may change, by where the rights came from and the access
// level, and the certificate database that cannot be reached.
#include "zelform3/certificate_db.h"

#include "platform/settings/testing/test_folder.h"

#include <gtest/gtest.h>

using namespace ZelForm3;

// Each case pairs where the rights came from with an access level and checks the permissions.
// mayChangeLiquidated is checked against the same expected value as mayDeleteElements, so the two
// must always agree.
TEST(Rights, BySourceAndAccessLevel)
{
    using Source = UserRights::Source;
    struct Case {
        Source source;
        int access;
        bool journal;
        bool deleteElements;
        bool changeBooks;
    } cases[] = {
        {Source::NoCertificateDb, 0, false, true, true},
        {Source::CertificateDb, alOperator, true, false, false},
        {Source::CertificateDb, alAdministrator, true, true, true},
        {Source::CertificateDb, alConsultant, true, false, true},
        // Fail closed: what could not be read gives no more than an operator has.
        {Source::Unreachable, alAdministrator, false, false, false},
        {Source::Unreachable, alOperator, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.source) << " / " << c.access);
        UserRights rights;
        rights.source = c.source;
        rights.access = c.access;
        EXPECT_EQ(rights.journal(), c.journal);
        EXPECT_EQ(rights.mayDeleteElements(), c.deleteElements);
        EXPECT_EQ(rights.mayChangeLiquidated(), c.deleteElements);
        EXPECT_EQ(rights.mayChangeBooks(), c.changeBooks);
        // A warning is produced only for rights whose source is Unreachable; the other two sources
        // give an empty warning.
        EXPECT_EQ(RightsWarning(rights).isEmpty(), c.source != Source::Unreachable);
    }
}

TEST(Rights, ACertificateDatabaseThatCannotBeReachedGivesRestrictedRightsAndSaysWhy)
{
    zel::testing::TestFolder();
    CertificateConnection connection;
    // An empty or all-blank connection text means there is no certificate database. Per the table
    // above, that gives full rights, not restricted ones; the employee number does not matter
    // here.
    EXPECT_EQ(connection.decideRights(QString(), 7).source, UserRights::Source::NoCertificateDb);
    EXPECT_EQ(connection.decideRights(QStringLiteral("   "), 7).source, UserRights::Source::NoCertificateDb);

    // Both texts must end as Unreachable. The first fails on connecting, and its two-second
    // timeout keeps the test short. The second is not even a key=value pair.
    const QString unreachable[] = {
        // A socket folder without a server.
        QStringLiteral("Provider=SQLOLEDB.1;Data Source=/nonexistent/zel;Initial Catalog=spr;User ID=a;Password=b;Connect Timeout=2"),
        // Not a connection string at all.
        QStringLiteral("Data Source"),
    };
    for (const QString& text : unreachable) {
        const UserRights rights = connection.decideRights(text, 7);
        EXPECT_EQ(rights.source, UserRights::Source::Unreachable);
        EXPECT_FALSE(rights.mayDeleteElements());
        EXPECT_FALSE(rights.mayChangeBooks());
        // The problem text must begin with the fixed phrase and must not carry the password from
        // the connection string, since RightsWarning repeats it.
        EXPECT_TRUE(rights.problem.startsWith(QStringLiteral("нет связи с базой справок"))) << rights.problem.toStdString();
        EXPECT_FALSE(rights.problem.contains(QStringLiteral("Password=b")));
        EXPECT_TRUE(RightsWarning(rights).contains(rights.problem));
        // A failed attempt leaves no connection open behind it.
        EXPECT_FALSE(connection.isOpen());
    }
    // With no open connection, recordEdit throws zel::ComError instead of returning quietly.
    EXPECT_THROW(connection.recordEdit(7, QStringLiteral("c643i004"), 45000, 1), zel::ComError);
}
