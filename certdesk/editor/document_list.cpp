/*
 * Holds a certificate's documents in documents_ and shows only those not marked deleted, through
 * view_, a list of indexes into documents_ sorted descending by name. view_ is rebuilt after every
 * change. Each change runs inside beginResetModel/endResetModel, so attached views reread every
 * row instead of tracking single inserts or removals. addFile and remove also emit changed. Row
 * numbers from the view are mapped through view_ by shown before documents_ is touched, so a
 * removed document keeps its place in documents_ for saving.
 */
#include "certdesk/editor/document_list.h"

#include "platform/files/file_error.h"
#include "platform/files/private_folder.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>
#include <QUrl>

#include <algorithm>

namespace certdesk::editor {
namespace {

QIcon iconOfType(const QString& fileName)
{
    // The type is matched by file extension only, so the file's content is never read here.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // Falls back to the theme's generic icon when there is no specific one; the result is null
    // when the theme has neither.
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

QByteArray iconBytes(const QString& fileName)
{
    const QIcon icon = iconOfType(fileName);
    // No icon gives empty bytes; data() then derives the icon again from the name.
    if (icon.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(16, 16).save(&buffer, "PNG");
    return bytes;
}

// Formats a byte count as megabytes with one decimal, e.g. 52428800 bytes gives "50.0".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

}  // namespace

DocumentList::DocumentList(QObject* parent) : QAbstractTableModel(parent) {}

void DocumentList::setStored(QList<Document> documents)
{
    beginResetModel();
    documents_ = std::move(documents);
    rebuildView();
    endResetModel();
}

void DocumentList::addFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw DocumentError(QStringLiteral("\"%1\" — папка; добавить можно только файлы").arg(info.fileName()));
    if (!info.exists())
        throw DocumentError(QStringLiteral("Файл \"%1\" не найден").arg(path));
    // The size is checked before reading so that an oversized file is refused without loading it.
    if (info.size() > kMaxDocumentBytes)
        throw DocumentError(QStringLiteral("Файл \"%1\" слишком велик: %2 МБ (документ может занимать не более %3 МБ)")
                                .arg(info.fileName(), megabytes(info.size()), megabytes(kMaxDocumentBytes)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentError(QStringLiteral("Файл \"%1\" не читается: %2").arg(info.fileName(), file.errorString()));
    Document document;
    // One byte more than the limit is requested, so a file that grew after the size check is still
    // caught: 52428801 bytes read means it is too large.
    document.content = file.read(kMaxDocumentBytes + 1);
    if (document.content.size() > kMaxDocumentBytes)
        throw DocumentError(QStringLiteral("Файл \"%1\" слишком велик (документ может занимать не более %2 МБ)")
                                .arg(info.fileName(), megabytes(kMaxDocumentBytes)));
    // Catches a read that failed part way, after some bytes had already arrived.
    if (file.error() != QFileDevice::NoError)
        throw DocumentError(QStringLiteral("Файл \"%1\" не читается: %2").arg(info.fileName(), file.errorString()));
    document.name = info.fileName();
    document.icon = iconBytes(document.name);
    // The list changes only after every check has passed, which is why a DocumentError leaves it
    // as it was.
    beginResetModel();
    documents_.append(std::move(document));
    rebuildView();
    endResetModel();
    emit changed();
}

QString DocumentList::addFiles(const QStringList& paths)
{
    QStringList problems;
    for (const QString& path : paths) {
        try {
            addFile(path);
        } catch (const DocumentError& e) {
            // A failure does not stop the loop; the remaining paths are still tried.
            problems << e.message();
        }
    }
    return problems.join(QLatin1Char('\n'));
}

void DocumentList::remove(int row)
{
    // A row outside the view is ignored without an error.
    if (row < 0 || row >= view_.size())
        return;
    beginResetModel();
    // The entry is only flagged, not erased: a stored document must stay in documents_ so that
    // saveDocuments can delete it.
    documents_[view_[row]].deleted = true;
    rebuildView();
    endResetModel();
    emit changed();
}

const Document& DocumentList::shown(int row) const
{
    return documents_.at(view_.at(row));
}

QString DocumentList::open(int row) const
{
    const Document& document = shown(row);
    QString path;
    try {
        // A FileError is turned into a DocumentError so that callers catch a single type.
        path = zel::files::PrivateFolder::ofProcess().writeDocument(document.name, document.content);
    } catch (const zel::files::FileError& e) {
        throw DocumentError(e.message());
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw DocumentError(QStringLiteral("Не найдена программа, которая открывает документ \"%1\"").arg(document.name));
    return path;
}

int DocumentList::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(view_.size());
}

int DocumentList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DocumentList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Document& document = shown(index.row());
    if (index.column() == NameColumn && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return document.name;
    if (index.column() == IconColumn && role == Qt::DecorationRole) {
        QPixmap stored;
        // The stored PNG is used when it decodes; otherwise the icon is derived from the name, as
        // for a new file.
        if (!document.icon.isEmpty() && stored.loadFromData(document.icon))
            return QIcon(stored);
        return iconOfType(document.name);
    }
    return {};
}

QVariant DocumentList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the name column gets a header; the icon column stays blank.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == NameColumn)
        return QStringLiteral("Название документа");
    return {};
}

void DocumentList::rebuildView()
{
    view_.clear();
    for (int i = 0; i < documents_.size(); ++i)
        if (!documents_[i].deleted)
            view_.append(i);
    // The greater-than comparison sorts descending, e.g. "b.pdf" before "a.pdf". stable_sort keeps
    // the order of documents_ for names that compare equal.
    std::stable_sort(view_.begin(), view_.end(), [this](int a, int b) {
        return QString::localeAwareCompare(documents_[a].name, documents_[b].name) > 0;
    });
}

}  // namespace certdesk::editor
