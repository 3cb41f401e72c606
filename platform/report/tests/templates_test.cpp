// The desk's five templates rendered with their sample data: every name
// they use is answered, the texts come out in the PDF, the fonts are
// embedded. With ZEL_REPORT_RENDER_DIR set the PDFs stay there for viewing.
#include "platform/report/data_import.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_export.h"
#include "platform/report/report_file.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/report/tests/pdf_tools.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

using namespace zel::report;
using namespace zel::report::testing;

namespace {

// ZEL_SOURCE_DIR overrides the compile-time default source path.
QString reportsDir() { return qEnvironmentVariable("ZEL_SOURCE_DIR", ZEL_SOURCE_DIR_DEFAULT) + "/certdesk/reports"; }

// A scheme as clerks draw them: a street, a plot and the building.
QImage scheme() {
  // A fixed 446 by 446 drawing, so picture objects have real, non-blank content to place.
  QImage image(446, 446, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 3));
  p.drawLine(0, 360, 446, 360);
  p.drawText(20, 400, "ул. Гоголя");
  p.setPen(QPen(Qt::darkGray, 2, Qt::DashLine));
  p.drawRect(120, 80, 220, 240);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(200, 60, 60));
  p.drawRect(170, 140, 120, 110);
  return image;
}

// A template's name, text fragments expected in its PDF, and its expected page count.
struct Case {
  const char* name;
  std::vector<const char*> texts;
  int pages;
};

}  // namespace

TEST(TemplatesTest, EveryTemplateRendersItsSample) {
  zel::widgets::testing::GuiApplication();
  const Case cases[] = {
      {"spravN", {"ДУБЛИКАТ", "СПРАВКА", "№ 1187 от «09» декабря 2026 г.", "АДРЕС ЗАРЕГИСТРИРОВАН ПРЕДВАРИТЕЛЬНО", "16:50:110203:1175", "/Петрова А. С./"}, 1},
      {"ListSpr", {"СПИСОК АДРЕСНЫХ СПРАВОК", "ИП Ёлкина Наталья Юрьевна", "Всего справок: 4", "Страница 1 из 1"}, 1},
      {"uvedom", {"УВЕДОМЛЕНИЕ", "Директору Сафиной Л. Р.", "пер. Садовый, д. 4", "Всего адресов: 3", "Страница 1 из 1"}, 1},
      {"uvedpril", {"Перечень адресов", "ул. К. Маркса, 58", "Всего адресов: 3"}, 1},
      {"vedomost", {"ВЕДОМОСТЬ ИСПОЛНЕНИЯ", "с 01.12.2026 по 31.12.2026", "Нарастающим итогом", "219"}, 1},
  };
  QTemporaryDir temp;
  // With ZEL_REPORT_RENDER_DIR unset the PDFs go to a temporary folder removed after the test.
  const QString outDir = qEnvironmentVariableIsSet("ZEL_REPORT_RENDER_DIR") ? qEnvironmentVariable("ZEL_REPORT_RENDER_DIR") : temp.path();
  for (const Case& c : cases) {
    // Labels every failure inside the loop with the template's name.
    SCOPED_TRACE(c.name);
    const Report report = loadTemplate(reportsDir() + "/" + c.name + ".frf");
    ReportData data;
    readJsonData(reportsDir() + "/samples/" + c.name + ".json", data);
    data.pictures.insert("a_image", scheme());
    const PreparedReport prepared = prepareReport(report, data);
    // Warnings are joined with "; " so all of them appear in one failure message.
    EXPECT_TRUE(prepared.warnings.isEmpty()) << prepared.warnings.join("; ").toStdString();
    EXPECT_EQ(static_cast<int>(prepared.pages.size()), c.pages);
    const QString pdf = outDir + "/" + c.name + ".pdf";
    exportPdf(prepared, pdf, report.title);
    // simplified() collapses the padding pdftotext -layout inserts, so fragments with single
    // spaces still match.
    const QString text = pdfText(pdf).simplified();
    for (const char* expected : c.texts) EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    for (const auto& [font, embedded] : pdfFonts(pdf)) EXPECT_TRUE(embedded) << font.toStdString();
  }
}

TEST(TemplatesTest, CertificateWithoutPreliminaryRegistrationOrDuplicate) {
  zel::widgets::testing::GuiApplication();
  const Report report = loadTemplate(reportsDir() + "/spravN.frf");
  ReportData data;
  readJsonData(reportsDir() + "/samples/spravN.json", data);
  // The sample callback is copied and captured by value because data.variables is replaced next;
  // calling data.variables from inside the new callback would call itself.
  const VariableCallback sample = data.variables;
  data.variables = [sample](const QString& name, const RowContext& at) -> std::optional<QVariant> {
    // With both flags false, the test expects the objects "dup" and "pred" to be absent from the
    // page.
    if (name == "VisPred" || name == "fl_Doubles") return false;
    // These four names answer with empty text, and the test expects their objects to be absent
    // from the prepared page.
    if (name == "QRKadastr" || name == "QRExpr16" || name == "QRExpr17" || name == "QRPrim") return QString();
    return sample(name, at);
  };
  PreparedReport prepared = prepareReport(report, data);
  ASSERT_EQ(prepared.pages.size(), 1u);
  for (const char* hidden : {"dup", "pred", "QRExpr17", "QRKadastr", "QRExpr16", "QRPrim"}) EXPECT_EQ(prepared.object(0, hidden), nullptr) << hidden;
  // The editor puts the scheme into the prepared page's picture object.
  PreparedItem* picture = prepared.object(0, "a_image");
  ASSERT_NE(picture, nullptr);
  // No a_image picture is put into data in this test, so the object starts with a null picture.
  EXPECT_TRUE(picture->picture.isNull());
  picture->picture = scheme();
  QTemporaryDir dir;
  exportPdf(prepared, dir.filePath("sprav.pdf"));
  // With fl_Doubles false, the duplicate mark must not reach the PDF.
  EXPECT_FALSE(pdfText(dir.filePath("sprav.pdf")).contains("ДУБЛИКАТ"));
}
