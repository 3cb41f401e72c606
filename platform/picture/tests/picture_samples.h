#pragma once

#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>

#include "platform/picture/jpeg_codec.h"

// Pictures made on the spot for the tests.
namespace zel::picture::testing {

// A noisy picture: its JPEG stream is long enough to cut in the middle.
inline QImage noisyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(int(random.bounded(256)), (x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1)));
    return image;
}

inline QByteArray jpegOf(int width, int height)
{
    return encodeJpeg(noisyImage(width, height), 85);
}

// Offset of the frame header's height field (after FFC0, length, precision).
inline qsizetype frameSizeOffset(const QByteArray& jpeg)
{
    for (qsizetype i = 2; i + 8 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == 0xC0)
            return i + 5;
    return -1;
}

// A stream whose header claims another size than its data holds.
inline QByteArray withClaimedSize(QByteArray jpeg, int width, int height)
{
    const qsizetype at = frameSizeOffset(jpeg);
    jpeg[at] = char(height >> 8);
    jpeg[at + 1] = char(height & 0xFF);
    jpeg[at + 2] = char(width >> 8);
    jpeg[at + 3] = char(width & 0xFF);
    return jpeg;
}

}  // namespace zel::picture::testing
