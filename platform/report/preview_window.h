#pragma once
// The preview of a prepared report: pages at a zoom, moving between pages,
// find, print to one of the system's printers, save as PDF and export to
// CSV (";") or OpenDocument text.
#include "platform/report/prepared_report.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace zel::report {

class PageView;

class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PreviewWindow(PreparedReport report, const QString& title = {}, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  const PreparedReport& report() const { return report_; }
  int currentPage() const;  // 0-based
  void goToPage(int page);
  // Zoom choices: the items of the zoom box ("По ширине", "Страница целиком", "100%", ...).
  void setZoomChoice(const QString& choice);
  double zoom() const;
  // Finds the next occurrence; false (and a message in the status line) when there is none.
  bool findNext(const QString& text);
  std::optional<TextPosition> foundAt() const { return found_; }
  // Writes the report by the file's extension: .pdf, .csv, .odt. Throws ReportError.
  void exportTo(const QString& path) const;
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

  PreparedReport report_;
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
