// The street, settlement and house lists built from the fixture registry and
// read back from the saved workbooks.
#include "zelform3/lists/registry_lists.h"

#include "platform/com/class_registry.h"
#include "platform/db/testing/scratch_database.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ZelForm3 {
namespace {

using zel::workbook::CellValue;
using zel::workbook::Workbook;

// The suite shares one scratch database. Each test gets its own service connection and its own
// temporary output folder.
class RegistryListsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without a test cluster no database is made, and SetUp skips every test.
        if (zel::db::testing::testClusterAvailable())
            database_ = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_registry_fixture"));
    }
    static void TearDownTestSuite() { database_.reset(); }

    void SetUp() override
    {
        // Must come before database_ is used, since database_ stays null without a cluster.
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        service = zel::create<ZelLib::AdrReestr>();
        // A failed connection stops the test and shows the service's error text.
        ASSERT_TRUE(service.Run(database_->connectionString(QStringLiteral("zelClient"), QStringLiteral("Wq4tNo8Ld"))))
            << service.Error().toStdString();
        // Every workbook a test builds is written into this folder, and some tests check its
        // contents.
        ASSERT_TRUE(output.isValid());
    }

    // The browser's list of the city's streets (or settlements), liquidated ones included.
    ListJob Job(ZelLib::enLevel level)
    {
        ZelLib::IObjectsClassPtr pattern;
        if (level == ZelLib::levSettlement)
            pattern = zel::create<ZelLib::Settlement>();
        else
            pattern = zel::create<ZelLib::Street>();
        // The rows come from the registry itself, so the job sees them as the browser would.
        pattern.setCodeUp(QStringLiteral("c643r34t001"));
        service.GetRsElemAdr(pattern.get(), nullptr, zel::VTrue);
        ListJob job;
        job.service = service;
        job.level = level;
        job.rows = ReadListRows(service.rsElemAdr());
        job.templateFolder = QStringLiteral(ZEL_TEMPLATE_FOLDER);
        job.outputFolder = output.path();
        return job;
    }

    // Numbers are turned into text, so numeric and text cells compare the same way. Any other
    // value reads as empty.
    static QString Text(Workbook& book, int sheet, int row, int column)
    {
        const CellValue value = book.sheet(sheet).value(row, column);
        if (const QString* text = std::get_if<QString>(&value))
            return *text;
        if (const double* number = std::get_if<double>(&value))
            return QString::number(*number);
        return {};
    }

    // The row of the sheet whose column 4 holds the name, from row `first` on.
    static int RowOf(Workbook& book, int sheet, int first, const QString& name)
    {
        // Searches 100 rows from first. A result of 0 means not found, which the callers assert
        // against.
        for (int row = first; row < first + 100; ++row)
            if (Text(book, sheet, row, 4) == name)
                return row;
        return 0;
    }

    static std::unique_ptr<zel::db::testing::ScratchDatabase> database_;
    ZelLib::IAdrReestrPtr service;
    // Each test gets a fresh folder, so a check for an empty folder sees only that test's output.
    QTemporaryDir output{QDir::tempPath() + QStringLiteral("/списки.d-XXXXXX")};  // a dot in the folder
};

std::unique_ptr<zel::db::testing::ScratchDatabase> RegistryListsTest::database_;

TEST_F(RegistryListsTest, StreetListColumnsFromTheRegistry)
{
    ListJob job = Job(ZelLib::levStreet);
    // The fixture city has ten streets, and the row numbers checked below depend on that.
    ASSERT_EQ(job.rows.size(), 10);
    const ListResult result = BuildStreetList(job, true);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.lines, 10);
    EXPECT_FALSE(result.interrupted);
    EXPECT_TRUE(result.fileName.startsWith(output.path() + "/ListStr2 ")) << result.fileName.toStdString();
    EXPECT_TRUE(result.fileName.endsWith(".xlsx"));

    Workbook book(result.fileName);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(Text(book, 1, n + 10, 2), QStringLiteral("%1.").arg(n));
    EXPECT_EQ(Text(book, 1, 21, 2), QString());

    struct Expected {
        const char* name;
        std::vector<std::pair<int, QString>> columns;
    };
    // Only the listed columns are checked for each street. An empty expected text means the cell
    // was left unset.
    const Expected streets[] = {
        {"Ленина",
         {{1, "c643r34t001s0001i004"}, {3, "ул."}, {5, "Северный, Центральный"}, {6, "ул. Ленина"},
          {7, "Администрация от 01.01.1950 № 15"}, {8, "названа в 1924 году"}, {9, ""}, {10, ""}, {11, ""},
          {12, "1, 2, 3 а, 5 корп. 2, 5/1, 10"}}},
        // Renamed: the decree moves beside the previous name.
        {"Победы", {{5, "Центральный"}, {7, ""}, {9, "ул. Сталина (до 10.11.1961)"}, {10, "Гордума от 10.11.1961 № 117"}, {12, "4"}}},
        // Liquidated: its address as it was the day before.
        {"Старая", {{5, ""}, {6, "ул. Старая"}, {11, "01.05.2010"}, {12, ""}}},
        {"Мира", {{3, "пр-кт"}, {5, "Центральный"}, {7, " от 01.01.1960"}, {12, "7"}}},
    };
    for (const Expected& street : streets) {
        // Streets are found by name in column 4, so the order of the rows does not matter here.
        const int row = RowOf(book, 1, 11, QString::fromUtf8(street.name));
        ASSERT_GT(row, 0) << street.name;
        for (const auto& [column, text] : street.columns)
            EXPECT_EQ(Text(book, 1, row, column), text) << street.name << " column " << column;
    }
    // The street build writes to sheet 1 only.
    EXPECT_EQ(book.sheet(2).value(11, 4), CellValue()) << "the settlement sheet stays empty";
}

TEST_F(RegistryListsTest, ListsFollowTheBrowsersFilters)
{
    // Three rows left by the grid's filter are numbered 1 to 3 from row 11.
    ListJob job = Job(ZelLib::levStreet);
    // Keeping rows 0, 3 and 5 of the unfiltered list stands for the grid's filter.
    job.rows = {job.rows[0], job.rows[3], job.rows[5]};
    job.districtId = 5;  // "Центральный": its houses and those of no district
    const ListResult result = BuildStreetList(job, true);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    Workbook book(result.fileName);
    // The third kept row is numbered "3." on row 13, and row 14 has no street.
    EXPECT_EQ(Text(book, 1, 13, 2), "3.");
    EXPECT_EQ(Text(book, 1, 14, 4), QString());
    // Compared with the unfiltered "1, 2, 3 а, 5 корп. 2, 5/1, 10", house 2 drops out, since the
    // house list shows it in the district "Северный".
    EXPECT_EQ(Text(book, 1, RowOf(book, 1, 11, "Ленина"), 12), "1, 3 а, 5 корп. 2, 5/1, 10");

    // Settlements go to the second sheet; without house numbers column 12 stays empty.
    ListJob settlements = Job(ZelLib::levSettlement);
    const ListResult second = BuildStreetList(settlements, false);
    ASSERT_TRUE(second.error.isEmpty()) << second.error.toStdString();
    Workbook other(second.fileName);
    EXPECT_EQ(Text(other, 2, 11, 4), "Лесной");
    EXPECT_EQ(Text(other, 2, 11, 5), "Центральный");
    // Column 8 is written only for streets.
    EXPECT_EQ(Text(other, 2, 11, 8), QString()) << "no certificate column for settlements";
    EXPECT_EQ(Text(other, 2, 11, 12), QString());
    // The two builds get different file names in the same folder.
    EXPECT_NE(second.fileName, result.fileName);

    // At other levels nothing is built.
    ListJob houses = Job(ZelLib::levStreet);
    // A street job relabelled as houses is refused by BuildStreetList's level check.
    houses.level = ZelLib::levHome;
    const ListResult none = BuildStreetList(houses, false);
    EXPECT_TRUE(none.fileName.isEmpty());
    EXPECT_TRUE(none.error.isEmpty());
}

TEST_F(RegistryListsTest, HouseListOneLinePerHouseFromTheTemplatesStartRow)
{
    // A template asking for row 12 in B1.
    QTemporaryDir templates;
    {
        Workbook book(QStringLiteral(ZEL_TEMPLATE_FOLDER "/ListHouse.xlsx"));
        // Setting B1 to 12 makes prepare start the data lines at row 12 instead of the default row
        // 7.
        book.sheet(1).setValue(1, 2, 12.0);
        // The changed template is saved under its own name in another folder, which the job then
        // uses.
        book.saveAs(templates.filePath("ListHouse.xlsx"));
    }
    ListJob job = Job(ZelLib::levStreet);
    job.rows = {job.rows[0], job.rows[1], job.rows[3]};  // Ленина, Продольная 1-я, Мира
    job.templateFolder = templates.path();
    const ListResult result = BuildHouseList(job);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    // That is six lines for the houses of Ленина, one for Продольная 1-я, which has no houses, and
    // one for Мира's single house.
    EXPECT_EQ(result.lines, 6 + 1 + 1);

    Workbook book(result.fileName);
    EXPECT_EQ(book.sheet(1).value(1, 2), CellValue()) << "B1 is cleared";
    // Row 11 stays empty because the lines start at row 12.
    EXPECT_EQ(Text(book, 1, 11, 1), QString());
    // Houses without an organisation of their decree show its date alone.
    const QString lenina = "Администрация от 01.01.1950 № 15";
    // Column 2 counts lines across rows, so Продольная gets 7 and Мира gets 8. Each row's address
    // and award repeat on all of its house lines.
    const std::vector<std::vector<QString>> lines = {
        {"c643r34t001d01s0001h0000001i004", "1", "ул.", "Ленина", "ул. Ленина", lenina, "Центральный", "1", " от 01.01.1950"},
        {"c643r34t001d02s0001h0000002i004", "2", "ул.", "Ленина", "ул. Ленина", lenina, "Северный", "2", " от 01.01.1950"},
        {"c643r34t001s0001h0000003i004", "3", "ул.", "Ленина", "ул. Ленина", lenina, "", "3 а", " от 01.01.1950"},
        {"c643r34t001s0001h0000004i004", "4", "ул.", "Ленина", "ул. Ленина", lenina, "", "5, корп. 2", " от 01.01.1950"},
        {"c643r34t001s0001h0000005i004", "5", "ул.", "Ленина", "ул. Ленина", lenina, "", "5/1", " от 01.01.1950"},
        {"c643r34t001s0001h0000006i004", "6", "ул.", "Ленина", "ул. Ленина", lenina, "", "10", " от 01.01.1950"},
        {"c643r34t001d02s0002i004", "7", "ул.", "Продольная", "ул. 1-я Продольная", " от 01.01.1955", "", "", ""},
        {"c643r34t001d01s0004h0000001i004", "8", "пр-кт", "Мира", "пр-кт Мира", " от 01.01.1960", "Центральный", "7",
         "Администрация от 01.03.2015 № 88"},
    };
    for (size_t i = 0; i < lines.size(); ++i)
        for (int column = 1; column <= 9; ++column)
            EXPECT_EQ(Text(book, 1, 12 + int(i), column), lines[i][column - 1]) << "line " << i + 1 << " column " << column;
    // Row 20, right after the eighth line, is empty.
    EXPECT_EQ(Text(book, 1, 20, 4), QString());
}

TEST_F(RegistryListsTest, StoppingLeavesTheLinesWrittenAndTheMessageBelow)
{
    ListJob job = Job(ZelLib::levStreet);
    std::vector<std::pair<int, int>> steps;
    int rowsDone = 0;
    ListProgress progress;
    progress.step = [&](int row, int rows) { steps.emplace_back(row, rows); };
    // Answers stop on its third call, which comes after the third row is written.
    progress.stopRequested = [&] { return ++rowsDone == 3; };
    const ListResult result = BuildStreetList(job, false, progress);
    EXPECT_TRUE(result.interrupted);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(result.lines, 3);
    // Progress is reported for rows 1 to 3 of 10 and for no row after the stop.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 10}, {2, 10}, {3, 10}}));
    Workbook book(result.fileName);
    EXPECT_EQ(Text(book, 1, 13, 2), "3.");
    // The message takes row 14, right below the last line, in column 3, and column 2 there stays
    // empty.
    EXPECT_EQ(Text(book, 1, 14, 3), "Формирование перечня прервано пользователем");
    EXPECT_EQ(Text(book, 1, 14, 2), QString());

    // The house list puts it below its last line too.
    rowsDone = 0;
    // Stopping after the first row leaves Ленина's six house lines, from default row 7 to row 12,
    // so the message lands on row 7 + 6.
    progress.stopRequested = [&] { return ++rowsDone == 1; };
    const ListResult houses = BuildHouseList(job, progress);
    EXPECT_TRUE(houses.interrupted);
    Workbook houseBook(houses.fileName);
    EXPECT_EQ(Text(houseBook, 1, 7 + 6, 3), "Формирование перечня прервано пользователем");
}

TEST_F(RegistryListsTest, AFailingRegistryEndsTheBuildAndKeepsWhatWasWritten)
{
    ListJob job = Job(ZelLib::levStreet);
    ListProgress progress;
    progress.step = [&](int row, int) {
        // Closing the service before row 3 makes the registry calls for that row fail.
        if (row == 3)
            service.Close();
    };
    const ListResult result = BuildStreetList(job, true, progress);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(result.interrupted);
    ASSERT_FALSE(result.fileName.isEmpty());
    // The result is two or three lines, because the failing row's line may already be appended
    // when its error is seen.
    EXPECT_GE(result.lines, 2);
    EXPECT_LE(result.lines, 3);
    Workbook book(result.fileName);
    EXPECT_EQ(Text(book, 1, 12, 2), "2.");
    // Row 14 would hold the fourth street, and it stays empty because the loop ended.
    EXPECT_EQ(Text(book, 1, 14, 2), QString()) << "nothing after the failing row";
}

TEST_F(RegistryListsTest, BadTemplatesAndFoldersEndWithAClearErrorAndNoWorkbook)
{
    QTemporaryDir empty;
    // This file has the house template's name but holds text, and the street template is absent
    // from this folder.
    QFile notAWorkbook(empty.filePath("ListHouse.xlsx"));
    ASSERT_TRUE(notAWorkbook.open(QIODevice::WriteOnly));
    notAWorkbook.write("Код;Дом\n");
    notAWorkbook.close();
    ListJob job = Job(ZelLib::levStreet);
    job.templateFolder = empty.path();
    // The street build fails because its template is missing, and the house build fails because
    // the file is not a workbook.
    const std::pair<ListResult, const char*> cases[] = {
        {BuildStreetList(job, false), "не найден"},
        {BuildHouseList(job), "не является книгой Excel"},
    };
    for (const auto& [result, message] : cases) {
        EXPECT_TRUE(result.fileName.isEmpty());
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(message))) << result.error.toStdString();
    }
    // Neither failed build wrote anything to the output folder.
    EXPECT_TRUE(QDir(output.path()).isEmpty());

    // An output folder that cannot be written: the lines were made, the file not.
    ListJob unwritable = Job(ZelLib::levStreet);
    // The output folder is an existing file, so saving fails after all ten lines were made.
    unwritable.outputFolder = empty.filePath("ListHouse.xlsx");
    const ListResult result = BuildStreetList(unwritable, false);
    EXPECT_EQ(result.lines, 10);
    EXPECT_TRUE(result.fileName.isEmpty());
    EXPECT_TRUE(result.error.contains("не записан")) << result.error.toStdString();
}

}  // namespace
}  // namespace ZelForm3
