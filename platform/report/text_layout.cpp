/*
 * Measures and draws report texts with QTextLayout on one 72 dpi image per thread, so one layout
 * unit is one point and a text breaks into the same lines whatever device shows it. layoutLines
 * and textHeight run the same runLayout as drawTextItem: they take the padding off the width and
 * give each line's start, length and height in millimetres, or the padded total height.
 * drawTextItem lays the text out inside the padded rectangle, shifts it for vertical alignment,
 * clips only when the text overflows, and scales points to the painter's millimetres. makeFont
 * keeps one resolved font per spec and thread.
 */
#include "platform/report/text_layout.h"

#include <QImage>
#include <QTextLayout>

namespace zel::report {

namespace {

// The 72 dpi device every text is laid out on.
QPaintDevice* layoutDevice() {
  // Only the image's resolution matters, so one pixel is enough. 72 / 0.0254 is about 2834.6,
  // rounded to 2835 dots per metre, which reads back as 72 dpi. Being thread_local, each thread
  // lays out on its own image.
  thread_local QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32);
    const int dotsPerMetre = qRound(72.0 / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
  }();
  return &device;
}

// Left falls through to the same AlignLeft as any value the switch does not list.
Qt::Alignment textAlignment(HAlign align) {
  switch (align) {
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    case HAlign::Justify: return Qt::AlignJustify;
    case HAlign::Left: break;
  }
  return Qt::AlignLeft;
}

// Lays the text out in points; the layout's lines are positioned from y = 0.
void runLayout(QTextLayout& layout, double widthPt, bool wordWrap, HAlign align) {
  QTextOption option(textAlignment(align));
  // With wrapping, a line breaks at word boundaries, or inside a word too long for the line;
  // without it, lines break only at the separators that displayText inserts.
  option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  double y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width is at least one point, so a rectangle narrower than its padding still yields lines
    // instead of a zero or negative width.
    line.setLineWidth(std::max(1.0, widthPt));
    line.setPosition(QPointF(0, y));
    // Lines are stacked with no extra spacing, so the position of each line is the sum of the
    // heights of those above it.
    y += line.height();
  }
  layout.endLayout();
}

// The layout breaks lines at QChar::LineSeparator, so each newline becomes one, and carriage
// returns are dropped so that a CRLF pair gives a single break rather than a break and a stray
// character.
QString displayText(const QString& text) {
  QString t = text;
  t.replace(u'\n', QChar::LineSeparator);
  t.remove(u'\r');
  return t;
}

}  // namespace

QFont makeFont(const FontSpec& spec) {
  // Fonts are made once per spec: making them is a good part of drawing a text.
  thread_local std::vector<std::pair<FontSpec, QFont>> cache;
  // The cache is searched linearly by equality, grows with every new spec and is never cleared.
  // Each call returns a copy of the cached font.
  for (const auto& [s, f] : cache)
    if (s == spec) return f;
  QFont font(spec.family);
  font.setPointSizeF(spec.size);
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  // Binding the font to the 72 dpi device makes its metrics come out in points. Hinting and
  // kerning are turned off so that widths do not change from one device to another.
  cache.emplace_back(spec, QFont(font, layoutDevice()));
  return cache.back().second;
}

std::vector<TextLine> layoutLines(const QString& text, const FontSpec& font, double width, bool wordWrap) {
  QTextLayout layout(displayText(text), makeFont(font), layoutDevice());
  // The width is converted from millimetres to points after both paddings are removed: a 50 mm
  // rectangle leaves 48.8 mm, and 48.8 / 0.35278 gives about 138.3 pt.
  runLayout(layout, (width - 2 * kTextPaddingX) / kMmPerPoint, wordWrap, HAlign::Left);
  std::vector<TextLine> lines;
  lines.reserve(layout.lineCount());
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    lines.push_back({line.textStart(), line.textLength(), line.height() * kMmPerPoint});
  }
  return lines;
}

double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap) {
  // Vertical padding is added once at the top and once at the bottom, 0.6 mm in all, on top of the
  // line heights.
  double h = 2 * kTextPaddingY;
  for (const auto& line : layoutLines(text, font, width, wordWrap)) h += line.height;
  return h;
}

void drawTextItem(QPainter& painter, const PreparedItem& item) {
  // An empty text draws nothing at all, so it sets no clip and changes no painter state.
  if (item.text.isEmpty()) return;
  const QRectF inner = item.rect.adjusted(kTextPaddingX, kTextPaddingY, -kTextPaddingX, -kTextPaddingY);
  QTextLayout layout(displayText(item.text), makeFont(item.font), layoutDevice());
  runLayout(layout, inner.width() / kMmPerPoint, item.wordWrap, item.align);
  const double heightMm = layout.boundingRect().height() * kMmPerPoint;
  double top = inner.top();
  // A Top alignment keeps the inner top. When the text is taller than the inner area, the offset
  // turns negative and the text starts above that top.
  if (item.valign == VAlign::Middle) top += (inner.height() - heightMm) / 2;
  else if (item.valign == VAlign::Bottom) top += inner.height() - heightMm;
  painter.save();
  // Clipping costs much in PDF: only texts that do not fit are clipped.
  double widest = 0;
  // The widest natural line and the laid-out height are compared with the inner area, with a 0.01
  // mm slack so that rounding alone does not trigger clipping. The clip covers the whole item
  // rectangle, padding included, grown by 0.1 mm, and is intersected with any clip already set.
  for (int i = 0; i < layout.lineCount(); ++i) widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
  if (widest * kMmPerPoint > inner.width() + 0.01 || heightMm > inner.height() + 0.01)
    painter.setClipRect(item.rect.adjusted(-0.1, -0.1, 0.1, 0.1), Qt::IntersectClip);
  // The painter is moved to the text's top-left corner in millimetres and then scaled, so the
  // layout's points land as millimetres. restore undoes the clip and both transforms.
  painter.translate(inner.left(), top);
  painter.scale(kMmPerPoint, kMmPerPoint);
  painter.setPen(Qt::black);
  layout.draw(&painter, QPointF(0, 0));
  painter.restore();
}

}  // namespace zel::report
