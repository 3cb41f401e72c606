/*
 * Parses a workbook's styles part and hands out cell-format indexes derived from existing ones,
 * appending copies to the cellXfs, fonts, borders and numFmts lists so that every index already in
 * use keeps its meaning. derive is the entry point. It caches each result in derived_ by request
 * key and returns base itself for requests that change nothing. Otherwise it copies the base xf
 * and points it at a text or date number format, a thin border or a modified font, using
 * dateFormatId, thinBorder and fontWith. thinBorder and dateFormatId remember their results in
 * members, so each is added at most once per Stylesheet. changed_ tells the caller whether
 * content() must be written back.
 */
#include "stylesheet.h"

#include "workbook_error.h"
#include "xml_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zel::workbook {
namespace {

constexpr int kTextFormatId = 49;  // "@"
constexpr const char* kDateFormatCode = "dd.mm.yyyy";

// True when a number-format code holds d or y (either case) outside double-quoted literals and
// square-bracket sections, e.g. "dd.mm" gives true, "[Red]0.00" and "\"day\"0" give false. A lone
// m is not counted, so "mm:ss" gives false.
bool codeShowsDate(std::string_view code)
{
    bool quoted = false;
    bool bracket = false;
    for (const char c : code) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '[')
            bracket = true;
        else if (!quoted && c == ']')
            bracket = false;
        else if (!quoted && !bracket && std::strchr("dDyY", c))
            return true;
    }
    return false;
}

// Sets count to the number of child nodes, only when the list already has a count attribute; a
// list without one is left without one.
void setCount(pugi::xml_node list)
{
    const auto count = std::distance(list.children().begin(), list.children().end());
    if (pugi::xml_attribute attribute = list.attribute("count"))
        attribute.set_value(std::to_string(count).c_str());
}

// A child of a font in its schema order, inserted before the first later one.
pugi::xml_node fontChild(pugi::xml_node font, const char* name)
{
    // Schema order of a font's children; the insertion position is found by searching this table
    // for the requested name.
    static const char* const order[] = {"b", "i", "strike", "condense", "extend", "outline", "shadow", "u",
                                        "vertAlign", "sz", "color", "name", "family", "charset", "scheme"};
    // Returning the existing child means repeated requests never add a duplicate element.
    if (pugi::xml_node existing = font.child(name))
        return existing;
    const auto position = std::find_if(std::begin(order), std::end(order),
                                       [&](const char* n) { return std::strcmp(n, name) == 0; });
    // Inserts before the first later-ordered child present, e.g. adding "b" to a font holding sz
    // and name puts it before sz; with none present it is appended.
    for (auto later = position + 1; later != std::end(order); ++later)
        if (pugi::xml_node next = font.child(*later))
            return font.insert_child_before(name, next);
    return font.append_child(name);
}

}  // namespace

Stylesheet::Stylesheet(const std::string& content, const std::string& part)
{
    parsePart(document_, content, part);
    root_ = document_.child("styleSheet");
    // numFmts may be missing because list creates it on demand; the three lists checked here are
    // used without further checks.
    if (!root_ || !root_.child("cellXfs") || !root_.child("fonts") || !root_.child("borders"))
        throw WorkbookError("Часть " + part + " книги повреждена: нет списков форматов");
}

pugi::xml_node Stylesheet::list(const char* name, bool create)
{
    pugi::xml_node node = root_.child(name);
    if (!node && create) {
        node = root_.prepend_child(name);  // only numFmts is ever created: it comes first
        // Starts at 0; setCount corrects it after each append.
        node.append_attribute("count") = 0;
    }
    return node;
}

pugi::xml_node Stylesheet::format(int index) const
{
    int i = 0;
    // Indexes are 0-based positions among xf children; an index past the end falls through to the
    // throw.
    for (const pugi::xml_node xf : root_.child("cellXfs").children("xf"))
        if (i++ == index)
            return xf;
    throw WorkbookError("Шаблон ссылается на несуществующий формат ячейки " + std::to_string(index));
}

int Stylesheet::append(pugi::xml_node list, const pugi::xml_node& item)
{
    // Counted before the copy, so the value is the new item's 0-based position, e.g. a list with 3
    // children returns 3.
    const auto index = std::distance(list.children().begin(), list.children().end());
    list.append_copy(item);
    setCount(list);
    changed_ = true;
    return int(index);
}

bool Stylesheet::showsDate(int index) const
{
    const int id = format(index).attribute("numFmtId").as_int();
    // Built-in number formats 14–22 and 45–47 are date and time formats and have no numFmt entry,
    // so they are decided by id alone.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    // Custom ids are looked up among the numFmt entries; an id with no entry counts as no date.
    for (const pugi::xml_node numFmt : root_.child("numFmts").children("numFmt"))
        if (numFmt.attribute("numFmtId").as_int() == id)
            return codeShowsDate(numFmt.attribute("formatCode").value());
    return false;
}

// Reuses a numFmt whose code is exactly dd.mm.yyyy; otherwise it allocates one id above the
// highest custom id, with a floor of 164, e.g. entries 164 and 170 give 171, and no entries give
// 164.
int Stylesheet::dateFormatId()
{
    if (dateFormat_ >= 0)
        return dateFormat_;
    // Creates numFmts if the template has none, since the new entry needs a list.
    pugi::xml_node numFmts = list("numFmts", true);
    int highest = 163;
    for (const pugi::xml_node numFmt : numFmts.children("numFmt")) {
        if (std::string_view(numFmt.attribute("formatCode").value()) == kDateFormatCode)
            return dateFormat_ = numFmt.attribute("numFmtId").as_int();
        highest = std::max(highest, numFmt.attribute("numFmtId").as_int());
    }
    pugi::xml_node numFmt = numFmts.append_child("numFmt");
    numFmt.append_attribute("numFmtId") = highest + 1;
    numFmt.append_attribute("formatCode") = kDateFormatCode;
    setCount(numFmts);
    changed_ = true;
    return dateFormat_ = highest + 1;
}

int Stylesheet::thinBorder()
{
    if (thinBorder_ >= 0)
        return thinBorder_;
    // Built in a scratch document because append copies the node into the borders list.
    pugi::xml_document scratch;
    pugi::xml_node border = scratch.append_child("border");
    for (const char* side : {"left", "right", "top", "bottom"}) {
        pugi::xml_node edge = border.append_child(side);
        edge.append_attribute("style") = "thin";
        edge.append_child("color").append_attribute("indexed") = 64;
    }
    border.append_child("diagonal");
    return thinBorder_ = append(root_.child("borders"), border);
}

int Stylesheet::fontWith(int base, const FontChange& change)
{
    pugi::xml_node fonts = root_.child("fonts");
    pugi::xml_node original;
    int i = 0;
    // Finds the font at position base; if base is out of range, original stays empty and the new
    // font starts bare.
    for (const pugi::xml_node font : fonts.children("font"))
        if (i++ == base)
            original = font;
    pugi::xml_document scratch;
    // Works on a copy so the base font, possibly shared by other formats, stays as it is.
    pugi::xml_node font = original ? scratch.append_copy(original) : scratch.append_child("font");
    if (change.bold)
        fontChild(font, "b");
    if (change.size > 0) {
        pugi::xml_node size = fontChild(font, "sz");
        (size.attribute("val") ? size.attribute("val") : size.append_attribute("val")).set_value(change.size);
    }
    if (!change.rgb.isEmpty()) {
        pugi::xml_node color = fontChild(font, "color");
        // Drops every existing colour attribute (theme, indexed, tint and the like) so that only
        // rgb decides the colour.
        while (color.first_attribute())
            color.remove_attribute(color.first_attribute());
        // Prefixes an opaque alpha and uppercases, e.g. "ff0000" is stored as "FFFF0000".
        color.append_attribute("rgb") = ("FF" + change.rgb.toUpper().toStdString()).c_str();
    }
    return append(fonts, font);
}

int Stylesheet::derive(int base, const CellStyle& change, bool date)
{
    const FontChange font = change.font.value_or(FontChange{});
    // The key holds every input that affects the result, so the same request returns the same
    // index without appending again.
    const auto key = std::make_tuple(base, int(change.number), change.thinBorder, date, font.rgb, font.size,
                                     change.font ? font.bold : false);
    if (const auto it = derived_.find(key); it != derived_.end())
        return it->second;
    // A date format is applied only when the number format follows the template and the base does
    // not already show a date; Text takes precedence.
    const bool needsDate = date && change.number == CellStyle::Number::AsTemplate && !showsDate(base);
    // Plain requests map to base itself and are cached like the others.
    if (change.isPlain() && !needsDate)
        return derived_[key] = base;

    pugi::xml_document scratch;
    // Copying the base xf keeps its alignment, fill and other attributes.
    pugi::xml_node xf = scratch.append_copy(format(base));
    // Sets the value and the matching apply flag to 1, creating either attribute when absent.
    const auto set = [&](const char* name, int value, const char* apply) {
        (xf.attribute(name) ? xf.attribute(name) : xf.append_attribute(name)).set_value(value);
        (xf.attribute(apply) ? xf.attribute(apply) : xf.append_attribute(apply)).set_value(1);
    };
    if (change.number == CellStyle::Number::Text)
        set("numFmtId", kTextFormatId, "applyNumberFormat");
    else if (needsDate)
        set("numFmtId", dateFormatId(), "applyNumberFormat");
    if (change.thinBorder)
        set("borderId", thinBorder(), "applyBorder");
    // Takes the font from the copied xf, i.e. the base format's font; an absent fontId reads as 0.
    if (change.font)
        set("fontId", fontWith(xf.attribute("fontId").as_int(), *change.font), "applyFont");
    return derived_[key] = append(root_.child("cellXfs"), xf);
}

std::string Stylesheet::content() const { return printed(document_); }

}  // namespace zel::workbook
