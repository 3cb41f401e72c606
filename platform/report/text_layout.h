#pragma once
// Text measuring and drawing shared by the engine and every renderer, so that
// a text breaks into the same lines on screen, in PDF and on paper. Layout
// runs at 72 dots per inch: one layout unit is one point.
#include "platform/report/prepared_report.h"

#include <QFont>
#include <QPainter>

#include <vector>

namespace zel::report {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kTextPaddingX = 0.6;  // mm between a text and its rectangle
constexpr double kTextPaddingY = 0.3;

QFont makeFont(const FontSpec& spec);

struct TextLine {
  int start = 0;
  int length = 0;
  double height = 0;  // mm
};

// The lines of a text at the given rectangle width (mm), padding taken off.
std::vector<TextLine> layoutLines(const QString& text, const FontSpec& font, double width, bool wordWrap);
// The height (mm) a text needs inside a rectangle of the given width, padding included.
double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap);

// Draws a text item; the painter's unit is one millimetre.
void drawTextItem(QPainter& painter, const PreparedItem& item);

}  // namespace zel::report
