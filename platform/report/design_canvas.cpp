/*
 * Draws a report template as its bands stacked top to bottom, each under a caption strip, and lets
 * the mouse and arrow keys edit the bands and their objects. Layout is derived each time from the
 * report's millimetre sizes through scale(), so bandRect, objectRect and hit tests always agree
 * with what is painted. A press decides the drag mode and records the starting geometry. Moves
 * then rewrite the model from that start plus the pointer's offset, and release emits modelChanged
 * once if anything changed. selection_ indexes into report_ and must be kept valid by modelReset
 * after outside edits.
 */
#include "platform/report/design_canvas.h"

#include "platform/report/page_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zel::report {

namespace {
constexpr int kCaption = 18;  // pixels of a band's caption strip
constexpr int kMargin = 10;
constexpr int kHandle = 7;
// Every position and size the mouse or keys produce is a multiple of this step.
constexpr double kSnap = 0.5;  // mm

// Rounds to the nearest half millimetre, for example 3.26 becomes 3.5 and 3.2 becomes 3.0.
double snap(double v) { return std::round(v / kSnap) * kSnap; }

QString bandCaption(const Band& band) {
  static const QHash<BandType, QString> names{
      {BandType::Title, QStringLiteral("Заголовок отчета")},     {BandType::PageHeader, QStringLiteral("Заголовок страницы")},
      {BandType::ColumnHeader, QStringLiteral("Заголовок колонок")}, {BandType::GroupHeader, QStringLiteral("Заголовок группы")},
      {BandType::MasterData, QStringLiteral("Данные")},           {BandType::GroupFooter, QStringLiteral("Итог группы")},
      {BandType::PageFooter, QStringLiteral("Подвал страницы")},  {BandType::Summary, QStringLiteral("Итог отчета")}};
  QString text = names.value(band.type);
  if (!band.name.isEmpty()) text += QStringLiteral(": ") + band.name;
  if (!band.source.isEmpty()) text += QStringLiteral(" [%1]").arg(band.source);
  if (!band.groupBy.isEmpty()) text += QStringLiteral(" по %1").arg(band.groupBy);
  return text;
}

PreparedItem designItem(const ReportObject& o) {
  PreparedItem item;
  item.kind = o.kind;
  item.name = o.name;
  item.rect = o.rect;
  item.text = o.text;
  item.font = o.font;
  item.align = o.align;
  item.valign = o.valign;
  item.wordWrap = o.wordWrap;
  item.borders = o.kind == ObjectKind::Frame ? Borders{true, true, true, true} : o.borders;
  item.lineWidth = o.lineWidth;
  return item;
}

}  // namespace

DesignCanvas::DesignCanvas(Report* report, QWidget* parent) : QWidget(parent), report_(report) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  resize(sizeHint());
}

double DesignCanvas::scale() const { return logicalDpiX() / 25.4; }

int DesignCanvas::bandTop(int band) const {
  int y = kMargin;
  // Each earlier band takes its caption, its height in pixels and a 4-pixel gap. At 96 dpi (about
  // 3.78 px/mm), a first band 20 mm high puts the second caption at 10 + 18 + 76 + 4 = 108.
  for (int b = 0; b < band; ++b) y += kCaption + qRound(report_->bands[b].height * scale()) + 4;
  return y;
}

QRect DesignCanvas::bandRect(int band) const {
  if (band < 0 || band >= static_cast<int>(report_->bands.size())) return {};
  // The band's area starts below its caption and is as wide as the page body.
  return QRect(kMargin, bandTop(band) + kCaption, qRound(report_->page.bodyWidth() * scale()), qRound(report_->bands[band].height * scale()));
}

QRect DesignCanvas::objectRect(int band, int object) const {
  const QRect area = bandRect(band);
  // An invalid band gives a null area, which also rejects every object index.
  if (area.isNull() || object < 0 || object >= static_cast<int>(report_->bands[band].objects.size())) return {};
  // Normalising lets a line with negative width or height still have a hit rectangle. The 3-pixel
  // minimum keeps thin lines selectable.
  const QRectF r = report_->bands[band].objects[object].rect.normalized();
  const double s = scale();
  return QRect(area.left() + qRound(r.left() * s), area.top() + qRound(r.top() * s), std::max(3, qRound(r.width() * s)),
               std::max(3, qRound(r.height() * s)));
}

QRect DesignCanvas::handleRect(const QRect& object) const {
  // The 7-pixel square sits mostly inside the object, reaching 1 pixel past its bottom-right
  // corner.
  return QRect(object.right() - kHandle + 2, object.bottom() - kHandle + 2, kHandle, kHandle);
}

QSize DesignCanvas::sizeHint() const {
  const int bands = static_cast<int>(report_->bands.size());
  // bandTop with the band count gives the y just below the last band.
  return QSize(qRound(report_->page.bodyWidth() * scale()) + 2 * kMargin, bandTop(bands) + kMargin);
}

void DesignCanvas::modelReset() {
  // Clamps a selection whose band or object was removed, so selectedObject never indexes past the
  // end.
  if (selection_.band >= static_cast<int>(report_->bands.size())) selection_ = {};
  if (selection_.band >= 0 && selection_.object >= static_cast<int>(report_->bands[selection_.band].objects.size())) selection_.object = -1;
  resize(sizeHint());
  update();
}

void DesignCanvas::setSelection(DesignSelection selection) {
  // Repeating the same selection neither repaints nor emits a signal.
  if (selection == selection_) return;
  selection_ = selection;
  update();
  emit selectionChanged(selection_);
}

ReportObject* DesignCanvas::selectedObject() {
  // Assumes a non-negative selection is still within range, which setSelection and modelReset keep
  // true.
  if (selection_.band < 0 || selection_.object < 0) return nullptr;
  return &report_->bands[selection_.band].objects[selection_.object];
}

void DesignCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(235, 235, 235));
  const double s = scale();
  for (int b = 0; b < static_cast<int>(report_->bands.size()); ++b) {
    const Band& band = report_->bands[b];
    const QRect area = bandRect(b);
    const QRect caption(area.left(), area.top() - kCaption, area.width(), kCaption);
    const bool bandSelected = selection_.band == b && selection_.object < 0;
    painter.fillRect(caption, bandSelected ? QColor(90, 130, 200) : QColor(170, 180, 200));
    painter.setPen(bandSelected ? Qt::white : Qt::black);
    painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(band));
    painter.fillRect(area, Qt::white);
    // The objects drawn as they will print, with the template's texts.
    PreparedPage page;
    // Objects are drawn by the same painter as a printed page, as prepared items built from the
    // template (so texts are not filled from data), and clipped to the band.
    for (const auto& o : band.objects) page.items.push_back(designItem(o));
    painter.save();
    painter.setClipRect(area);
    paintPageOnDevice(painter, page, area.topLeft(), s);
    painter.restore();
    for (int o = 0; o < static_cast<int>(band.objects.size()); ++o) {
      const QRect r = objectRect(b, o);
      const bool selected = selection_.band == b && selection_.object == o;
      // A picture has no image at design time, so it is shown as a crossed box labelled with its
      // picture name, or with the object's name if there is none.
      if (band.objects[o].kind == ObjectKind::Picture) {
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
        painter.drawText(r, Qt::AlignCenter, band.objects[o].picture.isEmpty() ? band.objects[o].name : band.objects[o].picture);
      }
      painter.setPen(QPen(selected ? QColor(30, 90, 220) : QColor(170, 170, 170), 1, selected ? Qt::SolidLine : Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r);
      if (selected) painter.fillRect(handleRect(r), QColor(30, 90, 220));
    }
  }
}

int DesignCanvas::bandEdgeAt(const QPoint& pos) const {
  for (int b = 0; b < static_cast<int>(report_->bands.size()); ++b) {
    const QRect area = bandRect(b);
    // A band's bottom edge can be grabbed within 2 pixels above or below it.
    if (pos.x() >= area.left() && pos.x() <= area.right() && std::abs(pos.y() - area.bottom()) <= 2) return b;
  }
  return -1;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const QPoint pos = event->position().toPoint();
  drag_ = Drag::None;
  dragged_ = false;
  // The selected object's handle first, then band edges, then objects from the top of the drawing order.
  if (const ReportObject* o = selectedObject(); o && handleRect(objectRect(selection_.band, selection_.object)).contains(pos)) {
    drag_ = Drag::Resize;
  } else if (const int edge = bandEdgeAt(pos); edge >= 0) {
    setSelection({edge, -1});
    drag_ = Drag::BandHeight;
    heightAtStart_ = report_->bands[edge].height;
  } else {
    DesignSelection hit;
    for (int b = 0; b < static_cast<int>(report_->bands.size()) && hit.band < 0; ++b) {
      const QRect area = bandRect(b);
      // The caption counts as part of the band, so clicking it selects the band itself.
      if (!area.adjusted(0, -kCaption, 0, 0).contains(pos)) continue;
      hit.band = b;
      // Objects are searched from the last one drawn, so the one on top wins. A 2-pixel margin
      // makes thin lines easier to hit.
      for (int i = static_cast<int>(report_->bands[b].objects.size()) - 1; i >= 0; --i)
        if (objectRect(b, i).adjusted(-2, -2, 2, 2).contains(pos)) {
          hit.object = i;
          break;
        }
    }
    setSelection(hit);
    if (hit.object >= 0) drag_ = Drag::Move;
  }
  // The drag always starts from the selected object's rectangle as it was at the press, so each
  // move applies the total offset and errors do not accumulate.
  if (ReportObject* o = selectedObject()) rectAtStart_ = o->rect;
  dragStart_ = pos;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
  ReportObject* o = selectedObject();
  const QPoint pos = event->position().toPoint();
  if (drag_ == Drag::BandHeight) {
    // The new height is the start height plus the pointer's total vertical offset in millimetres,
    // snapped and never negative.
    const double height = std::max(0.0, snap(heightAtStart_ + (pos.y() - dragStart_.y()) / scale()));
    if (height != report_->bands[selection_.band].height) {
      report_->bands[selection_.band].height = height;
      dragged_ = true;
      // The height changes the layout of every later band and the widget's size, so a full reset
      // is needed, not just a repaint.
      modelReset();
    }
    return;
  }
  if (drag_ == Drag::None || !o) {
    // With no drag under way, only the cursor is updated to show what a press would do.
    const bool overHandle = o && handleRect(objectRect(selection_.band, selection_.object)).contains(pos);
    setCursor(overHandle ? Qt::SizeFDiagCursor : bandEdgeAt(pos) >= 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    return;
  }
  const double dx = (pos.x() - dragStart_.x()) / scale();
  const double dy = (pos.y() - dragStart_.y()) / scale();
  const Band& band = report_->bands[selection_.band];
  QRectF r = rectAtStart_;
  if (drag_ == Drag::Move) {
    // A moved object is kept inside the page body width and the band's height. If it is larger
    // than the area, it is held at the top-left.
    r.moveLeft(std::clamp(snap(r.left() + dx), 0.0, std::max(0.0, report_->page.bodyWidth() - std::max(0.0, r.width()))));
    r.moveTop(std::clamp(snap(r.top() + dy), 0.0, std::max(0.0, band.height - std::max(0.0, r.height()))));
  } else {
    // Lines may get a zero or negative width or height, which sets their direction. Other objects
    // keep at least one snap step.
    r.setWidth(o->kind == ObjectKind::Line ? snap(r.width() + dx) : std::max(kSnap, snap(r.width() + dx)));
    r.setHeight(o->kind == ObjectKind::Line ? snap(r.height() + dy) : std::max(kSnap, snap(r.height() + dy)));
  }
  if (r != o->rect) {
    o->rect = r;
    dragged_ = true;
    update();
  }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
  drag_ = Drag::None;
  // One modelChanged for the whole drag, and none for a plain click.
  if (dragged_) emit modelChanged();
  dragged_ = false;
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
  ReportObject* o = selectedObject();
  if (!o) return QWidget::keyPressEvent(event);
  QPointF step;
  switch (event->key()) {
    case Qt::Key_Left: step = {-kSnap, 0}; break;
    case Qt::Key_Right: step = {kSnap, 0}; break;
    case Qt::Key_Up: step = {0, -kSnap}; break;
    case Qt::Key_Down: step = {0, kSnap}; break;
    default: return QWidget::keyPressEvent(event);
  }
  // Each arrow press moves by one snap step. Only the left and top edges are limited, at zero, and
  // each press emits modelChanged.
  const QPointF to = o->rect.topLeft() + step;
  o->rect.moveTopLeft(QPointF(std::max(0.0, to.x()), std::max(0.0, to.y())));
  update();
  emit modelChanged();
}

}  // namespace zel::report
