/*
 * Tests the libjpeg wrapper through its public functions. The tests cover scale choice against a
 * 446-point box, decoding at each scale, an encode round trip with transparency, error messages
 * for damaged or oversized streams, and that each limit stops a decode before pixels are produced.
 * The sample builders come from picture_samples.h.
 */
#include "platform/picture/jpeg_codec.h"

#include "platform/picture/picture_error.h"
#include "platform/picture/tests/picture_samples.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace zel::picture;
using namespace zel::picture::testing;

namespace {
const QSize kBox(446, 446);
}

TEST(JpegScale, ChosenFromTheWholeRatioToTheBox)
{
    struct Case {
        QSize image;
        int scale;
    };
    // Traces: 447/446 truncates to 1, 2229/446 to 4, so scale 4, and 2230/446 is 5, so scale 8.
    const Case cases[] = {
        {{446, 446}, 1},     // fits
        {{300, 100}, 1},     // smaller
        {{447, 446}, 1},     // larger, but k = 1
        {{892, 892}, 2},     // exactly twice: k = 2
        {{1115, 1115}, 2},   // 2.5 times: k truncated to 2
        {{1338, 200}, 4},    // three times wide: k = 3
        {{446, 1784}, 4},    // four times high: k = 4
        {{2230, 2230}, 8},   // five times: k = 5
        {{8000, 8000}, 8},
        {{2229, 446}, 4},    // 4.99 times: k = 4
    };
    for (const auto& c : cases)
        EXPECT_EQ(jpegScaleFor(c.image, kBox), c.scale) << c.image.width() << "x" << c.image.height();
    EXPECT_EQ(jpegScaleFor({5000, 5000}, QSize()), 1) << "no box, no scaling";
}

TEST(JpegCodec, DecodesAtEachScaleWithTheHeaderSize)
{
    const QByteArray jpeg = jpegOf(400, 240);
    EXPECT_EQ(readJpegSize(jpeg), QSize(400, 240));
    for (int scale : {1, 2, 4, 8}) {
        const QImage image = decodeJpeg(jpeg, scale);
        // 400×240 divides evenly at each scale; at 1/8 it gives 50×30.
        EXPECT_EQ(image.size(), QSize(400 / scale, 240 / scale)) << scale;
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
    // 3 is not one of the four accepted denominators.
    EXPECT_THROW(decodeJpeg(jpeg, 3), PictureError);
}

TEST(JpegCodec, EncodedColoursSurviveAndTransparencyBecomesWhite)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The top half is opaque red and the bottom half stays transparent.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(200, 30, 40));
    const QImage back = decodeJpeg(encodeJpeg(image));
    ASSERT_EQ(back.size(), image.size());
    const QRgb top = back.pixel(32, 10), bottom = back.pixel(32, 50);
    // JPEG is lossy, so colours are compared within 6 levels.
    EXPECT_NEAR(qRed(top), 200, 6);
    EXPECT_NEAR(qGreen(top), 30, 6);
    EXPECT_NEAR(qBlue(top), 40, 6);
    // The transparent half must come back white, not black.
    EXPECT_GE(qRed(bottom), 250);
    EXPECT_GE(qGreen(bottom), 250);
    EXPECT_GE(qBlue(bottom), 250);
    EXPECT_THROW(encodeJpeg(QImage()), PictureError);
}

TEST(JpegCodec, BadStreamsAreErrorsAndTheProcessGoesOn)
{
    const QByteArray good = jpegOf(300, 300);
    QByteArray badPrecision = good;
    // Frame header bytes are changed at positions found by frameSizeOffset; the case names say
    // what each change makes wrong.
    badPrecision[frameSizeOffset(good) - 1] = 7;
    QByteArray noComponents = good;
    noComponents[frameSizeOffset(good) + 4] = 0;

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* messagePart;
    };
    const Case cases[] = {
        {"empty", QByteArray(), "пуст"},
        {"only the start marker", QByteArray("\xFF\xD8\xFF", 3), "не читается"},
        {"garbage after the start marker", QByteArray("\xFF\xD8\xFF\x01garbage, not a picture at all"), "не читается"},
        {"a text file", QByteArray("just some words\n"), "не читается"},
        {"unsupported precision", badPrecision, "не читается"},
        {"no colour components", noComponents, "не читается"},
        {"cut in the header", good.left(100), "не читается"},
        {"cut in the data", good.left(good.size() / 2), "обрезан"},
        {"huge header", withClaimedSize(good, 60000, 60000), "слишком велик"},
        {"just over the limit", withClaimedSize(good, 15000, 10001), "слишком велик"},
    };
    for (const auto& c : cases) {
        try {
            decodeJpeg(c.bytes, 1);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const PictureError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << c.name << ": " << e.what();
        }
    }
    // A decode after several jumps out of libjpeg must still work.
    EXPECT_EQ(decodeJpeg(good).size(), QSize(300, 300)) << "the decoder still works afterwards";
}

TEST(JpegCodec, LimitsHoldBeforeDecoding)
{
    const QByteArray jpeg = jpegOf(320, 320);
    PictureLimits decoded;
    decoded.maxDecodedPixels = 100 * 100;
    EXPECT_THROW(decodeJpeg(jpeg, 2, decoded), PictureError) << "160x160 decoded";
    EXPECT_EQ(decodeJpeg(jpeg, 4, decoded).size(), QSize(80, 80));

    PictureLimits source;
    // 320 × 319 is 102,080, one row short of the 102,400-pixel source, so even a 40×40 decode is
    // refused.
    source.maxSourcePixels = 320 * 319;
    EXPECT_THROW(decodeJpeg(jpeg, 8, source), PictureError) << "the source counts even when scaled";

    // A progressive stream keeps every coefficient; the work memory caps it.
    QImage big = noisyImage(1200, 1200);
    PictureLimits memory;
    memory.maxWorkMemory = 512 * 1024;
    const QByteArray baseline = encodeJpeg(big);
    // A baseline stream decodes within 512 KiB of work memory at 1/8.
    EXPECT_NO_THROW(decodeJpeg(baseline, 8, memory));

    QBuffer progressive;
    progressive.open(QIODevice::WriteOnly);
    QImageWriter writer(&progressive, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(big));
    // The same image written as progressive needs more work memory than 512 KiB and is refused.
    // With default limits it decodes to 1200/8 = 150 per side.
    EXPECT_THROW(decodeJpeg(progressive.data(), 8, memory), PictureError);
    EXPECT_EQ(decodeJpeg(progressive.data(), 8).size(), QSize(150, 150));
}
