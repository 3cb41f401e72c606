#pragma once
// A workbook made from a template (.xlsx): cells are set, and lines are
// filled below a template row, each a copy of it (cells, formats, height),
// the rows under it moving down with their merged cells, formats, print
// areas and breaks. The sheet is written once, in one pass, when saved;
// parts nothing changed are kept exactly as the template holds them. What
// cannot move safely (a formula pointing below the template row, a picture
// or a table there) is refused before anything is written.
//
// Rows and columns count from 1. Every failure is a WorkbookError with a
// message for the clerk.
#include "cell_ref.h"
#include "cell_style.h"
#include "workbook_error.h"

#include <QDate>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace zel::workbook {

using CellValue = std::variant<std::monostate, QString, double, QDate>;

// The cells one line sets; the template row gives the rest.
class Line {
public:
    void set(int column, CellValue value, CellStyle style = {});
    void clear() { cells_.clear(); }

    struct Cell {
        int column;
        CellValue value;
        CellStyle style;
    };
    const std::vector<Cell>& cells() const { return cells_; }

private:
    std::vector<Cell> cells_;
};

struct WorkbookParts;
struct SheetState;
class SheetLines;

class Sheet {
public:
    Sheet(WorkbookParts& parts, int number);
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    QString name() const;

    // A cell of the template (text, number or nothing; dates read as
    // numbers), numbered as in the template.
    CellValue value(int row, int column) const;
    // Sets a cell of a row above the template row (or of any row before the
    // lines begin); an empty value clears it and keeps its format.
    void setValue(int row, int column, const CellValue& value, const CellStyle& style = {});

    // Makes `templateRow` the row every line copies; once per sheet.
    // Throws WorkbookError for a template feature the lines cannot move.
    void beginLines(int templateRow);
    bool hasLines() const;
    int lineCount() const;
    // The sheet row the next line takes.
    int nextLineRow() const;
    void appendLine(const Line& line);
    // Cells of the template row's copy that stays below the last line.
    void setBelowLines(const Line& cells);

    // The sheet part as it will be saved; empty when nothing changed.
    bool changed() const;
    std::string content() const;
    // Row references of defined names moved as the lines move them.
    bool moveReference(RowSpan& span) const;

private:
    std::unique_ptr<SheetState> state_;
};

class Workbook {
public:
    // Opens the template; throws WorkbookError when it is missing, corrupt
    // or not a workbook.
    explicit Workbook(const QString& templatePath);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int sheetCount() const;
    // The sheet by its place in the workbook; throws WorkbookError when the
    // template has no such sheet.
    Sheet& sheet(int number);

    // Writes the workbook (temporary file in the same folder, then renamed
    // over `path`); the workbook stays open and may be saved again.
    void saveAs(const QString& path) const;

private:
    std::unique_ptr<WorkbookParts> parts_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
};

}  // namespace zel::workbook
