#pragma once
// The styles part of a workbook: derives new cell formats from existing ones
// (a border, the text format, a date format, a font) by appending to its
// lists, so every format already used keeps its number.
#include "cell_style.h"

#include <pugixml.hpp>

#include <map>
#include <string>
#include <tuple>

namespace zel::workbook {

class Stylesheet {
public:
    Stylesheet(const std::string& content, const std::string& part);

    // The format `base` with `change` applied, plus a date format when
    // `date` is set and the result shows no date; the same number for the
    // same request.
    int derive(int base, const CellStyle& change, bool date);
    bool showsDate(int format) const;

    bool changed() const { return changed_; }
    std::string content() const;

private:
    pugi::xml_node list(const char* name, bool create);
    pugi::xml_node format(int index) const;
    int append(pugi::xml_node list, const pugi::xml_node& item);
    int fontWith(int base, const FontChange& change);
    int thinBorder();
    int dateFormatId();

    pugi::xml_document document_;
    pugi::xml_node root_;
    std::map<std::tuple<int, int, bool, bool, QString, double, bool>, int> derived_;
    int thinBorder_ = -1;
    int dateFormat_ = -1;
    bool changed_ = false;
};

}  // namespace zel::workbook
