// The history view's export: the workbook's file name, its sheet read back
// from the file, and opening it with the desktop's program or telling that
// none could be started.
#include "zellib/dialog/history_form.h"
#include "platform/widgets/workbook_export.h"

#include "platform/com/ole_date.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/widgets/testing/modal_script.h"
#include "platform/db/recordset_object.h"

#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace ZelLib;
using zel::Variant;
using zel::widgets::SetDocumentOpener;
using zel::db::Field;
using zel::db::Recordset;

namespace {

// Two history rows: the first street (id_elemadr 15) and its renaming to ул. Победы (16), whose
// id_parent 15 ties it to the first row. Dates are stored as OLE dates through toOleDate.
zel::ComPtr<ZelData::IRecordset> RenamingHistory()
{
    auto rs = std::make_shared<Recordset>(QList<Field>{
        {QStringLiteral("AdrStr_Parent")}, {QStringLiteral("AdrStr")}, {QStringLiteral("MotiveLikv"), zel::VarType::I4},
        {QStringLiteral("NumLikv")}, {QStringLiteral("DateAward"), zel::VarType::Date},
        {QStringLiteral("id_elemadr"), zel::VarType::I4}, {QStringLiteral("id_parent"), zel::VarType::I4},
        {QStringLiteral("Type_relation"), zel::VarType::I4}});
    rs->append({Variant(QString()), Variant(QStringLiteral("ул. Сталина")), Variant(0), Variant::null(),
                Variant::fromDate(zel::toOleDate(QDate(1950, 1, 1))), Variant(15), Variant(0), Variant(0)});
    rs->append({Variant(QStringLiteral("ул. Сталина")), Variant(QStringLiteral("ул. Победы")), Variant(2),
                Variant(QStringLiteral("117")), Variant::fromDate(zel::toOleDate(QDate(1961, 11, 10))), Variant(16),
                Variant(15), Variant(2)});
    // Puts the cursor on the first row, which the export test then finds selected as the view's
    // current row.
    rs->moveFirst();
    return zel::db::recordsetObject(rs);
}

// Runs the unzip program with -p, which writes one part of the workbook to standard output.
// Whatever it printed within 10 seconds is returned as UTF-8 text.
QString Unzipped(const QString& workbook, const QString& part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, part});
    unzip.waitForFinished(10000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// A desktop opener that records the files handed to it and ends with the
// given exit status (0: the program for the file started).
struct FakeDesktop {
    // Writes a shell script that appends its first argument to the file "opened" in the temporary
    // folder and exits with the given status. SetDocumentOpener returns the opener it replaces,
    // and the destructor restores it.
    explicit FakeDesktop(int exitStatus)
    {
        const QString script = dir.filePath(QStringLiteral("opener"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> \"%1\"\nexit %2\n")
                       .arg(dir.filePath(QStringLiteral("opened")))
                       .arg(exitStatus)
                       .toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        file.close();
        previous = SetDocumentOpener(script);
    }
    ~FakeDesktop() { SetDocumentOpener(previous); }
    // One line of "opened" per path the script was given. Until the script first runs, the file
    // does not exist and the list is empty.
    QStringList opened() const
    {
        QFile log(dir.filePath(QStringLiteral("opened")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
    QString previous;
};

}  // namespace

TEST(HistoryExport, AddsXlsxOnlyToFileNamesWithoutAFullStopAndWritesTheSheet)
{
    zel::widgets::testing::GuiApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder with a full stop in its name, for the cases that check that only the file's own
    // name decides.
    QDir(dir.path()).mkpath(QStringLiteral("lists.2024"));
    struct Case {
        QString typed;
        QString written;
    } cases[] = {
        {dir.filePath(QStringLiteral("report")), dir.filePath(QStringLiteral("report.xlsx"))},
        {dir.filePath(QStringLiteral("report.v1")), dir.filePath(QStringLiteral("report.v1"))},
        // Only the file's own name counts: a full stop in a folder name does not.
        {dir.filePath(QStringLiteral("lists.2024/report")), dir.filePath(QStringLiteral("lists.2024/report.xlsx"))},
        {dir.filePath(QStringLiteral("lists.2024/report.v1")), dir.filePath(QStringLiteral("lists.2024/report.v1"))},
    };
    const auto history = RenamingHistory();
    for (const Case& c : cases) {
        // A new fake desktop per case, so opened() lists only this case's file.
        FakeDesktop desktop(0);
        TfrmHistory view(nullptr, 16, history.get(), false);
        EXPECT_TRUE(view.grid()->selectionModel()->isRowSelected(0)) << "the current row is marked whole";
        // Writes the workbook under the typed name, adding ".xlsx" when needed, and hands the file
        // to the opener.
        view.ExportTo(c.typed);
        ASSERT_TRUE(QFile::exists(c.written)) << c.written.toStdString();
        // QTRY_COMPARE keeps processing events and retries, because the opener runs as a separate
        // process.
        QTRY_COMPARE(desktop.opened(), QStringList{c.written});

        // An xlsx keeps its cell texts in xl/sharedStrings.xml; the captions, both names, the
        // reason text and the number "117" must all be there.
        const QString strings = Unzipped(c.written, QStringLiteral("xl/sharedStrings.xml"));
        for (const char16_t* text : {u"Старое наименование", u"Новое наименование", u"Причина", u"Номер документа",
                                     u"Дата документа", u"ул. Сталина", u"ул. Победы", u"Переименование", u"117"})
            EXPECT_TRUE(strings.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
        const QString sheet = Unzipped(c.written, QStringLiteral("xl/worksheets/sheet1.xml"));
        // One caption row plus the two history rows. The date number checked next counts days from
        // 30.12.1899: 22282 days to 1.1.1961, then 304 for January to October and 9 more to the
        // 10th, which gives 22595.
        EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 3) << "the captions and both rows";
        // The decree date as a date number of the spreadsheet (10.11.1961).
        EXPECT_TRUE(sheet.contains(QStringLiteral("<v>22595</v>"))) << sheet.toStdString();
    }
}

TEST(HistoryExport, ButtonAsksForTheFileAndTellsWhenTheDesktopCannotOpenIt)
{
    zel::widgets::testing::GuiApplication();
    // An exitStatus of -1 means there is no opener at all: the fake desktop is built with 0, and
    // then its script is replaced by a path that does not exist.
    struct Case {
        const char* opener;
        int exitStatus;  // of the opener
        // Whether the "Ошибка" box is expected.
        bool told;
    } cases[] = {
        {"opens the file", 0, false},
        {"finds no program for the file", 3, true},
        {"fails to start the program", 4, true},
        {"is not there", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        QTemporaryDir dir;
        const QString typed = dir.filePath(QStringLiteral("history"));
        // std::max gives the shell script a non-negative exit status even in the case with no
        // opener.
        FakeDesktop desktop(std::max(c.exitStatus, 0));
        if (c.exitStatus < 0)
            SetDocumentOpener(dir.filePath(QStringLiteral("no-such-opener")));
        TfrmHistory view(nullptr, 16, RenamingHistory().get(), false);
        QString message;
        zel::widgets::testing::ModalScript script;
        script
            .on(QStringLiteral("История переименования/переадресации"),
                [](QDialog* w) { zel::widgets::testing::ClickButton(w, QStringLiteral("btExcel")); })
            .on(QStringLiteral("Save File"), [&](QDialog* w) {
                // Typed into the dialog's name field, in the temporary folder.
                qobject_cast<QFileDialog*>(w)->setDirectory(dir.path());
                // "history" has no full stop, so the export adds ".xlsx", the name checked at the
                // end.
                zel::widgets::testing::Child<QLineEdit>(w, QStringLiteral("fileNameEdit"))->setText(QStringLiteral("history"));
                w->accept();
            });
        // The error box is scripted only for the failing openers. For status 0, a box that appears
        // anyway would go unanswered, and timedOut below reports it.
        if (c.told)
            script.on(QStringLiteral("Ошибка"), [&](QDialog* w) {
                message = qobject_cast<QMessageBox*>(w)->text();
                w->accept();
            });
        script.on(QStringLiteral("История переименования/переадресации"), [&](QDialog* w) {
            // The opener has ended by now (or the message above came).
            QTRY_VERIFY(c.exitStatus < 0 || !desktop.opened().isEmpty());
            // Processes events for 200 ms more, so a box raised after the opener ends still comes
            // before the view is closed.
            QTest::qWait(200);
            zel::widgets::testing::ClickButton(w, QStringLiteral("btClose"));
        });
        // exec runs the view modally, and the script's handlers answer from inside its event loop.
        view.exec();
        EXPECT_TRUE(script.finished()) << script.pending().toStdString() << script.error().toStdString();
        EXPECT_FALSE(script.timedOut()) << "no message box beyond the script's";
        // Statuses 3 and 4 and a missing opener all give the same message.
        EXPECT_EQ(message, c.told ? QStringLiteral("Не могу запустить Microsoft Excel") : QString());
        // With no opener, nothing ever writes "opened".
        if (c.exitStatus >= 0)
            EXPECT_EQ(desktop.opened(), QStringList{typed + QStringLiteral(".xlsx")});
        // The workbook stays on disk even when opening it fails.
        EXPECT_TRUE(QFile::exists(typed + QStringLiteral(".xlsx"))) << "the file stays written";
    }
}
