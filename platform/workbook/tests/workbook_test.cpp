/*
 * End-to-end tests of filling templates: a workbook is opened, cells are set above the lines,
 * lines are appended from a start row and a line is placed below them. The result is saved and
 * read back by Workbook itself and by the independent reader, and its zip parts are compared with
 * the template's. filledFidelity builds the output shared by three of the tests. Templates whose
 * formulas or merges cannot move are refused, and open and save failures give WorkbookError
 * messages.
 */
#include "platform/workbook/workbook.h"

#include "read_back.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace zel::workbook {
namespace {

using testing::fixture;
using testing::outputFolder;
using testing::partsOf;
using testing::readIndependently;

// kText forces the "@" number format for its cell.
const CellStyle kText{CellStyle::Number::Text, false, {}};
// Bold, size 24, colour FF0000 with the template's number format; fontWith stores the colour as
// FFFF0000, which the look checks below expect.
const CellStyle kStopMessage{CellStyle::Number::AsTemplate, false, FontChange{true, 24, "FF0000"}};

// Three lines into the template's row 5, a cell above, a message below.
QString filledFidelity()
{
    Workbook book(fixture("fidelity.xlsx"));
    Sheet& sheet = book.sheet(1);
    EXPECT_EQ(sheet.name(), "Список");
    sheet.setValue(2, 2, QStringLiteral("Ленинский"));
    sheet.beginLines(5);
    // The names hold XML special characters, leading and trailing spaces and a newline, to check
    // escaping and preserved whitespace.
    const QString names[] = {"ул. Ленина \"старая\" & <новая>", "  пр-кт Мира  ", "пер. Тихий\nугол"};
    for (int i = 0; i < 3; ++i) {
        Line line;
        // Pads the number to four digits, e.g. i = 0 gives "c643r34t001s0001".
        line.set(1, QStringLiteral("c643r34t001s%1").arg(i + 1, 4, 10, QChar('0')));
        line.set(2, QStringLiteral("%1.").arg(i + 1), kText);
        // Gives -2.5, 2.5 and 7.5 for i = 0, 1, 2.
        line.set(3, double(i * 10 - 5) / 2);
        line.set(4, names[i]);
        line.set(5, QDate(2024, 3, i + 1));
        // The next line row grows by one per appended line: 5, 6, 7.
        EXPECT_EQ(sheet.nextLineRow(), 5 + i);
        sheet.appendLine(line);
    }
    Line below;
    // The message lands in row 8, right after the three lines.
    below.set(3, QStringLiteral("Формирование перечня прервано пользователем"), kStopMessage);
    sheet.setBelowLines(below);
    // A Cyrillic file name, which saveAs passes through QFile::encodeName.
    const QString path = outputFolder() + "/Перечень.xlsx";
    book.saveAs(path);
    return path;
}

TEST(WorkbookTest, LinesReadBackByOurReader)
{
    const QString path = filledFidelity();
    Workbook book(path);
    Sheet& sheet = book.sheet(1);
    const std::tuple<int, int, CellValue> cells[] = {
        {1, 1, QStringLiteral("Перечень объектов")},
        {2, 2, QStringLiteral("Ленинский")},
        {4, 4, QStringLiteral("Название")},
        {5, 1, QStringLiteral("c643r34t001s0001")},
        {5, 2, QStringLiteral("1.")},
        {5, 3, -2.5},
        {5, 4, QStringLiteral("ул. Ленина \"старая\" & <новая>")},
        {5, 5, 45352.0},  // 01.03.2024
        {6, 4, QStringLiteral("  пр-кт Мира  ")},
        {7, 4, QStringLiteral("пер. Тихий\nугол")},
        {7, 3, 7.5},
        {8, 3, QStringLiteral("Формирование перечня прервано пользователем")},
        {8, 1, CellValue{}},
        {10, 1, QStringLiteral("Исполнитель: ____________")},
        {7 + 3 + 1, 1, CellValue{}},
    };
    for (const auto& [row, column, expected] : cells)
        EXPECT_EQ(sheet.value(row, column), expected) << row << ":" << column;
    // The second sheet is not touched and keeps its template value.
    EXPECT_EQ(book.sheet(2).value(2, 2), CellValue(42.0));
}

// What the desk's lists do with their templates: a text read and extended
// above the lines, lines boxed by the program with dates in them.
TEST(WorkbookTest, DeskTemplatesTakeBoxedLinesWithDates)
{
    // A real template rather than a fixture; row 15 holds a title text.
    Workbook book(QStringLiteral(ZEL_TEMPLATE_FOLDER "/ListSpr.xlsx"));
    Sheet& sheet = book.sheet(1);
    const CellValue title = sheet.value(15, 1);
    ASSERT_TRUE(std::holds_alternative<QString>(title));
    sheet.setValue(15, 1, std::get<QString>(title) + QStringLiteral(" с 01.03.2024 по 31.03.2024"));
    sheet.beginLines(21);
    const CellStyle boxed{CellStyle::Number::AsTemplate, true, {}};
    for (int n = 1; n <= 2; ++n) {
        Line line;
        // Every column gets the boxed style, even without a value, so the whole row is bordered.
        for (int column = 1; column <= 11; ++column)
            line.set(column, CellValue{}, boxed);
        line.set(1, QStringLiteral("ООО «Ромашка»"), boxed);
        line.set(6, QDate(2024, 3, n), boxed);
        line.set(10, QDate(2024, 4, n), boxed);
        sheet.appendLine(line);
    }
    const QString path = outputFolder() + "/ListSpr.xlsx";
    book.saveAs(path);

    const QJsonObject result = readIndependently(path)[0].toObject();
    EXPECT_EQ(result["cells"]["A15"], "Справки, выданные за период с 01.03.2024 по 31.03.2024");
    EXPECT_EQ(result["cells"]["A22"], "ООО «Ромашка»");
    // The second line's date, 2 March 2024, reads back in the dd.mm.yyyy form.
    EXPECT_EQ(result["cells"]["F22"], "02.03.2024");
    EXPECT_EQ(result["cells"]["J21"], "01.04.2024");
    for (const char* cell : {"A21", "E21", "K22", "F22"})
        EXPECT_EQ(result["looks"][cell]["border"], "thin") << cell;
    EXPECT_EQ(result["looks"]["F21"]["format"], "DD.MM.YYYY");
    EXPECT_EQ(result["looks"]["A23"]["border"], QJsonValue()) << "the template row left below keeps its look";
    EXPECT_EQ(result["looks"]["A20"]["bold"], true) << "the header keeps its look";
}

TEST(WorkbookTest, TextsLongerThanACellHoldsAreCut)
{
    Workbook book(fixture("fidelity.xlsx"));
    Sheet& sheet = book.sheet(1);
    // 32767 is the most characters an Excel cell holds; the 40000-character text must come back
    // cut to that length.
    sheet.setValue(2, 1, QString(40000, QChar(u'я')));
    sheet.beginLines(5);
    Line line;
    // The trailing six characters fall past 32767 and must be cut.
    line.set(4, QString(32767, QChar(u'д')) + QStringLiteral("лишнее"));
    sheet.appendLine(line);
    const QString path = outputFolder() + "/long.xlsx";
    book.saveAs(path);
    Workbook saved(path);
    EXPECT_EQ(saved.sheet(1).value(2, 1), CellValue(QString(32767, QChar(u'я'))));
    EXPECT_EQ(saved.sheet(1).value(5, 4), CellValue(QString(32767, QChar(u'д'))));
}

TEST(WorkbookTest, LinesReadBackIndependentlyWithTheTemplatesLook)
{
    const QJsonArray before = readIndependently(fixture("fidelity.xlsx"));
    // before is the template read the same way, for comparing what filling must not change.
    const QJsonArray after = readIndependently(filledFidelity());
    ASSERT_EQ(after.size(), 2);
    const QJsonObject sheet = after[0].toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    const QJsonObject looks = sheet["looks"].toObject();

    const std::pair<const char*, QJsonValue> values[] = {
        {"A1", "Перечень объектов"}, {"B2", "Ленинский"}, {"B5", "1."}, {"B7", "3."}, {"C5", -2.5},
        {"E6", "02.03.2024"}, {"F5", "=C5*2"}, {"F7", "=C7*2"}, {"F8", "=C8*2"},
        {"C8", "Формирование перечня прервано пользователем"}, {"A10", "Исполнитель: ____________"},
        {"E10", "=COUNTA(A1:A4)"}, {"D7", "пер. Тихий\nугол"}, {"D6", "  пр-кт Мира  "},
    };
    for (const auto& [cell, value] : values)
        EXPECT_EQ(cells[cell], value) << cell;

    // Every line looks like the template row; the header keeps its look.
    for (const char* cell : {"A5", "B6", "C7", "D5", "E7", "F6"}) {
        EXPECT_EQ(looks[cell]["border"], "thin") << cell;
        EXPECT_EQ(looks[cell]["italic"], true) << cell;
        EXPECT_EQ(looks[cell]["size"], 9) << cell;
    }
    EXPECT_EQ(looks["B6"]["format"], "@");
    EXPECT_EQ(looks["E6"]["format"], "DD.MM.YYYY");
    EXPECT_EQ(looks["A4"]["bold"], true);
    EXPECT_EQ(looks["A1"]["size"], 16);
    EXPECT_EQ(looks["C8"]["bold"], true);
    EXPECT_EQ(looks["C8"]["size"], 24);
    EXPECT_EQ(looks["C8"]["colour"], "FFFF0000");
    EXPECT_EQ(looks["C8"]["border"], "thin");

    // Merges below the lines move down with their rows.
    EXPECT_EQ(sheet["merged"], QJsonArray({"A10:C10", "A1:F1"}));
    const QJsonObject heights = sheet["heights"].toObject();
    for (const char* row : {"5", "6", "7", "8"})
        EXPECT_EQ(heights[row], 18) << row;
    EXPECT_EQ(heights["1"], 30);
    EXPECT_EQ(heights["10"], 22);
    EXPECT_EQ(sheet["widths"], before[0]["widths"]);
    EXPECT_EQ(sheet["print_titles"], before[0]["print_titles"]);
    // The print area's last row grows with the inserted rows.
    EXPECT_EQ(sheet["print_area"], QJsonArray({"$A$1:$F$11"}));
    // The conditional format covers all three lines and the message row.
    EXPECT_EQ(sheet["conditional"], QJsonArray({"C5:C8"}));
    EXPECT_EQ(sheet["max_row"], 10);
    EXPECT_EQ(after[1], before[1]);
}

TEST(WorkbookTest, PartsNotFilledStayAsTheTemplateHoldsThem)
{
    const auto before = partsOf(fixture("fidelity.xlsx"));
    const auto after = partsOf(filledFidelity());
    // Only these parts may differ from the template; the calculation chain must be gone.
    const std::set<std::string> changed = {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/workbook.xml",
                                           "xl/_rels/workbook.xml.rels", "[Content_Types].xml"};
    for (const auto& [name, content] : before) {
        if (changed.count(name) || name == "xl/calcChain.xml")
            continue;
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name), content) << name;
    }
    // The calculation chain lists cells at their old places: it goes, and
    // the workbook is recalculated when opened.
    EXPECT_FALSE(after.count("xl/calcChain.xml"));
    EXPECT_EQ(after.at("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    EXPECT_EQ(after.at("[Content_Types].xml").find("calcChain"), std::string::npos);
    EXPECT_NE(after.at("xl/workbook.xml").find("fullCalcOnLoad=\"1\""), std::string::npos);
    // Formats are added, never renumbered: the template's list is a prefix.
    const std::string& oldStyles = before.at("xl/styles.xml");
    const std::string& newStyles = after.at("xl/styles.xml");
    // Takes the text from "<cellXfs" up to its closing tag.
    const auto xfs = [](const std::string& styles) {
        const size_t from = styles.find("<cellXfs");
        return styles.substr(from, styles.find("</cellXfs>") - from);
    };
    const std::string oldXfs = xfs(oldStyles);
    const std::string newXfs = xfs(newStyles);
    // Compares from after the opening tag, whose count attribute differs; the template's xf
    // entries must be an exact prefix of the new list.
    EXPECT_EQ(newXfs.substr(newXfs.find('>') + 1, oldXfs.size() - oldXfs.find('>') - 1),
              oldXfs.substr(oldXfs.find('>') + 1));
}

// A sheet that is opened but never edited leaves every part byte-identical; the path has no
// extension.
TEST(WorkbookTest, UnfilledWorkbookSavesEveryPartUnchanged)
{
    Workbook book(fixture("fidelity.xlsx"));
    book.sheet(1);
    const QString path = outputFolder() + "/copy";
    book.saveAs(path);
    EXPECT_EQ(partsOf(path), partsOf(fixture("fidelity.xlsx")));
}

TEST(WorkbookTest, TemplateFeaturesThatCannotMoveAreRefused)
{
    // Each fixture holds a formula or merge that cannot move when lines are inserted at row 5; the
    // message must name it and give the common refusal phrase.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"formula_below.xlsx", 1, "формула в ячейке A2 ссылается на строку 5"},
        {"footer_formula.xlsx", 1, "формула в ячейке C8 ссылается на строку 5"},
        {"data_formula_below.xlsx", 1, "формула в ячейке F5"},
        {"merge_across.xlsx", 1, "объединённые ячейки A4:A5"},
        {"other_sheet_formula.xlsx", 1, "формула листа \"Итоги\""},
    };
    for (const auto& [file, number, message] : cases) {
        Workbook book(fixture(file));
        Sheet& sheet = book.sheet(number);
        try {
            sheet.beginLines(5);
            ADD_FAILURE() << file << " was accepted";
        } catch (const WorkbookError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("вставить нельзя"), std::string::npos) << e.what();
        }
        // A refused beginLines leaves the sheet without lines.
        EXPECT_FALSE(sheet.hasLines()) << file;
    }
}

TEST(WorkbookTest, UnreadableTemplatesGiveAClearError)
{
    // A missing file, a non-zip, a zip with no workbook part, a truncated file and a directory.
    const std::pair<QString, const char*> cases[] = {
        {fixture("missing.xlsx"), "не найден"},
        {fixture("not_a_workbook.xlsx"), "не является книгой Excel"},
        {fixture("no_workbook_part.xlsx"), "не является книгой Excel"},
        {fixture("truncated.xlsx"), "не является книгой Excel"},
        {QDir::tempPath(), "не найден"},
    };
    for (const auto& [path, message] : cases) {
        try {
            Workbook book(path);
            ADD_FAILURE() << path.toStdString() << " was opened";
        } catch (const WorkbookError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    Workbook book(fixture("fidelity.xlsx"));
    EXPECT_EQ(book.sheetCount(), 2);
    // Sheet numbers are 1-based, so 0 and 3 are out of range for two sheets.
    for (int number : {0, 3})
        EXPECT_THROW(book.sheet(number), WorkbookError) << number;
}

TEST(WorkbookTest, SavingReplacesAtomicallyAndReportsAnUnwritableFolder)
{
    const QString folder = outputFolder();
    const QString path = folder + "/list.xlsx";
    Workbook book(fixture("fidelity.xlsx"));
    Sheet& sheet = book.sheet(1);
    sheet.beginLines(5);
    Line line;
    line.set(4, QStringLiteral("первая"));
    sheet.appendLine(line);
    book.saveAs(path);
    sheet.appendLine(line);
    book.saveAs(path);  // over the earlier file, with what was added since
    EXPECT_EQ(Workbook(path).sheet(1).value(6, 4), CellValue(QStringLiteral("первая")));
    // Listing hidden files too shows that no temporary file is left beside the saved one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"list.xlsx"});

    // A path under a regular file cannot be created, so saving must fail.
    const QString notAFolder = folder + "/list.xlsx/inner.xlsx";
    try {
        book.saveAs(notAFolder);
        ADD_FAILURE() << "saved into a file";
    } catch (const WorkbookError& e) {
        EXPECT_NE(std::string(e.what()).find("не записан"), std::string::npos) << e.what();
    }
    // The failed save leaves the earlier file in place and adds no files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"list.xlsx"});
    EXPECT_THROW(sheet.setValue(5, 1, 1.0), WorkbookError);
    EXPECT_THROW(sheet.beginLines(5), WorkbookError);
}

}  // namespace
}  // namespace zel::workbook
