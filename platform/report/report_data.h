#pragma once
// What a report is filled from: named tables of rows (the master data
// sources), a variable callback that the program answers, and pictures by
// name.
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zel::report {

// A table of rows read column by name. Columns are matched without regard to
// case, as the desk's stored procedures spell them freely.
class DataTable {
 public:
  explicit DataTable(QStringList columns = {});

  const QStringList& columns() const { return columns_; }
  int columnIndex(const QString& name) const;  // -1 when absent
  int rowCount() const { return static_cast<int>(rows_.size()); }
  const QVariant& value(int row, int column) const { return rows_[row][column]; }

  // The row must hold one value per column.
  void addRow(std::vector<QVariant> row);

 private:
  QStringList columns_;
  QHash<QString, int> index_;
  std::vector<std::vector<QVariant>> rows_;
};

// Where a variable is asked for: the master data row being printed, if any.
struct RowContext {
  QString source;
  const DataTable* table = nullptr;
  int row = -1;
};

// Answers a variable request; nullopt when the program does not know the name.
using VariableCallback = std::function<std::optional<QVariant>(const QString& name, const RowContext& at)>;

struct ReportData {
  QHash<QString, std::shared_ptr<const DataTable>> sources;
  VariableCallback variables;
  QHash<QString, QImage> pictures;

  // Convenience for callers that know all values in advance.
  void setVariables(QVariantHash values);
};

}  // namespace zel::report
