// Speed and memory of the report engine on the desk's templates: a register
// list of N rows to PDF, and the certificate page with its scheme picture.
// Usage: bench_report list N | certificate   (one case per process, so that
// the peak memory printed is that case's own)
#include "platform/report/data_import.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_export.h"
#include "platform/report/report_file.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace zel::report;

namespace {

const QString kReports = QStringLiteral(ZEL_SOURCE_DIR "/certdesk/reports");

// Builds the list's data in memory, one row per number from 10000 up, with columns named as the
// template's fields. Values cycle with different periods (4 recipients, 6 streets, 12 months, 28
// days, 150 house numbers, 3 blocks), so row lengths vary and the long school name forces
// wrapping. For example, row 7 gets month 08, day 08, the school, the second street, house 8,
// block 2, the first type (7 % 5 is non-zero) and a set a_went (7 % 3 is non-zero); rows where i %
// 3 == 0 leave a_went null.
std::shared_ptr<DataTable> register_(int rows) {
  static const char* streets[] = {"ул. Ленина", "пр-кт Строителей", "пер. Садовый", "ул. Карла Маркса", "ул. 8 Марта", "ш. Казанское"};
  static const char* whom[] = {"ООО «Ромашка»", "Петров Пётр Петрович", "ИП Ёлкина Наталья Юрьевна",
                               "МБОУ «Средняя общеобразовательная школа № 7 с углублённым изучением отдельных предметов»"};
  auto table = std::make_shared<DataTable>(
      QStringList{"a_regid", "a_datereg", "a_whomto", "a_object", "a_adrstr", "RaionAdmName", "TypeRegName", "a_went", "Employee"});
  for (int i = 0; i < rows; ++i)
    table->addRow({QString::number(10000 + i), QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')),
                   QString::fromUtf8(whom[i % 4]), QStringLiteral("Жилой дом"),
                   QStringLiteral("г. Зеленодольск, %1, д. %2, корп. %3").arg(QString::fromUtf8(streets[i % 6])).arg(1 + i % 150).arg(1 + i % 3),
                   QStringLiteral("Центральный район"), i % 5 ? QStringLiteral("постоянная") : QStringLiteral("предварительная"),
                   i % 3 ? QVariant(QStringLiteral("2026-12-03")) : QVariant(), QStringLiteral("Иванова")});
  return table;
}

QImage scheme() {
  QImage image(446, 446, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 3));
  for (int i = 0; i < 20; ++i) p.drawLine(0, i * 22, 446, 446 - i * 22);
  p.setBrush(QColor(200, 60, 60));
  p.drawRect(170, 140, 120, 110);
  return image;
}

// On Linux ru_maxrss is the process's peak resident size in kilobytes since it started; dividing
// by 1024 gives whole megabytes rounded down.
long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QGuiApplication is constructed, since the platform plugin is chosen at
  // construction.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
  // The temporary folder and the PDF written into it are removed when dir goes out of scope.
  QTemporaryDir dir;
  QElapsedTimer timer;
  // "list" without a row count falls through to the usage message.
  if (mode == QLatin1String("list") && argc > 2) {
    const int rows = QString::fromLatin1(argv[2]).toInt();
    ReportData data;
    data.sources.insert("ViewSpr", register_(rows));
    timer.start();  // the template is read and laid out inside the measured time
    const Report report = loadTemplate(kReports + "/ListSpr.frf");
    const PreparedReport prepared = prepareReport(report, data);
    // Prepare time covers reading and laying out only; the printed total also includes the PDF
    // export.
    const qint64 prepareMs = timer.elapsed();
    exportPdf(prepared, dir.filePath("list.pdf"));
    std::printf("list %d rows: %zu pages, prepare %lld ms, total to PDF %lld ms, peak %ld MB\n", rows, prepared.pages.size(),
                static_cast<long long>(prepareMs), static_cast<long long>(timer.elapsed()), peakMegabytes());
    return 0;
  }
  if (mode == QLatin1String("certificate")) {
    ReportData data;
    readJsonData(kReports + "/samples/spravN.json", data);
    // Painted before the timer starts, so drawing the picture is not counted.
    const QImage picture = scheme();
    timer.start();
    const Report report = loadTemplate(kReports + "/spravN.frf");
    PreparedReport prepared = prepareReport(report, data);
    // The picture is set on the prepared object a_image after layout; the template must have that
    // object, since the returned pointer is used directly.
    prepared.object(0, "a_image")->picture = picture;
    exportPdf(prepared, dir.filePath("sprav.pdf"));
    std::printf("certificate with picture: %zu page, to PDF %lld ms, peak %ld MB\n", prepared.pages.size(),
                static_cast<long long>(timer.elapsed()), peakMegabytes());
    return 0;
  }
  std::fprintf(stderr, "usage: bench_report list N | certificate\n");
  // Exit code 2 marks a bad command line, unlike 0 for a finished case.
  return 2;
}
