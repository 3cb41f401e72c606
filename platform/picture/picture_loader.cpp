/*
 * Turns a picture file or byte stream into a QImage within PictureLimits. readPictureBytes checks
 * the file and reads its bytes. decodePicture sends JPEG content, chosen by its leading bytes, to
 * the libjpeg codec with a scale fitted to the box, and any other content to QImageReader.
 * loadPictureFile chains the two.
 */
#include "platform/picture/picture_loader.h"

#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture_error.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace zel::picture {
namespace {

QImage decodeWithQt(const QByteArray& bytes, const PictureLimits& limits)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt's allocation limit is in megabytes: 40,000,000 pixels × 4 bytes is 160,000,000 bytes,
    // which gives 152 MB after truncation, plus 1 is 153.
    reader.setAllocationLimit(int((limits.maxDecodedPixels * 4) / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    // size() is invalid when the format does not report it up front; then only the allocation
    // limit guards the read.
    if (size.isValid() && qint64(size.width()) * size.height() > limits.maxDecodedPixels)
        throw PictureError(QStringLiteral("Рисунок слишком велик: %1×%2 точек (допустимо не более %3 млн точек)")
                               .arg(size.width()).arg(size.height()).arg(QString::number(double(limits.maxDecodedPixels) / 1e6, 'f', 1)));
    QImage image = reader.read();
    if (image.isNull())
        throw PictureError(QStringLiteral("Файл не является рисунком или повреждён: %1").arg(reader.errorString()));
    return image;
}

}  // namespace

QImage decodePicture(const QByteArray& bytes, QSize box, const PictureLimits& limits)
{
    if (bytes.isEmpty())
        throw PictureError(QStringLiteral("Файл рисунка пуст"));
    // The content is checked, not the file name, so a PNG named .jpg goes to Qt.
    if (!looksLikeJpeg(bytes))
        return decodeWithQt(bytes, limits);
    // The header is parsed here to choose the scale, and again inside decodeJpeg.
    const int scale = box.isEmpty() ? 1 : jpegScaleFor(readJpegSize(bytes), box);
    return decodeJpeg(bytes, scale, limits);
}

QByteArray readPictureBytes(const QString& path, const PictureLimits& limits)
{
    const QFileInfo info(path);
    // Checked before exists(), so a folder gets its own message.
    if (info.isDir())
        throw PictureError(QStringLiteral("\"%1\" — папка, а не файл рисунка").arg(info.fileName()));
    if (!info.exists())
        throw PictureError(QStringLiteral("Файл \"%1\" не найден").arg(info.fileName()));
    if (info.size() == 0)
        throw PictureError(QStringLiteral("Файл рисунка \"%1\" пуст").arg(info.fileName()));
    // The first size check uses the size the file system reports, before opening the file.
    if (info.size() > limits.maxFileBytes)
        throw PictureError(QStringLiteral("Файл рисунка \"%1\" слишком велик: %2 МБ (допустимо не более %3 МБ)")
                               .arg(info.fileName())
                               .arg(QString::number(double(info.size()) / (1024 * 1024), 'f', 1))
                               .arg(limits.maxFileBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("Файл рисунка \"%1\" не открывается: %2").arg(info.fileName(), file.errorString()));
    // Reading one byte past the limit reveals a file that grew after the size check, without
    // reading it all.
    QByteArray bytes = file.read(limits.maxFileBytes + 1);
    if (bytes.size() > limits.maxFileBytes)
        throw PictureError(QStringLiteral("Файл рисунка \"%1\" слишком велик").arg(info.fileName()));
    // Also catches a file that shrank to nothing, or a device that reads nothing, after the first
    // check.
    if (bytes.isEmpty())
        throw PictureError(QStringLiteral("Файл рисунка \"%1\" пуст").arg(info.fileName()));
    return bytes;
}

QImage loadPictureFile(const QString& path, QSize box, const PictureLimits& limits)
{
    return decodePicture(readPictureBytes(path, limits), box, limits);
}

}  // namespace zel::picture
