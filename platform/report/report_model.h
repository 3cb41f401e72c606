#pragma once
// The report template: a page, named pictures and an ordered list of bands,
// each holding positioned objects. Lengths are millimetres, font sizes points.
// A template holds no code: texts name fields and variables, formats and
// visibility conditions only (see expression.h).
#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace zel::report {

enum class BandType {
  Title,         // once, at the start of the first page
  PageHeader,    // at the top of every page
  ColumnHeader,  // before the rows of the next master data band, repeated on every page
  GroupHeader,   // when the group value of the next master data band changes
  MasterData,    // once per row of its source
  GroupFooter,   // after the rows of a group of the master data band before it
  PageFooter,    // at the bottom of every page
  Summary,       // once, after everything else
};

QString bandTypeName(BandType type);
std::optional<BandType> bandTypeFromName(const QString& name);

enum class ObjectKind { Text, Line, Frame, Picture };

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Middle, Bottom };

struct FontSpec {
  QString family{"Liberation Serif"};
  double size = 10.0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontSpec&) const = default;
};

// Which sides of an object's rectangle carry a border line.
struct Borders {
  bool left = false, top = false, right = false, bottom = false;
  bool any() const { return left || top || right || bottom; }
  bool operator==(const Borders&) const = default;
};

struct ReportObject {
  ObjectKind kind = ObjectKind::Text;
  QString name;
  QRectF rect;        // inside the band; a line runs from the top left to the bottom right corner
  QString text;       // Text: literal text with [Field], [Source.Field], [Variable], [Name:format]
  FontSpec font;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wordWrap = true;
  bool stretch = false;  // Text: grows downward to hold all of its text (a memo)
  Borders borders;       // Text and Picture; a Frame always has all four
  double lineWidth = 0.2;  // mm, for lines, frames and borders
  QString picture;         // Picture: the name it is filled from
  bool keepAspect = true;  // Picture
  QString visibleIf;       // condition; empty = always shown
  bool operator==(const ReportObject&) const = default;
};

struct Band {
  BandType type = BandType::MasterData;
  QString name;
  double height = 10.0;
  QString source;          // MasterData: the name of its data source
  QString groupBy;         // GroupHeader: the expression whose change starts a group, e.g. "[a_raionadmcode]"
  bool pageBreakAfter = false;  // a new page after each printing of the band
  QString visibleIf;
  std::vector<ReportObject> objects;
  bool operator==(const Band&) const = default;
};

struct PageSetup {
  double width = 210.0, height = 297.0;
  double marginLeft = 20.0, marginTop = 15.0, marginRight = 10.0, marginBottom = 15.0;
  double bodyWidth() const { return width - marginLeft - marginRight; }
  double bodyHeight() const { return height - marginTop - marginBottom; }
  bool operator==(const PageSetup&) const = default;
};

struct NamedPicture {
  QString name;
  QByteArray data;  // an image file's bytes (PNG, JPEG, ...)
  bool operator==(const NamedPicture&) const = default;
};

struct Report {
  QString title;
  PageSetup page;
  std::vector<NamedPicture> pictures;
  std::vector<Band> bands;
  bool operator==(const Report&) const = default;

  const NamedPicture* picture(const QString& name) const;
};

}  // namespace zel::report
