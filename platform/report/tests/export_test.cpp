// Prepared reports written to PDF, CSV and ODT and read back with outside
// tools: Cyrillic text, "page N of M", embedded fonts, nothing half-written.
#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"
#include "platform/report/report_export.h"
#include "platform/report/report_print.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/report/tests/pdf_tools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zel::report;
using namespace zel::report::testing;

namespace {

class ExportTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once, before the first test of the suite, so the GuiApplication call
  // runs before any prepareReport, export or print below.
  static void SetUpTestSuite() { zel::widgets::testing::GuiApplication(); }

  // Builds a title band, a master-data band bound to the source "rows" and a page footer with
  // [PAGE] and [PAGES], then fills "rows" with 70 rows; the tests rely on prepareReport splitting
  // this into exactly three pages.
  static PreparedReport threePages() {
    Report r;
    ReportObject title;
    title.rect = QRectF(0, 0, 180, 10);
    // Mixes ё, Щ, a semicolon and guillemets, so the font's Cyrillic coverage and the CSV quoting
    // are both tested; the CSV test expects this line quoted because of the semicolon.
    title.text = "Ведомость исполнения: ёлка, Щука; «кавычки»";
    title.font = {"DejaVu Sans", 12, true};
    Band t;
    t.type = BandType::Title;
    t.height = 12;
    t.objects = {title};
    Band row;
    row.type = BandType::MasterData;
    row.source = "rows";
    row.height = 8;
    ReportObject a;
    a.rect = QRectF(0, 0, 60, 8);
    a.text = "[name]";
    // Copying a keeps its font and height, so the two cells differ only in position and text.
    ReportObject b = a;
    b.rect = QRectF(60, 0, 60, 8);
    b.text = "[n]";
    row.objects = {a, b};
    Band footer;
    footer.type = BandType::PageFooter;
    footer.height = 6;
    ReportObject f;
    f.rect = QRectF(0, 0, 100, 6);
    f.text = "Страница [PAGE] из [PAGES]";
    // Gives the footer a different family from the title, so the PDF has to carry more than one
    // embedded face.
    f.font.family = "Liberation Sans";
    footer.objects = {f};
    r.bands = {t, row, footer};
    auto table = std::make_shared<DataTable>(QStringList{"name", "n"});
    // Each name holds a semicolon and each n is an int, so CSV output must quote the text field
    // and leave the number bare, e.g. "Улица Щорса; д. 1";1.
    for (int i = 1; i <= 70; ++i) table->addRow({QStringLiteral("Улица Щорса; д. %1").arg(i), i});
    ReportData data;
    data.sources.insert("rows", table);
    return prepareReport(r, data);
  }
};

}  // namespace

TEST_F(ExportTest, PdfHoldsCyrillicPageNumbersAndEmbeddedFonts) {
  const PreparedReport prepared = threePages();
  // ASSERT rather than EXPECT, since every "из 3" check below depends on the page count.
  ASSERT_EQ(prepared.pages.size(), 3u);
  QTemporaryDir dir;
  // A Cyrillic file name, so the output path goes through non-ASCII handling too.
  const QString pdf = dir.filePath("отчет.pdf");
  exportPdf(prepared, pdf, "Ведомость");
  const QString text = pdfText(pdf);
  // "д. 1 " keeps a trailing space, so the -layout text of rows 10 to 19 cannot satisfy it by
  // prefix; "д. 70" is the last row.
  for (const char* expected : {"Ведомость исполнения: ёлка, Щука; «кавычки»", "Улица Щорса; д. 1 ", "Улица Щорса; д. 70", "Страница 1 из 3",
                               "Страница 2 из 3", "Страница 3 из 3"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  const auto fonts = pdfFonts(pdf);
  // Every font listed must be embedded and be a DejaVu or Liberation face, so a substituted system
  // font fails the test.
  ASSERT_GE(fonts.size(), 3u);  // DejaVu bold, Liberation Serif, Liberation Sans
  for (const auto& [name, embedded] : fonts) {
    EXPECT_TRUE(embedded) << name.toStdString();
    EXPECT_TRUE(name.contains("DejaVu") || name.contains("Liberation")) << name.toStdString();
  }
}

TEST_F(ExportTest, CsvAndOdtHoldTheLinesOfThePages) {
  const PreparedReport prepared = threePages();
  QTemporaryDir dir;
  const QString csv = dir.filePath("list.csv");
  exportCsv(prepared, csv);
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The file must start with the UTF-8 byte order mark.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  // Lines end in CRLF; SkipEmptyParts drops the empty piece after the final line break.
  const QStringList lines = QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts);
  EXPECT_EQ(lines.first(), "\"Ведомость исполнения: ёлка, Щука; «кавычки»\"");
  // Fields are joined by ";" and text is quoted while the number stays bare.
  EXPECT_EQ(lines[1], "\"Улица Щорса; д. 1\";1");
  EXPECT_TRUE(lines.contains("\"Улица Щорса; д. 70\";70"));
  EXPECT_TRUE(lines.contains("Страница 3 из 3"));
  // 1 title line, plus 70 row lines, plus one footer line per page (3) gives 74 lines.
  EXPECT_EQ(lines.size(), 1 + 70 + 3);

  const QString odt = dir.filePath("list.odt");
  exportOdt(prepared, odt);
  // An ODT file is a zip archive; unzip -p writes its content.xml to standard output for the text
  // checks.
  const QString xml = runTool("unzip", {"-p", odt, "content.xml"});
  EXPECT_TRUE(xml.contains("Улица Щорса; д. 70")) << xml.left(300).toStdString();
  EXPECT_TRUE(xml.contains("Страница 2 из 3"));
}

TEST_F(ExportTest, UnwritableOutputFailsAndKeepsTheEarlierFile) {
  const PreparedReport prepared = threePages();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("out.pdf");
  QFile earlier(pdf);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  // A directory named like the output file, so opening that path for writing must fail.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));
  using Writer = void (*)(const PreparedReport&, const QString&);
  // exportPdf is wrapped in a lambda because it takes a title as well, and a plain function
  // pointer cannot use default arguments; the CSV and ODT writers already match Writer.
  const Writer writers[] = {[](const PreparedReport& r, const QString& p) { exportPdf(r, p); }, exportCsv, exportOdt};
  for (Writer write : writers) {
    // Two kinds of bad path: a missing parent folder and an existing directory; 3 writers times 2
    // paths gives 6 failed writes.
    for (const QString& bad : {dir.filePath("нет/out.pdf"), dir.filePath("folder.pdf")}) {
      try {
        write(prepared, bad);
        // Reached only if the writer returned without throwing.
        ADD_FAILURE() << bad.toStdString();
      } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith("Не удалось записать файл")) << e.message().toStdString();
      }
    }
  }
  QFile check(pdf);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), "earlier");
  // The six failed writes must leave no temporary or partial files beside out.pdf.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.pdf"});
}

TEST_F(ExportTest, PrinterGetsTheChosenPagesAtTheirSize) {
  const PreparedReport prepared = threePages();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("printed.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);  // the printer as the print dialog leaves it, writing to a file
  printer.setOutputFileName(pdf);
  // Only pages 2 and 3 are chosen, so page 1's footer must be missing and pdfinfo must count 2
  // pages.
  printer.setFromTo(2, 3);
  printReport(prepared, printer);
  const QString text = pdfText(pdf);
  EXPECT_FALSE(text.contains("Страница 1 из 3"));
  EXPECT_TRUE(text.contains("Страница 2 из 3"));
  EXPECT_TRUE(text.contains("Страница 3 из 3"));
  const QString info = runTool("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages: +2\\n"))) << info.toStdString();
  // 595 by 841 or 842 points is A4 portrait (210 by 297 mm at 72 points per inch); the
  // alternatives and optional decimals allow for rounding.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size: +595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))) << info.toStdString();

  // Landscape pages (the lists) print landscape.
  PreparedReport landscape = prepared;
  // Swapping width and height turns each page landscape; no range is set, so all 3 pages print.
  for (auto& page : landscape.pages) std::swap(page.width, page.height);
  QPrinter wide(QPrinter::HighResolution);
  wide.setOutputFormat(QPrinter::PdfFormat);
  wide.setOutputFileName(dir.filePath("wide.pdf"));
  printReport(landscape, wide);
  const QString wideInfo = runTool("pdfinfo", {dir.filePath("wide.pdf")});
  EXPECT_TRUE(wideInfo.contains(QRegularExpression("Pages: +3\\n"))) << wideInfo.toStdString();
  EXPECT_TRUE(wideInfo.contains(QRegularExpression("Page size: +84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))) << wideInfo.toStdString();
}
