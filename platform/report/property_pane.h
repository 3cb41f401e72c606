#pragma once
// The designer's property pane: the properties of the selected band or
// object, each edit written into the template at once.
#include "platform/report/design_canvas.h"
#include "platform/report/report_model.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace zel::report {

class PropertyPane : public QWidget {
  Q_OBJECT
 public:
  PropertyPane(Report* report, QWidget* parent = nullptr);

  void show(DesignSelection selection);
  void refresh() { show(selection_); }  // after the object was moved on the canvas

  // The editors, for tests: by property name ("x", "text", "height", "source", ...).
  QWidget* editor(const QString& property) const;

 signals:
  void changed();

 private:
  Band* band() const;
  ReportObject* object() const;
  QDoubleSpinBox* number(QFormLayout* form, const QString& key, const QString& label, double min, double max,
                         std::function<void(double)> apply);
  QLineEdit* line(QFormLayout* form, const QString& key, const QString& label, std::function<void(const QString&)> apply);
  QCheckBox* check(QFormLayout* form, const QString& key, const QString& label, std::function<void(bool)> apply);
  QComboBox* choice(QFormLayout* form, const QString& key, const QString& label, const QStringList& items,
                    std::function<void(int)> apply);
  void edited();

  Report* report_;
  DesignSelection selection_;
  bool loading_ = false;
  QStackedWidget* stack_ = nullptr;
  QHash<QString, QWidget*> editors_;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace zel::report
