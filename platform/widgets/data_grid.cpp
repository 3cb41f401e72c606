#include "data_grid.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace zel::widgets {
namespace {

class LiquidatedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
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

}  // namespace

// Column widths are given for a font of 5.5 pixels per average character;
// a wider font widens them alike.
int DataGrid::ScaledWidth(int width) const
{
    return qRound(width * std::max(1.0, fontMetrics().averageCharWidth() / 5.5));
}

DataGrid::DataGrid(RecordsetModel* model, QWidget* parent) : QTableView(parent), model_(model)
{
    setModel(model);
    setItemDelegate(new LiquidatedRowDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSortIndicatorShown(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setHighlightSections(false);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::currentMoved);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        currentMoved();
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::currentMoved);
    applyColumns();
}

void DataGrid::applyColumns()
{
    const QList<GridColumn>& columns = model_->columns();
    for (int c = 0; c < columns.size(); ++c) {
        setColumnHidden(c, !columns[c].visible);
        setColumnWidth(c, ScaledWidth(columns[c].width));
    }
    // The model is sorted already: the header only shows it.
    const QSignalBlocker quiet(horizontalHeader());
    if (model_->sortColumn() >= 0)
        horizontalHeader()->setSortIndicator(model_->sortColumn(), model_->sortOrder());
    else
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void DataGrid::setColumnShown(const QString& name, bool shown)
{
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
    if (row < 0 || row >= model_->rowCount())
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex index = model_->index(row, column);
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
    model_->setIndicatorRow(currentRow());
    emit currentRowChanged(currentRow());
}

}  // namespace zel::widgets
