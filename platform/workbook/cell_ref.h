#pragma once
// Cell addresses ("B12", "$A$1:$L$20", "$1:$10") and the row references
// inside formulas, defined names and cell lists.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zel::workbook {

// "A" for 1, "Z" for 26, "AA" for 27.
std::string columnLetters(int column);
// "B12" → {12, 2}; nullopt when the text is not a plain cell address.
struct CellAddress {
    int row = 0;
    int column = 0;
};
std::optional<CellAddress> parseCellAddress(std::string_view text);
std::string cellAddress(int row, int column);

// A run of rows referred to: a cell ("B12"), a cell range ("A1:C3") or a row
// range ("$1:$10"); column ranges ("A:C") carry no rows and are not reported.
struct RowSpan {
    std::string sheet;  // as written before "!", unquoted; empty when none
    int first = 0;
    int last = 0;
    bool firstAbsolute = false;  // "$" before the row number
    bool lastAbsolute = false;
    bool singleCell = false;
};

// Calls `visit` for every row reference of a formula (or of a reference
// list such as "Лист1!$1:$10,Лист1!$A$1:$L$40", or a space-separated
// list of ranges as in merged cells and conditional formats), outside string literals
// and function names. `visit` may change first/last; returns the text with
// the changed row numbers, or nullopt when `visit` returned false.
std::optional<std::string> rewriteRowReferences(std::string_view formula,
                                                const std::function<bool(RowSpan&)>& visit);

}  // namespace zel::workbook
