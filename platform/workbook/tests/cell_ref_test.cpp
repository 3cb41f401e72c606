/*
 * Tests column-letter conversion, cell-address parsing and rewriteRowReferences, which hands each
 * row span of a formula to a callback that may move it or refuse the rewrite.
 */
#include "platform/workbook/cell_ref.h"

#include <gtest/gtest.h>

namespace zel::workbook {
namespace {

TEST(CellRefTest, ColumnLettersAndAddressesRoundTrip)
{
    // Pairs sit at the letter-count boundaries and at the last column, 16384 (XFD).
    const std::pair<int, const char*> columns[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {703, "AAA"},
                                                   {16384, "XFD"}};
    for (const auto& [number, letters] : columns) {
        EXPECT_EQ(columnLetters(number), letters);
        const auto parsed = parseCellAddress(std::string(letters) + "12");
        ASSERT_TRUE(parsed) << letters;
        EXPECT_EQ(parsed->column, number);
        EXPECT_EQ(parsed->row, 12);
    }
    // Rejected inputs cover: empty input, a missing row, a missing column, four letters, row 0,
    // trailing letters, a column past XFD and a row past 1048576.
    for (const char* notAnAddress : {"", "A", "12", "ABCD1", "A0", "A1B", "XFE1", "A1048577"})
        EXPECT_FALSE(parseCellAddress(notAnAddress)) << notAnAddress;
}

// Rows from 5 down move by 10 on the sheet "Лист 1" (or with no sheet named).
TEST(CellRefTest, RewritesTheRowsOfReferencesAndNothingElse)
{
    // Quoted text including doubled quotes, other sheets, external books, whole-column ranges,
    // R1C1-like text, exponent numbers and names ending in digits stay as they are; whole-row
    // ranges and space-separated intersections are rewritten.
    const std::pair<const char*, const char*> cases[] = {
        {"C5*2", "C15*2"},
        {"SUM($C$5:$C$9)", "SUM($C$15:$C$19)"},
        {"SUM(C1:C5)", "SUM(C1:C15)"},
        {"LOG10(A5)+ATAN2(B7,1)", "LOG10(A15)+ATAN2(B17,1)"},
        {"\"A5 и B6\"&B5", "\"A5 и B6\"&B15"},
        {"\"он сказал \"\"A5\"\"\"&A5", "\"он сказал \"\"A5\"\"\"&A15"},
        {"'Лист 1'!$4:$6", "'Лист 1'!$4:$16"},
        {"'Лист 1'!10:10,'Лист 1'!$A$1:$L$4", "'Лист 1'!20:20,'Лист 1'!$A$1:$L$4"},
        {"Итоги!A7+A7", "Итоги!A7+A17"},
        {"'Прочее ''б'''!A7", "'Прочее ''б'''!A7"},
        {"[1]Лист1!A7", "[1]Лист1!A7"},
        {"Лист1!A:C", "Лист1!A:C"},
        {"A1+1.5E5-R5C2", "A1+1.5E5-R5C2"},
        {"ABCD5+TRUE", "ABCD5+TRUE"},
        {"A5:B6 D9", "A15:B16 D19"},
    };
    for (const auto& [formula, expected] : cases) {
        const auto result = rewriteRowReferences(formula, [](RowSpan& span) {
            // Returning true without changing the span leaves spans on other sheets untouched.
            if (!span.sheet.empty() && span.sheet != "Лист 1")
                return true;
            if (span.first >= 5)
                span.first += 10;
            if (span.last >= 5)
                span.last += 10;
            return true;
        });
        ASSERT_TRUE(result) << formula;
        EXPECT_EQ(*result, expected) << formula;
    }
}

TEST(CellRefTest, ReportsSpansWithTheirKindAndRefusesWhenAsked)
{
    std::vector<RowSpan> seen;
    // Both ends of a range arrive as one span, each with its own absolute flag.
    rewriteRowReferences("$B$3+C4:D$9+'Лист 1'!$2:$3", [&](RowSpan& span) {
        seen.push_back(span);
        return true;
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].singleCell);
    EXPECT_TRUE(seen[0].firstAbsolute);
    EXPECT_EQ(seen[1].first, 4);
    EXPECT_EQ(seen[1].last, 9);
    EXPECT_FALSE(seen[1].firstAbsolute);
    EXPECT_TRUE(seen[1].lastAbsolute);
    EXPECT_EQ(seen[2].sheet, "Лист 1");
    EXPECT_FALSE(seen[2].singleCell);

    // A false from the callback, here for B9, makes the whole rewrite return an empty result.
    EXPECT_FALSE(rewriteRowReferences("A1+B9", [](RowSpan& span) { return span.first < 5; }));
}

}  // namespace
}  // namespace zel::workbook
