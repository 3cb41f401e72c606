/*
 * Exposes a shared, read-only recordset to Qt views: counts, cells and headers are read from the
 * recordset on each call, so the grid follows the recordset's own state.
 */
#include "recordset_table_model.h"

namespace libprobe {

RecordsetTableModel::RecordsetTableModel(std::shared_ptr<const zel::db::Recordset> recordset, QObject* parent)
    : QAbstractTableModel(parent), recordset_(std::move(recordset))
{
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent, a missing recordset or a closed one all give zero rows, and
    // with zero rows or columns views ask for no cells.
    return parent.isValid() || !recordset_ || !recordset_->isOpen() ? 0 : recordset_->recordCount();
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !recordset_ || !recordset_->isOpen() ? 0 : recordset_->fieldCount();
}

QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return recordset_->at(index.row(), index.column()).toTextOr();  // Null: empty
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return recordset_->fields().at(section).name;
}

}  // namespace libprobe
