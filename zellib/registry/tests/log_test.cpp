// The service's log with the debug print flag on: the lines of a few
// operations in order, the connection failure without its password, and
// nothing written with the flag off.
#include "registry_fixture.h"

#include "zellib/model/zelfunc.h"

#include "platform/trace/trace.h"

#include <functional>

namespace ZelLib::testing {
namespace {

// Fixture for the log tests. It is the write fixture with the service's debug print flag turned
// on, so each operation below writes its lines to the log that LogTail reads.
class LogTest : public RegistryWriteTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, because it is what opens the shared service.
        RegistryWriteTest::SetUp();
        // The flag is set only when the base set-up left a service behind, so a set-up without one
        // does not call the setter through an empty pointer.
        if (service)
            service.setIsDebugPrint(zel::VTrue);
    }
};

// Turns UTF-8 literals into a QStringList in the given order, so a whole expected log can be
// compared with LogTail::messages() in one EXPECT_EQ. No names give an empty list.
QStringList Lines(std::initializer_list<const char*> names)
{
    QStringList lines;
    for (const char* name : names)
        lines << QString::fromUtf8(name);
    return lines;
}

// Uses a second service, not the fixture's, so its failed Run leaves the shared connection alone.
// The password is given explicitly so that the test can search the whole log text for it.
TEST_F(LogTest, AFailedConnectionIsLoggedWithTheStringButWithoutItsPassword)
{
    const IAdrReestrPtr fresh = NewService();
    fresh.setIsDebugPrint(zel::VTrue);
    // The tail is taken after the flag is set and just before Run, so the first captured message
    // is Run's own line.
    const LogTail log;
    EXPECT_FALSE(fresh.Run(ClientConnectionString(database(), QStringLiteral("Geheim-42"))));
    const QStringList messages = log.messages();
    // Exactly five lines are expected: the call name, a BEGIN banner, the error text, the connect
    // string and an END banner. The full text is printed on failure to show what was written
    // instead.
    ASSERT_EQ(messages.size(), 5) << log.text().toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("TAdrReestr.Run"));
    EXPECT_EQ(messages[1], QStringLiteral("Error connect to server! BEGIN =================="));
    EXPECT_EQ(messages[2], fresh.Error());
    EXPECT_TRUE(messages[3].startsWith(QStringLiteral("ConnectString= \"Provider="))) << messages[3].toStdString();
    // The Password= key must still appear in the logged string; only its value, checked against
    // the whole text below, must be absent.
    EXPECT_TRUE(messages[3].contains(QStringLiteral("Password=")));
    EXPECT_TRUE(messages[3].endsWith(u'"'));
    EXPECT_EQ(messages[4], QStringLiteral("Error connect to server! END   =================="));
    EXPECT_FALSE(log.text().contains(QStringLiteral("Geheim-42")));
    // section(u'\t', 1, 1) takes the field between the first and second tab of the log text. That
    // field must be the login name.
    EXPECT_EQ(log.text().section(u'\t', 1, 1), GetLoginName()) << "the user name is the context";
}

// The exact order of the loader lines for one full read: each level's
// LoadElemAdr/GetElemAdr/GetAttribute block, one block with no level getter, GetOrgan inside the
// street's block, and the room read by GetRoom without a LoadElemAdr. Any extra, missing or
// reordered call fails.
TEST_F(LogTest, AFullReadLogsEveryLoaderInTurn)
{
    const IAddressPtr address =
        NewAddress(QStringLiteral("c643r34t001s0001h0000003f00012i004"), QStringLiteral("/f166;"));
    const LogTail log;
    ASSERT_TRUE(service.GetAddress(address.get(), zel::VFalse));
    EXPECT_EQ(log.messages(),
              Lines({"TAdrReestr.GetAddress = BEGIN",
                     "TAdrReestr.LoadElemAdr", "TAdrReestr.GetElemAdr", "TAdrReestr.GetAttribute", "TAdrReestr.GetCountry",
                     "TAdrReestr.LoadElemAdr", "TAdrReestr.GetElemAdr", "TAdrReestr.GetAttribute",
                     "TAdrReestr.LoadElemAdr", "TAdrReestr.GetElemAdr", "TAdrReestr.GetAttribute", "TAdrReestr.GetCity",
                     "TAdrReestr.LoadElemAdr", "TAdrReestr.GetElemAdr", "TAdrReestr.GetOrgan", "TAdrReestr.GetAttribute",
                     "TAdrReestr.GetStreet",
                     "TAdrReestr.LoadElemAdr", "TAdrReestr.GetElemAdr", "TAdrReestr.GetAttribute", "TAdrReestr.GetHome",
                     "TAdrReestr.GetRoom", "TAdrReestr.GetAttribute",
                     "TAdrReestr.GetAddress = END"}));
}

// The address has no flat part, so filling the room's attribute meets an empty id.
TEST_F(LogTest, AFlatWithoutItsAttributePartIsLogged)
{
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t002i004"));
    const LogTail log;
    ASSERT_TRUE(service.GetAddress(address.get(), zel::VFalse));
    const QStringList messages = log.messages();
    // The log line for that failed parse is found first, because the lines before it depend on the
    // other levels.
    const qsizetype at = messages.indexOf(QStringLiteral("TAdrReestr.FillObjects  pAddress.Room.Attr.id_object"));
    ASSERT_GE(at, 0) << log.text().toStdString();
    // value() answers an empty string past the end, so a missing follow-up line shows up as a
    // mismatch rather than an out-of-range access.
    EXPECT_EQ(messages.value(at + 1), QStringLiteral("'' is not a valid integer value"));
    EXPECT_EQ(messages.value(at + 2), QStringLiteral("TAdrReestr.GetRoom"));
    // The parse failure appears in the log but not in Error(), and the read still succeeds.
    EXPECT_EQ(service.Error(), QString()) << "logged only";
}

// Each case gets its own LogTail, so the expected lines belong to that one call only. The last
// case passes an evenness of 999, which the database parameter refuses. The call still returns,
// and only the caught message is logged after the call name.
TEST_F(LogTest, OperationsLogTheirNamesAndCaughtFailuresTheirMessages)
{
    const IStreetPtr streets = Pattern<Street>(QStringLiteral("c643r34t001"));
    struct Case {
        const char* name;
        std::function<void()> call;
        QStringList lines;
    };
    const Case cases[] = {
        {"list by level", [&] { service.GetRsElemAdr(streets.get(), nullptr, zel::VFalse); },
         Lines({"TAdrReestr.FindElemAdr", "TAdrReestr.GetRsEA"})},
        {"alphabetical list", [&] { service.GetRsABCElemAdr(streets.get(), nullptr, zel::VFalse, zel::VFalse); },
         Lines({"TAdrReestr.GetRsEA"})},
        {"history of an address", [&] { service.GetHistory_By_Address(QStringLiteral("c643i004"), zel::VTrue); },
         Lines({"TAdrReestr.GetHistory"})},
        {"no history check", [&] { service.IsDelHistory(1); }, Lines({"TAdrReestr.IsDelHistory"})},
        {"a caught failure", [&] { service.GetRsHome(streets.get(), nullptr, zel::VFalse, zel::VFalse, enEvenness(999)); },
         QStringList({QStringLiteral("TAdrReestr.GetRsHome"), QStringLiteral("Parameter @Evenness: 999 is out of the range 0..255 of tinyint")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogTail log;
        // Return values are ignored on purpose; only the log lines are compared.
        c.call();
        EXPECT_EQ(log.messages(), c.lines);
    }
}

TEST_F(LogTest, AVersionMismatchAndTheDestructionAreLogged)
{
    // Changes the stored database version, so a new service's Run fails its compatibility check.
    admin->sql(QStringLiteral("UPDATE adr.db_info SET version = '2.0'"));
    // The tail is created outside the inner scope so that it also sees the line the service writes
    // when it is destroyed at the closing brace.
    const LogTail log;
    {
        // The inner scope ends this service's lifetime before the log is checked, which is what
        // produces "TAdrReestr.Destroy".
        const IAdrReestrPtr fresh = NewService();
        fresh.setIsDebugPrint(zel::VTrue);
        EXPECT_FALSE(fresh.Run(ClientConnectionString(database())));
    }
    EXPECT_EQ(log.messages(), Lines({"TAdrReestr.Run", "Error compatibility version. Version DB = 2.0", "TAdrReestr.Destroy"}));
}

// With the flag off, nothing reaches the log, but the same names go to the trace sink. A capturing
// sink is installed to observe them, and Close's line is included.
TEST_F(LogTest, WithTheFlagOffMessagesGoToTheDebuggerOutputOnly)
{
    service.setIsDebugPrint(zel::VFalse);
    QStringList traced;
    // The lambda holds traced by reference, so the previous sink must be restored while traced is
    // still alive.
    const zel::TraceSink previous = zel::setTraceSink([&](const QString& text) { traced << text; });
    const LogTail log;
    service.GetRsElemAdr(Pattern<Street>(QStringLiteral("c643r34t001")).get(), nullptr, zel::VFalse);
    service.Close();
    // The sink is restored before any expectation, so later tests trace normally even when this
    // one fails.
    zel::setTraceSink(previous);
    EXPECT_EQ(log.text(), QString());
    EXPECT_EQ(traced, Lines({"TAdrReestr.FindElemAdr", "TAdrReestr.GetRsEA", "TAdrReestr.Close"}));
}

}  // namespace
}  // namespace ZelLib::testing
