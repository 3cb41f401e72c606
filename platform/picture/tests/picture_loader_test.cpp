/*
 * Checks that picture files are decoded by their content rather than their extension, scaled to a
 * 446 by 446 box, and that each kind of bad file raises a PictureError with a readable message.
 * The sample pictures are built in memory from noisy pixels and written into a temporary folder
 * for each case. A separate test checks the decoded pixel limit on PNG data.
 */
#include "platform/picture/picture_loader.h"

#include "platform/picture/picture_error.h"
#include "platform/picture/tests/picture_samples.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zel::picture;
using namespace zel::picture::testing;

namespace {

// The box every file case is loaded into.
const QSize kBox(446, 446);

// Returns the path even if the file could not be written. The folder must outlive the returned
// path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Encodes the same noisy pixels that jpegOf uses, but as PNG, so that tests can tell what happens
// to content that is not JPEG.
QByteArray pngOf(int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    noisyImage(width, height).save(&buffer, "PNG");
    return bytes;
}

}  // namespace

TEST(PictureLoader, FilesAreScaledForTheBoxByContent)
{
    QTemporaryDir dir;
    struct Case {
        QString name;
        QByteArray bytes;
        QSize shown;
    };
    // The expected sizes show that only JPEG content is reduced: a 892 square becomes 446, 1115
    // becomes 558 and 2230 becomes 279. PNG stays at full size, even 500 by 500 in a 446 box. The
    // file's extension plays no part.
    const Case cases[] = {
        {"small.jpg", jpegOf(200, 100), {200, 100}},
        {"twice.JPEG", jpegOf(892, 892), {446, 446}},
        {"two and a half.jpg", jpegOf(1115, 1115), {558, 558}},
        {"five times.jpg", jpegOf(2230, 2230), {279, 279}},
        {"png named.jpg", pngOf(120, 80), {120, 80}},
        {"plain.png", pngOf(500, 500), {500, 500}},
        {"jpeg named.bmp", jpegOf(892, 446), {446, 223}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadPictureFile(writeFile(dir, c.name, c.bytes), kBox).size(), c.shown) << c.name.toStdString();
    // Without a box, decodePicture keeps the full size.
    EXPECT_EQ(decodePicture(jpegOf(892, 892)).size(), QSize(892, 892)) << "no box: full size";
}

TEST(PictureLoader, BadFilesAreClearErrors)
{
    QTemporaryDir dir;
    const QByteArray jpeg = jpegOf(400, 400);
    PictureLimits smallFiles;
    // 1000 bytes is far below the size of the 400 by 400 noisy JPEG, so that case must fail on
    // file size alone.
    smallFiles.maxFileBytes = 1000;
    QDir(dir.path()).mkdir("folder.jpg");

    struct Case {
        const char* name;
        QString path;
        PictureLimits limits;
        const char* messagePart;
    };
    // Each case passes only if loading throws and the message contains the given part.
    const Case cases[] = {
        {"empty", writeFile(dir, "empty.jpg", {}), {}, "пуст"},
        {"corrupt", writeFile(dir, "corrupt.jpg", QByteArray("\xFF\xD8\xFF\x01 not really")), {}, "не читается"},
        {"truncated", writeFile(dir, "cut.jpg", jpeg.left(jpeg.size() / 2)), {}, "обрезан"},
        {"huge", writeFile(dir, "huge.jpg", withClaimedSize(jpeg, 65000, 65000)), {}, "слишком велик"},
        {"text named .png", writeFile(dir, "words.png", "some words"), {}, "не является рисунком"},
        {"too big a file", writeFile(dir, "big.jpg", jpeg), smallFiles, "слишком велик"},
        {"a folder", dir.filePath("folder.jpg"), {}, "папка"},
        {"missing", dir.filePath("nowhere.jpg"), {}, "не найден"},
    };
    for (const auto& c : cases) {
        try {
            loadPictureFile(c.path, kBox, c.limits);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const PictureError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << c.name << ": " << e.what();
        }
    }
}

TEST(PictureLoader, QtFormatsObeyThePixelLimit)
{
    PictureLimits limits;
    // 90000 pixels; the limit is inclusive, since exactly 300 by 300 still decodes while 400 by
    // 400 (160000) throws.
    limits.maxDecodedPixels = 300 * 300;
    EXPECT_THROW(decodePicture(pngOf(400, 400), {}, limits), PictureError);
    EXPECT_EQ(decodePicture(pngOf(300, 300), {}, limits).size(), QSize(300, 300));
}
