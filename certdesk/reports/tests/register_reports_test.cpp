// The "Печать" commands on the register list: the re-query rule, the
// recipients of the notices in the order picked, the district names of both
// list procedures, the workbooks of the notices and of the issued
// certificates, and what an empty list or a missing template says.
#include "reports_fixture.h"

#include "certdesk/reports/district_names.h"
#include "certdesk/reports/report_output.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/nullable_date_edit.h"
#include "platform/widgets/workbook_export.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace certdesk::reports::testing {
namespace {

using zel::widgets::testing::Child;

// The first position of each text in the order given; -1 when one is missing.
QList<qsizetype> positions(const QString& text, const QStringList& parts)
{
    // indexOf searches from the start of the text each time, so each position is the first
    // occurrence. Sorted positions therefore prove that the parts appear in the given order.
    QList<qsizetype> at;
    for (const QString& part : parts)
        at << text.indexOf(part);
    return at;
}

// Types the file name into the save dialog and saves.
ModalScript::Action saveAs(const QString& path)
{
    // The dialog is driven through its fileNameEdit child, so it must be Qt's own widget-based
    // QFileDialog.
    return [path](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->setDirectory(QFileInfo(path).path());
        Child<QLineEdit>(files, QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
        static_cast<QDialog*>(files)->accept();
    };
}

// step.queries is the running total of list queries after each command. The grid's recordset must
// stay the same object exactly when that total did not grow. For example, the first "Список
// справок" raises it from 1 to 2, so the recordset has to change.
TEST_F(ReportsTest, NoticesQueryTheListOnceAndTheRegisterListAlways)
{
    MainWindow& w = open();
    query(QStringLiteral("INSERT INTO spr.org (naim, boss) VALUES ('Налоговая', 'Львова Л. Л.')"));
    QString text;
    ModalScript script;
    struct Step {
        const char* command;
        int queries;  // after the command
    } const steps[] = {
        {"Уведомления", 1},  // the list comes in the notices' form
        {"Уведомления", 1},  // ... and stays
        {"Приложение", 1},   // the appendix's mask is the notices' one here
        {"Список справок", 2},
        {"Список справок", 3},  // always queried again
        {"Уведомления", 4},
        {"Уведомления в Excel", 4},
    };
    int queries = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        const auto before = w.model()->recordset();
        // The organisation book opens only for "Уведомления", and "Уведомления в Excel" shows no
        // preview, so handlers are added only for the dialogs each step opens.
        if (QByteArray(step.command) == "Уведомления")
            script.on(kOrganisations, pickOrganisations({QStringLiteral("БТИ")}));
        if (QByteArray(step.command) != "Уведомления в Excel")
            script.on(kPreview, savePreview(&text));
        trigger(step.command);
        EXPECT_TRUE(script.finished()) << script.pending().toStdString() << script.error().toStdString();
        EXPECT_EQ(reports().queries(), step.queries);
        EXPECT_EQ(w.model()->recordset() == before, step.queries == queries) << "the same list unless queried";
        queries = step.queries;
        EXPECT_EQ(w.model()->rowCount(), 5) << "the grid shows the list as queried";
    }
    // Only the Excel notices write a workbook, so the opener sees one file.
    EXPECT_EQ(opened(1).size(), 1);
}

TEST_F(ReportsTest, NoticesNameTheOrganisationsInTheOrderPicked)
{
    open();
    query(QStringLiteral("INSERT INTO spr.org (naim, boss) VALUES ('Росреестр', 'Орлов О. О.'), ('Налоговая', 'Львова Л. Л.')"));
    QString text;
    ModalScript script;
    script.on(kOrganisations, pickOrganisations({"Налоговая", "БТИ", "Росреестр"})).on(kPreview, savePreview(&text));
    trigger("Уведомления");
    ASSERT_TRUE(script.finished()) << script.pending().toStdString() << script.error().toStdString();
    // Each organisation contributes its name and then its boss, one per line, in the order picked
    // rather than in table order.
    EXPECT_EQ(reports().recipients(), "Налоговая\nЛьвова Л. Л.\nБТИ\nСидоров А. А.\nРосреестр\nОрлов О. О.");
    const auto at = positions(text, {"Налоговая", "Львова Л. Л.", "БТИ", "Сидоров А. А.", "Росреестр", "Орлов О. О."});
    EXPECT_FALSE(at.contains(-1)) << text.toStdString();
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text.toStdString();
    // Every certificate of the list is in the notice.
    for (const char* address : {"ул. Ленина, д. 1", "ул. Ленина, д. 2", "ул. Победы, д. 4, 5"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(address))) << address << "\n" << text.toStdString();

    // Cancelling the book prints nothing.
    ModalScript cancel;
    // Only the book's handler is registered, so any preview appearing here would leave the script
    // unfinished.
    cancel.on(kOrganisations, [](QDialog* book) { book->reject(); });
    trigger("Уведомления");
    EXPECT_TRUE(cancel.finished());
}

TEST_F(ReportsTest, DistrictNamesAreTheSameWithBothListProcedures)
{
    QStringList texts;
    // Each pass builds a fresh session with the chosen list procedure and tears it down
    // afterwards. This way the second open() does not reuse the first window.
    for (const bool oa : {false, true}) {
        SCOPED_TRACE(oa ? "OA" : "registry");
        open(oa);
        QString text;
        ModalScript script;
        script.on(kPreview, savePreview(&text));
        trigger("Список справок");
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        texts << text;
        window_.reset();
        session_.reset();
    }
    EXPECT_EQ(texts[0], texts[1]);
    const QStringList names = query(QStringLiteral("SELECT DISTINCT a_raionadmcode FROM spr.spravka WHERE a_raionadmcode IS NOT NULL"));
    ASSERT_EQ(names.size(), 2);
    // The names the registry gives each district are in the list.
    open();
    DistrictNames districts(session_->reestr());
    for (const QString& code : names) {
        const QString name = districts.nameOf(code);
        EXPECT_FALSE(name.isEmpty()) << code.toStdString();
        EXPECT_TRUE(texts[0].contains(name)) << name.toStdString();
        EXPECT_EQ(districts.nameOf(code), name);
    }
    // Two distinct codes with two lookups each give two registry calls, so repeated codes are
    // answered without asking the registry again.
    EXPECT_EQ(districts.registryCalls(), 2) << "one registry call per district";
    EXPECT_EQ(districts.nameOf(QString()), QString());
}

TEST_F(ReportsTest, NoticesWorkbookHasOneBoxedLinePerCertificateFromRow21)
{
    MainWindow& w = open();
    trigger("Уведомления в Excel");
    const QStringList files = opened(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(zel::files::documentsFolder() + "/Uvedom ")) << files[0].toStdString();
    const QJsonObject sheet = firstSheet(files[0]);
    ASSERT_EQ(w.model()->rowCount(), 5);
    QStringList numbers;
    // Five certificates fill rows 21 to 25, each with thin borders on A to G.
    for (int row = 21; row <= 25; ++row) {
        numbers << cell(sheet, QStringLiteral("E%1").arg(row));
        for (const char column : QByteArray("ABCDEFG"))
            EXPECT_EQ(border(sheet, QStringLiteral("%1%2").arg(QLatin1Char(column)).arg(row)), "thin") << column << row;
        EXPECT_FALSE(cell(sheet, QStringLiteral("D%1").arg(row)).isEmpty()) << "address of row " << row;
    }
    // By district, then address: the rows of one district together.
    EXPECT_EQ(numbers.size(), 5);
    EXPECT_EQ(cell(sheet, "A26"), QString()) << "the template row stays below the lines";
    EXPECT_EQ(cell(sheet, "A20"), "Кому") << "the header stays";
    // If "9" were missing, indexOf returns -1 and row becomes 20, the header row. The checks below
    // would then fail visibly.
    const int row = 21 + numbers.indexOf("9");
    EXPECT_EQ(cell(sheet, QStringLiteral("A%1").arg(row)), "ООО \"Ромашка\" 100%_скидка");
    EXPECT_EQ(cell(sheet, QStringLiteral("C%1").arg(row)), "Жилой дом");
    EXPECT_EQ(cell(sheet, QStringLiteral("F%1").arg(row)), "10.01.2024");
    EXPECT_EQ(cell(sheet, QStringLiteral("G%1").arg(row)), "ул. Сталина, 4");
    EXPECT_FALSE(cell(sheet, QStringLiteral("B%1").arg(row)).isEmpty()) << "the district";
}

TEST_F(ReportsTest, IssuedCertificatesWorkbookTakesTheListAsItIsAndThePeriod)
{
    MainWindow& w = open();
    Child<zel::widgets::NullableDateEdit>(&w, QStringLiteral("wentFrom"))->setDate(QDate(2024, 1, 1));
    Child<zel::widgets::NullableDateEdit>(&w, QStringLiteral("wentTo"))->setDate(QDate(2024, 3, 31));
    // Refreshing with the issue period narrows the grid. The workbook must take those rows as they
    // are instead of querying again.
    ASSERT_TRUE(w.refresh());
    ASSERT_EQ(w.model()->rowCount(), 3);  // issued in the quarter: 9, 11, 100
    trigger("Выданные справки");
    EXPECT_EQ(reports().queries(), 0) << "no new query";
    const QStringList files = opened(1);
    ASSERT_EQ(files.size(), 1);
    const QJsonObject sheet = firstSheet(files[0]);
    EXPECT_EQ(cell(sheet, "A15"), "Справки, выданные за период с 01.01.2024 по 31.03.2024");
    // The register's order: highest number first.
    EXPECT_EQ(cell(sheet, "E21"), "100");
    EXPECT_EQ(cell(sheet, "E22"), "11");
    EXPECT_EQ(cell(sheet, "E23"), "9");
    // Three rows fill 21 to 23, and row 24 stays empty.
    EXPECT_EQ(cell(sheet, "A24"), QString());
    EXPECT_EQ(cell(sheet, "A23"), "ООО \"Ромашка\" 100%_скидка");
    EXPECT_EQ(cell(sheet, "G23"), "постоянная");
    EXPECT_EQ(cell(sheet, "K23"), "20.01.2024");
    for (int row = 21; row <= 23; ++row)
        for (const char column : QByteArray("ABCDEFGHIJK"))
            EXPECT_EQ(border(sheet, QStringLiteral("%1%2").arg(QLatin1Char(column)).arg(row)), "thin") << column << row;
}

TEST_F(ReportsTest, ListToWorkbookWritesEveryRowOfTheGrid)
{
    MainWindow& w = open();
    const QString chosen = scratch_.filePath(QStringLiteral("справки"));
    ModalScript script;
    script.on(QStringLiteral("Список в Excel"), saveAs(chosen));
    trigger("Список в Excel");
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    const QStringList files = opened(1);
    // The chosen name has no extension, so ".xlsx" is appended.
    ASSERT_EQ(files, QStringList{chosen + ".xlsx"});
    const QJsonObject sheet = firstSheet(files[0]);
    EXPECT_EQ(cell(sheet, "B1"), "Рег. №");
    // One header row plus one row per grid row.
    EXPECT_EQ(sheet.value("max_row").toInt(), w.model()->rowCount() + 1);
}

TEST_F(ReportsTest, EmptyListMissingTemplateAndNoProgramAreTold)
{
    MainWindow& w = open();
    // No recipient matches this text. The refresh shows a warning but still reports success, and
    // the list is left empty.
    Child<QLineEdit>(&w, QStringLiteral("whomTo"))->setText(QStringLiteral("никого нет"));
    QStringList messages;
    {
        ModalScript script;
        script.on(QStringLiteral("Предупреждение"), [](QDialog* box) { box->accept(); });
        EXPECT_TRUE(w.refresh());
    }
    // Every print command on an empty list says kNoRows and writes no document.
    for (const char* command : {"Список справок", "Уведомления", "Приложение", "Список в Excel", "Уведомления в Excel",
                                "Выданные справки"}) {
        SCOPED_TRACE(command);
        messages.clear();
        ModalScript script;
        script.on(kInformation, noteMessage(&messages));
        trigger(command);
        EXPECT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(messages, QStringList{kNoRows});
    }
    EXPECT_TRUE(documents().isEmpty());

    Child<QLineEdit>(&w, QStringLiteral("whomTo"))->clear();
    ASSERT_TRUE(w.refresh());
    QTemporaryDir empty;
    SetProgramFolder(empty.path());
    // With an empty program folder, each command names the full path of the template it could not
    // find.
    for (const auto& [command, file] : {std::pair{"Список справок", "ListSpr.frf"}, std::pair{"Выданные справки", "ListSpr.xlsx"}}) {
        SCOPED_TRACE(command);
        messages.clear();
        ModalScript script;
        script.on(kError, noteMessage(&messages));
        trigger(command);
        EXPECT_TRUE(script.finished()) << script.pending().toStdString();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(empty.filePath(QString::fromUtf8(file)))) << messages[0].toStdString();
    }
    // Restores the program folder so that the later commands find their templates again.
    SetProgramFolder({});
    EXPECT_TRUE(documents().isEmpty());

    // No program opens the workbook: told, and the file stays.
    zel::widgets::SetDocumentOpener(QStringLiteral("false"));
    messages.clear();
    ModalScript script;
    script.on(kError, noteMessage(&messages));
    trigger("Выданные справки");
    QElapsedTimer waiting;
    waiting.start();
    while (!script.finished() && waiting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(messages, QStringList{kNoSpreadsheet});
    EXPECT_EQ(documents().size(), 1);

    // A documents folder nobody may write into: told, nothing opened.
    setDocumentsFolder(QStringLiteral("/proc/self"));
    messages.clear();
    ModalScript unwritable;
    unwritable.on(kError, noteMessage(&messages));
    trigger("Уведомления в Excel");
    EXPECT_TRUE(unwritable.finished()) << unwritable.pending().toStdString();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("/proc/self")) << messages[0].toStdString();
}

}  // namespace
}  // namespace certdesk::reports::testing
