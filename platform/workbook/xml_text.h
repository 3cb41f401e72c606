#pragma once
// Small pieces shared by the parts of a workbook: XML text escaping, number
// text, printing a node or a document without reformatting it, and the paths
// of related parts.
#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace zel::workbook {

// Escapes text for element content or an attribute value in double quotes;
// characters XML cannot carry are dropped.
void appendEscaped(std::string& out, std::string_view text);
// The shortest text that reads back as the same double.
std::string numberText(double value);

std::string printed(const pugi::xml_node& node);
std::string printed(const pugi::xml_document& document);
// Parses a part; throws WorkbookError naming the part when it is not XML.
void parsePart(pugi::xml_document& document, const std::string& content, const std::string& part);

// "xl/worksheets/sheet1.xml" for target "worksheets/sheet1.xml" of a
// relationship of "xl/workbook.xml"; absolute targets ("/xl/...") as given.
std::string resolvePartPath(const std::string& sourcePart, const std::string& target);
// "xl/worksheets/_rels/sheet1.xml.rels" for "xl/worksheets/sheet1.xml".
std::string relationshipsPart(const std::string& part);

// The local name of an element, without its namespace prefix.
std::string_view localName(const pugi::xml_node& node);
// The first child with the given local name, whatever its prefix.
pugi::xml_node childNamed(const pugi::xml_node& node, std::string_view name);

}  // namespace zel::workbook
