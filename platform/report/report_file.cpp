/*
 * Converts report templates between the in-memory Report and an XML text, and between that text
 * and files. TemplateReader walks the XML with one stream reader. read() checks the root element,
 * the format name and the version, then hands each page, pictures and band child to its reader.
 * Those readers check every attribute and report any fault through fail(), with the origin and the
 * current line. writeTemplate emits the same element and attribute names, leaving out several
 * defaults. saveTemplate reads its own output back before touching the disk, and loadTemplate
 * reads the whole file and then parses it.
 */
#include "platform/report/report_file.h"

#include "platform/report/expression.h"
#include "platform/report/report_error.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zel::report {

namespace {

// read() accepts a file only when both the root element name and its format attribute match these;
// writeTemplate writes both.
const QString kRoot = QStringLiteral("report");
const QString kFormatName = QStringLiteral("zel-report");

struct AlignName {
  HAlign align;
  const char* name;
};
// The reader and the writer share these name tables, so each attribute word is defined once.
// choice() reads the member called align from any table it is given, which is why VAlignName names
// its field align as well.
constexpr AlignName kHAligns[] = {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}, {HAlign::Justify, "justify"}};
struct VAlignName {
  VAlign align;
  const char* name;
};
constexpr VAlignName kVAligns[] = {{VAlign::Top, "top"}, {VAlign::Middle, "middle"}, {VAlign::Bottom, "bottom"}};
struct KindName {
  ObjectKind kind;
  const char* name;
};
// readObject matches the element name against this table to set the kind, and writeObject picks
// the start element from it, so an element name not listed here cannot be read.
constexpr KindName kKinds[] = {{ObjectKind::Text, "text"}, {ObjectKind::Line, "line"}, {ObjectKind::Frame, "frame"}, {ObjectKind::Picture, "picture"}};

// Ten significant digits in 'g' form drop trailing zeros: 210.0 is written as "210" and 0.2 as
// "0.2".
QString num(double v) { return QString::number(v, 'g', 10); }

// Reads one template; every fault becomes a ReportError naming the place.
class TemplateReader {
 public:
  // The origin is used only in messages; the bytes are parsed lazily as read() advances the
  // reader.
  TemplateReader(const QByteArray& xml, const QString& origin) : xml_(xml), origin_(origin) {}

  // The first start element is taken as the root. A missing version attribute reads as an empty
  // string, so toInt fails and the file is reported as damaged. A version above
  // kTemplateFormatVersion gets its own message, so a newer file is told apart from a corrupt one.
  // Repeated page elements each overwrite the page, repeated pictures elements append, and bands
  // are appended in file order.
  Report read() {
    if (!xml_.readNextStartElement()) fail(QStringLiteral("нет корневого элемента"));
    if (xml_.name() != kRoot || attr(QStringLiteral("format")) != kFormatName)
      throw ReportError(QStringLiteral("Файл не является шаблоном отчета: %1").arg(where()));
    bool ok = false;
    const int version = attr(QStringLiteral("version")).toInt(&ok);
    if (!ok || version < 1) fail(QStringLiteral("неверная версия формата"));
    if (version > kTemplateFormatVersion)
      throw ReportError(QStringLiteral("Шаблон отчета %1 создан более новой версией программы (формат %2, поддерживается до %3)")
                            .arg(where())
                            .arg(version)
                            .arg(kTemplateFormatVersion));
    Report report;
    report.title = attr(QStringLiteral("title"));
    while (xml_.readNextStartElement()) {
      const auto name = xml_.name();
      if (name == QLatin1String("page")) readPage(report.page);
      else if (name == QLatin1String("pictures")) readPictures(report);
      else if (name == QLatin1String("band")) report.bands.push_back(readBand());
      else unknown();
    }
    // readNextStartElement also returns false when the parser hits an error, so this is what tells
    // a malformed end from the normal close of the root.
    checkXml();
    return report;
  }

 private:
  // Never returns; the line number is the reader's current position, which may already be past the
  // element that was found faulty.
  [[noreturn]] void fail(const QString& what) {
    throw ReportError(QStringLiteral("Шаблон отчета %1 поврежден: %2 (строка %3)").arg(where(), what).arg(xml_.lineNumber()));
  }
  // Templates parsed from memory without an origin are named by this placeholder in every message.
  QString where() const { return origin_.isEmpty() ? QStringLiteral("(без имени)") : origin_; }
  void checkXml() {
    if (xml_.hasError()) fail(xml_.errorString());
  }
  // The XML error is checked first, so a malformed document is reported with the parser's own text
  // rather than with a misleading element name.
  [[noreturn]] void unknown() {
    checkXml();
    fail(QStringLiteral("неизвестный элемент <%1>").arg(xml_.name()));
  }

  // A missing attribute yields an empty string; callers that must tell absent from empty use
  // hasAttribute first.
  QString attr(const QString& name) const { return xml_.attributes().value(name).toString(); }
  // A visibility condition, read now so that a bad one is found with the file.
  QString condition() {
    const QString text = attr(QStringLiteral("visibleIf"));
    try {
      // Building a Condition parses the text; a parse error is rethrown through fail() so the
      // message names the file and line.
      Condition check(text);
    } catch (const ReportError&) {
      fail(QStringLiteral("неверное условие видимости \"%1\"").arg(text));
    }
    return text;
  }
  // An absent attribute gives the fallback. A present one must parse as a number within ±10000, so
  // "abc" and "20000" both fail. Negative values pass here, and callers apply their own limits, as
  // the band height check does.
  double number(const QString& name, double fallback) {
    if (!xml_.attributes().hasAttribute(name)) return fallback;
    bool ok = false;
    const double v = attr(name).toDouble(&ok);
    if (!ok || v < -10000 || v > 10000) fail(QStringLiteral("неверное число в атрибуте %1").arg(name));
    return v;
  }
  // Only the exact words true, false, 1 and 0 are accepted, so "yes" or "True" fails; an absent
  // attribute gives the fallback.
  bool flag(const QString& name, bool fallback) {
    if (!xml_.attributes().hasAttribute(name)) return fallback;
    const QString v = attr(name);
    if (v == QLatin1String("true") || v == QLatin1String("1")) return true;
    if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
    fail(QStringLiteral("неверное логическое значение в атрибуте %1").arg(name));
  }
  // The comparison is case-sensitive against the table names: "center" is accepted but "Center"
  // fails.
  template <typename Table, typename Value>
  Value choice(const QString& attrName, const Table& table, Value fallback) {
    if (!xml_.attributes().hasAttribute(attrName)) return fallback;
    const QString v = attr(attrName);
    for (const auto& entry : table)
      if (v == QLatin1String(entry.name)) return Value(entry.align);
    fail(QStringLiteral("неверное значение атрибута %1").arg(attrName));
  }

  // Each value starts from the page's current setting, so attributes left out keep the PageSetup
  // defaults. For example, width 30 with the default side margins 20 and 10 leaves a body width of
  // 0, which is below 10 and fails.
  void readPage(PageSetup& page) {
    page.width = number(QStringLiteral("width"), page.width);
    page.height = number(QStringLiteral("height"), page.height);
    page.marginLeft = number(QStringLiteral("left"), page.marginLeft);
    page.marginTop = number(QStringLiteral("top"), page.marginTop);
    page.marginRight = number(QStringLiteral("right"), page.marginRight);
    page.marginBottom = number(QStringLiteral("bottom"), page.marginBottom);
    if (page.width < 20 || page.height < 20 || page.bodyWidth() < 10 || page.bodyHeight() < 10)
      fail(QStringLiteral("размеры страницы не оставляют места для печати"));
    // Consumes the rest of the page element, including any children, so the caller's loop resumes
    // at the next sibling.
    xml_.skipCurrentElement();
  }

  // Any child other than picture is rejected. The element text is trimmed before base64 decoding,
  // so indentation added by the writer's auto-formatting does not reach the decoder. Duplicate
  // names are not checked here; Report::picture returns the first.
  void readPictures(Report& report) {
    while (xml_.readNextStartElement()) {
      if (xml_.name() != QLatin1String("picture")) unknown();
      NamedPicture p;
      p.name = attr(QStringLiteral("name"));
      p.data = QByteArray::fromBase64(xml_.readElementText().trimmed().toLatin1());
      if (p.name.isEmpty()) fail(QStringLiteral("рисунок без имени"));
      report.pictures.push_back(std::move(p));
    }
  }

  // The type attribute is required: an empty or unknown name fails. The height defaults to Band's
  // 10 mm, and a data band must name its source. Every child element becomes an object through
  // readObject, which rejects unknown element names.
  Band readBand() {
    Band band;
    const auto type = bandTypeFromName(attr(QStringLiteral("type")));
    if (!type) fail(QStringLiteral("неизвестный тип полосы \"%1\"").arg(attr(QStringLiteral("type"))));
    band.type = *type;
    band.name = attr(QStringLiteral("name"));
    band.height = number(QStringLiteral("height"), band.height);
    if (band.height < 0) fail(QStringLiteral("отрицательная высота полосы"));
    band.source = attr(QStringLiteral("source"));
    band.groupBy = attr(QStringLiteral("groupBy"));
    band.pageBreakAfter = flag(QStringLiteral("pageBreakAfter"), false);
    band.visibleIf = condition();
    // The loop gathers the band's children in file order, and that order is kept in band.objects.
    if (band.type == BandType::MasterData && band.source.isEmpty()) fail(QStringLiteral("у полосы данных не указан источник"));
    while (xml_.readNextStartElement()) band.objects.push_back(readObject());
    return band;
  }

  // The element name sets the kind, and each attribute falls back to the ReportObject default when
  // absent. A line may have a negative width or height because it runs corner to corner, so only
  // other kinds are refused for that. The font family stays at its default unless the attribute is
  // present, so an empty font attribute gives an empty family.
  ReportObject readObject() {
    ReportObject o;
    bool known = false;
    for (const auto& k : kKinds)
      if (xml_.name() == QLatin1String(k.name)) {
        o.kind = k.kind;
        known = true;
      }
    if (!known) unknown();
    o.name = attr(QStringLiteral("name"));
    o.rect = QRectF(number(QStringLiteral("x"), 0), number(QStringLiteral("y"), 0), number(QStringLiteral("w"), 0),
                    number(QStringLiteral("h"), 0));
    if (o.kind != ObjectKind::Line && (o.rect.width() < 0 || o.rect.height() < 0)) fail(QStringLiteral("отрицательный размер объекта"));
    o.font.family = xml_.attributes().hasAttribute(QStringLiteral("font")) ? attr(QStringLiteral("font")) : o.font.family;
    o.font.size = number(QStringLiteral("size"), o.font.size);
    if (o.font.size <= 0) fail(QStringLiteral("неверный размер шрифта"));
    o.font.bold = flag(QStringLiteral("bold"), false);
    o.font.italic = flag(QStringLiteral("italic"), false);
    o.font.underline = flag(QStringLiteral("underline"), false);
    o.align = choice(QStringLiteral("align"), kHAligns, HAlign::Left);
    o.valign = choice(QStringLiteral("valign"), kVAligns, VAlign::Top);
    o.wordWrap = flag(QStringLiteral("wrap"), true);
    o.stretch = flag(QStringLiteral("stretch"), false);
    // Border letters may come in any order and may repeat; an empty or absent attribute leaves all
    // four sides off.
    const QString borders = attr(QStringLiteral("borders"));
    for (QChar c : borders) {
      if (c == u'l') o.borders.left = true;
      else if (c == u't') o.borders.top = true;
      else if (c == u'r') o.borders.right = true;
      else if (c == u'b') o.borders.bottom = true;
      else fail(QStringLiteral("неверное значение атрибута borders"));
    }
    o.lineWidth = number(QStringLiteral("lineWidth"), o.lineWidth);
    o.picture = attr(QStringLiteral("picture"));
    o.keepAspect = flag(QStringLiteral("keepAspect"), true);
    o.visibleIf = condition();
    // Only a text object takes its element content, and a child element inside it is an error.
    // Other kinds skip whatever they contain.
    if (o.kind == ObjectKind::Text) o.text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    else xml_.skipCurrentElement();
    checkXml();
    return o;
  }

  QXmlStreamReader xml_;
  QString origin_;
};

// Writes only what differs from the reader's fallbacks, for example bold only when set and wrap
// only when off. The rectangle is always written. Font, alignment, wrap and stretch are written
// only for Text objects, so any other kind reads them back as the defaults.
void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
  const ReportObject d;  // defaults are left out
  for (const auto& k : kKinds)
    if (k.kind == o.kind) w.writeStartElement(QLatin1String(k.name));
  if (!o.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), o.name);
  w.writeAttribute(QStringLiteral("x"), num(o.rect.x()));
  w.writeAttribute(QStringLiteral("y"), num(o.rect.y()));
  w.writeAttribute(QStringLiteral("w"), num(o.rect.width()));
  w.writeAttribute(QStringLiteral("h"), num(o.rect.height()));
  if (o.kind == ObjectKind::Text) {
    w.writeAttribute(QStringLiteral("font"), o.font.family);
    w.writeAttribute(QStringLiteral("size"), num(o.font.size));
    if (o.font.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    if (o.font.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
    if (o.font.underline) w.writeAttribute(QStringLiteral("underline"), QStringLiteral("true"));
    // The loop finds the table entry for the current alignment, and the default Left or Top is
    // left out because the reader falls back to it.
    for (const auto& a : kHAligns)
      if (a.align == o.align && o.align != d.align) w.writeAttribute(QStringLiteral("align"), QLatin1String(a.name));
    for (const auto& a : kVAligns)
      if (a.align == o.valign && o.valign != d.valign) w.writeAttribute(QStringLiteral("valign"), QLatin1String(a.name));
    if (!o.wordWrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("false"));
    if (o.stretch) w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("true"));
  }
  if (o.borders.any()) {
    QString b;
    if (o.borders.left) b += u'l';
    if (o.borders.top) b += u't';
    if (o.borders.right) b += u'r';
    if (o.borders.bottom) b += u'b';
    w.writeAttribute(QStringLiteral("borders"), b);
  }
  if (o.lineWidth != d.lineWidth) w.writeAttribute(QStringLiteral("lineWidth"), num(o.lineWidth));
  if (!o.picture.isEmpty()) w.writeAttribute(QStringLiteral("picture"), o.picture);
  if (!o.keepAspect) w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("false"));
  if (!o.visibleIf.isEmpty()) w.writeAttribute(QStringLiteral("visibleIf"), o.visibleIf);
  if (o.kind == ObjectKind::Text) w.writeCharacters(o.text);
  w.writeEndElement();
}

// A missing file and an unopenable one get separate messages, and the whole file is read into
// memory before any parsing.
QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.exists()) throw ReportError(QStringLiteral("Файл шаблона отчета не найден: %1").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    throw ReportError(QStringLiteral("Не удалось открыть шаблон отчета %1: %2").arg(path, file.errorString()));
  return file.readAll();
}

}  // namespace

Report readTemplate(const QByteArray& xml, const QString& origin) { return TemplateReader(xml, origin).read(); }

// Auto-formatting with a one-space indent keeps the file readable. The page element is always
// written with all six numbers, while the title, the pictures element and optional band attributes
// are written only when non-empty. Bands keep their order, which the reader preserves.
QByteArray writeTemplate(const Report& report) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(1);
  w.writeStartDocument();
  w.writeStartElement(kRoot);
  w.writeAttribute(QStringLiteral("format"), kFormatName);
  w.writeAttribute(QStringLiteral("version"), QString::number(kTemplateFormatVersion));
  if (!report.title.isEmpty()) w.writeAttribute(QStringLiteral("title"), report.title);
  const PageSetup& p = report.page;
  w.writeEmptyElement(QStringLiteral("page"));
  w.writeAttribute(QStringLiteral("width"), num(p.width));
  w.writeAttribute(QStringLiteral("height"), num(p.height));
  w.writeAttribute(QStringLiteral("left"), num(p.marginLeft));
  w.writeAttribute(QStringLiteral("top"), num(p.marginTop));
  w.writeAttribute(QStringLiteral("right"), num(p.marginRight));
  w.writeAttribute(QStringLiteral("bottom"), num(p.marginBottom));
  if (!report.pictures.empty()) {
    w.writeStartElement(QStringLiteral("pictures"));
    for (const auto& pic : report.pictures) {
      w.writeStartElement(QStringLiteral("picture"));
      w.writeAttribute(QStringLiteral("name"), pic.name);
      w.writeCharacters(QString::fromLatin1(pic.data.toBase64()));
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  for (const Band& band : report.bands) {
    w.writeStartElement(QStringLiteral("band"));
    w.writeAttribute(QStringLiteral("type"), bandTypeName(band.type));
    if (!band.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), band.name);
    // The height is always written, even at the default, unlike most band attributes.
    w.writeAttribute(QStringLiteral("height"), num(band.height));
    if (!band.source.isEmpty()) w.writeAttribute(QStringLiteral("source"), band.source);
    if (!band.groupBy.isEmpty()) w.writeAttribute(QStringLiteral("groupBy"), band.groupBy);
    if (band.pageBreakAfter) w.writeAttribute(QStringLiteral("pageBreakAfter"), QStringLiteral("true"));
    if (!band.visibleIf.isEmpty()) w.writeAttribute(QStringLiteral("visibleIf"), band.visibleIf);
    for (const auto& o : band.objects) writeObject(w, o);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

// The path doubles as the origin, so read errors name the file.
Report loadTemplate(const QString& path) { return readTemplate(readFile(path), path); }

// The output is parsed again before anything is written, so a template the reader would refuse
// never reaches disk. A data band without a source, for example, stops the save with the reader's
// message. QSaveFile writes to a separate file and replaces the target only on commit, so a failed
// save leaves an earlier file unchanged.
void saveTemplate(const Report& report, const QString& path) {
  const QByteArray xml = writeTemplate(report);
  try {
    readTemplate(xml, path);  // only what can be read back is written
  } catch (const ReportError& e) {
    throw ReportError(QStringLiteral("Шаблон отчета не сохранен. %1").arg(e.message()));
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw ReportError(QStringLiteral("Не удалось записать шаблон отчета %1: %2").arg(path, file.errorString()));
  file.write(xml);
  if (!file.commit()) throw ReportError(QStringLiteral("Не удалось записать шаблон отчета %1: %2").arg(path, file.errorString()));
}

}  // namespace zel::report
