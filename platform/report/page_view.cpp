/*
 * Shows the pages of a PreparedReport it does not own, stacked top to bottom with kGap around
 * them, at zoom times the screen's logical dots per millimetre. pageRect places each page by
 * summing the scaled heights of the pages above it, and itemRect, pageAt, sizeHint and paintEvent
 * all build on it, so they agree on where pages lie. A new report or zoom resizes the widget to
 * sizeHint and repaints.
 */
#include "platform/report/page_view.h"

#include "platform/report/page_painter.h"

#include <QPaintEvent>
#include <QPainter>

namespace zel::report {

namespace {
constexpr int kGap = 12;  // pixels around and between pages
}

PageView::PageView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(p);
}

void PageView::setReport(const PreparedReport* report, int pages) {
  // Only a different report clears the mark; the same report given again as more pages are laid
  // out keeps it.
  if (report != report_) highlight_ = {0, -1};
  report_ = report;
  pages_ = pages;
  resize(sizeHint());
  update();
}

void PageView::setZoom(double zoom) {
  // Clamped to 10% through 800%.
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  resize(sizeHint());
  update();
}

void PageView::setHighlight(TextPosition position) {
  highlight_ = position;
  update();
}

// At 96 logical dpi and zoom 1 this is about 3.78, so a 210 mm wide page is drawn 794 pixels wide.
double PageView::dotsPerMm() const { return zoom_ * logicalDpiX() / 25.4; }

int PageView::pageCount() const {
  if (!report_) return 0;
  const int all = static_cast<int>(report_->pages.size());
  return pages_ < 0 ? all : std::min(pages_, all);
}

QRect PageView::pageRect(int page) const {
  if (!report_ || page < 0 || page >= pageCount()) return {};
  const double scale = dotsPerMm();
  int y = kGap;
  // Each height is rounded on its own, as in the returned rect, so pages neither overlap nor drift
  // apart.
  for (int p = 0; p < page; ++p) y += qRound(report_->pages[p].height * scale) + kGap;
  const auto& pg = report_->pages[page];
  return QRect(kGap, y, qRound(pg.width * scale), qRound(pg.height * scale));
}

QRect PageView::itemRect(TextPosition position) const {
  const QRect page = pageRect(position.page);
  if (page.isNull() || position.item < 0 || position.item >= static_cast<int>(report_->pages[position.page].items.size())) return {};
  const QRectF r = report_->pages[position.page].items[position.item].rect;
  const double scale = dotsPerMm();
  return QRect(page.left() + qRound(r.left() * scale), page.top() + qRound(r.top() * scale), qRound(r.width() * scale),
               qRound(r.height() * scale));
}

int PageView::pageAt(int y) const {
  const int count = pageCount();
  for (int p = 0; p < count; ++p)
    if (y < pageRect(p).bottom() + kGap) return p;
  return std::max(0, count - 1);
}

double PageView::zoomToFit(const QSize& viewport, bool wholePage) const {
  if (pageCount() == 0) return 1.0;
  const auto& page = report_->pages.front();
  const double perMm = logicalDpiX() / 25.4;
  // Only the first page's size is used.
  const double byWidth = (viewport.width() - 2 * kGap) / (page.width * perMm);
  if (!wholePage) return byWidth;
  return std::min(byWidth, (viewport.height() - 2 * kGap) / (page.height * perMm));
}

QSize PageView::sizeHint() const {
  const int count = pageCount();
  if (count == 0) return QSize(200, 200);
  double width = 0;
  for (int p = 0; p < count; ++p) width = std::max(width, report_->pages[p].width);
  const QRect last = pageRect(count - 1);
  return QSize(qRound(width * dotsPerMm()) + 2 * kGap, last.bottom() + kGap);
}

void PageView::paintEvent(QPaintEvent* event) {
  if (!report_) return;
  QPainter painter(this);
  const double scale = dotsPerMm();
  for (int p = 0; p < pageCount(); ++p) {
    const QRect r = pageRect(p);
    if (!r.intersects(event->rect())) continue;
    // The shadow is offset 3 px and drawn first, so only its right and bottom edges show past the
    // white page.
    painter.fillRect(r.translated(3, 3), QColor(60, 60, 60));
    painter.fillRect(r, Qt::white);
    const auto& page = report_->pages[p];
    const PreparedItem* mark = highlight_.page == p && highlight_.item >= 0 ? &page.items[highlight_.item] : nullptr;
    painter.save();
    // The clip keeps items that overflow the page off the grey background; save and restore keep
    // it from reaching the next page.
    painter.setClipRect(r);
    paintPageOnDevice(painter, page, r.topLeft(), scale, mark);
    painter.restore();
  }
}

}  // namespace zel::report
