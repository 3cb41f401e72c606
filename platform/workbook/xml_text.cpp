/*
 * Helpers the workbook parts share for writing and reading XML text: escaping text into element or
 * attribute content, printing numbers and nodes without reformatting, parsing a part with a
 * WorkbookError on failure, and working out package paths of related parts purely by string
 * handling. Children are found by local name, so any namespace prefix is ignored.
 */
#include "xml_text.h"

#include "workbook_error.h"

#include <charconv>
#include <sstream>

namespace zel::workbook {

void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t':
        case '\n':
        case '\r': out += c; break;
        default:
            // Control characters below 0x20 other than tab, newline and carriage return are
            // dropped. The cast matters: where char is signed, bytes of 0x80 and above would
            // compare as negative, and UTF-8 sequences would be lost instead of passing through.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
}

std::string numberText(double value)
{
    char buffer[32];
    // Without a format argument, to_chars gives the shortest text that reads back as the same
    // double. It writes no terminating zero, so the string is built from the range up to
    // result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};
}  // namespace

std::string printed(const pugi::xml_node& node)
{
    StringWriter writer;
    // format_raw adds no indentation or newlines, so the content's whitespace stays as it was
    // read.
    node.print(writer, "", pugi::format_raw);
    return std::move(writer.text);
}

std::string printed(const pugi::xml_document& document)
{
    StringWriter writer;
    // The template's own declaration node, if any, is printed as it was read.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    return std::move(writer.text);
}

void parsePart(pugi::xml_document& document, const std::string& content, const std::string& part)
{
    // parse_declaration keeps the declaration node so printed(document) can give it back.
    // parse_ws_pcdata_single keeps text that is all whitespace when it is an element's only child,
    // such as a cell text of one space, which default parsing would drop.
    const auto result = document.load_buffer(content.data(), content.size(),
                                             pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
    if (!result)
        throw WorkbookError("Часть " + part + " книги повреждена: " + result.description());
}

std::string resolvePartPath(const std::string& sourcePart, const std::string& target)
{
    // A leading slash means a package-absolute path; it is stripped because entry names inside the
    // package start without one.
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::string folder = sourcePart.substr(0, sourcePart.rfind('/') + 1);
    if (sourcePart.find('/') == std::string::npos)
        folder.clear();
    std::string rest = target;
    // Each "../" drops one folder. For source "xl/worksheets/sheet1.xml" and target
    // "../drawings/d1.xml": folder "xl/worksheets/" loses its slash, is cut back to "xl/", and the
    // result is "xl/drawings/d1.xml". At the package root a "../" is simply removed.
    while (rest.compare(0, 3, "../") == 0) {
        rest.erase(0, 3);
        if (!folder.empty()) {
            folder.pop_back();
            folder = folder.substr(0, folder.rfind('/') + 1);
            if (folder.find('/') == std::string::npos)
                folder.clear();
        }
    }
    return folder + rest;
}

std::string relationshipsPart(const std::string& part)
{
    // A part at the package root, such as "workbook.xml", gets "_rels/workbook.xml.rels".
    const size_t slash = part.rfind('/');
    if (slash == std::string::npos)
        return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

std::string_view localName(const pugi::xml_node& node)
{
    const std::string_view name = node.name();
    const size_t colon = name.find(':');
    // For "x:row" this gives "row"; a name without a colon is returned whole.
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node childNamed(const pugi::xml_node& node, std::string_view name)
{
    for (const pugi::xml_node child : node.children())
        if (localName(child) == name)
            return child;
    // A null node when no child matches; pugixml null nodes test false.
    return {};
}

}  // namespace zel::workbook
