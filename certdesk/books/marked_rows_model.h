#pragma once
// A grid model whose marked rows are drawn in blue text (white on blue when
// selected): the administrators of the user list, the chosen organisations.
#include "platform/widgets/recordset_model.h"

#include <functional>

namespace certdesk::books {

class MarkedRowsModel : public zel::widgets::RecordsetModel {
    Q_OBJECT
public:
    using RecordsetModel::RecordsetModel;

    // Whether a row (as shown) is marked; none when unset.
    void setMarked(std::function<bool(int row)> marked);
    bool isMarked(int row) const { return marked_ && marked_(row); }
    // Redraws after the marks changed.
    void marksChanged();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::function<bool(int row)> marked_;
};

}  // namespace certdesk::books
