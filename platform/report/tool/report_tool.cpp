// report_tool: renders a report template with data from JSON or CSV files to
// PDF (or to CSV / ODT by the output's extension). For the administrator,
// the tests and the screenshots.
#include "platform/report/data_import.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"
#include "platform/report/report_export.h"
#include "platform/report/report_file.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace zel::report;

namespace {

// Text is converted to the local 8-bit encoding so that it reads correctly in the console.
void printErr(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

// The text splits at the first '=', so the value may contain more of them: "ViewSpr=a=b.csv" gives
// "ViewSpr" and "a=b.csv". A missing '=' or an empty name, as in "=x", throws.
std::pair<QString, QString> splitPair(const QString& text) {
  const qsizetype eq = text.indexOf(u'=');
  if (eq <= 0) throw ReportError(QStringLiteral("Ожидается имя=значение: %1").arg(text));
  return {text.left(eq), text.mid(eq + 1)};
}

}  // namespace

int main(int argc, char** argv) {
  // With no platform chosen and no X display, the offscreen platform lets the tool run headless. A
  // platform that is set explicitly is left alone.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Renders a report template to PDF, CSV or ODT."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("template"), QStringLiteral("The report template file."));
  QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("Output file (.pdf, .csv or .odt)."), QStringLiteral("file"));
  QCommandLineOption json(QStringLiteral("data"), QStringLiteral("JSON file with variables, sources and pictures."), QStringLiteral("file"));
  QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("A data source from a CSV file."), QStringLiteral("source=file"));
  QCommandLineOption var(QStringLiteral("var"), QStringLiteral("A variable."), QStringLiteral("name=value"));
  QCommandLineOption picture(QStringLiteral("picture"), QStringLiteral("A picture by name."), QStringLiteral("name=file"));
  parser.addOptions({output, json, csv, var, picture});
  parser.process(app);
  // Exactly one template and an output file are required; otherwise the help text is printed and
  // the exit status is 2.
  if (parser.positionalArguments().size() != 1 || !parser.isSet(output)) {
    printErr(parser.helpText());
    return 2;
  }
  try {
    const Report report = loadTemplate(parser.positionalArguments().front());
    ReportData data;
    // CSV sources are added after the JSON file is read.
    if (parser.isSet(json)) readJsonData(parser.value(json), data);
    for (const QString& item : parser.values(csv)) {
      const auto [name, file] = splitPair(item);
      data.sources.insert(name, readCsvTable(file));
    }
    if (parser.isSet(var)) {
      // The --var values are checked first and the JSON callback only after them, so a name given
      // on the command line wins. If no JSON callback exists, unknown names give nullopt. Values
      // stay strings, and when a name is repeated the last --var wins, since the hash's insert
      // replaces the earlier entry.
      const VariableCallback fromFile = data.variables;
      QVariantHash given;
      for (const QString& item : parser.values(var)) {
        const auto [name, value] = splitPair(item);
        given.insert(name, value);
      }
      data.variables = [fromFile, given](const QString& name, const RowContext& at) -> std::optional<QVariant> {
        if (given.contains(name)) return given.value(name);
        return fromFile ? fromFile(name, at) : std::nullopt;
      };
    }
    for (const QString& item : parser.values(picture)) {
      const auto [name, file] = splitPair(item);
      QImage image(file);
      // A picture that cannot be read stops the whole run rather than leaving that picture out.
      if (image.isNull()) throw ReportError(QStringLiteral("Не удалось прочитать рисунок %1").arg(file));
      data.pictures.insert(name, image);
    }
    const PreparedReport prepared = prepareReport(report, data);
    // Warnings are printed but do not stop the export or change the exit status.
    for (const QString& w : prepared.warnings) printErr(QStringLiteral("Предупреждение: %1").arg(w));
    const QString out = parser.value(output);
    const QString suffix = QFileInfo(out).suffix().toLower();
    // The extension is compared in lower case. Anything other than csv or odt, including no
    // extension at all, gives a PDF titled with the template's title.
    if (suffix == QLatin1String("csv")) exportCsv(prepared, out);
    else if (suffix == QLatin1String("odt")) exportOdt(prepared, out);
    else exportPdf(prepared, out, report.title);
    return 0;
  } catch (const ReportError& e) {
    printErr(e.message());
    return 1;
  }
}
