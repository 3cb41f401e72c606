// The browser's "Печать": the menu at each level, the street list with house
// numbers built from the list shown and handed to the desktop, "Отмена"
// during a build, and closing while a list is built.
#include "forms_fixture.h"

#include "platform/widgets/workbook_export.h"
#include "platform/workbook/workbook.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QMenu>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

using namespace ZelForm3;
using namespace ZelForm3::testing;

namespace {

// Written into the row after the last one written when a build is stopped.
const QString kStopped = QStringLiteral("Формирование перечня прервано пользователем");

// A desktop opener that records the files handed to it (they are removed at
// the end); waitFor reads what it recorded once the given count came.
struct FakeDesktop {
    FakeDesktop()
    {
        // Test mode points the standard locations at a test folder, so the generated lists do not
        // land in the user's documents.
        QStandardPaths::setTestModeEnabled(true);  // the lists go to a test documents folder
        const QString script = dir.filePath(QStringLiteral("opener"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        // The opener is a shell script that appends the path it is given to the log file "opened"
        // in the temporary folder.
        file.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> \"%1\"\n").arg(dir.filePath(QStringLiteral("opened"))).toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        file.close();
        // The opener in use before is kept here and restored by the destructor.
        previous = zel::widgets::SetDocumentOpener(script);
    }
    ~FakeDesktop()
    {
        zel::widgets::SetDocumentOpener(previous);
        // waitFor(0) returns after one read of the log, so opened lists every file handed over and
        // each one is removed.
        waitFor(0);
        for (const QString& file : opened)
            QFile::remove(file);
    }
    void waitFor(int count)
    {
        // Polls at most 100 times with 50 ms pauses, about five seconds; on timeout opened holds
        // whatever was logged so far.
        for (int i = 0; i < 100; ++i) {
            QFile log(dir.filePath(QStringLiteral("opened")));
            opened = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                                   : QStringList();
            if (opened.size() >= count)
                return;
            QTest::qWait(50);
        }
    }
    QTemporaryDir dir;
    QStringList opened;
    QString previous;
};

QToolButton* PrintButton(QDialog* w) { return Child<QToolButton>(w, QStringLiteral("btPrint")); }
QAction* MenuItem(QDialog* w, const char* name) { return w->findChild<QAction*>(QLatin1String(name)); }
// Reads sheet 1 of the workbook; a cell that holds no text, or nothing at all, reads as an empty
// string.
QString Cell(const QString& file, int row, int column)
{
    const zel::workbook::CellValue value = zel::workbook::Workbook(file).sheet(1).value(row, column);
    const QString* text = std::get_if<QString>(&value);
    return text ? *text : QString();
}

void PickLevel(QDialog* w, const QString& level)
{
    QComboBox* box = Combo(w, "cbLevel");
    // findText gives -1 for an unknown level, which clears the selection.
    box->setCurrentIndex(box->findText(level));
}

}  // namespace

TEST_F(FormsTest, PrintMenuFollowsTheLevelAndListsTheStreetsShown)
{
    FakeDesktop desktop;
    QStringList menus;
    ModalScript script;
    script.on(kBrowser, [&](QDialog* w) {
        const auto captions = [&] {
            QStringList texts;
            for (const QAction* item : PrintButton(w)->menu()->actions())
                texts << item->text() + (item->isEnabled() ? "" : " (-)");
            return texts.join(u'|');
        };
        menus << captions();
        PickLevel(w, QStringLiteral("Поселок"));
        menus << captions();
        PickLevel(w, QStringLiteral("Улица"));
        menus << captions();
        // The street list with houses is built before trigger returns; afterwards the button reads
        // "Печать" again and the gauge is hidden.
        MenuItem(w, "mnFullInfWithHome")->trigger();
        EXPECT_TRUE(PrintButton(w)->isEnabled());
        EXPECT_EQ(PrintButton(w)->text(), QStringLiteral("Печать"));
        EXPECT_FALSE(Child<QProgressBar>(w, QStringLiteral("pbMain"))->isVisible());
        w->reject();
    });
    Browse(script, AddressOf(QStringLiteral("c643r34t001i004")), false);
    // At the city's default level the first two lists have an empty level name and are disabled;
    // picking a level names and enables them, while "Перечень домов" does not change.
    EXPECT_EQ(menus, (QStringList{
                         "Краткой информации|Перечень  (-)|Перечень  с номерами домов (-)|Перечень домов",
                         "Краткой информации|Перечень нас.пунктов|Перечень нас.пунктов с номерами домов|Перечень домов",
                         "Краткой информации|Перечень улиц|Перечень улиц с номерами домов|Перечень домов",
                     }));
    desktop.waitFor(1);
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString file = desktop.opened[0];
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("ListStr2 ")) << file.toStdString();
    // Row 11 holds number 1; row 21 holding "11." and row 22 being empty mean that exactly eleven
    // streets were listed.
    EXPECT_EQ(Cell(file, 11, 2), "1.");
    EXPECT_EQ(Cell(file, 11, 4), "Ленина");
    // The house numbers of the street are joined with commas in column 12.
    EXPECT_EQ(Cell(file, 11, 12), "1, 2, 3 а, 5 корп. 2, 5/1, 10");
    EXPECT_EQ(Cell(file, 21, 2), "11.") << "the city's streets, those of its settlement too";
    EXPECT_EQ(Cell(file, 22, 2), QString());
}

TEST_F(FormsTest, CancelStopsTheBuildAndClosingWaitsForIt)
{
    FakeDesktop desktop;
    struct During {
        QString caption;
        bool gaugeShown = false;
        bool nextEnabled = true;
        bool levelEnabled = true;
    } during;
    bool closedAfter = false;
    ModalScript script;
    script.on(kBrowser, [&](QDialog* w) {
        PickLevel(w, QStringLiteral("Улица"));
        // Runs while the first row is written: the window waits, "Отмена" stops.
        QTimer::singleShot(0, w, [&, w] {
            during = {PrintButton(w)->text(), Child<QProgressBar>(w, QStringLiteral("pbMain"))->isVisible(),
                      Child<QPushButton>(w, QStringLiteral("btNext"))->isEnabled(), Combo(w, "cbLevel")->isEnabled()};
            PrintButton(w)->click();
        });
        MenuItem(w, "mnFullInf")->trigger();
        // Once the stopped build returns, moving and changing the level work again.
        EXPECT_TRUE(Child<QPushButton>(w, QStringLiteral("btNext"))->isEnabled());
        EXPECT_TRUE(Combo(w, "cbLevel")->isEnabled());
        // Closing during the house list stops it, keeps what was written, then closes.
        QTimer::singleShot(0, w, [w] { w->reject(); });
        MenuItem(w, "pmFullInfHome")->trigger();
        closedAfter = !w->isVisible();
    });
    Browse(script, AddressOf(QStringLiteral("c643r34t001i004")), false);
    EXPECT_EQ(during.caption, QStringLiteral("Отмена"));
    EXPECT_TRUE(during.gaugeShown);
    EXPECT_FALSE(during.nextEnabled);
    EXPECT_FALSE(during.levelEnabled);
    EXPECT_TRUE(closedAfter);
    desktop.waitFor(2);
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(Cell(desktop.opened[0], 11, 4), "Ленина");
    // Only Ленина was written before the stop: row 12 carries the stop text in column 3 and no
    // street name.
    EXPECT_EQ(Cell(desktop.opened[0], 12, 3), kStopped);
    EXPECT_EQ(Cell(desktop.opened[0], 12, 4), QString());
    EXPECT_TRUE(QFileInfo(desktop.opened[1]).fileName().startsWith("ListHouse ")) << desktop.opened[1].toStdString();
    // The house list starts at row 7; the six houses of the first street fill rows 7 to 12, so the
    // stop text is in row 13.
    EXPECT_EQ(Cell(desktop.opened[1], 7 + 6, 3), kStopped) << "after the six houses of the first street";
}

TEST_F(FormsTest, ShortListWritesTheGridAsShownUnderTheChosenName)
{
    FakeDesktop desktop;
    // A dot in the folder name must not be taken for the start of an extension.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/списки.2024-XXXXXX"));  // a dot in the folder
    ModalScript script;
    script
        .on(kBrowser,
            [&](QDialog* w) {
                PickLevel(w, QStringLiteral("Улица"));
                MenuItem(w, "mnShortInf")->trigger();
                w->reject();
            })
        .on(QStringLiteral("Save File"), [&](QDialog* w) {
            qobject_cast<QFileDialog*>(w)->setDirectory(folder.path());
            Child<QLineEdit>(w, QStringLiteral("fileNameEdit"))->setText(QStringLiteral("улицы"));
            w->accept();
        });
    Browse(script, AddressOf(QStringLiteral("c643r34t001i004")), false);
    // The name was typed without an extension; the list is saved with ".xlsx" added.
    const QString written = folder.filePath(QStringLiteral("улицы.xlsx"));
    desktop.waitFor(1);
    EXPECT_EQ(desktop.opened, QStringList{written});
    zel::workbook::Workbook book(written);
    const zel::workbook::CellValue caption = book.sheet(1).value(1, 1);
    EXPECT_EQ(caption, zel::workbook::CellValue(QStringLiteral("Название")));
}
