// Backup and restore against the test cluster: what a restore gives equals
// what was backed up and the client login can use it; no bad archive, busy
// database or failed backup ever costs the database or file that was there.
#include "admin_test_support.h"

#include "regadmin/backup.h"
#include "regadmin/restore.h"

#include "ZelLib_tlb.h"
#include "platform/com/class_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace regadmin::testing {
namespace {

using zel::db::testing::ScratchDatabase;
using zel::settings::ClientLogin;

// A missing or unreadable file reads as empty, which fails comparisons with the expected content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns only from this helper; the calling test goes on, marked as failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Returns the ComError's message, or an empty text when the action succeeds. Other exceptions,
// such as zel::db::DbError, propagate and fail the test.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const zel::ComError& e) {
        return e.message();
    }
    return {};
}

// Whether the login connects to the database through the registry service,
// as every client of the registry does (with its application role).
bool clientConnects(const QString& database, const ClientLogin& client, std::string* error)
{
    // Run takes a client connection string to the given database. The error text is read before
    // Close, so a failed connection still reports why.
    const ZelLib::IAdrReestrPtr service = zel::create<ZelLib::AdrReestr>();
    const bool connected = service.Run(zel::db::testing::testClusterConnectionString(database, client.login, client.password));
    *error = service.Error().toStdString();
    if (connected)
        service.Close();
    return connected;
}

class BackupRestore : public ::testing::Test {
protected:
    // The source database comes from the "zel_registry_fixture" template. Cluster is created last,
    // so a skip or an early failure leaves it null.
    void SetUp() override
    {
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        prepareProcess();
        ASSERT_TRUE(folder_.isValid());
        source_ = std::make_unique<ScratchDatabase>(QStringLiteral("zel_registry_fixture"));
        cluster_ = std::make_unique<Cluster>();
    }

    void TearDown() override
    {
        // Null means SetUp stopped early, and there is nothing of this test to drop.
        if (!cluster_)
            return;
        // The prefix search also finds the dated kept databases and any leftover "_new_" ones.
        // Roles go after the databases, so no database still holds grants to them.
        for (const QString& name : databases_)
            for (const QString& found : cluster_->databasesLike(name))
                cluster_->dropDatabase(found);
        for (const QString& role : roles_)
            cluster_->dropRole(role);
    }

    // A database name of this test, dropped at the end with every database
    // whose name begins with it (kept and unfinished ones).
    QString database(const QString& stem)
    {
        // The name is recorded before any use, so a test that fails half way still has its
        // databases dropped.
        databases_ << uniqueName(stem);
        return databases_.last();
    }

    QString path(const QString& name) const { return folder_.filePath(name); }

    QString backup(const QString& database, const QString& name)
    {
        // Each backup opens its own superuser session to the maintenance database and closes it on
        // return.
        AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
        backupDatabase(admin, database, path(name));
        return path(name);
    }

    QTemporaryDir folder_;
    std::unique_ptr<ScratchDatabase> source_;
    std::unique_ptr<Cluster> cluster_;
    QStringList databases_;
    QStringList roles_;
};

TEST_F(BackupRestore, RestoredDatabaseEqualsTheSourceAndServesTheClientLogin)
{
    const QString archive = backup(source_->name(), QStringLiteral("copy.bkp"));
    // Only the archive itself is in the folder, so the backup leaves no temporary file behind.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{QStringLiteral("copy.bkp")}) << "no temporary file left";

    // A name and a login that need quoting everywhere; the login is new to the server.
    const QString target = database(QStringLiteral("zr_\"a;b=c'"));
    const ClientLogin client{uniqueName(QStringLiteral("zr_client;\"=")), QStringLiteral("p;w=\"d'\\:x")};
    // Registered before the restore, so teardown drops the role even when the restore fails.
    roles_ << client.login;
    {
        AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
        const RestoreOutcome outcome = restoreDatabase(admin, target, archive, client);
        EXPECT_TRUE(outcome.keptDatabase.isEmpty()) << "there was nothing to keep";
    }
    // Equal fingerprints mean every table holds the same rows.
    EXPECT_EQ(tableChecksums(target), tableChecksums(source_->name()));
    std::string error;
    EXPECT_TRUE(clientConnects(target, client, &error)) << error;
    // A successful restore leaves no temporary database.
    EXPECT_TRUE(cluster_->databasesLike(target + QStringLiteral("_new_")).isEmpty());

    // Restored over an existing database: that one is kept under a dated name, untouched.
    const QString before = tableChecksums(target);
    const QString second = backup(target, QStringLiteral("second"));  // the odd name through the tools too
    EXPECT_TRUE(second.endsWith(QStringLiteral("second"))) << "the caller appends the extension";
    {
        // The block closes this connection before the restore; an open session would make the
        // restore refuse the database as busy.
        zel::db::Connection clerk;  // a change after the backup, which the restore must undo
        clerk.open(superuserConnectionString(target));
        clerk.execute(QStringLiteral("UPDATE adr.elem SET naim = naim || ' (изм.)' WHERE id_elemadr = (SELECT min(id_elemadr) FROM adr.elem)"));
    }
    const QString changed = tableChecksums(target);
    // Without a real change, the equality after the restore would prove nothing.
    ASSERT_NE(changed, before);
    {
        AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
        const RestoreOutcome outcome = restoreDatabase(admin, target, second, client);
        ASSERT_FALSE(outcome.keptDatabase.isEmpty());
        EXPECT_TRUE(outcome.keptDatabase.startsWith(target + QStringLiteral("_old_")));
        EXPECT_TRUE(cluster_->databaseExists(outcome.keptDatabase));
        // The kept database still holds the change, so the restore only renamed it.
        EXPECT_EQ(tableChecksums(outcome.keptDatabase), changed);
    }
    EXPECT_EQ(tableChecksums(target), before);
    // The login already exists from the first restore, so this checks the grant to an existing
    // role.
    EXPECT_TRUE(clientConnects(target, client, &error)) << "the existing login granted again: " << error;
}

TEST_F(BackupRestore, TheNamedDatabaseIsTheOneSaved)
{
    // A second template gives a different database. The restored copy must match it and not the
    // fixture source, which shows the backup took the named database.
    ScratchDatabase other(QStringLiteral("zel_registry_empty"));
    const QString archive = backup(other.name(), QStringLiteral("other.bkp"));
    const QString restored = database(QStringLiteral("zr_named"));
    AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
    restoreDatabase(admin, restored, archive, zel::settings::readClientLogin());
    EXPECT_EQ(tableChecksums(restored), tableChecksums(other.name()));
    EXPECT_NE(tableChecksums(restored), tableChecksums(source_->name()));
}

TEST_F(BackupRestore, AFailedBackupKeepsThePreviousFile)
{
    const QString previous = path(QStringLiteral("kept.bkp"));
    writeFile(previous, "the previous backup");
    // Each case gives a connection, a database, a target file and a text the error must contain.
    const struct {
        const char* what;
        QString connection;
        QString database;
        QString file;
        const char* message;
    } cases[] = {
        {"empty database field", superuserConnectionString(QStringLiteral("postgres")), QString(), previous, "Не указана база данных"},
        {"no such database", superuserConnectionString(QStringLiteral("postgres")), QStringLiteral("zr_no_such_db"), previous,
         "нет базы данных"},
        {"unwritable folder", superuserConnectionString(QStringLiteral("postgres")), source_->name(),
         QStringLiteral("/proc/kept.bkp"), "Нельзя записать в папку"},
        {"missing folder", superuserConnectionString(QStringLiteral("postgres")), source_->name(),
         path(QStringLiteral("no/such/folder/kept.bkp")), "Нельзя записать в папку"},
        // The client login may connect but read no table: the tool fails half way.
        {"tool fails", zel::db::testing::testClusterConnectionString(QStringLiteral("postgres"), QStringLiteral("zelClient"),
                                                                     QStringLiteral("Wq4tNo8Ld")),
         source_->name(), previous, "permission denied"},
    };
    // Each case gets its own session. A session that cannot open yields a message that fails the
    // contains check and shows its reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        try {
            AdminSession admin(c.connection);
            message = errorOf([&] { backupDatabase(admin, c.database, c.file); });
        } catch (const zel::ComError& e) {
            message = QStringLiteral("the session did not open: ") + e.message();
        }
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // After every case the earlier file is unchanged and no other file has appeared.
        EXPECT_EQ(readFile(previous), QByteArray("the previous backup"));
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.bkp")});
    }
}

TEST_F(BackupRestore, ABadArchiveLeavesTheTargetWorking)
{
    // A valid archive is the starting point for the cut and altered cases.
    const QByteArray good = readFile(backup(source_->name(), QStringLiteral("good.bkp")));
    QByteArray newer = good;
    newer[6] = char(99);  // format version 1.99: made by a tool newer than ours
    const struct {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"not an archive", "SELECT 1; -- plain text\n", "не является архивом"},
        {"empty file", QByteArray(), "не является архивом"},
        {"cut in half", good.left(good.size() / 2), "повреждён"},
        {"cut after its table of contents", good.left(good.size() - 200), ""},
        {"newer format", newer, "более новой версией pg_dump"},
    };
    // The target holds a full fixture, and each case rewrites the same archive file.
    const ScratchDatabase target(QStringLiteral("zel_registry_fixture"));
    const QString before = tableChecksums(target.name());
    const ClientLogin client = zel::settings::readClientLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = path(QStringLiteral("bad.bkp"));
        writeFile(archive, c.bytes);
        AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
        const QString message = errorOf([&] { restoreDatabase(admin, target.name(), archive, client); });
        // An empty expected text is contained in any message, so for the case cut after its table
        // of contents only the failure itself is checked.
        EXPECT_FALSE(message.isEmpty()) << "the restore must fail";
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        EXPECT_EQ(tableChecksums(target.name()), before);
        // Only the target's own name starts with it, so no fresh database was left.
        EXPECT_EQ(cluster_->databasesLike(target.name()), QStringList{target.name()}) << "nothing new left behind";
        std::string error;
        // The target also stays usable for the client login.
        EXPECT_TRUE(clientConnects(target.name(), client, &error)) << error;
    }
}

TEST_F(BackupRestore, AnArchiveNeedingALibraryTheServerLacksIsRefusedBeforeAnythingChanges)
{
    {  // A function loading a server library, as those of the address formatter's C library do.
        // The function loads pgcrypto through $libdir, which is what archiveLibraries finds in the
        // schema.
        zel::db::Connection owner;
        owner.open(superuserConnectionString(source_->name()));
        owner.execute(QStringLiteral("CREATE FUNCTION public.probe_digest(bytea, text) RETURNS bytea"
                                     " AS '$libdir/pgcrypto', 'pg_digest' LANGUAGE c IMMUTABLE STRICT"));
    }
    const QString archive = backup(source_->name(), QStringLiteral("library.bkp"));
    const ScratchDatabase target(QStringLiteral("zel_registry_empty"));
    const QString before = tableChecksums(target.name());

    // The server's tools in a folder whose library folder lacks it: a server without the library.
    QTemporaryDir server;
    ASSERT_TRUE(QDir(server.path()).mkpath(QStringLiteral("bin")) && QDir(server.path()).mkpath(QStringLiteral("lib")));
    QString message;
    {
        AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
        // The folder of the real pg_restore; its sibling ../lib is the real library folder.
        const QString real = QFileInfo(admin.toolPath(QStringLiteral("pg_restore"))).path();
        for (const QString tool : {QStringLiteral("pg_dump"), QStringLiteral("pg_restore")})
            ASSERT_TRUE(QFile::link(real + u'/' + tool, server.filePath(QStringLiteral("bin/") + tool)));
        // Every other library of the real server stays (the registry's own may be installed there).
        const QDir realLib(real + QStringLiteral("/../lib"));
        for (const QString& entry : realLib.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            if (!entry.startsWith(QStringLiteral("pgcrypto.")))
                ASSERT_TRUE(QFile::link(realLib.filePath(entry), server.filePath(QStringLiteral("lib/") + entry)));
        // The variable is set only around this restore call and unset right after, so it does not
        // reach later sessions.
        qputenv("ZEL_PG_BINDIR", server.filePath(QStringLiteral("bin")).toLocal8Bit());
        message = errorOf([&] { restoreDatabase(admin, target.name(), archive, zel::settings::readClientLogin()); });
        qunsetenv("ZEL_PG_BINDIR");
    }
    // The refusal names the library, the target is unchanged and no fresh database exists.
    EXPECT_TRUE(message.contains(QStringLiteral("библиотеку pgcrypto, которой нет на этом сервере"))) << message.toStdString();
    EXPECT_EQ(tableChecksums(target.name()), before);
    EXPECT_EQ(cluster_->databasesLike(target.name()), QStringList{target.name()});

    // Where the server has it, the archive restores with its function.
    const QString restored = database(QStringLiteral("zr_library"));
    AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
    // Against the real server the same archive restores.
    restoreDatabase(admin, restored, archive, zel::settings::readClientLogin());
    zel::db::Connection check;
    check.open(superuserConnectionString(restored));
    // Calling the function shows that the C library loads in the restored database and returns the
    // hex md5 digest that the query asks for.
    EXPECT_EQ(check.execute(QStringLiteral("SELECT encode(public.probe_digest('abc', 'md5'), 'hex')")).at(0, 0).toTextOr(),
              QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

TEST_F(BackupRestore, ABusyDatabaseIsNotReplaced)
{
    const QString archive = backup(source_->name(), QStringLiteral("copy.bkp"));
    const ScratchDatabase target(QStringLiteral("zel_registry_empty"));
    const QString before = tableChecksums(target.name());
    // Two open sessions on the target; the message must report their count of 2.
    zel::db::Connection user1, user2;
    user1.open(superuserConnectionString(target.name()));
    user2.open(superuserConnectionString(target.name()));
    AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
    const QString message =
        errorOf([&] { restoreDatabase(admin, target.name(), archive, zel::settings::readClientLogin()); });
    EXPECT_TRUE(message.contains(QStringLiteral("другие подключения (2)"))) << message.toStdString();
    EXPECT_EQ(tableChecksums(target.name()), before);
    // No fresh database was made for the busy target.
    EXPECT_EQ(cluster_->databasesLike(target.name()), QStringList{target.name()});
}

TEST_F(BackupRestore, TheServersOwnDatabasesAreNeverReplaced)
{
    const QString archive = backup(source_->name(), QStringLiteral("copy.bkp"));
    AdminSession admin(superuserConnectionString(QStringLiteral("postgres")));
    // Each of the server's own databases is refused by name, and no other database starting with
    // that name appears.
    for (const QString name : {QStringLiteral("postgres"), QStringLiteral("template0"), QStringLiteral("template1")}) {
        const QString message = errorOf([&] { restoreDatabase(admin, name, archive, zel::settings::readClientLogin()); });
        EXPECT_TRUE(message.contains(QStringLiteral("служебная база"))) << message.toStdString();
        EXPECT_EQ(cluster_->databasesLike(name), QStringList{name});
    }
}

TEST_F(BackupRestore, ToolsGetNoPasswordFromTheCommandLineOrTheCallersEnvironment)
{
    // Set before the session is made, so its tool environment would carry them if it copied the
    // caller's environment.
    qputenv("PGPASSWORD", "from-the-caller");
    qputenv("PGUSER", "someone_else");
    AdminSession admin(zel::db::testing::testClusterConnectionString(QStringLiteral("postgres"), QStringLiteral("zelClient"),
                                                                     QStringLiteral("Wq4tNo8Ld")));
    const QProcessEnvironment environment = admin.toolEnvironment();
    // Unset at once, so they reach no other test.
    qunsetenv("PGPASSWORD");
    qunsetenv("PGUSER");
    EXPECT_FALSE(environment.contains(QStringLiteral("PGPASSWORD")));
    EXPECT_FALSE(environment.contains(QStringLiteral("PGUSER")));
    const QString passfile = environment.value(QStringLiteral("PGPASSFILE"));
    // The pass file holds the session's password with wildcards for host, port, database and user,
    // so the tools find it there and not on their command line.
    EXPECT_EQ(readFile(passfile), QByteArray("*:*:*:*:Wq4tNo8Ld\n"));
    // The connection argument names the user but must not contain the password.
    const QString argument = admin.toolDatabaseArgument(QStringLiteral("x"));
    EXPECT_FALSE(argument.contains(QStringLiteral("Wq4tNo8Ld")));
    EXPECT_TRUE(argument.contains(QStringLiteral("user='zelClient'"))) << argument.toStdString();
}

}  // namespace
}  // namespace regadmin::testing
