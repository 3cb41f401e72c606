#pragma once
// The mapping table of the address-column filling: rows of a target column
// ("Поле", FieldName, at most 100 characters) and its format template
// ("Формат адреса", AdrMask, at most 50 characters).
#include "column_filler.h"

#include <QAbstractTableModel>
#include <QList>

namespace libprobe {

class MappingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFieldNameSize = 100;
    static constexpr int kAdrMaskSize = 50;
    enum Column { FieldName, AdrMask };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void appendRow(const ColumnTemplate& row = {});
    void removeRowAt(int row);

    // The rows that name a column, in their order.
    QList<ColumnTemplate> definedRows() const;

private:
    QList<ColumnTemplate> rows_;
};

}  // namespace libprobe
