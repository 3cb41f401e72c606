#pragma once
// The report designer: the band list, the drawing of the template where
// objects are placed, moved and resized, the property pane, a palette of the
// fields and variables the program offers, preview, save and load.
#include "platform/report/design_canvas.h"
#include "platform/report/report_data.h"
#include "platform/report/report_model.h"

#include <QMainWindow>

class QListWidget;
class QScrollArea;

namespace zel::report {

class PropertyPane;

class DesignerWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit DesignerWindow(QWidget* parent = nullptr);
  ~DesignerWindow() override;

  // Names offered in the palette: "[Source.field]" for fields, "[name]" for variables.
  void setPalette(const QHash<QString, QStringList>& fields, const QStringList& variables);
  // The data the preview prepares the template with.
  void setPreviewData(ReportData data);

  void newReport();
  void loadFile(const QString& path);  // throws ReportError
  void saveFile(const QString& path);  // throws ReportError
  const Report& report() const { return report_; }
  QString fileName() const { return path_; }
  bool isModified() const { return modified_; }

  // Editing steps as the menus run them.
  void addBand(BandType type);
  void addObject(ObjectKind kind);
  void deleteSelection();
  void moveBand(int delta);
  void insertName(const QString& reference);  // a palette entry: into the selected text, or a new text
  void select(DesignSelection selection);

  DesignCanvas* canvas() const { return canvas_; }
  PropertyPane* properties() const { return properties_; }
  QListWidget* bandList() const { return bands_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void setModified(bool modified);
  void rebuildBandList();
  void updateTitle();
  bool maySaveChanges();
  void openDialog();
  bool saveDialog(bool askName);
  void preview();
  void showError(const QString& message);

  Report report_;
  QString path_;
  bool modified_ = false;
  ReportData previewData_;
  DesignCanvas* canvas_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  PropertyPane* properties_ = nullptr;
  QListWidget* bands_ = nullptr;
  QListWidget* palette_ = nullptr;
};

}  // namespace zel::report
