/*
 * Prints a prepared report's pages on a QPrinter. Each page gets a layout from its own size, so
 * portrait and landscape pages can share one print job. The painter draws each page at the origin
 * in device dots.
 */
#include "platform/report/report_print.h"

#include "platform/report/page_painter.h"
#include "platform/report/report_error.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace zel::report {

namespace {
// QPageSize is given the portrait dimensions, and the orientation carries the turn. A 297×210 page
// becomes a 210×297 size set to Landscape, with zero margins because pages are drawn from the
// corner.
QPageLayout layoutOf(const PreparedPage& page) {
  const bool landscape = page.width > page.height;
  const QSizeF portrait = landscape ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
  return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
}  // namespace

void printReport(const PreparedReport& report, QPrinter& printer) {
  if (report.pages.empty()) return;
  const int count = static_cast<int>(report.pages.size());
  // A page number of 0 means the user set no range. Values are clamped to the page count: with 10
  // pages, a range of 8–15 prints 8 to 10.
  const int from = printer.fromPage() > 0 ? std::min(printer.fromPage(), count) : 1;
  const int to = printer.toPage() > 0 ? std::min(printer.toPage(), count) : count;
  printer.setFullPage(true);
  // The first layout must be set before begin(), because later pages change it only just before
  // newPage().
  printer.setPageLayout(layoutOf(report.pages[from - 1]));
  QPainter painter;
  if (!painter.begin(&printer)) throw ReportError(QStringLiteral("Не удалось начать печать на принтере %1").arg(printer.printerName()));
  for (int p = from; p <= to; ++p) {
    if (p > from) {
      printer.setPageLayout(layoutOf(report.pages[p - 1]));
      printer.newPage();
    }
    // The resolution is in dots per inch, so 600 dpi gives about 23.6 dots per millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    paintPageOnDevice(painter, report.pages[p - 1], QPointF(0, 0), dotsPerMm);
  }
  painter.end();
}

}  // namespace zel::report
