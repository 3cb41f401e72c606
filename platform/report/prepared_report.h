#pragma once
// A prepared report: pages of positioned items, ready to be drawn. Screen,
// PDF and printer draw it alike (page_painter.h); find and the exports walk
// it. Coordinates are millimetres from the top left corner of the page.
#include "platform/report/report_model.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zel::report {

struct PreparedItem {
  ObjectKind kind = ObjectKind::Text;
  QString name;  // the template object's name
  QRectF rect;
  QString text;
  FontSpec font;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wordWrap = true;
  Borders borders;
  double lineWidth = 0.2;
  QImage picture;
  bool keepAspect = true;
};

struct PreparedPage {
  double width = 210.0, height = 297.0;
  std::vector<PreparedItem> items;
};

struct TextPosition {
  int page = 0;
  int item = -1;
  bool operator==(const TextPosition&) const = default;
};

struct PreparedReport {
  std::vector<PreparedPage> pages;
  QStringList warnings;  // unknown fields and variables, missing sources and pictures

  // The first item on or after `from` whose text holds `text` (forward, wrapping around).
  std::optional<TextPosition> find(const QString& text, TextPosition after = {0, -1},
                                   Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
  // The item made from the object of that name on the page, or null.
  PreparedItem* object(int page, const QString& name);
};

}  // namespace zel::report
