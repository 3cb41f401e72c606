// Creating objects through the registration file, and the failures of that road.
#include "ZelTest_tlb.h"

#include "platform/com/class_registry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A class id that no registration lists, used to force a lookup miss.
const zel::Guid kUnknownClass{0x0BADC0DE, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// Points ZEL_CLASS_REGISTRY to a private file for one test.
class PrivateRegistry {
public:
    // Members are built in declaration order, so dir_ already exists when path_ calls filePath on
    // it.
    PrivateRegistry() : saved_(qgetenv("ZEL_CLASS_REGISTRY")), path_(dir_.filePath(QStringLiteral("classes.reg")))
    {
        qputenv("ZEL_CLASS_REGISTRY", path_.toLocal8Bit());
    }
    ~PrivateRegistry() { qputenv("ZEL_CLASS_REGISTRY", saved_); }
    const QString& path() const { return path_; }
    void write(const QByteArray& text) const
    {
        QFile f(path_);
        // An ASSERT inside a void helper returns only from write, not from the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
    QString path_;
};

QString buildDir()
{
    // The root of the built binaries. Tests that load libraries or run tools build their paths
    // under its bin directory.
    return QString::fromLocal8Bit(qgetenv("ZEL_BUILD_DIR"));
}

}  // namespace

TEST(Registration, CreatesByClassIdAndByName)
{
    zel::ComPtr<ZelTest::ISampleEx> byId;
    ASSERT_TRUE(zel::createInstance(ZelTest::Sample::CLSID, &byId).succeeded());
    zel::ComPtr<zel::IDispatch> byName;
    // ProgId lookup ignores case, and a braced class id is accepted in place of a name.
    for (const char* name : {"ZelTest.Sample", "zeltest.sample", "{DADBC437-7593-4A45-9448-9EB2E55DC10A}"}) {
        zel::Status s = zel::createInstanceByName(QString::fromLatin1(name), &byName);
        EXPECT_TRUE(s.succeeded()) << name << ": " << s.message().toStdString();
        EXPECT_TRUE(byName.query<ZelTest::ISample>()) << name;
    }
}

TEST(Registration, UnknownClassesAreReported)
{
    zel::ComPtr<zel::IDispatch> object;
    zel::Status s = zel::createInstance(kUnknownClass, &object);
    EXPECT_EQ(s.code(), zel::hr::ClassNotRegistered);
    // The message names the missing class id, so a user can tell which class failed.
    EXPECT_TRUE(s.message().contains(kUnknownClass.toString())) << s.message().toStdString();

    s = zel::createInstanceByName(QStringLiteral("ZelTest.NoSuchClass"), &object);
    EXPECT_EQ(s.code(), zel::hr::ClassNotRegistered);
    EXPECT_FALSE(object);
}

TEST(Registration, ACorruptFileIsReportedNotIgnored)
{
    PrivateRegistry registry;
    // The entry on the second line has a class id and a name but no library path. The comment line
    // before it is skipped, not reported.
    registry.write("# comment\n{DADBC437-7593-4A45-9448-9EB2E55DC10A}\tZelTest.Sample\n");
    zel::ComPtr<zel::IDispatch> object;
    zel::Status s = zel::createInstance(kUnknownClass, &object);
    // A malformed file fails every lookup with RegistrationRead, even a lookup for a class it does
    // not list.
    EXPECT_EQ(s.code(), zel::hr::RegistrationRead);
    EXPECT_TRUE(s.message().contains(QStringLiteral("line 2"))) << s.message().toStdString();

    // Three fields with an unreadable class id also fail the read.
    registry.write("{not-a-guid}\tX.Y\t/tmp/x.so\n");
    s = zel::createInstance(kUnknownClass, &object);
    EXPECT_EQ(s.code(), zel::hr::RegistrationRead);
}

TEST(Registration, ALibraryThatCannotServeIsReported)
{
    PrivateRegistry registry;
    const zel::Guid missingLib{0x0BADC0DE, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
    const zel::Guid notAServer{0x0BADC0DE, 2, 2, {2, 2, 2, 2, 2, 2, 2, 2}};
    // One entry points to a file that does not exist. The other points to a real library without
    // the server entry point, so each failure gets its own code.
    ASSERT_TRUE(zel::writeRegistrations({{missingLib, QStringLiteral("Gone.Class"), QStringLiteral("/nonexistent/libGone.so")},
                                         {notAServer, QStringLiteral("Trace.Class"), buildDir() + QStringLiteral("/bin/libzel_trace.so")}})
                    .succeeded());
    zel::ComPtr<zel::IDispatch> object;
    zel::Status s = zel::createInstance(missingLib, &object);
    EXPECT_EQ(s.code(), zel::hr::LibraryNotFound);
    EXPECT_TRUE(s.message().contains(QStringLiteral("/nonexistent/libGone.so")));
    s = zel::createInstance(notAServer, &object);
    EXPECT_EQ(s.code(), zel::hr::ErrorInLibrary);
    // The message names the missing entry point.
    EXPECT_TRUE(s.message().contains(QStringLiteral("ZelGetClassObject")));
}

TEST(Registration, ALoadedLibraryServesItsClassesWithoutRegistration)
{
    PrivateRegistry registry;  // empty: nothing is registered
    QProcess python;
    // Loading the library into the interpreter runs its load-time registration. create then finds
    // the class even though the registration file is empty, and Twice(4) prints 8.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import ctypes, sys, zelcom; ctypes.CDLL(sys.argv[1]); "
                                                       "print(zelcom.create('{DADBC437-7593-4A45-9448-9EB2E55DC10A}').Twice(4))"),
                  buildDir() + QStringLiteral("/bin/libZelTest.so")});
    // Allows up to 30 s for the interpreter to start and finish.
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("8")) << python.readAllStandardError().toStdString();
}

TEST(Registration, TheToolRegistersAndUnregistersForAFreshProcess)
{
    PrivateRegistry registry;
    const QString tool = buildDir() + QStringLiteral("/bin/zelreg");
    const QString library = buildDir() + QStringLiteral("/bin/libZelTest.so");

    QProcess reg;
    // The child process inherits ZEL_CLASS_REGISTRY, so the tool writes into this test's private
    // file.
    reg.start(tool, {QStringLiteral("register"), library});
    ASSERT_TRUE(reg.waitForFinished());
    ASSERT_EQ(reg.exitCode(), 0) << reg.readAllStandardError().toStdString();

    std::vector<zel::ClassEntry> entries;
    ASSERT_TRUE(zel::readRegistrations(&entries).succeeded());
    // The library serves one class, so register writes one entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].clsid, ZelTest::Sample::CLSID);
    EXPECT_EQ(entries[0].progId, QStringLiteral("ZelTest.Sample"));

    // A fresh process that knows nothing but the registration file creates the object.
    QProcess python;
    // Count is set to 41 and Twice doubles it, so the expected output is 82.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import zelcom; s = zelcom.create('ZelTest.Sample'); s.Count = 41; print(s.Twice(s.Count))")});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("82")) << python.readAllStandardError().toStdString();

    // Unregistering by the same library path must leave the file with no entries.
    reg.start(tool, {QStringLiteral("unregister"), library});
    ASSERT_TRUE(reg.waitForFinished());
    ASSERT_EQ(reg.exitCode(), 0);
    ASSERT_TRUE(zel::readRegistrations(&entries).succeeded());
    EXPECT_TRUE(entries.empty());
}
