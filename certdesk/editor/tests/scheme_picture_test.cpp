/*
 * Tests SchemePicture on pictures made in memory, with one QGuiApplication shared by every test
 * and scratch files in a temporary folder. Loading a file or pasting an image must shrink it to
 * the expected size, mark the picture changed and give JPEG bytes of that size to store. Bytes
 * given to setStored must come back unchanged until something changes the picture, even when they
 * cannot be read. A failed load or paste must throw PictureError and keep the stored bytes. Export
 * must write BMP and add the extension only to a name without a dot.
 */
#include "certdesk/editor/scheme_picture.h"

#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture_error.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace certdesk::editor;
using zel::picture::PictureError;

namespace {

QGuiApplication& app()
{
    // argc and argv are static because QGuiApplication keeps references to them, so they must live
    // as long as the application object does.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name};
    // Built on the first call and kept for the whole process, because Qt allows one application
    // object per process; each test calls app() before it touches pictures.
    static QGuiApplication instance(argc, argv);
    return instance;
}

// Each channel wraps at 256, so neighbouring pixels differ across the whole image. For example,
// pixel (300, 10) gets red 44, green 10 and blue 54.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

// Returns the full path of the file whether or not open and write succeeded, so a case can pass on
// a path to an empty or odd file.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

// Encodes into a memory buffer to give input that is not JPEG, including under a .jpg name.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

TEST(SchemePicture, LoadedPicturesFitTheBoxAndAreStoredAsJpeg)
{
    app();
    QTemporaryDir dir;
    struct Case {
        QString name;
        QByteArray bytes;
        QSize shown;
    };
    // Each case gives the file name, its bytes and the size expected both on screen and in the
    // stored JPEG. 446×446 stays as it is; 892×892 halves to 446×446; 2300×1150 is expected at one
    // eighth, rounded up (287.5 → 288, 143.75 → 144); the tall PNG halves to 100×446. A PNG named
    // .jpg must still load, so the content decides the format, not the name.
    const Case cases[] = {
        {"small.jpg", zel::picture::encodeJpeg(gradient(300, 200)), {300, 200}},
        {"box.jpg", zel::picture::encodeJpeg(gradient(446, 446)), {446, 446}},
        {"twice.jpg", zel::picture::encodeJpeg(gradient(892, 892)), {446, 446}},
        {"wide.jpeg", zel::picture::encodeJpeg(gradient(2300, 1150)), {288, 144}},  // k = 5: one eighth
        {"tall.png", png(gradient(200, 892)), {100, 446}},
        {"png named.jpg", png(gradient(120, 60)), {120, 60}},
    };
    for (const auto& c : cases) {
        SchemePicture picture;
        picture.loadFile(write(dir, c.name, c.bytes));
        EXPECT_EQ(picture.image().size(), c.shown) << c.name.toStdString();
        EXPECT_TRUE(picture.isChanged());
        // Whatever came in, the bytes to store must be JPEG whose own header gives the shown size.
        EXPECT_TRUE(zel::picture::looksLikeJpeg(picture.bytesToStore())) << c.name.toStdString();
        EXPECT_EQ(zel::picture::readJpegSize(picture.bytesToStore()), c.shown) << c.name.toStdString();
    }
}

TEST(SchemePicture, StoredBytesStayByteForByteUntilTheClerkChangesThePicture)
{
    app();
    // Quality 97 on a 1000×700 image. It must be shown at 446×312, since 700 × 446 / 1000 = 312.2.
    const QByteArray progressiveOrOdd = zel::picture::encodeJpeg(gradient(1000, 700), 97);
    // The first half of a valid JPEG, so its header reads but its data is cut.
    const QByteArray unreadable = progressiveOrOdd.left(progressiveOrOdd.size() / 2);
    const QByteArray notAPicture("plain text kept in the picture column");
    // Readable, cut and plain text alike must be kept byte for byte, not marked changed, and still
    // count as a picture.
    for (const QByteArray& stored : {progressiveOrOdd, unreadable, notAPicture}) {
        SchemePicture picture;
        picture.setStored(stored);
        EXPECT_FALSE(picture.isChanged());
        EXPECT_EQ(picture.bytesToStore(), stored);
        EXPECT_TRUE(picture.hasPicture());
    }
    SchemePicture shown;
    shown.setStored(progressiveOrOdd);
    EXPECT_EQ(shown.image().size(), QSize(446, 312));
    EXPECT_TRUE(shown.unreadableReason().isEmpty());

    // A stored picture that cannot be decoded shows no image but gives a reason text.
    SchemePicture broken;
    broken.setStored(unreadable);
    EXPECT_TRUE(broken.image().isNull());
    EXPECT_FALSE(broken.unreadableReason().isEmpty());

    // Empty stored bytes are the only case here that counts as having no picture.
    SchemePicture none;
    none.setStored({});
    EXPECT_FALSE(none.hasPicture());
    EXPECT_TRUE(none.bytesToStore().isEmpty());
}

TEST(SchemePicture, FailedLoadsAndPastesChangeNothingClearDoes)
{
    app();
    QTemporaryDir dir;
    const QByteArray stored = zel::picture::encodeJpeg(gradient(100, 100));
    SchemePicture picture;
    picture.setStored(stored);

    // An empty file, a cut JPEG, a folder and a path that does not exist must each throw and leave
    // both the stored bytes and the unchanged state as they were.
    for (const QString& bad : {write(dir, "empty.jpg", {}), write(dir, "cut.jpg", stored.left(stored.size() / 2)),
                               dir.path(), dir.filePath("missing.jpg")}) {
        EXPECT_THROW(picture.loadFile(bad), PictureError) << bad.toStdString();
        EXPECT_EQ(picture.bytesToStore(), stored);
        EXPECT_FALSE(picture.isChanged());
    }
    QMimeData text;
    text.setText("не картинка");
    // A null clipboard and a clipboard holding only text must both fail with the same message.
    for (const QMimeData* clipboard : {static_cast<const QMimeData*>(nullptr), static_cast<const QMimeData*>(&text)}) {
        try {
            picture.paste(clipboard);
            // Reached only if paste did not throw.
            ADD_FAILURE() << "pasted";
        } catch (const PictureError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Объект в буфере не является картинкой"));
        }
    }
    EXPECT_EQ(picture.bytesToStore(), stored);

    // A 50×40 image already fits, so it must be shown at its own size and replace the stored
    // bytes.
    QMimeData image;
    image.setImageData(gradient(50, 40));
    picture.paste(&image);
    EXPECT_TRUE(picture.isChanged());
    EXPECT_EQ(picture.image().size(), QSize(50, 40));
    EXPECT_NE(picture.bytesToStore(), stored);

    // Clearing counts as a change, so the empty picture will be stored.
    picture.clear();
    EXPECT_TRUE(picture.isChanged());
    EXPECT_FALSE(picture.hasPicture());
    EXPECT_TRUE(picture.image().isNull());
}

TEST(SchemePicture, ExportWritesBmpAndNamesWithoutDotGetTheExtension)
{
    app();
    QTemporaryDir dir;
    SchemePicture picture;
    // With nothing stored, export must throw before it writes anything.
    EXPECT_THROW(picture.exportBmp(dir.filePath("none")), PictureError);
    picture.setStored(zel::picture::encodeJpeg(gradient(64, 32)));
    const QString written = picture.exportBmp(dir.filePath("схема"));
    // "схема" has no dot, so ".bmp" is added and the returned path names the file actually
    // written.
    EXPECT_EQ(written, dir.filePath("схема.bmp"));
    QImageReader reader(written);
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.size(), QSize(64, 32));
    // "plan.v2" already has a dot, so the name is kept as given although its extension is not bmp.
    EXPECT_EQ(picture.exportBmp(dir.filePath("plan.v2")), dir.filePath("plan.v2"));
}
