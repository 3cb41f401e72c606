#pragma once

#include "platform/picture/picture_limits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// JPEG through libjpeg: header reading, decoding at 1/1, 1/2, 1/4 or 1/8
// scale, encoding. Every failure is a PictureError; the process never ends.
namespace zel::picture {

bool looksLikeJpeg(const QByteArray& bytes);

// The image size from the header alone.
QSize readJpegSize(const QByteArray& bytes);

// The decode scale (1, 2, 4 or 8) for showing an image in a box: none when it
// fits; otherwise k = the larger of height / box height and width / box
// width, each truncated to a whole number; k > 4 gives 8, k > 2 gives 4,
// k > 1 gives 2, else 1.
int jpegScaleFor(QSize image, QSize box);

// Decodes at 1/scaleDenominator (1, 2, 4 or 8) into an RGB32 image. The
// limits are checked from the header before decoding.
QImage decodeJpeg(const QByteArray& bytes, int scaleDenominator = 1, const PictureLimits& limits = {});

// Encodes an image as a baseline JPEG stream for storing.
QByteArray encodeJpeg(const QImage& image, int quality = 90);

}  // namespace zel::picture
