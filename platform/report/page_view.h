#pragma once
// The pages of a prepared report one below the other, at a zoom, with one
// item marked (what find found).
#include "platform/report/prepared_report.h"

#include <QWidget>

namespace zel::report {

class PageView : public QWidget {
  Q_OBJECT
 public:
  explicit PageView(QWidget* parent = nullptr);

  // Shows the first `pages` pages of the report (all of them when -1).
  void setReport(const PreparedReport* report, int pages = -1);
  void setZoom(double zoom);  // 1.0 = real size on the screen
  double zoom() const { return zoom_; }
  void setHighlight(TextPosition position);  // item -1: none

  // Where a page or an item lies in the widget.
  QRect pageRect(int page) const;
  QRect itemRect(TextPosition position) const;
  // The page shown at a widget height.
  int pageAt(int y) const;
  // The zoom at which a page fills the width (or the whole of it) of a viewport.
  double zoomToFit(const QSize& viewport, bool wholePage) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double dotsPerMm() const;
  int pageCount() const;
  const PreparedReport* report_ = nullptr;
  int pages_ = -1;
  double zoom_ = 1.0;
  TextPosition highlight_{0, -1};
};

}  // namespace zel::report
