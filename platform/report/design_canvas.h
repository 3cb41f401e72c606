#pragma once
// The designer's drawing of a template: the bands one below the other, each
// with its caption, and their objects, which the mouse selects, moves and
// resizes (the handle at the bottom right corner). Dragging a band's bottom
// edge changes its height.
#include "platform/report/report_model.h"

#include <QWidget>

namespace zel::report {

struct DesignSelection {
  int band = -1;
  int object = -1;  // -1: the band itself
  bool operator==(const DesignSelection&) const = default;
};

class DesignCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit DesignCanvas(Report* report, QWidget* parent = nullptr);

  void setSelection(DesignSelection selection);
  DesignSelection selection() const { return selection_; }
  // The widget rectangle of a band's area and of an object (for tests and scrolling).
  QRect bandRect(int band) const;
  QRect objectRect(int band, int object) const;
  void modelReset();  // after the report was replaced or bands were added or removed

  QSize sizeHint() const override;

 signals:
  void selectionChanged(DesignSelection selection);
  void modelChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  double scale() const;  // pixels per millimetre
  int bandTop(int band) const;  // top of the band's caption
  QRect handleRect(const QRect& object) const;
  ReportObject* selectedObject();

  Report* report_;
  DesignSelection selection_;
  int bandEdgeAt(const QPoint& pos) const;  // the band whose bottom edge is there, or -1
  enum class Drag { None, Move, Resize, BandHeight } drag_ = Drag::None;
  QPoint dragStart_;
  QRectF rectAtStart_;
  double heightAtStart_ = 0;
  bool dragged_ = false;
};

}  // namespace zel::report
