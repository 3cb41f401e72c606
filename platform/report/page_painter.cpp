/*
 * Paints one prepared page's items in list order, so later items draw over earlier ones. Text goes
 * to drawTextItem, pictures are scaled into their rect, and lines run from the rect's top-left to
 * its bottom-right. Every kind except Line then gets its borders. paintPageOnDevice maps page
 * millimetres to device units by translating to origin and scaling by dotsPerMm, then restores the
 * painter state.
 */
#include "platform/report/page_painter.h"

#include "platform/report/text_layout.h"

namespace zel::report {

namespace {

void drawBorders(QPainter& painter, const PreparedItem& item) {
  if (!item.borders.any()) return;
  QPen pen(Qt::black, item.lineWidth);
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  const QRectF r = item.rect;
  // With all four sides set, one rectangle is drawn so the corners join cleanly; otherwise each
  // side is drawn as its own line.
  if (item.borders.left && item.borders.top && item.borders.right && item.borders.bottom) {
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    return;
  }
  if (item.borders.left) painter.drawLine(r.topLeft(), r.bottomLeft());
  if (item.borders.top) painter.drawLine(r.topLeft(), r.topRight());
  if (item.borders.right) painter.drawLine(r.topRight(), r.bottomRight());
  if (item.borders.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawPicture(QPainter& painter, const PreparedItem& item) {
  if (item.picture.isNull()) return;
  QRectF target = item.rect;
  // Fits the picture inside the rect without distortion and centres it.
  if (item.keepAspect) {
    QSizeF size = item.picture.size();
    size.scale(target.size(), Qt::KeepAspectRatio);
    target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
  }
  painter.drawImage(target, item.picture);
}

}  // namespace

void paintPage(QPainter& painter, const PreparedPage& page, const PreparedItem* highlight) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const PreparedItem& item : page.items) {
    // The highlight matches by address, so it must point into page.items. It is filled before the
    // content so the item stays visible on top.
    if (&item == highlight) painter.fillRect(item.rect, QColor(255, 230, 120));
    switch (item.kind) {
      case ObjectKind::Text: drawTextItem(painter, item); break;
      case ObjectKind::Picture: drawPicture(painter, item); break;
      case ObjectKind::Line: {
        QPen pen(Qt::black, item.lineWidth);
        painter.setPen(pen);
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        // Skips drawBorders; lines draw no borders.
        continue;
      }
      case ObjectKind::Frame: break;
    }
    drawBorders(painter, item);
  }
}

void paintPageOnDevice(QPainter& painter, const PreparedPage& page, const QPointF& origin, double dotsPerMm,
                       const PreparedItem* highlight) {
  painter.save();
  painter.translate(origin);
  painter.scale(dotsPerMm, dotsPerMm);
  paintPage(painter, page, highlight);
  painter.restore();
}

}  // namespace zel::report
