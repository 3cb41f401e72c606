#pragma once
// The documents of one certificate as the editor holds them: the stored
// ones as read with ViewDocuments, the files the clerk added, and the ones
// marked for deletion (kept until the save removes them, hidden in the
// view). The view shows the type's icon and the name, sorted descending by
// name.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

namespace certdesk::editor {

// A stored document may hold at most this many bytes (the database's limit).
inline constexpr qint64 kMaxDocumentBytes = 50 * 1024 * 1024;

struct Document {
    int id = 0;         // id_Document; 0 until stored
    QString name;       // DocName: the file name without folder
    QByteArray icon;    // PNG of the type's icon, or empty
    QByteArray content; // Doc
    bool deleted = false;
};

// Why a file could not be added or a document opened; shown as it is.
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class DocumentList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { IconColumn, NameColumn, ColumnCount };

    explicit DocumentList(QObject* parent = nullptr);

    // Replaces everything with the documents read from the database.
    void setStored(QList<Document> documents);

    // Adds a file: not a folder, readable, at most kMaxDocumentBytes. A
    // DocumentError leaves the list as it was.
    void addFile(const QString& path);
    // Adds each file; the ones that fail are skipped and their messages
    // returned, one per line.
    QString addFiles(const QStringList& paths);

    // Marks the shown row deleted.
    void remove(int row);
    const Document& shown(int row) const;

    // Writes the shown row's document into this process's private folder
    // under a safe, unique name and hands it to the desktop's program.
    // Returns the file written.
    QString open(int row) const;

    // Every document, the deleted ones included, for saving.
    const QList<Document>& all() const { return documents_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void changed();

private:
    void rebuildView();

    QList<Document> documents_;
    QList<int> view_;  // indexes into documents_ of the rows shown, in order
};

}  // namespace certdesk::editor
