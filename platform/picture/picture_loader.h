#pragma once

#include "platform/picture/picture_limits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Reading a picture a clerk chose: JPEG content goes to libjpeg, scaled down
// for the box it is shown in; every other format goes through Qt. The
// content decides, not the file name, so a PNG named ".jpg" still loads.
namespace zel::picture {

// Decodes picture bytes for a box; an empty or unreadable stream is a
// PictureError. A null box decodes JPEG at full size.
QImage decodePicture(const QByteArray& bytes, QSize box = {}, const PictureLimits& limits = {});

// Reads a file (its size checked first) and decodes it for the box.
QImage loadPictureFile(const QString& path, QSize box = {}, const PictureLimits& limits = {});

// Reads a file's bytes for storing or decoding: not a folder, not empty, not
// over the limit, readable; otherwise a PictureError.
QByteArray readPictureBytes(const QString& path, const PictureLimits& limits = {});

}  // namespace zel::picture
