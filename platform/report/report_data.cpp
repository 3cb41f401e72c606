/*
 * Implements the table's case-insensitive column lookup, its check on row width and a variable
 * callback over a fixed set of values.
 */
#include "platform/report/report_data.h"

#include <stdexcept>

namespace zel::report {

DataTable::DataTable(QStringList columns) : columns_(std::move(columns)) {
  // Keys are case-folded, so of two column names that differ only in case, the later column wins.
  for (int i = 0; i < columns_.size(); ++i) index_.insert(columns_[i].toCaseFolded(), i);
}

int DataTable::columnIndex(const QString& name) const { return index_.value(name.toCaseFolded(), -1); }

void DataTable::addRow(std::vector<QVariant> row) {
  if (row.size() != static_cast<size_t>(columns_.size())) throw std::invalid_argument("row width differs from the columns");
  rows_.push_back(std::move(row));
}

void ReportData::setVariables(QVariantHash values) {
  // The callback owns the moved hash and ignores the row context.
  variables = [values = std::move(values)](const QString& name, const RowContext&) -> std::optional<QVariant> {
    const auto it = values.constFind(name);
    if (it == values.constEnd()) return std::nullopt;
    return *it;
  };
}

}  // namespace zel::report
