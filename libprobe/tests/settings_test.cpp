// Connection strings as the settings and the connection-properties dialog
// handle them, the stored settings and the command line: no server needed.
#include "probe_test_support.h"

#include "libprobe/command_line.h"
#include "libprobe/probe_settings.h"


#include <QSettings>

namespace libprobe::testing {
namespace {

// Holds the same login and password as kClientLogin and kClientPassword, in the form that
// withClientPassword takes.
const zel::settings::ClientLogin kClient{QStringLiteral("zelClient"), QStringLiteral("Wq4tNo8Ld")};

// --- Stored settings ----------------------------------------------------------

class StoredSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from empty scopes, so values written by an earlier test cannot leak in.
        prepareProcess();
        clearSettings();
    }
    static QString storedConnectAdr()
    {
        // Reads the raw stored value, bypassing readProbeSettings, so the test sees exactly what
        // writeConnectAdr wrote.
        return QSettings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3")).value(QStringLiteral("ConnectAdr")).toString();
    }
};

TEST_F(StoredSettings, APasswordIsNeverStoredInWhateverFormItCame)
{
    // The cases are a password first, a spaced PWD key with a quoted value holding a semicolon,
    // and a doubled-quote value followed by a second Password key.
    const QString strings[] = {
        QStringLiteral("Password=secret;User ID=zelClient;Initial Catalog=x"),
        QStringLiteral("User ID=u;PWD = 'se;cret';Initial Catalog=x"),
        QStringLiteral("User ID=u;password=\"se\"\"cret\";Password=secret;Initial Catalog=x"),
    };
    for (const QString& s : strings) {
        SCOPED_TRACE(s.toStdString());
        writeConnectAdr(s);
        const QString stored = storedConnectAdr();
        EXPECT_FALSE(stored.contains(QStringLiteral("secret"))) << stored.toStdString();
        // Checking "cret" too catches leftovers from a quoted value split wrongly, e.g. 'se;cret'
        // cut at its semicolon.
        EXPECT_FALSE(stored.contains(QStringLiteral("cret"))) << stored.toStdString();
        // The items other than the password must survive, with Initial Catalog still last.
        EXPECT_TRUE(stored.endsWith(QStringLiteral("Initial Catalog=x"))) << stored.toStdString();
    }
}

TEST_F(StoredSettings, WithoutAStoredStringTheDefaultNamesTheClientLogin)
{
    // After clearSettings nothing is stored, so the default string is what comes back.
    const ProbeSettings settings = readProbeSettings();
    EXPECT_FALSE(settings.isAutoConnect);
    EXPECT_EQ(settings.connectAdr, QStringLiteral("Provider=SQLOLEDB.1;Password=Wq4tNo8Ld;Persist Security Info=True;"
                                                  "User ID=zelClient;Initial Catalog=VezU_dudovu;Data Source=(local)"));
}

TEST_F(StoredSettings, TheClientPasswordCompletesOnlyAStringOfTheClientLoginWithoutOne)
{
    // Only the first case gains the password, appended at the end. The second already has one, the
    // third names another login, and the fourth has no User ID.
    struct Case {
        QString stored;
        QString read;
    } cases[] = {
        {QStringLiteral("User ID=zelClient;Initial Catalog=a"), QStringLiteral("User ID=zelClient;Initial Catalog=a;Password=Wq4tNo8Ld")},
        {QStringLiteral("User ID=zelClient;Password=other"), QStringLiteral("User ID=zelClient;Password=other")},
        {QStringLiteral("User ID=clerk;Initial Catalog=a"), QStringLiteral("User ID=clerk;Initial Catalog=a")},
        {QStringLiteral("Integrated Security=SSPI;Initial Catalog=a"), QStringLiteral("Integrated Security=SSPI;Initial Catalog=a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(withClientPassword(c.stored, kClient), c.read);
        // The same case is checked again through readProbeSettings after storing it.
        QSettings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3")).setValue(QStringLiteral("ConnectAdr"), c.stored);
        EXPECT_EQ(readProbeSettings().connectAdr, c.read);
    }
}

TEST_F(StoredSettings, TheSharedClientLoginSettingsReplaceTheDefaults)
{
    QSettings shared(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    shared.setValue(QStringLiteral("Client/Login"), QStringLiteral("clerk"));
    shared.setValue(QStringLiteral("Client/Password"), QStringLiteral("pw2"));
    // sync() writes the values out before readProbeSettings opens its own QSettings on that scope.
    shared.sync();
    QSettings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3")).setValue(QStringLiteral("ConnectAdr"), QStringLiteral("User ID=clerk"));
    // The stored login matches the shared Client/Login, so the shared password pw2 is appended.
    EXPECT_EQ(readProbeSettings().connectAdr, QStringLiteral("User ID=clerk;Password=pw2"));
}

// --- Command line -------------------------------------------------------------

TEST(CommandLine, ConnectTakesTheNextArgumentOrTheValueAfterTheEqualsSign)
{
    // The cases cover the next-argument form, the equals form, Qt's -platform option ahead of
    // --connect, --help, a missing value and a misspelled option. In the equals form only the
    // first '=' splits, so a=b stays whole.
    struct Case {
        std::vector<const char*> args;
        std::optional<QString> connect;
        bool help;
        bool error;
    } cases[] = {
        {{"libprobe"}, std::nullopt, false, false},
        {{"libprobe", "--connect", "Data Source=x;User ID=u"}, QStringLiteral("Data Source=x;User ID=u"), false, false},
        {{"libprobe", "--connect=Initial Catalog=a=b"}, QStringLiteral("Initial Catalog=a=b"), false, false},
        {{"libprobe", "-platform", "offscreen", "--connect", "x"}, QStringLiteral("x"), false, false},
        {{"libprobe", "--help"}, std::nullopt, true, false},
        {{"libprobe", "--connect"}, std::nullopt, false, true},
        {{"libprobe", "--conect", "x"}, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        // The last argument is enough to tell the cases apart in a failure message.
        SCOPED_TRACE(c.args.back());
        const CommandLine line = parseCommandLine(int(c.args.size()), c.args.data());
        EXPECT_EQ(line.connect, c.connect);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(!line.error.isEmpty(), c.error);
        // platformGiven must be true only when the first argument after the program name starts
        // with -platform, which holds for the fourth case alone.
        EXPECT_EQ(line.platformGiven, std::string_view(c.args.size() > 1 ? c.args[1] : "").starts_with("-platform"));
    }
}

}  // namespace
}  // namespace libprobe::testing
