#pragma once
// The poppler tools the tests read PDF files back with.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zel::report::testing {

inline QString runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString& pdf) { return runTool("pdftotext", {"-layout", pdf, "-"}); }

// Font names with whether each is embedded, from pdffonts.
inline std::vector<std::pair<QString, bool>> pdfFonts(const QString& pdf) {
  std::vector<std::pair<QString, bool>> fonts;
  const QStringList lines = runTool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList cols = lines[i].split(' ', Qt::SkipEmptyParts);
    if (cols.size() >= 6) fonts.emplace_back(cols[0], cols[cols.size() - 5] == "yes");
  }
  return fonts;
}

}  // namespace zel::report::testing
