/*
 * Keeps the scheme picture's stored bytes apart from the image shown. setStored keeps the bytes
 * exactly as given and only decodes them for display. take, used by loadFile and paste, replaces
 * the bytes with a JPEG of a fitted copy and marks the picture changed. clear empties everything
 * and also counts as a change, and exportBmp writes only the shown image.
 */
#include "certdesk/editor/scheme_picture.h"

#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_loader.h"

#include <QFileInfo>
#include <QMimeData>

using zel::picture::PictureError;

namespace certdesk::editor {
namespace {

// Larger pictures are shrunk into the box whole, keeping their proportions.
QImage fitted(const QImage& image)
{
    // An image that already fits the 446x446 box is returned as is; otherwise it is scaled down
    // keeping its proportions, so 892x446 becomes 446x223.
    if (image.width() <= kSchemeBox.width() && image.height() <= kSchemeBox.height())
        return image;
    return image.scaled(kSchemeBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

void SchemePicture::setStored(const QByteArray& stored)
{
    bytes_ = stored;
    // The old image and reason are reset first, so a failed decode shows no previous picture while
    // bytes_ still holds the stored stream.
    image_ = QImage();
    unreadable_.clear();
    changed_ = false;
    if (stored.isEmpty())
        return;
    try {
        image_ = fitted(zel::picture::decodePicture(stored, kSchemeBox));
    } catch (const PictureError& e) {
        unreadable_ = e.message();
    }
}

void SchemePicture::take(const QImage& image)
{
    QImage shown = fitted(image);
    // What is stored is the JPEG of the fitted image, not the original file's bytes.
    bytes_ = zel::picture::encodeJpeg(shown);
    image_ = std::move(shown);
    unreadable_.clear();
    changed_ = true;
}

void SchemePicture::loadFile(const QString& path)
{
    take(zel::picture::loadPictureFile(path, kSchemeBox));
}

void SchemePicture::paste(const QMimeData* clipboard)
{
    // A null clipboard, or one without an image, gives a null QImage. That is refused before any
    // member changes.
    const QImage image = clipboard && clipboard->hasImage() ? qvariant_cast<QImage>(clipboard->imageData()) : QImage();
    if (image.isNull())
        throw PictureError(QStringLiteral("Объект в буфере не является картинкой"));
    take(image);
}

void SchemePicture::clear()
{
    bytes_.clear();
    image_ = QImage();
    unreadable_.clear();
    changed_ = true;
}

QString SchemePicture::exportBmp(const QString& path) const
{
    if (image_.isNull())
        throw PictureError(QStringLiteral("Нет рисунка для выгрузки"));
    // Only the file-name part is checked for a dot: "dir.v2/plan" becomes "dir.v2/plan.bmp", while
    // "plan.png" is kept and written as BMP.
    const QString target = QFileInfo(path).fileName().contains(QLatin1Char('.')) ? path : path + QStringLiteral(".bmp");
    if (!image_.save(target, "BMP"))
        throw PictureError(QStringLiteral("Не удалось записать рисунок в файл \"%1\"").arg(target));
    return target;
}

}  // namespace certdesk::editor
