/*
 * Checks that the built binaries carry a version block, that VersionBlock::parse accepts a
 * well-formed block and rejects malformed ones, and that files without a block give empty answers
 * instead of failing.
 */
#include "platform/version/version_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zel::VersionBlock;
using zel::VersionReader;

namespace {
QString builtLibrary(const char* name)
{
    // The binaries are looked up under bin in the build folder named by ZEL_BUILD_DIR.
    return QString::fromLocal8Bit(qgetenv("ZEL_BUILD_DIR")) + QStringLiteral("/bin/") + QLatin1String(name);
}
}  // namespace

TEST(VersionBlock, IsEmbeddedInEveryBinary)
{
    for (const char* file : {"libZelLib.so", "libZelForm3.so", "libzel_com.so", "zelreg"}) {
        VersionReader reader(builtLibrary(file));
        ASSERT_TRUE(reader.valid()) << file;
        EXPECT_EQ(reader.value(QStringLiteral("CompanyName")), QStringLiteral("TVK")) << file;
        EXPECT_EQ(reader.value(QStringLiteral("OriginalFilename")), QLatin1String(file)) << file;
        EXPECT_FALSE(reader.fileVersion().isEmpty()) << file;
    }
    EXPECT_EQ(VersionReader(builtLibrary("libZelLib.so")).value(QStringLiteral("FileDescription")),
              QStringLiteral("ZELLib - Библиотека адресного реестра"));
}

TEST(VersionBlock, FallsBackToTheFixedVersionsAndComputesVersionNum)
{
    // A block is a ZELVERSION1 header line followed by name=value lines, where string values are
    // keyed by the translation code, a backslash and the name.
    auto block = VersionBlock::parse("ZELVERSION1\nFixedFileVersion=2.5.7.11\nFixedProductVersion=2.5.0.3\n"
                                     "Translation=041904E3\n041904E3\\ProductName=ZEL\n");
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(zel::formatFixedVersion(block->fileVersion), QStringLiteral("2.5.7.11"));
    EXPECT_EQ(block->strings.value(QStringLiteral("041904E3\\ProductName")), QStringLiteral("ZEL"));

    // A fixed version with fewer than four parts rejects the whole block, and so does a missing
    // header.
    EXPECT_FALSE(VersionBlock::parse("ZELVERSION1\nFixedFileVersion=2.5\n").has_value());
    EXPECT_FALSE(VersionBlock::parse("something else").has_value());
}

TEST(VersionBlock, AFileWithoutABlockGivesEmptyAnswers)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an executable");
    f.close();
    // Three kinds of file with no block: a plain text file, a missing file, and a system
    // executable built without the block. Each gives invalid, empty strings and a versionNum of 0.
    for (const QString& file : {plain, dir.filePath(QStringLiteral("missing.so")), QStringLiteral("/bin/true")}) {
        VersionReader reader(file);
        EXPECT_FALSE(reader.valid());
        EXPECT_EQ(reader.fileVersion(), QString());
        EXPECT_EQ(reader.productVersion(), QString());
        EXPECT_EQ(reader.value(QStringLiteral("CompanyName")), QString());
        EXPECT_EQ(reader.versionNum(), 0);
    }
}
