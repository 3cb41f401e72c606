/*
 * Table model of two editable text columns over a list of ColumnTemplate rows, column name first,
 * format template second. Rows enter through appendRow and leave through removeRowAt, each wrapped
 * in the model's begin/end calls so views update. setData and appendRow both cut text to the
 * column limits, and definedRows hands the filling only the rows that name a column.
 */
#include "mapping_model.h"

namespace libprobe {

int MappingModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int MappingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant MappingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const ColumnTemplate& row = rows_.at(index.row());
    // Column FieldName gives the column name; any other column gives the mask.
    return index.column() == FieldName ? row.column : row.mask;
}

bool MappingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    ColumnTemplate& row = rows_[index.row()];
    if (index.column() == FieldName)
        row.column = value.toString().left(kFieldNameSize);
    else
        row.mask = value.toString().left(kAdrMaskSize);
    emit dataChanged(index, index);
    return true;
}

QVariant MappingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == FieldName ? QStringLiteral("Поле") : QStringLiteral("Формат адреса");
}

Qt::ItemFlags MappingModel::flags(const QModelIndex& index) const
{
    // Every cell is editable.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void MappingModel::appendRow(const ColumnTemplate& row)
{
    beginInsertRows({}, int(rows_.size()), int(rows_.size()));
    // Truncated here too, so rows stay within the limits however they enter.
    rows_.append({row.column.left(kFieldNameSize), row.mask.left(kAdrMaskSize)});
    endInsertRows();
}

void MappingModel::removeRowAt(int row)
{
    // An index out of range is ignored.
    if (row < 0 || row >= rows_.size())
        return;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

QList<ColumnTemplate> MappingModel::definedRows() const
{
    QList<ColumnTemplate> defined;
    for (const ColumnTemplate& row : rows_)
        if (!row.column.isEmpty())
            defined.append(row);
    return defined;
}

}  // namespace libprobe
