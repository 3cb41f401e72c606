/*
 * Checks PrivateFolder against the file system itself: its mode bits, that it is removed with its
 * contents, that hostile, repeated and empty names stay inside and overwrite nothing, and that a
 * symbolic link planted under a name is not followed. The last test forks a child process so that
 * the process-wide folder can be seen removed after that process exits.
 */
#include "platform/files/private_folder.h"

#include "platform/files/file_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zel::files;

namespace {

// A file that cannot be opened reads as empty, which then fails the content comparison.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

TEST(PrivateFolder, IsUniqueOwnerOnlyAndRemovedWithItsFiles)
{
    QString kept;
    {
        // Two folders made back to back must get different random names.
        PrivateFolder one;
        PrivateFolder two;
        EXPECT_NE(one.path(), two.path());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(one.path()).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // Masking with 0777 keeps only the permission bits, dropping the file type bits.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // A file is written inside so that removal is shown to take the contents too.
        one.writeDocument("a.txt", "x");
        kept = one.path();
    }
    EXPECT_FALSE(QFileInfo::exists(kept));
}

TEST(PrivateFolder, HostileAndRepeatedNamesStayInsideAndKeepTheirContent)
{
    PrivateFolder folder;
    // Canonical paths on both sides, so that a temporary folder reached through a link still
    // compares equal.
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    const QStringList names = {"../../x", "a/b", "..", "/tmp/evil", "Договор.pdf", "Договор.pdf", "CON", ""};
    QStringList written;
    for (int i = 0; i < names.size(); ++i) {
        // Writing the index as content lets the later loop show that each file kept its own bytes;
        // the duplicate name must still get its own path.
        const QString path = folder.writeDocument(names[i], QByteArray::number(i));
        EXPECT_EQ(QFileInfo(path).canonicalPath(), root) << names[i].toStdString();
        EXPECT_FALSE(written.contains(path)) << names[i].toStdString();
        written << path;
    }
    for (int i = 0; i < written.size(); ++i)
        EXPECT_EQ(contentOf(written[i]), QByteArray::number(i)) << "nothing overwritten";
    // One file per name, eight in all, so no write replaced another.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), names.size());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("../../x")));
}

TEST(PrivateFolder, ALinkPlantedUnderTheNameIsNotFollowed)
{
    PrivateFolder folder;
    PrivateFolder elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("target");
    // The link points at a file that does not exist yet, in another private folder. If the writer
    // followed it, that target would be created.
    ASSERT_TRUE(QFile::link(outside, QDir(folder.path()).filePath("план.pdf")));
    const QString path = folder.writeDocument("план.pdf", "secret");
    // Creating a new file refuses the linked name as taken, so the next numbered name is used.
    EXPECT_TRUE(path.endsWith("план (2).pdf")) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outside));
}

TEST(PrivateFolder, TheProcessFolderGoesWhenTheProgramEnds)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The child uses the process folder for the first time and writes a file, so the folder
        // exists and is not empty when the child exits.
        const QByteArray path = QFile::encodeName(PrivateFolder::ofProcess().path());
        PrivateFolder::ofProcess().writeDocument("справка.pdf", "data");
        // The child needs the result only to satisfy the unused-result warning; the parent checks
        // the bytes it reads.
        [[maybe_unused]] auto written = ::write(pipeEnds[1], path.constData(), size_t(path.size()));
        ::close(pipeEnds[1]);
        // std::exit runs static destructors, and that is how the process folder gets removed.
        std::exit(0);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    // Blocks until the child writes the path or closes its end of the pipe.
    const ssize_t size = ::read(pipeEnds[0], buffer, sizeof buffer);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(size, 0);
    // decodeName reverses the encodeName the child used.
    const QString path = QFile::decodeName(QByteArray(buffer, int(size)));
    EXPECT_TRUE(path.startsWith(QDir::tempPath())) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}
