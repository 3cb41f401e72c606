// report_tool end to end, and the data files it reads.
#include "platform/report/data_import.h"
#include "platform/report/report_error.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/report/tests/pdf_tools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace zel::report;

namespace {

QString reportsDir() { return qEnvironmentVariable("ZEL_SOURCE_DIR", ZEL_SOURCE_DIR_DEFAULT) + "/certdesk/reports"; }

// An ASSERT in a void helper returns only from the helper, so the test carries on; the file is
// closed when QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

struct ToolRun {
  int code;
  QString err;
};

// Runs the REPORT_TOOL binary; it shadows the runTool in pdf_tools.h, so that header's helpers are
// called fully qualified here.
ToolRun runTool(const QStringList& args) {
  QProcess process;
  process.start(REPORT_TOOL, args);
  // The exit code and standard error are read after waiting at most 60 seconds.
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(ReportToolTest, CsvDataAsClerksSaveIt) {
  zel::widgets::testing::GuiApplication();
  QTemporaryDir dir;
  const struct {
    QByteArray content;
    QStringList columns;
    std::vector<QStringList> rows;
  } cases[] = {
      // Spreadsheet export: byte order mark, ";" and quoted texts with ";", quotes and line breaks, CRLF.
      {"\xEF\xBB\xBF" "a_regid;a_whomto;a_adrstr\r\n1181;\"ООО \"\"Ромашка\"\"\";\"ул. Ленина; д. 12\r\nкорп. 3\"\r\n1182;Петров;\r\n",
       {"a_regid", "a_whomto", "a_adrstr"},
       {{"1181", "ООО \"Ромашка\"", "ул. Ленина; д. 12\nкорп. 3"}, {"1182", "Петров", ""}}},
      // Commas when the header has no ";", a short row and no line break at the end.
      {"a,b,c\n1,\"x, y\"\n2,3,4", {"a", "b", "c"}, {{"1", "x, y", ""}, {"2", "3", "4"}}},
      {"", {}, {}},
  };
  // The cases show "" inside quotes becoming one quote, a quoted CRLF becoming "\n", a short row
  // padded with empty values, and an empty file giving no columns and no rows.
  for (const auto& c : cases) {
    const QString path = dir.filePath("data.csv");
    writeFile(path, c.content);
    const auto table = readCsvTable(path);
    EXPECT_EQ(table->columns(), c.columns);
    ASSERT_EQ(table->rowCount(), static_cast<int>(c.rows.size()));
    for (int r = 0; r < table->rowCount(); ++r)
      for (int col = 0; col < c.columns.size(); ++col) EXPECT_EQ(table->value(r, col).toString(), c.rows[r][col]) << r << ":" << col;
  }
  // A missing CSV, truncated JSON, and JSON naming a picture file that does not exist must all
  // throw.
  EXPECT_THROW(readCsvTable(dir.filePath("нет.csv")), ReportError);
  ReportData data;
  writeFile(dir.filePath("bad.json"), "{\"sources\": [");
  EXPECT_THROW(readJsonData(dir.filePath("bad.json"), data), ReportError);
  writeFile(dir.filePath("pic.json"), "{\"pictures\": {\"a_image\": \"нет.png\"}}");
  EXPECT_THROW(readJsonData(dir.filePath("pic.json"), data), ReportError);
}

TEST(ReportToolTest, RendersAndReportsFailuresWithExitCodes) {
  QTemporaryDir dir;
  const QString csv = dir.filePath("list.csv");
  writeFile(csv, "a_regid;a_whomto;a_datereg\n7001;Сидорова Анна;2026-12-14\n");
  const QString pdf = dir.filePath("list.pdf");
  // Arguments: template, a CSV bound to a source as name=path, a variable as name=value, and the
  // output file after -o.
  ToolRun ok = runTool({reportsDir() + "/ListSpr.frf", "--csv", "ViewSpr=" + csv, "--var", "RaionAdmName=Северный район", "-o", pdf});
  EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
  // Columns the CSV does not have print empty and are named.
  EXPECT_TRUE(ok.err.contains("Предупреждение: Неизвестное поле или переменная: a_object")) << ok.err.toStdString();
  const QString text = zel::report::testing::pdfText(pdf);
  EXPECT_TRUE(text.contains("Сидорова Анна"));
  // The CSV date 2026-12-14 must print as 14.12.2026.
  EXPECT_TRUE(text.contains("14.12.2026"));
  EXPECT_TRUE(text.contains("Северный район"));

  // A template claiming format version 9, newer than the tool reads.
  writeFile(dir.filePath("newer.frf"), "<?xml version=\"1.0\"?><report format=\"zel-report\" version=\"9\"/>");
  const struct {
    QStringList args;
    int code;
    const char* message;
  } failures[] = {
      {{dir.filePath("нет.frf"), "-o", dir.filePath("x.pdf")}, 1, "Файл шаблона отчета не найден"},
      {{dir.filePath("newer.frf"), "-o", dir.filePath("x.pdf")}, 1, "более новой версией программы"},
      {{reportsDir() + "/ListSpr.frf", "-o", dir.filePath("нет/x.pdf")}, 1, "Не удалось записать файл"},
      {{reportsDir() + "/ListSpr.frf", "--csv", "ViewSpr", "-o", dir.filePath("x.pdf")}, 1, "Ожидается имя=значение"},
      {{reportsDir() + "/ListSpr.frf"}, 2, ""},
  };
  for (const auto& f : failures) {
    const ToolRun run = runTool(f.args);
    EXPECT_EQ(run.code, f.code) << f.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(f.message))) << run.err.toStdString();
  }
  // None of the failing runs may leave x.pdf behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}
