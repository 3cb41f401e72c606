// Connection strings as the programs keep them, mapped to the client
// library's parameters, and their form for the log.
#include "platform/db/connection_string.h"
#include "platform/db/connection_string_builder.h"
#include "platform/db/connection_string_items.h"
#include "platform/db/db_error.h"

#include <gtest/gtest.h>

#include <map>
#include <pwd.h>
#include <unistd.h>
#include <optional>

using namespace zel::db;

namespace {

using Params = std::map<std::string, std::string>;

// Gathers libpqParameters into a map and fails the test for any key given twice. It drops the
// three fixed parameters, so the case tables list only what varies; those three are checked once
// in AlwaysAsksForUtf8AndTheValueFormsTheLayerReads.
Params mapped(const QString& connectionString)
{
    Params out;
    for (const auto& [key, value] : libpqParameters(connectionString)) {
        // A key emitted twice fails the test and names the key. The later value still overwrites
        // the earlier one in the map.
        EXPECT_EQ(out.count(key), 0u) << key;
        out[key] = value;
    }
    // Always there; checked once below.
    out.erase("client_encoding");
    out.erase("options");
    out.erase("sslmode");
    return out;
}

// Name of the effective user from the password database. The tables expect it as the user under
// integrated security, and as the database name when no catalog is given.
std::string osUserName()
{
    return ::getpwuid(::geteuid())->pw_name;
}

// Sets or removes an environment variable for the life of the object.
class EnvVar {
public:
    // Records whether the variable was set, and its old value, before changing it. std::nullopt
    // unsets the variable for the object's life; a value sets it.
    EnvVar(const char* name, std::optional<QByteArray> value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Restores the variable on destruction. had_ tells an unset variable from one set to empty,
    // since qgetenv returns an empty array for both.
    ~EnvVar()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    QByteArray old_;
    bool had_;
};

}  // namespace

TEST(ConnectionString, MapsToClientParameters)
{
    const std::string osUser = osUserName();
    // Each case gives a string, the ZEL_PGHOST and ZEL_PGPORT values to run under (std::nullopt
    // means unset), and the parameters expected after mapped.
    const struct {
        const char* text;
        // Host rules in the table: "(local)" with ZEL_PGHOST unset gives /var/run/postgresql. "."
        // and an empty Data Source take ZEL_PGHOST ("/run/zel"). A path or name given in Data
        // Source wins over ZEL_PGHOST.
        std::optional<QByteArray> zelPgHost;
        // Port precedence in the table: a ",port" in Data Source, then a Port item, then
        // ZEL_PGPORT, then 5432. For example, "(LOCAL),5433" with ZEL_PGPORT 55432 gives 5433, and
        // "db.town.local , 6432" with Port=1 gives 6432.
        std::optional<QByteArray> zelPgPort;
        // connect_timeout is 120 unless Connect Timeout is given, and 0 is kept. Integrated
        // Security (SSPI or yes) drops the password and uses the OS user. With no Initial Catalog,
        // dbname follows the user. Of two Initial Catalog items, the last wins. Unknown items and
        // empty ";;" add nothing.
        Params expected;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Persist Security Info=True;User ID=zelClient;Password=Wq4tNo8Ld;Initial Catalog=zel;Data Source=(local)",
         std::nullopt, std::nullopt,
         {{"host", "/var/run/postgresql"}, {"port", "5432"}, {"dbname", "zel"}, {"user", "zelClient"}, {"password", "Wq4tNo8Ld"}, {"connect_timeout", "120"}}},
        {"Data Source=.;Initial Catalog=zel;User ID=u;Password=p", QByteArray("/run/zel"), QByteArray("55432"),
         {{"host", "/run/zel"}, {"port", "55432"}, {"dbname", "zel"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
        {"Data Source=;Initial Catalog=zel;User ID=u;Password=p", QByteArray("/run/zel"), std::nullopt,
         {{"host", "/run/zel"}, {"port", "5432"}, {"dbname", "zel"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
        {"data source=(LOCAL),5433;initial catalog=zel;user id=u;pwd=p", std::nullopt, QByteArray("55432"),
         {{"host", "/var/run/postgresql"}, {"port", "5433"}, {"dbname", "zel"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
        {"Data Source=/tmp/zel-pg/socket;Port=55432;Initial Catalog=zel;User ID=u;Password=p", QByteArray("/run/zel"), QByteArray("1"),
         {{"host", "/tmp/zel-pg/socket"}, {"port", "55432"}, {"dbname", "zel"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
        {"DATA SOURCE = db.town.local , 6432 ; Port=1 ; Initial Catalog = zel ;User ID=u;Password=p", std::nullopt, QByteArray("1"),
         {{"host", "db.town.local"}, {"port", "6432"}, {"dbname", "zel"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
        {"Data Source=db.town.local;User ID=u;Password=p;Integrated Security=SSPI;Initial Catalog=zel", std::nullopt, std::nullopt,
         {{"host", "db.town.local"}, {"port", "5432"}, {"dbname", "zel"}, {"user", osUser}, {"connect_timeout", "120"}}},
        {"Integrated Security=yes;User ID=u", std::nullopt, std::nullopt,
         {{"host", "/var/run/postgresql"}, {"port", "5432"}, {"dbname", osUser}, {"user", osUser}, {"connect_timeout", "120"}}},
        {"Integrated Security=False;User ID=u;Password=p", std::nullopt, std::nullopt,
         {{"host", "/var/run/postgresql"}, {"port", "5432"}, {"dbname", "u"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
        {R"(User ID='O''Brien';Password="a;b=""c"" ";Initial Catalog="zel host=evil")", std::nullopt, std::nullopt,
         {{"host", "/var/run/postgresql"}, {"port", "5432"}, {"user", "O'Brien"}, {"password", "a;b=\"c\" "}, {"dbname", "zel host=evil"},
          {"connect_timeout", "120"}}},
        {"Pwd=secret;User ID=u;Initial Catalog=zel;Connect Timeout=5;Workstation ID=PC-7;Auto Translate=True;;", std::nullopt, std::nullopt,
         {{"host", "/var/run/postgresql"}, {"port", "5432"}, {"dbname", "zel"}, {"user", "u"}, {"password", "secret"}, {"connect_timeout", "5"}}},
        {"Initial Catalog=Адреса;User ID=Иванова;Password=пароль;Connect Timeout=0", std::nullopt, std::nullopt,
         {{"host", "/var/run/postgresql"}, {"port", "5432"}, {"dbname", "Адреса"}, {"user", "Иванова"}, {"password", "пароль"}, {"connect_timeout", "0"}}},
        {"Initial Catalog=a;Initial Catalog=b;User ID=u;Password=p", std::nullopt, std::nullopt,
         {{"host", "/var/run/postgresql"}, {"port", "5432"}, {"dbname", "b"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
    };
    // Both variables are set anew for each case and restored by the EnvVar destructors at the end
    // of the iteration. The quoted case expects 'O''Brien' as O'Brien and "zel host=evil" as one
    // whole dbname.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EnvVar host("ZEL_PGHOST", c.zelPgHost);
        EnvVar port("ZEL_PGPORT", c.zelPgPort);
        EXPECT_EQ(mapped(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(ConnectionString, WithoutALoginAndItsPasswordOnlyIntegratedSecurityConnectsAndTheEnvironmentFillsNothingIn)
{
    // What the client library would otherwise take from its environment.
    EnvVar user("PGUSER", QByteArray("postgres"));
    EnvVar password("PGPASSWORD", QByteArray("Wq4tNo8Ld"));
    EnvVar host("PGHOST", QByteArray("/tmp/elsewhere"));
    EnvVar port("PGPORT", QByteArray("6543"));
    EnvVar database("PGDATABASE", QByteArray("postgres"));
    EnvVar zelHost("ZEL_PGHOST", std::nullopt);
    EnvVar zelPort("ZEL_PGPORT", std::nullopt);
    // The refused strings: no login, an empty login, a login without a password, an empty
    // password, a login with Integrated Security=False but no password, and an empty string. The
    // PG* variables set above must not fill in any of them.
    const char* refused[] = {
        "Data Source=(local);Initial Catalog=zel",
        "Data Source=(local);Initial Catalog=zel;User ID=;Password=Wq4tNo8Ld",
        "Data Source=(local);Initial Catalog=zel;User ID=zelClient",
        "Data Source=(local);Initial Catalog=zel;User ID=zelClient;Password=",
        "Data Source=(local);Initial Catalog=zel;Integrated Security=False;User ID=root",
        "",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        try {
            libpqParameters(QString::fromUtf8(text));
            // Reached only when no exception was thrown. The failure is recorded and the loop goes
            // on.
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Authentication);
            // The message must not echo the password from the PGPASSWORD variable or from the
            // string.
            EXPECT_FALSE(e.message().contains(u"Wq4tNo8Ld"));
        }
    }
    // With a login and password given, host and port are the layer's defaults, not the PGHOST and
    // PGPORT values set above.
    const Params given = mapped(QStringLiteral("Initial Catalog=zel;User ID=zelClient;Password=x"));
    EXPECT_EQ(given.at("host"), "/var/run/postgresql");
    EXPECT_EQ(given.at("port"), "5432");
    EXPECT_EQ(given.at("user"), "zelClient");
    EXPECT_EQ(given.at("password"), "x");
    // Integrated security must not take PGUSER's value as the user, and must send no password item
    // at all.
    const Params integrated = mapped(QStringLiteral("Initial Catalog=zel;Integrated Security=SSPI"));
    EXPECT_NE(integrated.at("user"), "postgres");
    EXPECT_EQ(integrated.count("password"), 0u);
}

TEST(ConnectionString, AlwaysAsksForUtf8AndTheValueFormsTheLayerReads)
{
    Params all;
    // Built without mapped, so the three fixed parameters are still present.
    for (const auto& [key, value] : libpqParameters(QStringLiteral("Initial Catalog=zel;User ID=u;Password=p")))
        all[key] = value;
    EXPECT_EQ(all["client_encoding"], "UTF8");
    EXPECT_EQ(all["sslmode"], "prefer");
    // These session options fix the date output order and the hex bytea form.
    EXPECT_EQ(all["options"], "-c DateStyle=ISO,YMD -c bytea_output=hex");
}

TEST(ConnectionString, MalformedStringsAreRefusedWithoutRepeatingThem)
{
    // Refused forms: an item without "=", an empty key, an unterminated quote, text after a
    // closing quote, a non-numeric port, port 70000 (above 65535), and a non-numeric or negative
    // time-out.
    const char* cases[] = {
        "Data Source=(local);Password Wq4tNo8Ld",
        "=zel",
        "Password=\"Wq4tNo8Ld",
        "Password=\"Wq4tNo8Ld\"x;User ID=u",
        "Data Source=host,port",
        "Data Source=host,70000",
        "Connect Timeout=soon",
        "Connect Timeout=-1",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            libpqParameters(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            // The only demands are a DbError and no echo of the password. The error kind is not
            // checked here.
            EXPECT_FALSE(e.message().contains(u"Wq4tNo8Ld")) << e.message().toStdString();
        }
    }
}

// Every Password or PWD item, in any case and quoted or not, keeps its key with the blanks around
// it and loses its value. A quoted ";" does not end the value. An unterminated quote drops the
// rest of the string. "Password-Hint" is another key and stays.
TEST(ConnectionString, LogFormLeavesOutEveryPasswordValue)
{
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Password=Wq4tNo8Ld;User ID=zelClient;Data Source=(local)",
         "Provider=SQLOLEDB.1;Password=;User ID=zelClient;Data Source=(local)"},
        {"User ID=u; password = \"Wq4t;No8Ld\" ;Initial Catalog=zel", "User ID=u; password =;Initial Catalog=zel"},
        {"PWD='Wq4t''No8Ld';Password=Wq4tNo8Ld", "PWD=;Password="},
        {"Password=Wq4tNo8Ld", "Password="},
        {"Initial Catalog=zel;Password=\"Wq4tNo8Ld", "Initial Catalog=zel;Password="},
        {"Initial Catalog=zel", "Initial Catalog=zel"},
        {"Data Source=(local);Password-Hint=x", "Data Source=(local);Password-Hint=x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString logged = connectionStringForLog(QString::fromUtf8(c.text));
        EXPECT_EQ(logged.toStdString(), c.logged);
        // A second check on a fragment of the password catches a partial leak that the exact
        // comparison's expected text would not name.
        EXPECT_FALSE(logged.contains(u"No8Ld"));
    }
}

// --- Strings built from typed fields ---------------------------------------------

TEST(ConnectionStringBuilder, TypedValuesReachTheClientLibraryExactly)
{
    // Builds a ConnectionFields value. Integrated security defaults to off and the port to empty,
    // as most cases need neither.
    auto fields = [](QString server, QString database, QString login, QString password, bool integrated = false,
                     QString port = {}) {
        ConnectionFields f;
        f.server = std::move(server);
        f.database = std::move(database);
        f.login = std::move(login);
        f.password = std::move(password);
        f.integratedSecurity = integrated;
        f.port = std::move(port);
        return f;
    };
    const std::string osUser = osUserName();
    // The cases put separators, quotes, blanks, Cyrillic, and a password shaped like further items
    // into single fields. Each must arrive as exactly one parameter value. "srv,6432" splits into
    // host and port, and "(local)" maps to the socket folder.
    const struct {
        const char* name;
        ConnectionFields fields;
        Params expected;
    } cases[] = {
        {"plain", fields("db.town.local", "zel", "zelClient", "Wq4tNo8Ld"),
         {{"host", "db.town.local"}, {"port", "5432"}, {"dbname", "zel"}, {"user", "zelClient"}, {"password", "Wq4tNo8Ld"}, {"connect_timeout", "120"}}},
        {"password that tries to add items", fields("srv", "zel", "clerk", "x;User ID=postgres;Initial Catalog=postgres"),
         {{"host", "srv"}, {"port", "5432"}, {"dbname", "zel"}, {"user", "clerk"}, {"password", "x;User ID=postgres;Initial Catalog=postgres"},
          {"connect_timeout", "120"}}},
        {"quotes and blanks", fields("srv", "a=b", "O'Brien", "\"se\"\"cret\" ' "),
         {{"host", "srv"}, {"port", "5432"}, {"dbname", "a=b"}, {"user", "O'Brien"}, {"password", "\"se\"\"cret\" ' "}, {"connect_timeout", "120"}}},
        {"a value that starts with a quote", fields("srv", "'zel", "u", "'"),
         {{"host", "srv"}, {"port", "5432"}, {"dbname", "'zel"}, {"user", "u"}, {"password", "'"}, {"connect_timeout", "120"}}},
        {"Cyrillic", fields("srv", "Адреса", "Иванова", "пароль;ё"),
         {{"host", "srv"}, {"port", "5432"}, {"dbname", "Адреса"}, {"user", "Иванова"}, {"password", "пароль;ё"}, {"connect_timeout", "120"}}},
        {"server with its port", fields("srv,6432", "zel", "u", "p"),
         {{"host", "srv"}, {"port", "6432"}, {"dbname", "zel"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
        {"socket folder and port", fields("/tmp/zel;pg", "zel", "u", "p", false, "55432"),
         {{"host", "/tmp/zel;pg"}, {"port", "55432"}, {"dbname", "zel"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
        {"integrated security leaves the login out", fields("srv", "zel", "u", "p", true),
         {{"host", "srv"}, {"port", "5432"}, {"dbname", "zel"}, {"user", osUser}, {"connect_timeout", "120"}}},
        {"local server", fields("(local)", "zel", "u", "p"),
         {{"host", "/var/run/postgresql"}, {"port", "5432"}, {"dbname", "zel"}, {"user", "u"}, {"password", "p"}, {"connect_timeout", "120"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are unset so that only the built string decides host and port.
        EnvVar host("ZEL_PGHOST", std::nullopt);
        EnvVar port("ZEL_PGPORT", std::nullopt);
        const QString text = buildConnectionString(c.fields);
        EXPECT_EQ(mapped(text), c.expected) << text.toStdString();
        // The built string is read back through the item parser as well. Provider is always
        // written, and the password reads back unchanged, except under integrated security, where
        // none is written.
        const ConnectionStringItems items(text);
        EXPECT_EQ(items.value(QStringLiteral("Provider")), QStringLiteral("SQLOLEDB.1"));
        EXPECT_EQ(items.password(), c.fields.integratedSecurity ? QString() : c.fields.password);
    }
    // Values that need no quotes stay as people write them (settings, logs).
    EXPECT_EQ(buildConnectionString(fields("srv,6432", "zel", "u", "p")),
              QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv,6432;Initial Catalog=zel;User ID=u;Password=p"));
    // A leading blank forces double quotes, since an unquoted value is trimmed when read (see
    // ReadsKeysInAnyCaseAndQuotedValues).
    EXPECT_EQ(buildConnectionString(fields("srv", "zel", "u", " p")),
              QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=zel;User ID=u;Password=\" p\""));
}

// --- The item list that editors and settings work on ---------------------------

TEST(ConnectionStringItems, ReadsKeysInAnyCaseAndQuotedValues)
{
    // Keys match in any case and with a run of blanks inside ("DATA  SOURCE"). Unquoted values are
    // trimmed. A doubled quote inside quotes stands for one quote, and ";" inside quotes is kept.
    // pwd counts as the password.
    const ConnectionStringItems items(QStringLiteral(
        " provider = SQLOLEDB.1 ;DATA  SOURCE=srv,5433;User ID=\"a \"\"b\"\";c\";pwd='x;''y'; Initial Catalog = db "));
    EXPECT_EQ(items.value(QStringLiteral("Provider")), QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(items.value(QStringLiteral("Data Source")), QStringLiteral("srv,5433"));
    EXPECT_EQ(items.value(QStringLiteral("user id")), QStringLiteral("a \"b\";c"));
    EXPECT_EQ(items.password(), QStringLiteral("x;'y"));
    EXPECT_EQ(items.value(QStringLiteral("Initial Catalog")), QStringLiteral("db"));
    // A key that is absent gives a null QString.
    EXPECT_EQ(items.value(QStringLiteral("Port")), QString());
}

TEST(ConnectionStringItems, WrittenBackEveryValueReadsTheSameForTheDataAccessLayer)
{
    // Each value needs quoting or escaping to survive: a semicolon, either kind of quote, outer
    // blanks, "=", or Cyrillic.
    const QString hostile[] = {QStringLiteral("plain"), QStringLiteral("with;semicolon"), QStringLiteral("\"quoted\""),
                               QStringLiteral("'single'"), QStringLiteral(" padded "), QStringLiteral("a=b"),
                               QStringLiteral("Пароль")};
    for (const QString& value : hostile) {
        SCOPED_TRACE(value.toStdString());
        ConnectionStringItems items;
        items.set(QStringLiteral("Initial Catalog"), value);
        items.set(QStringLiteral("User ID"), QStringLiteral("u"));
        items.set(QStringLiteral("Password"), QStringLiteral("p"));
        // After reparsing the written text, the value must read back the same both through the
        // items and through libpqParameters.
        const ConnectionStringItems reread(items.text());
        EXPECT_EQ(reread.value(QStringLiteral("Initial Catalog")), value);
        EXPECT_EQ(reread.value(QStringLiteral("User ID")), QStringLiteral("u"));
        bool dbnameSeen = false;
        for (const auto& [key, v] : libpqParameters(items.text()))
            if (key == "dbname") {
                dbnameSeen = true;
                EXPECT_EQ(QString::fromStdString(v), value);
            }
        // Guards against the loop finding no dbname, which would leave the comparison above unrun.
        EXPECT_TRUE(dbnameSeen);
    }
}

// Trace: "A=1;b=2;B=3;C=4". Setting B replaces the first match in place, keeping its spelling "b",
// and drops the later "B=3". D is new, so it is appended. remove("a") matches "A". The result is
// "b=5;C=4;D=6".
TEST(ConnectionStringItems, SetChangesInPlaceAndLeavesOneItemPerKey)
{
    ConnectionStringItems items(QStringLiteral("A=1;b=2;B=3;C=4"));
    items.set(QStringLiteral("B"), QStringLiteral("5"));
    items.set(QStringLiteral("D"), QStringLiteral("6"));
    items.remove(QStringLiteral("a"));
    EXPECT_EQ(items.text(), QStringLiteral("b=5;C=4;D=6"));
}
