/*
 * Parses spreadsheet cell references and rewrites the row numbers inside formula text.
 * rewriteRowReferences scans the text once. It skips string literals, remembers a sheet prefix for
 * the next word and passes over function names. Each word that parsePart accepts, alone or as A:B,
 * goes to report, which lets the visitor change a RowSpan and records the changed row digits.
 * applied then splices the new numbers in, in text order. A visitor returning false aborts the
 * whole rewrite with nullopt.
 */
#include "cell_ref.h"

#include <cstring>
#include <vector>

namespace zel::workbook {
namespace {

// These are a sheet's largest row and column numbers; parsePart refuses anything beyond them.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

bool isDelimiter(char c)
{
    return std::strchr(" \t\r\n+-*/^&=<>(),;:!\"'{}%[]", c) != nullptr || c == '\0';
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One side of a reference: optional column letters, optional row digits,
// each with an optional "$". Positions are offsets into the whole text.
struct RefPart {
    int column = 0;
    int row = 0;
    bool rowAbsolute = false;
    size_t rowStart = 0;  // of the digits
    size_t rowLength = 0;
};

std::optional<RefPart> parsePart(std::string_view text, size_t offset)
{
    RefPart part;
    size_t i = 0;
    const bool leadingDollar = i < text.size() && text[i] == '$';
    if (leadingDollar)
        ++i;
    size_t letters = 0;
    while (i < text.size() && isLetter(text[i])) {
        // text[i] & 0x1F maps A or a to 1 up to Z or z to 26, so AB gives 1*26+2 = 28.
        part.column = part.column * 26 + (text[i] & 0x1F);
        if (++letters > 3)
            return std::nullopt;
        ++i;
    }
    // With no letters, a leading $ marks the row absolute, as in 1:$12. After letters, a $ before
    // the digits marks it instead, as in A$1.
    if (letters == 0) {
        part.rowAbsolute = leadingDollar;  // "$12": an absolute row of a row range
    } else if (i < text.size() && text[i] == '$') {
        part.rowAbsolute = true;
        ++i;
    }
    part.rowStart = offset + i;
    while (i < text.size() && isDigit(text[i])) {
        part.row = part.row * 10 + (text[i] - '0');
        if (++part.rowLength > 7)
            return std::nullopt;
        ++i;
    }
    // The whole word must be used up: A1B and 1A refuse, and so does a lone $.
    if (i != text.size() || (letters == 0 && part.rowLength == 0))
        return std::nullopt;
    // Row 0 refuses, as in A0, while a column of 0 only means that no letters were read.
    if (part.column > kMaxColumn || part.row > kMaxRow || (part.rowLength > 0 && part.row == 0))
        return std::nullopt;
    return part;
}

struct Replacement {
    size_t start;
    size_t length;
    int value;
};

// Reports the reference made of one or two sides; false = refused.
bool report(const std::string& sheet, const RefPart& a, const RefPart* b,
            const std::function<bool(RowSpan&)>& visit, std::vector<Replacement>& out)
{
    const bool aHasRow = a.rowLength > 0;
    const bool aHasColumn = a.column > 0;
    if (b) {
        const bool bHasRow = b->rowLength > 0;
        const bool bHasColumn = b->column > 0;
        // Mixed sides such as A1:B or A:1 are left untouched, not refused.
        if (aHasRow != bHasRow || aHasColumn != bHasColumn)
            return true;  // not a reference after all
        if (!aHasRow)
            return true;  // column range: no rows
    } else if (!aHasRow || !aHasColumn) {
        return true;  // a lone number or name
    }
    // For a lone cell such as B7, first and last are both 7 and the final flag is true; a range
    // keeps each side's own row and dollar.
    RowSpan span{sheet, a.row, b ? b->row : a.row, a.rowAbsolute, b ? b->rowAbsolute : a.rowAbsolute, b == nullptr};
    const RowSpan before = span;
    if (!visit(span))
        return false;
    // Only changed rows become replacements; for a lone cell only first is compared.
    if (span.first != before.first)
        out.push_back({a.rowStart, a.rowLength, span.first});
    if (b && span.last != before.last)
        out.push_back({b->rowStart, b->rowLength, span.last});
    return true;
}

std::string applied(std::string_view text, const std::vector<Replacement>& replacements)
{
    std::string result;
    result.reserve(text.size() + 8 * replacements.size());
    size_t at = 0;
    for (const Replacement& r : replacements) {
        // Copies the text between replacements, which arrive in increasing start order.
        result.append(text.substr(at, r.start - at));
        result.append(std::to_string(r.value));
        at = r.start + r.length;
    }
    result.append(text.substr(at));
    return result;
}

size_t wordEnd(std::string_view text, size_t from)
{
    while (from < text.size() && !isDelimiter(text[from]))
        ++from;
    return from;
}

}  // namespace

// Counts in base 26 without a zero: 28 gives digit 1 (B), then 27/26 = 1 gives A, so AB; 0 or less
// gives an empty string.
std::string columnLetters(int column)
{
    std::string letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.insert(letters.begin(), char('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

std::string cellAddress(int row, int column) { return columnLetters(column) + std::to_string(row); }

std::optional<CellAddress> parseCellAddress(std::string_view text)
{
    const auto part = parsePart(text, 0);
    // Both a column and a row are needed, so A, 12 and $12 all refuse.
    if (!part || part->column == 0 || part->rowLength == 0)
        return std::nullopt;
    return CellAddress{part->row, part->column};
}

std::optional<std::string> rewriteRowReferences(std::string_view text, const std::function<bool(RowSpan&)>& visit)
{
    std::vector<Replacement> replacements;
    std::string sheet;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Inside the literal a doubled quote does not end it; the ++i after the loop steps past
        // the closing quote.
        if (c == '"') {  // string literal, "" inside
            ++i;
            while (i < text.size()) {
                if (text[i] == '"' && !(i + 1 < text.size() && text[i + 1] == '"'))
                    break;
                i += text[i] == '"' ? 2 : 1;
            }
            ++i;
            sheet.clear();
        } else if (c == '\'') {  // quoted sheet name, '' inside
            std::string name;
            ++i;
            while (i < text.size()) {
                if (text[i] == '\'') {
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        name += '\'';
                        i += 2;
                        continue;
                    }
                    break;
                }
                name += text[i++];
            }
            ++i;
            if (i < text.size() && text[i] == '!') {
                sheet = name;
                ++i;
            } else {
                sheet.clear();
            }
        } else if (c == '[') {  // another workbook or a table column: never ours
            while (i < text.size() && text[i] != ']')
                ++i;
            ++i;
            sheet = "[";
        } else if (isDelimiter(c)) {
            ++i;
            sheet.clear();
        } else {
            const size_t end = wordEnd(text, i);
            const std::string_view word = text.substr(i, end - i);
            // A word followed by ! names the sheet for the next word only, since every other
            // branch clears sheet afterwards.
            if (end < text.size() && text[end] == '!') {
                sheet = std::string(word);
                i = end + 1;
                continue;
            }
            // A word before ( is a function name, so LOG10( is not read as column LOG, row 10.
            if (end < text.size() && text[end] == '(') {
                i = end;
                sheet.clear();
                continue;
            }
            const auto first = parsePart(word, i);
            size_t next = end;
            if (first) {
                bool handled = false;
                if (end < text.size() && text[end] == ':') {
                    const size_t secondEnd = wordEnd(text, end + 1);
                    // When the side after : does not parse, the first side is reported alone and
                    // the scan resumes at the colon.
                    if (const auto second = parsePart(text.substr(end + 1, secondEnd - end - 1), end + 1)) {
                        if (!report(sheet, *first, &*second, visit, replacements))
                            return std::nullopt;
                        next = secondEnd;
                        handled = true;
                    }
                }
                if (!handled && !report(sheet, *first, nullptr, visit, replacements))
                    return std::nullopt;
            }
            i = next;
            sheet.clear();
        }
    }
    return applied(text, replacements);
}

}  // namespace zel::workbook
