#pragma once
// A plain grid model over a recordset of the data-access layer: every field
// a column headed by its name, every row where the recordset holds it
// (nothing is copied).
#include "platform/db/recordset.h"

#include <QAbstractTableModel>

#include <memory>

namespace libprobe {

class RecordsetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetTableModel(std::shared_ptr<const zel::db::Recordset> recordset, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const zel::db::Recordset> recordset_;
};

}  // namespace libprobe
