#pragma once
// The preview of a prepared report: pages at a zoom, moving between pages,
// find, print to one of the system's printers, save as PDF and export to
// CSV (";") or OpenDocument text. A report given as a layout shows its
// first page at once; the rest is laid out between the window's events, and
// printing, saving, find and the last page wait for all of it.
#include "platform/report/prepared_report.h"
#include "platform/report/report_engine.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace zel::report {

class PageView;

class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PreviewWindow(PreparedReport report, const QString& title = {}, QWidget* parent = nullptr);
  // Lays out the first page here (throws ReportError as the layout does).
  explicit PreviewWindow(std::unique_ptr<ReportLayout> layout, const QString& title = {}, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // The whole report (its layout finished first).
  const PreparedReport& report();
  bool layoutFinished() const { return layout_->finished(); }
  int currentPage() const;  // 0-based
  void goToPage(int page);
  // Zoom choices: the items of the zoom box ("По ширине", "Страница целиком", "100%", ...).
  void setZoomChoice(const QString& choice);
  double zoom() const;
  // Finds the next occurrence; false (and a message in the status line) when there is none.
  bool findNext(const QString& text);
  std::optional<TextPosition> foundAt() const { return found_; }
  // Writes the report by the file's extension: .pdf, .csv, .odt. Throws ReportError.
  void exportTo(const QString& path);
  QString statusText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void print();
  void save();
  void applyZoom();
  void updatePageLabel();
  void showError(const QString& message);
  int pageCount() const { return layout_->finishedPages(); }
  // Lays out a slice of the rest, or all of it; the view follows.
  void continueLayout();
  void completeLayout();  // throws ReportError
  // Runs the action; a failure of the layout is shown, and the layout stops.
  void guarded(const std::function<void()>& action);
  void showLaidOutPages();

  std::unique_ptr<ReportLayout> layout_;
  QTimer* layoutTimer_ = nullptr;
  QString title_;
  PageView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QLabel* pageCount_ = nullptr;
  QLineEdit* findEdit_ = nullptr;
  QLabel* status_ = nullptr;
  std::optional<TextPosition> found_;
};

}  // namespace zel::report
