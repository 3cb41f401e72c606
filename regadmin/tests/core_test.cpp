// The parts of backup and restore that need no server: which servers count
// as this computer, file and database names, the tools' messages, the
// password's verifier and password file, running a tool.
#include "admin_test_support.h"

#include "regadmin/archive_messages.h"
#include "regadmin/backup.h"
#include "regadmin/restore.h"
#include "regadmin/scram_verifier.h"
#include "regadmin/server_check.h"
#include "regadmin/tool_process.h"

#include <QFile>
#include <QFileInfo>

namespace regadmin::testing {
namespace {

// Each case pairs a server field as typed with two expectations: whether isThisComputer accepts it
// for the computer name "Srv", and which data source localDataSource hands to the tools. The table
// shows the name match ignores case and surrounding spaces, drops an instance after a backslash
// and keeps a port after a comma. The whole host part must equal the name, so "srv2", "sr" and
// "srv.example.org" are refused.
TEST(ServerCheck, OnlyThisComputerPasses)
{
    const struct {
        const char* server;
        bool thisComputer;
        // A host matched by name becomes "(local)", keeping any port, as in "srv,55432" ->
        // "(local),55432"; every other accepted or refused form passes through as typed.
        const char* dataSource;  // for the tools
    } cases[] = {
        {".", true, "."},
        {"(local)", true, "(local)"},
        {"(LOCAL)", true, "(LOCAL)"},
        {"srv", true, "(local)"},
        {"SRV", true, "(local)"},
        {"  srv  ", true, "(local)"},
        {"srv\\SQLEXPRESS", true, "(local)"},
        {"Srv\\inst,5433", true, "(local),5433"},
        {"srv,55432", true, "(local),55432"},
        {"(local),55432", true, "(local),55432"},
        {"localhost", true, "localhost"},
        {"127.0.0.1", true, "127.0.0.1"},
        {"/var/run/postgresql", true, "/var/run/postgresql"},
        {"srv2", false, "srv2"},          // begins with the computer's name: another computer
        {"srv2\\inst", false, "srv2\\inst"},
        {"srv.example.org", false, "srv.example.org"},
        {"sr", false, "sr"},
        {"", false, ""},
        {"other", false, "other"},
        {"other\\srv", false, "other\\srv"},
        {"10.0.0.5", false, "10.0.0.5"},
    };
    for (const auto& c : cases) {
        const QString server = QString::fromUtf8(c.server);
        EXPECT_EQ(isThisComputer(server, QStringLiteral("Srv")), c.thisComputer) << c.server;
        EXPECT_EQ(localDataSource(server, QStringLiteral("Srv")), QString::fromUtf8(c.dataSource).trimmed()) << c.server;
    }
    EXPECT_FALSE(isThisComputer(QStringLiteral("srv"), QString())) << "an unknown computer name matches nothing";
    // The one-argument form must accept the name computerName reports for the machine running the
    // test.
    EXPECT_TRUE(isThisComputer(computerName()));
}

// ".bkp" is added only when the name does not already end in it, in any case; an inner ".bkp", as
// in "copy.bkp.old", does not count.
TEST(Names, BackupFileAndKeptDatabase)
{
    EXPECT_EQ(backupFileName(QStringLiteral("/tmp/copy")), QStringLiteral("/tmp/copy.bkp"));
    EXPECT_EQ(backupFileName(QStringLiteral("/tmp/copy.bkp")), QStringLiteral("/tmp/copy.bkp"));
    EXPECT_EQ(backupFileName(QStringLiteral("/tmp/copy.BKP")), QStringLiteral("/tmp/copy.BKP"));
    EXPECT_EQ(backupFileName(QStringLiteral("/tmp/copy.bkp.old")), QStringLiteral("/tmp/copy.bkp.old.bkp"));

    const QDateTime when(QDate(2026, 12, 15), QTime(9, 5, 7));
    // The result is the name, "_old_" and the time as yyyyMMdd_HHmmss; a third argument of 2
    // appends "_2".
    EXPECT_EQ(keptDatabaseName(QStringLiteral("VezU_dudovu"), when), QStringLiteral("VezU_dudovu_old_20261215_090507"));
    EXPECT_EQ(keptDatabaseName(QStringLiteral("VezU_dudovu"), when, 2), QStringLiteral("VezU_dudovu_old_20261215_090507_2"));
    // Cyrillic takes two bytes a letter; the whole must stay within 63 bytes.
    const QString longName = QString(40, QChar(0x0440));
    // Forty Cyrillic letters take 80 bytes, and the 20-byte suffix must also fit. That leaves at
    // most 43 bytes for the base, so no more than 21 whole letters can remain.
    const QString kept = keptDatabaseName(longName, when);
    EXPECT_LE(kept.toUtf8().size(), 63);
    EXPECT_TRUE(kept.endsWith(QStringLiteral("_old_20261215_090507")));
    // Dropping the 20-character suffix must leave a leading part of the original name, cut at
    // whole letters.
    EXPECT_TRUE(longName.startsWith(kept.left(kept.size() - 20)));
}

// Listing errors go through archiveListingError and restore errors through archiveRestoreError.
// Known pg_restore failures map to a fixed explanation, naming the missing library or extension
// where the error gives one, and unknown errors keep their own text.
TEST(ArchiveMessages, ToolErrorsToldPlainly)
{
    const struct {
        bool listing;
        const char* errors;
        const char* contains;
    } cases[] = {
        {true, "pg_restore: error: unsupported version (1.16) in file header", "более новой версией pg_dump (формат 1.16)"},
        {true, "pg_restore: error: input file does not appear to be a valid archive", "не является архивом"},
        {true, "pg_restore: error: did not find magic string in file header", "не является архивом"},
        {true, "pg_restore: error: input file is too short (read 0, expected 5)", "не является архивом"},
        {true, "pg_restore: error: could not read from input file: end of file", "повреждён"},
        {true, "pg_restore: error: something else", "something else"},
        {false,
         "pg_restore: error: could not execute query: ERROR:  could not access file \"$libdir/zel_fmt\": No such file or directory",
         "библиотеку zel_fmt"},
        {false, "pg_restore: error: could not execute query: ERROR:  extension \"pg_trgm\" is not available", "расширения pg_trgm"},
        {false,
         "pg_restore: error: could not execute query: ERROR:  could not open extension control file "
         "\"/usr/share/postgresql/15/extension/unaccent.control\": No such file or directory",
         "расширения unaccent"},
        {false, "pg_restore: error: could not read from input file: end of file", "повреждён"},
        {false, "pg_restore: error: could not execute query: ERROR:  permission denied", "permission denied"},
    };
    for (const auto& c : cases) {
        const QString errors = QString::fromUtf8(c.errors);
        const QString text = c.listing ? archiveListingError(errors) : archiveRestoreError(errors);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.contains))) << c.errors << " -> " << text.toStdString();
        // The "pg_restore" prefix must be gone from every result, including the unrecognized
        // errors that are passed through.
        EXPECT_FALSE(text.startsWith(QStringLiteral("pg_restore"))) << text.toStdString();
    }
}

// The expected form is "SCRAM-SHA-256$iterations:base64 salt$base64 StoredKey:base64 ServerKey",
// as PostgreSQL stores it. The first case shows that the default iteration count is 4096.
TEST(ScramVerifier, MatchesTheServersAlgorithm)
{
    // Computed independently (Python hashlib/hmac) for the same salt.
    EXPECT_EQ(scramVerifier(QStringLiteral("Wq4tNo8Ld"), QByteArray("0123456789abcdef")),
              QStringLiteral("SCRAM-SHA-256$4096:MDEyMzQ1Njc4OWFiY2RlZg==$ivBhrScKu837T4edosZ9kX8ZcqDI2ZLvVeNdXWnHr3Q=:"
                             "o8zMnBHtdakeXqU2QKurSIR/N+7AFaXdmFyy5EenbgY="));
    // The password's quotes, semicolon and equals sign go into the hash as they are, and the third
    // argument sets 16 iterations.
    EXPECT_EQ(scramVerifier(QStringLiteral("a;b=\"c'"), QByteArray("saltsaltsaltsalt"), 16),
              QStringLiteral("SCRAM-SHA-256$16:c2FsdHNhbHRzYWx0c2FsdA==$r3u2pkro+LxxOqbQ+IUb6mHNj8nMp/jyG3l8R21Glhw=:"
                             "Uib5PSz+auwbJZCqJ4Y1JBAAUPe7vNfJRCcVK5G5YZk="));
    // With no salt given, each call draws a new one, so two results differ and neither contains
    // the plain password.
    const QString first = scramVerifier(QStringLiteral("secret"));
    EXPECT_NE(first, scramVerifier(QStringLiteral("secret"))) << "a fresh salt each time";
    EXPECT_FALSE(first.contains(QStringLiteral("secret")));
}

// The file must hold exactly one line with wildcard host, port, database and user. It and its
// folder must be readable only by the owner, and both must be gone once the object is destroyed.
TEST(PasswordFile, PrivateEscapedAndRemoved)
{
    QString path;
    {
        const PasswordFile file(QStringLiteral("a:b\\c;d=\"e'пароль"));
        path = file.path();
        QFile read(path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        // Only backslash and colon are escaped, so "a:b\c" becomes "a\:b\\c", while the semicolon,
        // equals sign, quotes and Cyrillic letters stay as they are.
        EXPECT_EQ(QString::fromUtf8(read.readAll()), QStringLiteral("*:*:*:*:a\\:b\\\\c;d=\"e'пароль\n"));
        // 0x0077 selects the group and other bits of QFileDevice's permission flags, so the result
        // must be empty.
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions()) << "only the owner may read it";
        EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & 0x0077, QFileDevice::Permissions());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
    // A line break would split the one-line file, so construction throws before anything is
    // written.
    EXPECT_THROW(PasswordFile(QStringLiteral("two\nlines")), zel::ComError);
}

TEST(RunTool, ArgumentsTravelAsThemselves)
{
    prepareProcess();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("ZEL_PROBE"), QStringLiteral("x;y"));
    // The arguments reach the program verbatim because no shell parses them: spaces, semicolons,
    // quotes and "$(...)" all come back unchanged in the printed output.
    const ToolResult echo = runTool(QStringLiteral("/usr/bin/printf"), {QStringLiteral("%s|%s"), QStringLiteral("a b;$(rm -rf /)"), QStringLiteral("'\"")}, environment);
    ASSERT_TRUE(echo.succeeded()) << echo.errors.toStdString();
    EXPECT_EQ(echo.output, QStringLiteral("a b;$(rm -rf /)|'\""));
    // The tool sees only the environment passed in, so the variable inserted above must come back
    // exactly.
    const ToolResult env = runTool(QStringLiteral("/usr/bin/printenv"), {QStringLiteral("ZEL_PROBE")}, environment);
    EXPECT_EQ(env.output.trimmed(), QStringLiteral("x;y"));

    // A program that runs and exits non-zero counts as started but not succeeded; a path that
    // cannot be run is not started at all.
    const ToolResult failing = runTool(QStringLiteral("/bin/false"), {}, environment);
    EXPECT_TRUE(failing.started);
    EXPECT_FALSE(failing.succeeded());
    const ToolResult missing = runTool(QStringLiteral("/no/such/tool"), {}, environment);
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.succeeded());
}

}  // namespace
}  // namespace regadmin::testing
