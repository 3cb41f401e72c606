// Connecting the service: refusals of every kind, the application role, the
// version check, reconnecting and closing, and the kept state.
#include "registry_fixture.h"

#include "platform/com/ole_date.h"
#include "platform/db/connection_string_items.h"

#include <QScopeGuard>
#include <QSettings>

#include <pwd.h>
#include <unistd.h>

#include <functional>

namespace ZelLib::testing {
namespace {

using ConnectTest = RegistryWriteTest;

// The product version the library reports. The version test checks it before its cases and builds
// the expected mismatch messages from it.
QString LibraryVersion()
{
    return New<Version>().ProductVersion();
}

// The connection string with one item changed.
QString WithItem(const QString& connectString, const QString& key, const QString& value)
{
    // Parses the string into its items, sets the one item, and writes the whole list back as text,
    // so the other items stay as they were. An empty value is used below to blank out the user or
    // the password.
    zel::db::ConnectionStringItems items(connectString);
    items.set(key, value);
    return items.text();
}

// Counts the rows of adr.approle_session through the admin connection. The tests read it as the
// number of services whose application role is active, so the connected fixture service alone
// gives 1.
int ActiveRoles(Admin& admin)
{
    return admin.count(QStringLiteral("SELECT count(*) FROM adr.approle_session"));
}

TEST_F(ConnectTest, RefusedConnectionsLeaveTheServiceDisconnectedWithTheReason)
{
    // Each case is a string that Run must refuse. error is empty in every case, so the loop checks
    // only that some message is set, whatever its wording.
    struct Case {
        const char* name;
        QString connectString;
        QString error;  // empty: any message of the server or the client library
    };
    // good is the string that connects. WithItem blanks one item of it to build the login cases.
    const QString good = ClientConnectionString(database());
    const Case cases[] = {
        {"wrong password", ClientConnectionString(database(), QStringLiteral("wrong")), {}},
        {"unknown database", database().connectionString(QStringLiteral("zelClient"), QStringLiteral("Wq4tNo8Ld"))
                                 .replace(database().name(), QStringLiteral("no_such_registry")),
         {}},
        {"not a connection string", QStringLiteral("Provider=SQLOLEDB.1;this is not a list"), {}},
        {"unreachable server", QStringLiteral("Provider=SQLOLEDB.1;Data Source=/nonexistent/socket;Initial Catalog=x;"
                                              "User ID=zelClient;Password=Wq4tNo8Ld"),
         {}},
        // The operating-system user is not a login, and the client library's
        // environment makes up nothing the string leaves out.
        {"no login", WithItem(good, QStringLiteral("User ID"), {}), {}},
        {"login without its password", WithItem(good, QStringLiteral("Password"), {}), {}},
        {"the test's own user as a login", database().connectionString(QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name),
                                                                        QStringLiteral("x")), {}},
        {"empty string", QString(), {}},
    };
    // The client library's environment variables are filled with a working host, database and
    // login. A refused case therefore shows that Run does not take what the string leaves out from
    // these variables.
    qputenv("PGHOST", qgetenv("ZEL_TEST_PGHOST"));
    qputenv("PGPORT", qgetenv("ZEL_TEST_PGPORT"));
    qputenv("PGDATABASE", database().name().toUtf8());
    qputenv("PGUSER", "zelClient");
    qputenv("PGPASSWORD", "Wq4tNo8Ld");
    // The guard unsets the variables however the test leaves, so later tests in the same process
    // see no leftover environment.
    const auto unsetEnvironment = qScopeGuard([] {
        for (const char* name : {"PGHOST", "PGPORT", "PGDATABASE", "PGUSER", "PGPASSWORD"})
            qunsetenv(name);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh service for each case, so no earlier connection or kept string can make a case
        // look connected.
        const IAdrReestrPtr fresh = NewService();
        EXPECT_FALSE(fresh.Run(c.connectString));
        EXPECT_FALSE(fresh.Active());
        EXPECT_FALSE(fresh.Error().isEmpty());
        // A refused string is not kept: a service that never connected still reports an empty
        // ConnectString.
        EXPECT_EQ(fresh.ConnectString(), QString());
    }
}

TEST_F(ConnectTest, ApplicationRoleThatCannotBeActivatedClosesTheConnection)
{
    // The service reads the application role password from these settings. A wrong value lets the
    // login succeed but makes the role activation fail.
    QSettings settings(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    settings.setValue(QStringLiteral("ZelLib/AppRolePassword"), QStringLiteral("NotThePw"));
    const IAdrReestrPtr fresh = NewService();
    const QString connectString = ClientConnectionString(database());
    const bool connected = fresh.Run(connectString);
    // The setting is removed before any expectation runs, so a failed check cannot leave the wrong
    // password behind for the final Run or for other tests.
    settings.remove(QStringLiteral("ZelLib/AppRolePassword"));

    // Run returns false although the login itself worked, and the connection is closed.
    EXPECT_FALSE(connected);
    EXPECT_FALSE(fresh.Active());
    EXPECT_EQ(fresh.Error(), QStringLiteral("Application role is not activate!"));
    EXPECT_EQ(fresh.ConnectString(), connectString);  // kept although the role failed
    EXPECT_TRUE(fresh.Run(connectString)) << "the default role password is back";
}

TEST_F(ConnectTest, DatabaseVersionMustBeTheLeadingPartOfTheLibraryVersion)
{
    // The cases are written for this exact library version, so the test stops here if the version
    // differs.
    ASSERT_EQ(LibraryVersion(), QStringLiteral("1.3.0.0"));
    // %1 takes the database version and %2 the library version.
    const QString mismatch = QStringLiteral("Ошибка версии базы! Версия базы = \"%1\".\r\n"
                                            "Версия объекта = \"%2\".\r\n"
                                            "Или версия MDAC ниже 2.6.\r\n"
                                            "Подробнее смотрите log-файл!");
    // arrange is run before the service connects. restore, when not empty, undoes it after the
    // checks.
    struct Case {
        const char* arrange;
        const char* restore;
        bool connects;
        QString error;
    };
    // With zel.adrGetServiceChar renamed away, the message reports database version 1.1.0 and an
    // empty library version. The last case replaces the function with one that returns a fixed
    // row, and the connection still succeeds.
    const Case cases[] = {
        {"UPDATE adr.db_info SET version = '1.3'", "", true, {}},
        {"UPDATE adr.db_info SET version = '1.3.0'", "", true, {}},
        {"UPDATE adr.db_info SET version = ''", "", true, {}},
        {"UPDATE adr.db_info SET version = '1.4'", "", false, mismatch.arg(QStringLiteral("1.4"), LibraryVersion())},
        {"UPDATE adr.db_info SET version = '1.3.1'", "", false, mismatch.arg(QStringLiteral("1.3.1"), LibraryVersion())},
        {"ALTER FUNCTION zel.adrGetServiceChar(text, text) RENAME TO adrgetservicechar_gone",
         "ALTER FUNCTION zel.adrgetservicechar_gone(text, text) RENAME TO adrGetServiceChar", false,
         mismatch.arg(QStringLiteral("1.1.0"), QString())},
        {"CREATE OR REPLACE FUNCTION zel.adrGetServiceChar(servicechar text DEFAULT NULL, version text DEFAULT NULL)"
         " RETURNS SETOF zel.t_servicechar LANGUAGE sql AS $$ SELECT 0, '00', NULL::text $$",
         "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrange);
        admin->sql(QString::fromUtf8(c.arrange));
        const IAdrReestrPtr fresh = NewService();
        EXPECT_EQ(bool(fresh.Run(ClientConnectionString(database()))), c.connects);
        EXPECT_EQ(bool(fresh.Active()), c.connects);
        EXPECT_EQ(fresh.Error(), c.error);
        // *c.restore tests the first character, so only the renamed-function case runs an undo
        // statement.
        if (*c.restore)
            admin->sql(QString::fromUtf8(c.restore));
    }
}

TEST_F(ConnectTest, RunWithTheSameStringKeepsTheConnectionAndAnotherStringReconnects)
{
    // From here on, any new activation of the role fails, while the fixture service stays
    // connected.
    const QString connectString = ClientConnectionString(database());
    // From now on no connection can activate the role.
    admin->sql(QStringLiteral("UPDATE adr.app_role SET pw_hash = ext.crypt('other', ext.gen_salt('bf'))"));

    // Run with the string the service already holds succeeds without a new activation. The changed
    // hash would otherwise make it fail, as the next Run shows.
    EXPECT_TRUE(service.Run(connectString));
    EXPECT_EQ(service.Error(), QString());

    // Appending an item gives a different string, so Run reconnects and must activate the role
    // again, which now fails.
    const QString another = connectString + QStringLiteral(";Application Name=second");
    EXPECT_FALSE(service.Run(another));
    EXPECT_EQ(service.Error(), QStringLiteral("Application role is not activate!"));
}

TEST_F(ConnectTest, ReconnectingReleasesTheRoleFirstAndKeepsTheOldStringWhenItFails)
{
    const QString connectString = ClientConnectionString(database());
    // The fixture service starts connected, with one role session.
    ASSERT_EQ(ActiveRoles(*admin), 1);

    // Even though the new login fails, the old role session is released first, so the count drops
    // to 0. The previous string is kept, not replaced by the wrong one.
    EXPECT_FALSE(service.Run(ClientConnectionString(database(), QStringLiteral("wrong"))));
    EXPECT_EQ(ActiveRoles(*admin), 0);
    EXPECT_FALSE(service.Active());
    EXPECT_EQ(service.ConnectString(), connectString);
}

TEST_F(ConnectTest, CloseReleasesTheRoleAndClosingTwiceOrNeverConnectedIsFine)
{
    // Close returns true when already closed or never connected, and sets no error.
    EXPECT_TRUE(service.Close());
    EXPECT_FALSE(service.Active());
    EXPECT_EQ(ActiveRoles(*admin), 0);
    EXPECT_TRUE(service.Close());
    EXPECT_TRUE(NewService().Close());
    EXPECT_EQ(service.Error(), QString());
}

TEST_F(ConnectTest, ReleasingTheServiceReleasesItsRole)
{
    ASSERT_EQ(ActiveRoles(*admin), 1);
    // Assigning an empty pointer drops the reference to the service, and its role session ends
    // with it.
    service = IAdrReestrPtr();
    EXPECT_EQ(ActiveRoles(*admin), 0);
}

// Error holds the message of the last failure. The successful Run and GetAddress below leave it
// unchanged.
TEST_F(ConnectTest, ErrorIsKeptAfterLaterSuccesses)
{
    const IAdrReestrPtr fresh = NewService();
    ASSERT_FALSE(fresh.Run(ClientConnectionString(database(), QStringLiteral("wrong"))));
    const QString failure = fresh.Error();
    ASSERT_FALSE(failure.isEmpty());

    ASSERT_TRUE(fresh.Run(ClientConnectionString(database())));
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0001i004"));
    ASSERT_TRUE(fresh.GetAddress(address.get(), zel::VFalse));
    EXPECT_EQ(fresh.Error(), failure);
}

TEST_F(ConnectTest, TwoServicesHaveTheirOwnConnectionsAndDates)
{
    // A second service has its own connection and role session, so the count goes to 2.
    const IAdrReestrPtr second = ConnectedService(database());
    ASSERT_EQ(ActiveRoles(*admin), 2);
    // The date is set only on the second service. The fixture service keeps today's date, as the
    // last line checks.
    second.setDateAdr(zel::Variant::fromDate(zel::toOleDate(QDate(1955, 1, 1))));

    EXPECT_TRUE(service.Close());
    EXPECT_TRUE(second.Active());
    // Closing one service ends only its own session and leaves the other one working.
    EXPECT_EQ(ActiveRoles(*admin), 1);
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0001i004"));
    EXPECT_TRUE(second.GetAddress(address.get(), zel::VFalse));
    // The second service looks the address up on its own viewing date of 1955-01-01.
    EXPECT_EQ(address.Street().Naim(), QStringLiteral("Ленина"));
    EXPECT_EQ(service.DateAdr().real(), zel::oleToday());
}

TEST(ServiceState, StartsWithTodayAndTheDefaultHistoryFormat)
{
    // A fresh service that has never connected. fmtStringRS and CharSeparRS are the format and
    // separator used for history address texts, and every recordset property starts empty.
    const IAdrReestrPtr service = NewService();
    EXPECT_EQ(service.DateAdr().type(), zel::VarType::Date);
    EXPECT_EQ(service.DateAdr().real(), zel::oleToday());
    EXPECT_FALSE(service.IsDebugPrint());
    EXPECT_FALSE(service.Active());
    EXPECT_EQ(service.fmtStringRS(), QStringLiteral("%zip%ci2%se2%st2%ho2"));
    EXPECT_EQ(service.CharSeparRS(), QStringLiteral(", "));
    EXPECT_EQ(service.Error(), QString());
    EXPECT_FALSE(service.rsElemAdr());
    EXPECT_FALSE(service.rsAttributes());
    EXPECT_FALSE(service.rsAttributeEA());
    EXPECT_FALSE(service.rsRajonEA());
}

TEST(ServiceState, DateAdrTakesWhatConvertsToADateAndRefusesTheRest)
{
    const IAdrReestrPtr service = NewService();
    // OLE date of 2001-03-15, the value the text below must convert to.
    const double march2001 = zel::toOleDate(QDate(2001, 3, 15));
    service.setDateAdr(QStringLiteral("15.03.2001"));
    EXPECT_EQ(service.DateAdr().real(), march2001);

    // A string that does not convert throws ComError and leaves the previous date in place.
    EXPECT_THROW(service.setDateAdr(QStringLiteral("вчера")), zel::ComError);
    EXPECT_EQ(service.DateAdr().real(), march2001);

    // The fractional part is kept: adding 0.5 stores noon of that day.
    service.setDateAdr(zel::Variant::fromDate(march2001 + 0.5));
    EXPECT_EQ(service.DateAdr().real(), march2001 + 0.5);
}

}  // namespace
}  // namespace ZelLib::testing
