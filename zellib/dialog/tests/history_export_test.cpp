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
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZelLib;
using zel::Variant;
using zel::widgets::DocumentOpener;
using zel::widgets::SetDocumentOpener;
using zel::db::Field;
using zel::db::Recordset;

namespace {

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
    rs->moveFirst();
    return zel::db::recordsetObject(rs);
}

QString Unzipped(const QString& workbook, const QString& part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, part});
    unzip.waitForFinished(10000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Records the files handed to the desktop, answering as told.
struct FakeDesktop {
    explicit FakeDesktop(bool starts)
        : previous(SetDocumentOpener([this, starts](const QString& file) {
              opened << file;
              return starts;
          }))
    {
    }
    ~FakeDesktop() { SetDocumentOpener(previous); }
    QStringList opened;
    DocumentOpener previous;
};

}  // namespace

TEST(HistoryExport, AddsXlsxOnlyToFileNamesWithoutAFullStopAndWritesTheSheet)
{
    zel::widgets::testing::GuiApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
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
        FakeDesktop desktop(true);
        TfrmHistory view(nullptr, 16, history.get(), false);
        view.ExportTo(c.typed);
        ASSERT_TRUE(QFile::exists(c.written)) << c.written.toStdString();
        EXPECT_EQ(desktop.opened, QStringList{c.written});

        const QString strings = Unzipped(c.written, QStringLiteral("xl/sharedStrings.xml"));
        for (const char16_t* text : {u"Старое наименование", u"Новое наименование", u"Причина", u"Номер документа",
                                     u"Дата документа", u"ул. Сталина", u"ул. Победы", u"Переименование", u"117"})
            EXPECT_TRUE(strings.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
        const QString sheet = Unzipped(c.written, QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 3) << "the captions and both rows";
        // The decree date as a date number of the spreadsheet (10.11.1961).
        EXPECT_TRUE(sheet.contains(QStringLiteral("<v>22595</v>"))) << sheet.toStdString();
    }
}

TEST(HistoryExport, ButtonAsksForTheFileAndTellsWhenNoProgramStarts)
{
    zel::widgets::testing::GuiApplication();
    QTemporaryDir dir;
    const QString typed = dir.filePath(QStringLiteral("history"));
    FakeDesktop desktop(false);
    TfrmHistory view(nullptr, 16, RenamingHistory().get(), false);
    QString message;
    zel::widgets::testing::ModalScript script;
    script
        .on(QStringLiteral("История переименования/переадресации"),
            [](QDialog* w) { zel::widgets::testing::ClickButton(w, QStringLiteral("btExcel")); })
        .on(QStringLiteral("Save File"),
            [&](QDialog* w) {
                // Typed into the dialog's name field, in the temporary folder.
                qobject_cast<QFileDialog*>(w)->setDirectory(dir.path());
                zel::widgets::testing::Child<QLineEdit>(w, QStringLiteral("fileNameEdit"))->setText(QStringLiteral("history"));
                w->accept();
            })
        .on(QStringLiteral("Ошибка"),
            [&](QDialog* w) {
                message = qobject_cast<QMessageBox*>(w)->text();
                w->accept();
            })
        .on(QStringLiteral("История переименования/переадресации"), [](QDialog* w) {
            zel::widgets::testing::ClickButton(w, QStringLiteral("btClose"));
        });
    view.exec();
    EXPECT_TRUE(script.finished()) << script.pending().toStdString() << script.error().toStdString();
    EXPECT_EQ(message, QStringLiteral("Не могу запустить Microsoft Excel"));
    EXPECT_EQ(desktop.opened, QStringList{typed + QStringLiteral(".xlsx")});
    EXPECT_TRUE(QFile::exists(typed + QStringLiteral(".xlsx"))) << "the file stays written";
}
