#pragma once
// How a written cell's look differs from the template cell it replaces.
#include <QString>

#include <optional>

namespace zel::workbook {

struct FontChange {
    bool bold = false;
    double size = 0;  // points; 0 keeps the template's size
    QString rgb;      // "FF0000"; empty keeps the template's colour
};

struct CellStyle {
    enum class Number {
        AsTemplate,  // the template cell's number format (dates get a date format when it has none)
        Text,        // "@": shown exactly as written
    };
    Number number = Number::AsTemplate;
    bool thinBorder = false;  // a continuous thin line on all four sides
    std::optional<FontChange> font;

    bool isPlain() const { return number == Number::AsTemplate && !thinBorder && !font; }
};

}  // namespace zel::workbook
