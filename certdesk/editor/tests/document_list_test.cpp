/*
 * These tests check the document list model: which files it accepts, the messages it gives for the
 * ones it refuses, the order of its rows, deletions that hide a row but keep the document, and
 * opening documents as files. The helpers build the application object once, write input files and
 * read back the names the view shows. A handler takes over the "file" URL scheme, so documents
 * that are opened are recorded instead of launched.
 */
#include "certdesk/editor/document_list.h"

#include "platform/files/private_folder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace certdesk::editor;

namespace {

// The application is created once, on the first call, and every test calls this first. argc and
// argv are static because QGuiApplication requires them to outlive it.
QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name};
    static QGuiApplication instance(argc, argv);
    return instance;
}

// The helper creates the folder if needed, writes the bytes and returns the full path. Write
// errors are not checked.
QString write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

// The helper collects the NameColumn display text of each row, in view order.
QStringList shownNames(const DocumentList& list)
{
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row)
        names << list.data(list.index(row, DocumentList::NameColumn), Qt::DisplayRole).toString();
    return names;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Stands in for the desktop: records what it was asked to open.
class DesktopStandIn : public QObject {
    Q_OBJECT
public:
    // The object registers its openUrl slot for the "file" scheme, so QDesktopServices::openUrl
    // calls arrive here. The destructor unregisters it, so later calls are not routed to a
    // destroyed object.
    DesktopStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl"); }
    ~DesktopStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Each URL asked for, in call order.
    QList<QUrl> opened;

public slots:
    void openUrl(const QUrl& url) { opened << url; }
};

}  // namespace

TEST(DocumentList, FilesAreAddedWithTheirNamesAndRefusedClearly)
{
    app();
    QTemporaryDir dir;
    const QString first = write(dir.filePath("one"), "Паспорт.pdf", "%PDF-1.4 first");
    // The two files share a name but live in different folders, and both must be accepted.
    const QString second = write(dir.filePath("two"), "Паспорт.pdf", "%PDF-1.4 second");
    const QString plan = write(dir.path(), "план участка.jpg", "jpeg bytes");
    const QString big = dir.filePath("скан.tif");
    {
        QFile file(big);
        file.open(QIODevice::WriteOnly);
        // The file is resized to 60 MiB without writing content. The refusal is expected to
        // mention the limit of 50.
        file.resize(60LL * 1024 * 1024);
    }
    DocumentList list;
    list.setStored({{7, "Заявление.doc", {}, "stored", false}});
    // Three of the inputs are valid. The oversized file, the folder and the missing path each add
    // one line, in that order.
    const QString problems = list.addFiles({first, second, plan, big, dir.filePath("one"), dir.filePath("nowhere.pdf")});

    // The newest rows come first. The plan, added last, is on top, and the stored document is at
    // the bottom.
    EXPECT_EQ(shownNames(list), (QStringList{"план участка.jpg", "Паспорт.pdf", "Паспорт.pdf", "Заявление.doc"}));
    const QStringList lines = problems.split('\n');
    ASSERT_EQ(lines.size(), 3) << problems.toStdString();
    EXPECT_TRUE(lines[0].contains("слишком велик") && lines[0].contains("50")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("папка")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("не найден")) << lines[2].toStdString();

    for (const Document& document : list.all()) {
        // Id 0 marks a newly added document, which must carry the bytes read from its file.
        if (document.id == 0)
            EXPECT_FALSE(document.content.isEmpty()) << document.name.toStdString();
    }
    EXPECT_EQ(list.all().size(), 4);
    EXPECT_EQ(list.headerData(DocumentList::NameColumn, Qt::Horizontal, Qt::DisplayRole).toString(), "Название документа");
}

TEST(DocumentList, RemovedDocumentsLeaveTheViewButStayForTheSave)
{
    app();
    DocumentList list;
    list.setStored({{1, "а.pdf", {}, "a", false}, {2, "б.pdf", {}, "b", false}, {3, "в.pdf", {}, "c", false}});
    EXPECT_EQ(shownNames(list), (QStringList{"в.pdf", "б.pdf", "а.pdf"}));
    // remove() takes a view row. Row 1 shows "б.pdf" (id 2), which all(), kept in stored order,
    // still holds as deleted.
    list.remove(1);
    EXPECT_EQ(shownNames(list), (QStringList{"в.pdf", "а.pdf"}));
    ASSERT_EQ(list.all().size(), 3);
    EXPECT_TRUE(list.all()[1].deleted);
    EXPECT_EQ(list.all()[1].id, 2);
    list.remove(5);  // nothing there
    EXPECT_EQ(list.rowCount(), 2);
}

TEST(DocumentList, OpenedDocumentsStayInThePrivateFolderUnderSafeUniqueNames)
{
    app();
    DesktopStandIn desktop;
    DocumentList list;
    // Names that contain path separators or "..", and a name used twice, must each still yield a
    // distinct file inside the private folder.
    list.setStored({{1, "../../x", {}, "escape", false}, {2, "a/b", {}, "slash", false},
                    {3, "Договор.pdf", {}, "first", false}, {4, "Договор.pdf", {}, "second", false}});
    // Paths are compared in canonical form, so symbolic links in the temporary location do not
    // cause mismatches.
    const QString folder = QFileInfo(zel::files::PrivateFolder::ofProcess().path()).canonicalFilePath();
    QStringList written;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString path = list.open(row);
        EXPECT_EQ(QFileInfo(path).canonicalPath(), folder) << path.toStdString();
        EXPECT_EQ(contentOf(path), list.shown(row).content);
        EXPECT_FALSE(written.contains(path));
        written << path;
    }
    // Each open() is handed to the desktop once.
    ASSERT_EQ(desktop.opened.size(), 4);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(written[0]));
}

#include "document_list_test.moc"
