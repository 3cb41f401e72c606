/*
 * Builds a read-only, row-selecting table view over a RecordsetModel, with custom headers and a
 * delegate that paints liquidated rows in red. applyColumns takes column visibility, widths and
 * the sort indicator from the model, and it runs again on every model reset. Moves of the
 * selection model, resets and layout changes all end in one currentRowChanged signal. After a
 * reset the current row goes to row 0 when there are rows.
 */
#include "data_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyleOptionHeader>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace zel::widgets {
namespace {

class LiquidatedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the style option changes, so drawing stays with the base delegate. A row whose
    // LiquidatedRole data is true gets red text and, when selected, a red highlight with
    // base-coloured text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(RecordsetModel::LiquidatedRole).toBool())
            return;
        const QColor red(Qt::red);
        option->palette.setColor(QPalette::Text, red);
        option->palette.setColor(QPalette::Highlight, red);
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Base));
    }
};

// The grid's headers highlight no sections, so a move of the selection
// repaints nothing of them; the vertical one marks the current row (the row
// indicator), and a move repaints its two sections only.
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
    }

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        if (highlightSections())
            QHeaderView::selectionChanged(selected, deselected);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QHeaderView::currentChanged(current, previous);
        // Only the vertical header draws the marker, and a move within the same row, e.g. to
        // another column, leaves it where it is.
        if (orientation() != Qt::Vertical || current.row() == previous.row())
            return;
        // An invalid index, meaning no current row before or after, has no section to repaint.
        if (previous.isValid())
            updateSection(previous.row());
        if (current.isValid())
            updateSection(current.row());
    }

    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // The current row's section shows a marker instead of its number; without a selection
        // model every section keeps its default text.
        if (orientation() == Qt::Vertical && selectionModel() && selectionModel()->currentIndex().row() == logicalIndex)
            option->text = QStringLiteral("▸");
    }
};

}  // namespace

// Column widths are given for a font of 5.5 pixels per average character;
// a wider font widens them alike.
int DataGrid::ScaledWidth(int width) const
{
    // An average character width of 11 doubles a width of 80 to 160; a narrower font never shrinks
    // a width below the given one.
    return qRound(width * std::max(1.0, fontMetrics().averageCharWidth() / 5.5));
}

DataGrid::DataGrid(RecordsetModel* model, QWidget* parent) : QTableView(parent), model_(model)
{
    // The headers are installed before setModel, which hands them the model; the selection model
    // connected below is the one setModel creates.
    setHorizontalHeader(new GridHeader(Qt::Horizontal, this));
    setVerticalHeader(new GridHeader(Qt::Vertical, this));
    setModel(model);
    setItemDelegate(new LiquidatedRowDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSortIndicatorShown(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font height plus 6, e.g. 22 pixels for a 16-pixel font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::currentMoved);
    // A reset may bring different columns, so widths and visibility are reapplied before the
    // current row is reported.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        currentMoved();
    });
    // A layout change such as a resort can move rows without moving the current index, so the row
    // is reported again.
    connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::currentMoved);
    applyColumns();
}

void DataGrid::applyColumns()
{
    const QList<GridColumn>& columns = model_->columns();
    for (int c = 0; c < columns.size(); ++c) {
        // A hidden column still gets its width, so showing it later restores that width.
        setColumnHidden(c, !columns[c].visible);
        setColumnWidth(c, ScaledWidth(columns[c].width));
    }
    // The model is sorted already: the header only shows it.
    const QSignalBlocker quiet(horizontalHeader());
    // With the header's signals blocked, setSortIndicator emits no sortIndicatorChanged, so no
    // sort is requested for an order the model already has; a negative sort column clears the
    // indicator.
    if (model_->sortColumn() >= 0)
        horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
    else
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void DataGrid::setColumnShown(const QString& name, bool shown)
{
    // An unknown name (columnIndex below 0) is ignored.
    if (const int c = model_->columnIndex(name); c >= 0)
        setColumnHidden(c, !shown);
}

int DataGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    // An out-of-range row is ignored and no signal is emitted.
    if (row < 0 || row >= model_->rowCount())
        return;
    // Keeps the current column if there is one, then steps right past hidden columns. The last
    // column is used even if hidden: with columns 0 and 1 of three hidden, column 2 is chosen.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex index = model_->index(row, column);
    // When the row changes, the selection model's currentRowChanged leads back to currentMoved,
    // which emits the signal.
    setCurrentIndex(index);
    scrollTo(index);
}

void DataGrid::currentMoved()
{
    // A list that was replaced starts on its first row, as a dataset does.
    if (!currentIndex().isValid() && model_->rowCount() > 0) {
        setCurrentRow(0);
        return;  // setCurrentRow reports the move
    }
    // Gives -1 when the model is empty.
    emit currentRowChanged(currentRow());
}

}  // namespace zel::widgets
