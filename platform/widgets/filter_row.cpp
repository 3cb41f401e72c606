/*
 * Keeps one QLineEdit per model column over that column of the grid's horizontal header, and
 * passes each field's text to the model's column filter. Header, scroll-bar, model and
 * event-filter signals all lead to place, mostly through placeSoon, which merges a burst of
 * changes into one queued placement. rebuild recreates the fields when a model reset changes the
 * column count.
 */
#include "filter_row.h"

#include "data_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

namespace zel::widgets {

FilterRow::FilterRow(DataGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid)
{
    setObjectName(QStringLiteral("filterRow"));
    QHeaderView* header = grid_->horizontalHeader();
    // Size, order, count and geometry changes of either header can shift the columns, but
    // placement waits until the grid has finished laying itself out.
    connect(header, &QHeaderView::sectionResized, this, &FilterRow::placeSoon);
    connect(header, &QHeaderView::sectionMoved, this, &FilterRow::placeSoon);
    connect(header, &QHeaderView::sectionCountChanged, this, &FilterRow::placeSoon);
    connect(header, &QHeaderView::geometriesChanged, this, &FilterRow::placeSoon);
    connect(grid_->verticalHeader(), &QHeaderView::geometriesChanged, this, &FilterRow::placeSoon);
    // Scrolling moves only the section positions, so placement runs at once to keep the fields in
    // step with the header.
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterRow::place);
    connect(grid_->model(), &QAbstractItemModel::modelReset, this, [this] {
        // Fields are rebuilt only when the column count differs; otherwise the existing fields and
        // their text stay.
        if (fields_.size() != size_t(grid_->model()->columnCount()))
            rebuild();
        place();
    });
    // The header's place in the grid moves with the grid's frame, style and row indicator.
    grid_->installEventFilter(this);
    header->installEventFilter(this);
    rebuild();
    // The height comes from a default line edit's size hint, so the row matches an ordinary field
    // in the current style.
    setFixedHeight(QLineEdit().sizeHint().height());
}

QLineEdit* FilterRow::field(int column) const
{
    // Columns out of range, negatives included, give nullptr.
    return column >= 0 && size_t(column) < fields_.size() ? fields_[size_t(column)] : nullptr;
}

void FilterRow::clear()
{
    // Clearing emits textChanged, so each column's filter in the model is reset too.
    for (QLineEdit* field : fields_)
        field->clear();
}

void FilterRow::rebuild()
{
    // Deleting the old fields also drops their connections to the model.
    for (QLineEdit* field : fields_)
        delete field;
    fields_.clear();
    RecordsetModel* model = grid_->recordsetModel();
    for (int c = 0; c < model->columnCount(); ++c) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("filter_") + model->columns().at(c).name);
        field->setClearButtonEnabled(true);
        field->setToolTip(QStringLiteral("Отбор по столбцу «%1»").arg(model->columns().at(c).caption));
        // The lambda captures the column number, so the field stays tied to position c until the
        // next rebuild.
        connect(field, &QLineEdit::textChanged, model, [model, c](const QString& text) { model->setColumnFilter(c, text); });
        fields_.push_back(field);
    }
    place();
}

void FilterRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool FilterRow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::StyleChange:
    case QEvent::LayoutRequest: placeSoon(); break;
    default: break;
    }
    // Events are only watched, never consumed, so the grid and the header handle them as usual.
    return QWidget::eventFilter(watched, event);
}

void FilterRow::placeSoon()
{
    // While a placement is queued, further requests are dropped. The flag is cleared before
    // placing, so changes caused by place itself can queue another.
    if (placing_)
        return;
    placing_ = true;
    QMetaObject::invokeMethod(this, [this] {
        placing_ = false;
        place();
    }, Qt::QueuedConnection);
}

// Each field over its column: where the header stands in this row, then the
// column's place in the scrolled header, cut to what the header shows.
void FilterRow::place()
{
    const QHeaderView* header = grid_->horizontalHeader();
    // The header's left edge is found in this widget's coordinates through global positions, since
    // the two widgets need not share a parent; a header 30 pixels right of the row gives left 30.
    const int left = header->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    const int right = left + header->viewport()->width();
    for (size_t c = 0; c < fields_.size(); ++c) {
        QLineEdit* field = fields_[c];
        const int x = left + header->sectionViewportPosition(int(c));
        const int w = header->sectionSize(int(c));
        // A field shows only for a visible, non-empty section that overlaps the header's viewport.
        // With left 0, a section at x -20 and width 50 is cut to start at 0 with width 30.
        const bool shown = !header->isSectionHidden(int(c)) && w > 0 && x + w > left && x < right;
        field->setVisible(shown);
        if (shown) {
            const int from = std::max(x, left);
            field->setGeometry(from, 0, std::min(x + w, right) - from, height());
        }
    }
}

}  // namespace zel::widgets
