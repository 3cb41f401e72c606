// ZelLib's Version object, created by class id like any client would.
#include "ZelLib_tlb.h"

#include "platform/com/class_registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZelLib;

namespace {
// A copy of a built binary whose version block says 2.5.0.0 and lacks the
// "FileVersion" string, so the fixed version must be used.
QString patchedCopy(const QTemporaryDir& dir)
{
    // The path comes from ZEL_BUILD_DIR, and the checks use EXPECT rather than ASSERT, so a failed
    // open or a missing key is reported while the function keeps running.
    QFile original(QString::fromLocal8Bit(qgetenv("ZEL_BUILD_DIR")) + QStringLiteral("/bin/libzel_trace.so"));
    EXPECT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    const qsizetype at = bytes.indexOf("FixedFileVersion=");
    EXPECT_GE(at, 0);
    bytes.replace(at, 24, "FixedFileVersion=2.5.0.0");
    // Twenty-one bytes again match the replacement exactly; changing one letter of the key makes
    // the string lookup miss, so only the fixed version is left.
    bytes.replace(bytes.indexOf("041904E3\\FileVersion="), 21, "041904E3\\FileVersioX=");
    const QString path = dir.filePath(QStringLiteral("libpatched.so"));
    QFile copy(path);
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    return path;
}
}  // namespace

TEST(VersionObject, ReportsTheLibraryFile)
{
    IVersionPtr version = zel::create<Version>();
    EXPECT_TRUE(version.FileName().endsWith(QStringLiteral("/libZelLib.so")));
    EXPECT_EQ(version.Valid(), zel::VTrue);
    // For the library's own file, the product and file version strings are expected to be equal.
    EXPECT_EQ(version.ProductVersion(), version.FileVersion());
    EXPECT_EQ(version.CompanyName(), QStringLiteral("TVK"));
    EXPECT_EQ(version.Values(QStringLiteral("InternalName")), QStringLiteral("ZelLib"));
    // An unknown key gives an empty string rather than an error.
    EXPECT_EQ(version.Values(QStringLiteral("NoSuchValue")), QString());
    EXPECT_EQ(version.Comments(), QString());
}

TEST(VersionObject, FileNamePutRereadsForEveryVersionObject)
{
    QTemporaryDir dir;
    const QString patched = patchedCopy(dir);
    IVersionPtr first = zel::create<Version>();
    IVersionPtr second = zel::create<Version>();
    const QString own = first.FileName();

    // The test expects the file name to be shared, so setting it through first changes what second
    // reports, and second re-reads the version data from the new file.
    first.setFileName(patched);
    EXPECT_EQ(second.FileName(), patched);
    EXPECT_EQ(second.VersionNum(), 131077);  // 2 * 65536 + 5
    EXPECT_EQ(second.FileVersion(), QStringLiteral("2.5.0.0"));

    // A file that does not exist is expected to leave the object invalid, with a zero number and
    // an empty version string.
    first.setFileName(dir.filePath(QStringLiteral("missing.so")));
    EXPECT_EQ(second.Valid(), zel::VFalse);
    EXPECT_EQ(second.VersionNum(), 0);
    EXPECT_EQ(second.FileVersion(), QString());

    // Restoring the library's own path leaves the shared state valid for any later test.
    first.setFileName(own);
    EXPECT_EQ(second.Valid(), zel::VTrue);
}
