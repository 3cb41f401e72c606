// The template file: everything written is read back alike; missing,
// corrupt and newer files fail with a clear text; a failed save keeps the
// earlier file.
#include "platform/report/report_error.h"
#include "platform/report/report_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zel::report;

namespace {

// A template that sets every property away from its default.
Report everything() {
  Report r;
  // «», & and < must survive the XML escaping of the file.
  r.title = "Справка «об адресе» & <прочее>";
  r.page = {297, 210, 12.5, 10, 10, 11};
  // The explicit length of 10 keeps the embedded zero byte, which a plain C-string constructor
  // would stop at.
  r.pictures.push_back({"gerb", QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10)});
  Band b;
  b.type = BandType::GroupHeader;
  b.name = "Группа";
  b.height = 12.25;
  b.groupBy = "[a_raionadmcode]";
  b.pageBreakAfter = true;
  b.visibleIf = "not VisPred";
  ReportObject t;
  t.name = "QRExpr1";
  t.rect = QRectF(1.5, 2, 100, 7.75);
  // A line break, a reference with a format, quotes, a tag, a literal "&amp;", a double space and
  // a trailing space must all come back unchanged.
  t.text = "Строка 1\nСтрока 2 [a:dd.MM.yyyy] ; \"кавычки\" <тег> &amp;  двойной  пробел ";
  t.font = {"DejaVu Sans", 11.5, true, true, true};
  t.align = HAlign::Justify;
  t.valign = VAlign::Bottom;
  t.wordWrap = false;
  t.stretch = true;
  t.borders = {true, false, true, true};
  t.lineWidth = 0.5;
  t.visibleIf = "fl_Doubles = 1";
  b.objects.push_back(t);
  ReportObject line;
  line.kind = ObjectKind::Line;
  // A negative height must be stored as given, not normalized.
  line.rect = QRectF(0, 10, 180, -3);
  b.objects.push_back(line);
  ReportObject frame;
  frame.kind = ObjectKind::Frame;
  frame.rect = QRectF(0, 0, 50, 40);
  frame.lineWidth = 1;
  b.objects.push_back(frame);
  ReportObject pic;
  pic.kind = ObjectKind::Picture;
  pic.name = "a_image";
  pic.picture = "gerb";
  pic.keepAspect = false;
  pic.rect = QRectF(10, 10, 30, 30);
  b.objects.push_back(pic);
  r.bands.push_back(b);
  // Adds one empty band of each other type; MasterData gets a source because reading rejects a
  // master band without one.
  for (BandType type : {BandType::Title, BandType::PageHeader, BandType::ColumnHeader, BandType::MasterData, BandType::GroupFooter,
                        BandType::PageFooter, BandType::Summary}) {
    Band other;
    other.type = type;
    if (type == BandType::MasterData) other.source = "ViewSpr";
    r.bands.push_back(other);
  }
  return r;
}

QByteArray header(const char* version) {
  // Only the opening of the root element is returned; callers append the body and closing tag, or
  // leave them off on purpose.
  return QByteArray("<?xml version=\"1.0\"?><report format=\"zel-report\" version=\"") + version + "\">";
}

}  // namespace

TEST(TemplateFileTest, WrittenTemplateReadsBackEqual) {
  const Report r = everything();
  const QByteArray xml = writeTemplate(r);
  EXPECT_EQ(readTemplate(xml), r);
  // Writing what was read gives the same bytes, so the writer's output is deterministic.
  EXPECT_EQ(writeTemplate(readTemplate(xml)), xml);

  QTemporaryDir dir;
  const QString path = dir.filePath("spravN.frf");
  saveTemplate(r, path);
  EXPECT_EQ(loadTemplate(path), r);
}

// Each case must fail with its expected fragment, and each message must also name the file passed
// to readTemplate.
TEST(TemplateFileTest, BadFilesFailWithAClearText) {
  const struct {
    QByteArray xml;
    const char* message;
  } cases[] = {
      {"", "поврежден"},
      {"это не xml", "поврежден"},
      {"<?xml version=\"1.0\"?><html/>", "не является шаблоном отчета"},
      {"<?xml version=\"1.0\"?><report version=\"1\"/>", "не является шаблоном отчета"},
      {header("2") + "</report>", "более новой версией программы (формат 2, поддерживается до 1)"},
      {header("x") + "</report>", "неверная версия формата"},
      {header("1") + "<band type=\"script\"/></report>", "неизвестный тип полосы \"script\""},
      {header("1") + "<band type=\"masterData\"/></report>", "не указан источник"},
      {header("1") + "<band type=\"title\" height=\"abc\"/></report>", "неверное число в атрибуте height"},
      {header("1") + "<band type=\"title\"><script>run()</script></band></report>", "неизвестный элемент <script>"},
      {header("1") + "<band type=\"title\"><text size=\"0\">x</text></band></report>", "неверный размер шрифта"},
      {header("1") + "<band type=\"title\"><text align=\"middle\">x</text></band></report>", "неверное значение атрибута align"},
      {header("1") + "<band type=\"title\"><text>x<b>y</b></text></band></report>", "поврежден"},
      {header("1") + "<band type=\"title\"><text>обрыв", "поврежден"},
      {header("1") + "<page width=\"30\" left=\"15\" right=\"15\"/></report>", "не оставляют места"},
      {header("1") + "<band type=\"title\" visibleIf=\"VisPred and\"/></report>", "неверное условие видимости \"VisPred and\""},
      {header("1") + "<band type=\"title\"><text visibleIf=\"a = \">x</text></band></report>", "неверное условие видимости \"a = \""},
  };
  // Nested markup inside a text and a truncated document are both reported as corrupt, like
  // non-XML input.
  for (const auto& c : cases) {
    try {
      readTemplate(c.xml, "ListSpr.frf");
      ADD_FAILURE() << "accepted: " << c.xml.toStdString();
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("ListSpr.frf")) << e.message().toStdString();
    }
  }
  try {
    loadTemplate("/nonexistent/uvedom.frf");
    ADD_FAILURE();
  } catch (const ReportError& e) {
    EXPECT_EQ(e.message(), "Файл шаблона отчета не найден: /nonexistent/uvedom.frf");
  }
}

TEST(TemplateFileTest, FailedSaveKeepsTheEarlierFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("vedomost.frf");
  const Report first = everything();
  saveTemplate(first, path);
  Report second = first;
  second.title = "другой";
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.frf"));
  // Saves into a missing folder or onto a directory must throw.
  for (const QString& bad : {dir.filePath("нет/папки/vedomost.frf"), dir.filePath("folder.frf")})
    EXPECT_THROW(saveTemplate(second, bad), ReportError) << bad.toStdString();
  // A template that could not be read back is not written.
  Report unreadable = first;
  // Makes the last band a master band with no source, a template that saveTemplate must refuse
  // before touching the file; the message joins the save prefix and the read error.
  unreadable.bands.back().type = BandType::MasterData;
  unreadable.bands.back().source.clear();
  try {
    saveTemplate(unreadable, path);
    ADD_FAILURE();
  } catch (const ReportError& e) {
    EXPECT_TRUE(e.message().startsWith("Шаблон отчета не сохранен.")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("не указан источник")) << e.message().toStdString();
  }
  // The first saved template must still load unchanged after every failed save.
  EXPECT_EQ(loadTemplate(path), first);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"vedomost.frf"});  // no leftovers
}
