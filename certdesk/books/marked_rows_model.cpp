/*
 * Draws rows that a caller-supplied predicate marks in bold blue and leaves every other row and
 * role to RecordsetModel. setMarked and marksChanged ask the views to redraw only the foreground
 * and font roles, since nothing else depends on the marks.
 */
#include "marked_rows_model.h"

#include <QBrush>
#include <QFont>

namespace certdesk::books {

void MarkedRowsModel::setMarked(std::function<bool(int row)> marked)
{
    marked_ = std::move(marked);
    marksChanged();
}

void MarkedRowsModel::marksChanged()
{
    // An empty model has no valid last index, so it sends no signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole, Qt::FontRole});
}

QVariant MarkedRowsModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && isMarked(index.row())) {
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::blue);
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
    }
    return RecordsetModel::data(index, role);
}

}  // namespace certdesk::books
