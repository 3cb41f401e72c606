#pragma once
// The certificate's scheme picture as the editor holds it: the bytes stored
// in the certificate, the image shown in the 446x446 box, and whether the
// clerk changed it. The stored bytes go back to the database unchanged
// unless the clerk loaded, pasted or cleared the picture, so a picture the
// desk cannot show is never erased or re-encoded by a save.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QMimeData;

namespace certdesk::editor {

inline constexpr QSize kSchemeBox{446, 446};

class SchemePicture {
public:
    // The picture as read from the certificate (empty: none). A stream that
    // cannot be shown keeps its bytes; unreadableReason() says why.
    void setStored(const QByteArray& stored);

    // The clerk's operations. A file or clipboard without a picture is a
    // zel::picture::PictureError and leaves everything as it was.
    void loadFile(const QString& path);
    void paste(const QMimeData* clipboard);
    void clear();
    // Writes the shown image as BMP; ".bmp" is added to a name without ".".
    // Returns the path written; a PictureError when there is nothing to write
    // or the file cannot be written.
    QString exportBmp(const QString& path) const;

    const QImage& image() const { return image_; }
    bool hasPicture() const { return !bytes_.isEmpty(); }
    bool isChanged() const { return changed_; }
    const QString& unreadableReason() const { return unreadable_; }
    // What to save as @a_image: the stored bytes, or the JPEG of the new
    // picture; empty for none (saved as Null).
    const QByteArray& bytesToStore() const { return bytes_; }

private:
    void take(const QImage& image);

    QByteArray bytes_;
    QImage image_;
    QString unreadable_;
    bool changed_ = false;
};

}  // namespace certdesk::editor
