/*
 * Edits one worksheet of a workbook package: it reads and writes single cells, and it inserts any
 * number of copies of a template row, pushing everything below down by the number of copies.
 * SheetState holds the parsed worksheet XML and an index of rows by number; the Sheet constructor
 * fills in missing row and cell addresses so that lookups by address work. beginLines first runs
 * checks that refuse a sheet whose formulas, merges, names, drawings, tables or comments would
 * break under the shift. It then turns the template row into text pieces with slots, and
 * appendLine renders each line straight to XML text. content leaves the parsed document untouched,
 * renumbers a copy, and splices the rendered lines in where the template row stood.
 */
#include "workbook.h"

#include "workbook_parts.h"
#include "xml_text.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace zel::workbook {
namespace {

// Placeholder text node left at the end of sheetData in content's copy; the printed XML is cut
// there, and the rendered lines and moved rows are inserted.
constexpr std::string_view kLinesMark = "@@zel-lines@@";
// Put in place of a template cell's address, so the printed cell can be split and refilled with
// each line's address.
constexpr std::string_view kRowSlot = "@@zel-row@@";
// Put in place of a template cell's formula text when that formula refers to its own row; render
// fills it with the formula shifted to the line's row.
constexpr std::string_view kFormulaSlot = "@@zel-formula@@";

// Days since 30 December 1899, the spreadsheet serial date: 1 January 1900 gives 2.0.
double serialDay(const QDate& date) { return double(QDate(1899, 12, 30).daysTo(date)); }

// A cell holds at most 32,767 characters; spreadsheet programs refuse or
// "repair" a workbook with a longer one, so the rest is cut off.
std::string cellText(const QString& text)
{
    constexpr qsizetype kMaxCellText = 32767;
    // size() and left() count UTF-16 code units, so the limit is measured in those units.
    return (text.size() > kMaxCellText ? text.left(kMaxCellText) : text).toStdString();
}

// Column of a cell from its r attribute; 0 when r is missing or not a plain address, which puts
// such a cell before every real column.
int cellColumn(const pugi::xml_node& cell)
{
    const auto address = parseCellAddress(cell.attribute("r").value());
    return address ? address->column : 0;
}

// Overwrites the attribute when it is present and appends it otherwise, so a node never ends up
// with the same attribute twice.
void setAttribute(pugi::xml_node node, const char* name, const char* value)
{
    (node.attribute(name) ? node.attribute(name) : node.append_attribute(name)).set_value(value);
}

// A cell of the template row, printed once with slots for its row number
// and, when it follows its own row, its formula.
struct TemplateCell {
    int column = 0;
    // Style index the cell shows, taken from its own s or from the row's style (see styleOf);
    // written values derive their style from it.
    int style = 0;
    std::vector<std::string> pieces;  // text, slot, text, ...: slots alternate
    // One entry per slot, in order: true for the formula slot, false for the address slot; pieces
    // always has one element more than this.
    std::vector<bool> slotIsFormula;
    std::string formula;              // when it refers to its own row
};

}  // namespace

// Everything a Sheet keeps between calls: the parsed worksheet and its row index and, once
// beginLines has run, the template row and the lines rendered so far.
struct SheetState {
    // number is 1-based; index is the same sheet counted from 0, as compared with localSheetId in
    // checkNames. entry is a copy of the sheet's record.
    SheetState(WorkbookParts& p, int number) : parts(p), index(number - 1), entry(p.sheets[number - 1]) {}

    WorkbookParts& parts;
    int index;
    SheetEntry entry;
    pugi::xml_document document;
    pugi::xml_node sheetData;
    // Maps a row number to its row node; row() keeps the map in the same ascending order as
    // sheetData's children.
    std::map<int, pugi::xml_node> rows;
    // Set by setValue and beginLines, and read through Sheet::changed.
    bool changed = false;

    int templateRow = 0;  // 0: no lines
    // Start tag of a line's row, split around its row number: rowOpen[0] + number + rowOpen[1].
    std::string rowOpen[2];
    // Style of the template row when it has customFormat, else -1; a cell written where the
    // template has no cell starts from this style, or from 0 when it is -1.
    int rowStyle = -1;
    std::vector<TemplateCell> templateCells;
    // XML text of every appended line, in order; content splices it into the output.
    std::string lines;
    int lineCount = 0;
    // Highest column in the template row or in any written line cell; content widens the dimension
    // to it.
    int maxColumn = 0;
    // Cells for the copy of the template row that content puts after the lines.
    Line below;
    // Column letters, cached by column number.
    std::vector<std::string> letters;

    WorkbookError refused(const std::string& what) const { return parts.refusal(entry.name, what); }
    // A reference is on this sheet when it names no sheet or names this one.
    bool ours(const RowSpan& span) const { return span.sheet.empty() || span.sheet == entry.name; }
    const std::string& columnName(int column);

    pugi::xml_node row(int number, bool create);
    pugi::xml_node cell(int row, int column, bool create);
    int styleOf(const pugi::xml_node& cell, const pugi::xml_node& row) const;

    void checkFormulas();
    void checkMerges();
    void checkOtherSheets();
    void checkNames();
    void checkRelatedParts();
    void prepareTemplateRow();
    void render(std::string& out, int rowNumber, const Line& line);
    bool move(RowSpan& span) const;
};

const std::string& SheetState::columnName(int column)
{
    // Grows the cache on demand: the first use of column 30 sizes it to 31 entries.
    if (int(letters.size()) <= column)
        letters.resize(column + 1);
    if (letters[column].empty())
        letters[column] = columnLetters(column);
    return letters[column];
}

pugi::xml_node SheetState::row(int number, bool create)
{
    if (const auto it = rows.find(number); it != rows.end())
        return it->second;
    if (!create)
        return {};
    // Inserts the new row before the first row with a higher number, keeping sheetData in row
    // order; with rows 2 and 9 present, row 5 goes before 9.
    const auto after = rows.upper_bound(number);
    pugi::xml_node node = after == rows.end() ? sheetData.append_child("row")
                                              : sheetData.insert_child_before("row", after->second);
    node.append_attribute("r") = number;
    return rows[number] = node;
}

pugi::xml_node SheetState::cell(int rowNumber, int column, bool create)
{
    pugi::xml_node r = row(rowNumber, create);
    if (!r)
        return {};
    pugi::xml_node next;
    // Cells are taken to be in column order: the scan stops at the first cell past the column, and
    // a new cell is inserted before that cell.
    for (pugi::xml_node c : r.children("c")) {
        const int at = cellColumn(c);
        if (at == column)
            return c;
        if (at > column) {
            next = c;
            break;
        }
    }
    if (!create)
        return {};
    pugi::xml_node c = next ? r.insert_child_before("c", next) : r.append_child("c");
    c.append_attribute("r") = cellAddress(rowNumber, column).c_str();
    return c;
}

int SheetState::styleOf(const pugi::xml_node& c, const pugi::xml_node& r) const
{
    // The cell's own style wins; failing that, a row with customFormat lends its s; failing that,
    // the style is 0.
    if (c && c.attribute("s"))
        return c.attribute("s").as_int();
    if (r && r.attribute("customFormat").as_bool())
        return r.attribute("s").as_int();
    return 0;
}

void SheetState::checkFormulas()
{
    // Every existing row is checked: rows above and below the template row as well as the template
    // row itself.
    for (const auto& [number, r] : rows) {
        for (const pugi::xml_node c : r.children("c")) {
            const pugi::xml_node f = c.child("f");
            if (!f)
                continue;
            const std::string where = std::string(c.attribute("r").value());
            const std::string type = f.attribute("t").value();
            // One f element of a shared or array formula covers several cells, so a copy of one
            // such cell can't stand alone; these formulas are refused on the template row and
            // below.
            if (number >= templateRow && (type == "shared" || type == "array"))
                throw refused("формула в ячейке " + where + " относится к нескольким ячейкам");
            int extent = 0;  // a shared formula stands for the rows of its range too
            if (type == "shared" && f.attribute("ref")) {
                // For a ref of C2:C9 the extent is 7, so a reference to row 3 in the master
                // formula counts as reaching row 10.
                rewriteRowReferences(f.attribute("ref").value(), [&](RowSpan& s) {
                    extent = std::max(extent, s.last - s.first);
                    return true;
                });
            }
            const auto checked = rewriteRowReferences(f.text().get(), [&](RowSpan& span) {
                if (!ours(span))
                    return true;
                const int lowest = std::max(span.first, span.last) + extent;
                // Rows other than the template row may only refer to rows above it; the template
                // row may also refer to itself, because its copies take the shifted reference.
                // With template row 5, a formula on row 5 may use A5 but not A6, and a formula on
                // row 2 may use neither.
                if (number != templateRow)
                    return lowest < templateRow;
                return lowest <= templateRow;
            });
            if (!checked)
                throw refused("формула в ячейке " + where + " ссылается на строку " + std::to_string(templateRow)
                              + " или ниже");
        }
    }
}

void SheetState::checkMerges()
{
    // A merge must lie wholly above, wholly below or exactly on the template row. With template
    // row 5, A4:B6 is refused, while A5:C5 is kept and content repeats it for each line.
    for (const pugi::xml_node m : document.child("worksheet").child("mergeCells").children("mergeCell")) {
        const auto checked = rewriteRowReferences(m.attribute("ref").value(), [&](RowSpan& span) {
            return span.last < templateRow || span.first > templateRow
                || (span.first == templateRow && span.last == templateRow);
        });
        if (!checked)
            throw refused(std::string("объединённые ячейки ") + m.attribute("ref").value()
                          + " захватывают строку данных и соседние строки");
    }
}

void SheetState::checkOtherSheets()
{
    // Looks at the formulas of every other sheet whose part is in the package; f elements are
    // matched by local name, so they are found under any namespace prefix.
    for (size_t i = 0; i < parts.sheets.size(); ++i) {
        if (int(i) == index || !parts.package.contains(parts.sheets[i].part))
            continue;
        const pugi::xml_document other = parts.parsed(parts.sheets[i].part);
        for (const pugi::xpath_node f : other.select_nodes("//*[local-name()='f']")) {
            const auto checked = rewriteRowReferences(f.node().text().get(), [&](RowSpan& span) {
                // Only references that name this sheet are limited; unqualified references belong
                // to the other sheet and pass.
                return span.sheet != entry.name || std::max(span.first, span.last) < templateRow;
            });
            if (!checked)
                throw refused("формула листа \"" + parts.sheets[i].name + "\" ссылается на строку "
                              + std::to_string(templateRow) + " или ниже");
        }
    }
}

void SheetState::checkNames()
{
    for (const pugi::xml_node name : parts.workbook.child("workbook").child("definedNames").children("definedName")) {
        const std::string_view id = name.attribute("name").value();
        // The print area, print titles and filter range defined on this sheet are exempt; every
        // other name may refer to this sheet only above the template row.
        const bool moves = (id == "_xlnm.Print_Area" || id == "_xlnm.Print_Titles" || id == "_xlnm._FilterDatabase")
                        && name.attribute("localSheetId") && name.attribute("localSheetId").as_int() == index;
        if (moves)
            continue;
        const auto checked = rewriteRowReferences(name.text().get(), [&](RowSpan& span) {
            return span.sheet != entry.name || std::max(span.first, span.last) < templateRow;
        });
        if (!checked)
            throw refused("имя " + std::string(id) + " ссылается на строку " + std::to_string(templateRow)
                          + " или ниже");
    }
}

void SheetState::checkRelatedParts()
{
    for (const Relationship& r : parts.relationships(entry.part)) {
        if (!parts.package.contains(r.target))
            continue;
        if (r.type == "drawing") {
            const pugi::xml_document drawing = parts.parsed(r.target);
            // Drawing anchor rows in from and to are counted from 0, so adding 1 gives the row
            // number; an anchor at row index 4 is row 5 and is refused for template row 5.
            for (const pugi::xpath_node row : drawing.select_nodes(
                     "//*[local-name()='from' or local-name()='to']/*[local-name()='row']")) {
                if (std::atoi(row.node().text().get()) + 1 >= templateRow)
                    throw refused("рисунок стоит на строке " + std::to_string(templateRow) + " или ниже");
            }
        } else if (r.type == "table" || r.type == "comments") {
            const pugi::xml_document related = parts.parsed(r.target);
            // Every ref attribute of a table or comments part must lie wholly above the template
            // row, whatever sheet name it carries.
            for (const pugi::xpath_node ref : related.select_nodes("//@ref")) {
                const auto checked = rewriteRowReferences(ref.attribute().value(), [&](RowSpan& span) {
                    return std::max(span.first, span.last) < templateRow;
                });
                if (!checked)
                    throw refused((r.type == "table" ? "таблица " : "примечание ") + std::string(ref.attribute().value())
                                  + " стоит на строке " + std::to_string(templateRow) + " или ниже");
            }
        }
    }
}

void SheetState::prepareTemplateRow()
{
    // The template row may be absent; then the lines hold only written cells, inside a bare row
    // tag.
    const pugi::xml_node source = row(templateRow, false);
    rowOpen[0] = "<row r=\"";
    rowOpen[1] = "\"";
    if (source) {
        // Each of the template row's attributes except r is copied, escaped, into every line's row
        // tag.
        for (const pugi::xml_attribute a : source.attributes()) {
            if (std::string_view(a.name()) == "r")
                continue;
            rowOpen[1] += ' ';
            rowOpen[1] += a.name();
            rowOpen[1] += "=\"";
            appendEscaped(rowOpen[1], a.value());
            rowOpen[1] += '"';
        }
        if (source.attribute("customFormat").as_bool())
            rowStyle = source.attribute("s").as_int();
    }
    rowOpen[1] += '>';
    if (!source)
        return;
    for (const pugi::xml_node c : source.children("c")) {
        TemplateCell t;
        t.column = cellColumn(c);
        t.style = styleOf(c, source);
        maxColumn = std::max(maxColumn, t.column);
        // Each cell is copied into its own scratch document, so its address and formula can be
        // replaced without touching the sheet.
        pugi::xml_document scratch;
        pugi::xml_node copy = scratch.append_copy(c);
        setAttribute(copy, "r", std::string(kRowSlot).c_str());
        if (pugi::xml_node f = copy.child("f")) {
            // A formula follows its row when it has a relative row reference to the template row
            // on this sheet: A5 and $A5 do, A$5 doesn't. A formula with only absolute references
            // keeps the same text in every copy.
            bool ownRow = false;
            rewriteRowReferences(f.text().get(), [&](RowSpan& span) {
                ownRow = ownRow || (ours(span) && ((span.first == templateRow && !span.firstAbsolute)
                                                   || (span.last == templateRow && !span.lastAbsolute)));
                return true;
            });
            if (ownRow) {
                t.formula = f.text().get();
                f.text().set(std::string(kFormulaSlot).c_str());
                copy.remove_child("v");  // the cached result belongs to the template's row
            }
        }
        // For a cell B5 with s 3 and formula A5*2, the printed copy splits into three pieces
        // around an address slot and a formula slot, and slotIsFormula becomes false, then true.
        std::string text = printed(copy);
        for (size_t at = 0;;) {
            const size_t rowSlot = text.find(kRowSlot, at);
            const size_t formulaSlot = text.find(kFormulaSlot, at);
            // Whichever slot comes first is taken. A failed find returns npos, the largest size_t,
            // so min picks a found slot over a missing one and is npos only when both are missing.
            const size_t slot = std::min(rowSlot, formulaSlot);
            t.pieces.push_back(text.substr(at, slot == std::string::npos ? std::string::npos : slot - at));
            if (slot == std::string::npos)
                break;
            t.slotIsFormula.push_back(slot == formulaSlot);
            at = slot + (slot == formulaSlot ? kFormulaSlot.size() : kRowSlot.size());
        }
        templateCells.push_back(std::move(t));
    }
    // render walks the template cells and the written cells together by column, so both lists must
    // be in column order.
    std::sort(templateCells.begin(), templateCells.end(),
              [](const TemplateCell& a, const TemplateCell& b) { return a.column < b.column; });
}

void SheetState::render(std::string& out, int rowNumber, const Line& line)
{
    // Writes one row as XML text. Each column is filled from the line when the line has a value
    // there and from the template cell otherwise; columns with neither are left out.
    const std::string number = std::to_string(rowNumber);
    out += rowOpen[0];
    out += number;
    out += rowOpen[1];

    std::vector<const Line::Cell*> cells;
    cells.reserve(line.cells().size());
    for (const Line::Cell& c : line.cells())
        cells.push_back(&c);
    // stable_sort keeps the order in which cells were set, so for a column set twice the loop
    // below takes the later value.
    std::stable_sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->column < b->column; });

    auto t = templateCells.begin();
    auto c = cells.begin();
    while (t != templateCells.end() || c != cells.end()) {
        // The next column to write is the smaller of the next template column and the next written
        // column.
        const int column = c == cells.end() ? t->column
                         : t == templateCells.end() ? (*c)->column
                                                    : std::min(t->column, (*c)->column);
        const bool fromTemplate = t != templateCells.end() && t->column == column;
        const Line::Cell* written = nullptr;
        while (c != cells.end() && (*c)->column == column)
            written = *c++;  // the last value set for a column wins
        if (written) {
            // A written value in a template column replaces the whole template cell, formula
            // included; only the template cell's style is kept, as the base.
            const int base = fromTemplate ? t->style : std::max(rowStyle, 0);
            const bool isDate = std::holds_alternative<QDate>(written->value);
            // Only non-plain styles and dates go through derive, which may give a date a date
            // format when its base style has none.
            const int style = written->style.isPlain() && !isDate ? base
                                                                   : parts.styles().derive(base, written->style, isDate);
            maxColumn = std::max(maxColumn, column);
            out += "<c r=\"";
            out += columnName(column);
            out += number;
            out += '"';
            // Style 0 is the default, so no s is written for it.
            if (style != 0) {
                out += " s=\"";
                out += std::to_string(style);
                out += '"';
            }
            if (const QString* text = std::get_if<QString>(&written->value)) {
                out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
                appendEscaped(out, cellText(*text));
                out += "</t></is></c>";
            } else if (const double* value = std::get_if<double>(&written->value)) {
                out += "><v>" + numberText(*value) + "</v></c>";
            } else if (const QDate* date = std::get_if<QDate>(&written->value)) {
                // An invalid date, like any value of another kind, leaves an empty styled cell.
                out += date->isValid() ? "><v>" + numberText(serialDay(*date)) + "</v></c>" : "/>";
            } else {
                out += "/>";
            }
        } else if (fromTemplate) {
            for (size_t i = 0; i < t->pieces.size(); ++i) {
                out += t->pieces[i];
                if (i < t->slotIsFormula.size()) {
                    if (!t->slotIsFormula[i]) {
                        // The address slot gets the template cell's column and this line's row,
                        // for example B7.
                        out += columnName(t->column);
                        out += number;
                        continue;
                    }
                    // With template row 5 and a line on row 7 the shift is 2: A5*2 becomes A7*2,
                    // A$5 stays, and references to other rows or sheets are untouched.
                    const int shift = rowNumber - templateRow;
                    const auto moved = rewriteRowReferences(t->formula, [&](RowSpan& span) {
                        if (ours(span)) {
                            if (span.first == templateRow && !span.firstAbsolute)
                                span.first += shift;
                            if (span.last == templateRow && !span.lastAbsolute)
                                span.last += shift;
                        }
                        return true;
                    });
                    // The visitor always returns true, so moved always holds text; the text is
                    // escaped because the slot sits inside f's text.
                    appendEscaped(out, *moved);
                }
            }
        }
        if (fromTemplate)
            ++t;
    }
    out += "</row>";
}

bool SheetState::move(RowSpan& span) const
{
    // lineCount is the number of rows inserted at the template row.
    const int shift = lineCount;
    // Spans starting below the template row move down whole. Spans ending on or below it grow to
    // cover the lines and the copy of the template row after them, except a single cell on the
    // template row, which stays on the first line. With template row 5 and three lines, A7 becomes
    // A10, A1:C5 becomes A1:C8, and A5 stays A5.
    if (span.first > templateRow) {
        span.first += shift;
        span.last += shift;
    } else if (span.last > templateRow || (span.last == templateRow && !span.singleCell)) {
        span.last += shift;
    }
    return true;
}

// ---- the sheet -----------------------------------------------------------

Sheet::Sheet(WorkbookParts& parts, int number) : state_(std::make_unique<SheetState>(parts, number))
{
    // Parses the worksheet part and fills in r on rows and cells that lack it, so every later
    // lookup can go by address. A row without r follows the previous row (after row 3 it is row
    // 4); a cell without r takes the column after the previous cell in its row.
    SheetState& s = *state_;
    parsePart(s.document, parts.package.read(s.entry.part), s.entry.part);
    s.sheetData = s.document.child("worksheet").child("sheetData");
    if (!s.sheetData)
        throw WorkbookError("Часть " + s.entry.part + " книги повреждена: нет данных листа");
    int previous = 0;
    for (pugi::xml_node r : s.sheetData.children("row")) {
        const int number = r.attribute("r") ? r.attribute("r").as_int() : previous + 1;
        if (!r.attribute("r"))
            r.append_attribute("r") = number;
        int column = 0;
        for (pugi::xml_node c : r.children("c")) {
            column = c.attribute("r") ? cellColumn(c) : column + 1;
            if (!c.attribute("r"))
                c.append_attribute("r") = cellAddress(number, column).c_str();
        }
        s.rows[number] = r;
        previous = number;
    }
}

Sheet::~Sheet() = default;

QString Sheet::name() const { return QString::fromStdString(state_->entry.name); }

CellValue Sheet::value(int row, int column) const
{
    // A missing cell reads as a default CellValue, and so does a cell without v unless it holds an
    // inline string.
    const pugi::xml_node c = state_->cell(row, column, false);
    if (!c)
        return {};
    const std::string_view type = c.attribute("t").value();
    const pugi::xml_node v = c.child("v");
    if (type == "inlineStr") {
        std::string text;
        // Inline strings are joined from every t below the cell, so rich-text runs come back as
        // one text.
        for (const pugi::xpath_node t : c.select_nodes(".//t"))
            text += t.node().text().get();
        return QString::fromStdString(text);
    }
    if (!v)
        return {};
    if (type == "s") {
        const auto& strings = state_->parts.sharedStrings();
        const size_t at = v.text().as_uint();
        // A shared-string index past the end of the table gives an empty text.
        return at < strings.size() ? QString::fromStdString(strings[at]) : QString();
    }
    if (type == "str" || type == "e")
        return QString::fromUtf8(v.text().get());
    // Anything else, numbers, booleans and dates alike, is read as a double, so a date comes back
    // as its serial day number.
    return v.text().as_double();
}

void Sheet::setValue(int row, int column, const CellValue& value, const CellStyle& style)
{
    SheetState& s = *state_;
    // Once lines are started, the template row and every row below it are off limits, because
    // content renumbers or replaces them.
    if (s.templateRow && row >= s.templateRow)
        throw WorkbookError("Ячейка " + cellAddress(row, column) + " занята вставляемыми строками");
    pugi::xml_node c = s.cell(row, column, true);
    // The old contents are removed first, so no formula, inline string or old type attribute is
    // left beside the new value.
    for (const char* child : {"f", "v", "is"})
        c.remove_child(child);
    c.remove_attribute("t");
    const bool isDate = std::holds_alternative<QDate>(value);
    const int base = s.styleOf(c, s.row(row, false));
    const int derived = style.isPlain() && !isDate ? base : s.parts.styles().derive(base, style, isDate);
    // s is written when the style changed or when the cell already had its own s; otherwise the
    // row's style keeps applying.
    if (derived != base || c.attribute("s"))
        setAttribute(c, "s", std::to_string(derived).c_str());
    if (const QString* text = std::get_if<QString>(&value)) {
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node t = c.append_child("is").append_child("t");
        t.append_attribute("xml:space") = "preserve";
        t.text().set(cellText(*text).c_str());
    } else if (const double* number = std::get_if<double>(&value)) {
        c.append_child("v").text().set(numberText(*number).c_str());
    } else if (const QDate* date = std::get_if<QDate>(&value); date && date->isValid()) {
        c.append_child("v").text().set(numberText(serialDay(*date)).c_str());
    }
    s.changed = true;
}

void Sheet::beginLines(int templateRow)
{
    SheetState& s = *state_;
    // Lines can be started only once per Sheet.
    if (s.templateRow)
        throw WorkbookError("Строки в лист \"" + s.entry.name + "\" уже вставляются");
    if (templateRow < 1)
        throw WorkbookError("Неверный номер строки шаблона: " + std::to_string(templateRow));
    // templateRow is set before the checks, because each check compares against it.
    s.templateRow = templateRow;
    try {
        // The checks only read; prepareTemplateRow runs last, so nothing is prepared for a sheet
        // that is refused.
        s.checkFormulas();
        s.checkMerges();
        s.checkOtherSheets();
        s.checkNames();
        s.checkRelatedParts();
        s.prepareTemplateRow();
    } catch (...) {
        // On refusal the sheet goes back to the no-lines state, so setValue accepts the lower rows
        // again.
        s.templateRow = 0;
        s.templateCells.clear();
        throw;
    }
    s.changed = true;
}

bool Sheet::hasLines() const { return state_->templateRow > 0; }
int Sheet::lineCount() const { return state_->lineCount; }
// The first line lands on the template row itself: template row 5 with two lines appended gives 7.
int Sheet::nextLineRow() const { return state_->templateRow + state_->lineCount; }

void Sheet::appendLine(const Line& line)
{
    SheetState& s = *state_;
    if (!s.templateRow)
        throw WorkbookError("Строки в лист \"" + s.entry.name + "\" не начаты");
    // Each line is printed to text right away, at the next free row, so the Line itself isn't
    // kept.
    s.render(s.lines, nextLineRow(), line);
    ++s.lineCount;
}

void Sheet::setBelowLines(const Line& cells)
{
    // Cells accumulate in below across calls; content renders them on the copy of the template row
    // that follows the lines.
    for (const Line::Cell& c : cells.cells())
        state_->below.set(c.column, c.value, c.style);
}

bool Sheet::changed() const { return state_->changed; }

// Applies to a reference held elsewhere the same shift rule that content uses for cell lists.
bool Sheet::moveReference(RowSpan& span) const { return state_->move(span); }

std::string Sheet::content() const
{
    SheetState& s = *state_;
    // Without lines, the sheet prints as parsed, with any setValue changes.
    if (!s.templateRow)
        return printed(s.document);

    pugi::xml_document copy;
    // The work happens on a copy, so the parsed document keeps its original numbering and content
    // can be called again.
    copy.reset(s.document);
    pugi::xml_node worksheet = copy.child("worksheet");
    pugi::xml_node sheetData = worksheet.child("sheetData");
    const int shift = s.lineCount;

    std::string moved;
    // The copy of the template row, filled from below, sits right after the last line; the rows
    // that were below the template row follow it.
    s.render(moved, s.templateRow + shift, s.below);
    for (pugi::xml_node r = sheetData.first_child(); r;) {
        const pugi::xml_node next = r.next_sibling();
        const int number = r.attribute("r").as_int();
        // Rows at and below the template row leave the copy. The template row itself is dropped,
        // since it was rendered from below; lower rows are renumbered by the shift and printed
        // after it.
        if (std::string_view(r.name()) == "row" && number >= s.templateRow) {
            if (number > s.templateRow) {
                r.attribute("r").set_value(number + shift);
                for (pugi::xml_node c : r.children("c"))
                    c.attribute("r").set_value(cellAddress(number + shift, cellColumn(c)).c_str());
                moved += printed(r);
            }
            sheetData.remove_child(r);
        }
        r = next;
    }
    // The rows left in sheetData all lie above the template row, so the mark at the end is where
    // the lines go.
    sheetData.append_child(pugi::node_pcdata).set_value(std::string(kLinesMark).c_str());

    // Cell lists: a cell of the template row becomes the range of its copies.
    const auto moveList = [&](pugi::xml_attribute attribute, bool growCells) {
        // Moves each space-separated reference of a list attribute. With growCells, a single cell
        // on the template row is first written as a one-cell range so that move grows it over the
        // lines: B5 becomes B5:B8 for template row 5 and three lines, while a hyperlink on B5
        // stays on B5.
        if (!attribute)
            return;
        std::string list;
        for (const auto& item : QString::fromUtf8(attribute.value()).split(' ', Qt::SkipEmptyParts)) {
            const std::string ref = item.toStdString();
            const auto cell = parseCellAddress(ref);
            list += list.empty() ? "" : " ";
            list += growCells && cell && cell->row == s.templateRow ? ref + ":" + ref : ref;
        }
        // move always returns true, so the result is always present.
        attribute.set_value(rewriteRowReferences(list, [&](RowSpan& span) { return s.move(span); })->c_str());
    };
    if (pugi::xml_node merges = worksheet.child("mergeCells")) {
        std::vector<std::string> repeated;
        for (pugi::xml_node m : merges.children("mergeCell")) {
            const std::string ref = m.attribute("ref").value();
            bool onTemplateRow = false;
            const auto shifted = rewriteRowReferences(ref, [&](RowSpan& span) {
                onTemplateRow = span.first == s.templateRow && span.last == s.templateRow;
                // A merge exactly on the template row moves to the copy of the template row: with
                // template row 5 and three lines, A5:C5 becomes A8:C8, and A7:B8 becomes A10:B11.
                const int by = span.first > s.templateRow || onTemplateRow ? shift : 0;
                span.first += by;
                span.last += by;
                return true;
            });
            m.attribute("ref").set_value(shifted->c_str());
            // Each line gets its own copy of a template-row merge: A5:C5, A6:C6 and A7:C7 for
            // three lines.
            for (int line = 0; onTemplateRow && line < shift; ++line)
                repeated.push_back(*rewriteRowReferences(ref, [&](RowSpan& span) {
                    span.first += line;
                    span.last += line;
                    return true;
                }));
        }
        for (const std::string& ref : repeated)
            merges.append_child("mergeCell").append_attribute("ref") = ref.c_str();
        // count is recounted from the mergeCell elements, because copies were added.
        setAttribute(merges, "count",
                     std::to_string(std::distance(merges.children("mergeCell").begin(),
                                                  merges.children("mergeCell").end()))
                         .c_str());
    }
    for (pugi::xml_node cf : worksheet.children("conditionalFormatting"))
        moveList(cf.attribute("sqref"), true);
    for (pugi::xml_node dv : worksheet.child("dataValidations").children("dataValidation"))
        moveList(dv.attribute("sqref"), true);
    for (pugi::xml_node link : worksheet.child("hyperlinks").children("hyperlink"))
        moveList(link.attribute("ref"), false);
    moveList(worksheet.child("autoFilter").attribute("ref"), false);
    // Page breaks at or below the template row move down by the number of lines.
    for (pugi::xml_node brk : worksheet.child("rowBreaks").children("brk"))
        if (brk.attribute("id").as_int() >= s.templateRow)
            brk.attribute("id").set_value(brk.attribute("id").as_int() + shift);
    if (pugi::xml_attribute dimension = worksheet.child("dimension").attribute("ref")) {
        const std::string ref = dimension.value();
        const size_t colon = ref.find(':');
        const auto first = parseCellAddress(ref.substr(0, colon));
        const auto last = parseCellAddress(colon == std::string::npos ? ref : ref.substr(colon + 1));
        if (first && last) {
            // The last row reaches at least the copy of the template row, and the last column at
            // least the widest written or template column. A1:F10 with template row 5, three lines
            // and maxColumn 8 becomes A1:H13; a single-cell ref such as A1 is read as both
            // corners.
            const int lastRow = std::max(last->row >= s.templateRow ? last->row + shift : last->row,
                                         s.templateRow + shift);
            const int lastColumn = std::max(last->column, s.maxColumn);
            dimension.set_value((cellAddress(first->row, first->column) + ":" + cellAddress(lastRow, lastColumn)).c_str());
        }
    }

    std::string text = printed(copy);
    // The lines and the moved rows are spliced in as text at the mark, replacing it.
    const size_t mark = text.find(kLinesMark);
    std::string result;
    result.reserve(text.size() + s.lines.size() + moved.size());
    result.append(text, 0, mark);
    result += s.lines;
    result += moved;
    result.append(text, mark + kLinesMark.size());
    return result;
}

}  // namespace zel::workbook
