// The grid on the screen: the filter row's fields stand exactly over their
// columns in either look; the row indicator marks the current row and follows it, and moving one row repaints the two rows and their marks, not
// the headers or the rest of the list.
#include "platform/widgets/testing/gui_application.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/filter_row.h"
#include "platform/widgets/look.h"
#include "platform/widgets/recordset_model.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace zel::widgets;
using zel::Variant;
using zel::db::Field;
using zel::db::Recordset;

namespace {

// Builds a recordset of count rows with ids 1 to count and a numbered name for each, positioned on
// its first record.
std::shared_ptr<Recordset> Rows(int count)
{
    auto rs = std::make_shared<Recordset>(QList<Field>{{QStringLiteral("id"), zel::VarType::I4}, {QStringLiteral("Naim")}});
    for (int i = 1; i <= count; ++i)
        rs->append({Variant(i), Variant(QStringLiteral("Улица %1").arg(i))});
    rs->moveFirst();
    return rs;
}

// The paint events a widget gets, with their rectangles.
struct PaintLog : QObject {
    QList<QRect> rects;
    // Returns false, so each paint event still reaches the widget after it is logged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent*>(event)->rect();
        return false;
    }
};

// Whether the section of a row in the vertical header shows a mark: pixels
// of the header's text colour inside it.
bool Marked(QHeaderView* header, int row)
{
    // A pixel counts as a mark when it is dark (gray below 100) and close in gray level to the
    // header's button-text colour. Two pixels are skipped at each edge of the section and at the
    // sides, so that border lines are not taken for a mark.
    const QImage picture = header->viewport()->grab().toImage();
    const QColor ink = header->palette().color(QPalette::ButtonText);
    const int top = header->sectionViewportPosition(row);
    for (int y = top + 2; y < top + header->sectionSize(row) - 2; ++y)
        for (int x = 2; x < picture.width() - 2; ++x)
            if (qGray(picture.pixel(x, y)) < 100 && qAbs(qGray(picture.pixel(x, y)) - qGray(ink.rgb())) < 100)
                return true;
    return false;
}

class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the shared offscreen QApplication before any widget is built; later calls return
        // the same object.
        zel::widgets::testing::GuiApplication();
        model.setColumns({{QStringLiteral("Naim"), QStringLiteral("Название"), QStringLiteral("Naim"), 150},
                          {QStringLiteral("id"), QStringLiteral("Код"), QStringLiteral("id"), 50, ColumnKind::Number}});
        model.setRecordset(Rows(40));
        gridWindow = std::make_unique<DataGrid>(&model);
        gridWindow->resize(400, 300);
        gridWindow->show();
        // Lets the grid lay itself out and paint once before a test inspects it.
        QCoreApplication::processEvents();
    }

    RecordsetModel model;
    std::unique_ptr<DataGrid> gridWindow;
};

}  // namespace

TEST_F(Grid, RowIndicatorMarksTheCurrentRowAndFollowsIt)
{
    DataGrid& grid = *gridWindow;
    QHeaderView* rows = grid.verticalHeader();
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_TRUE(Marked(rows, 0));
    EXPECT_FALSE(Marked(rows, 1));
    grid.setCurrentRow(3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Marked(rows, 0));
    EXPECT_TRUE(Marked(rows, 3));
}

TEST_F(Grid, MovingOneRowRepaintsTheTwoRowsOnly)
{
    DataGrid& grid = *gridWindow;
    // The starting row is set and its repaints flushed before the logs are installed, so only the
    // move from row 2 to row 3 is recorded.
    grid.setCurrentRow(2);
    QCoreApplication::processEvents();
    PaintLog cells, columnHeader, rowHeader;
    grid.viewport()->installEventFilter(&cells);
    grid.horizontalHeader()->viewport()->installEventFilter(&columnHeader);
    grid.verticalHeader()->viewport()->installEventFilter(&rowHeader);
    grid.setCurrentRow(3);
    QCoreApplication::processEvents();

    const int rowHeight = grid.rowHeight(2);
    // Rows 2 and 3 are adjacent, so one rectangle two rows tall, starting at row 2's top, holds
    // every repaint that is allowed.
    const QRect twoRows(0, grid.rowViewportPosition(2), grid.viewport()->width(), 2 * rowHeight);
    ASSERT_FALSE(cells.rects.isEmpty());
    for (const QRect& r : cells.rects)
        EXPECT_TRUE(twoRows.contains(r)) << "list repainted at " << r.y() << " height " << r.height();
    EXPECT_TRUE(columnHeader.rects.isEmpty()) << "the column captions were repainted";
    ASSERT_FALSE(rowHeader.rects.isEmpty()) << "the row indicator did not move";
    // For the row header only the height of each repaint is bounded: at most the two rows whose
    // marks change.
    for (const QRect& r : rowHeader.rects)
        EXPECT_LE(r.height(), 2 * rowHeight) << "row indicator repainted at " << r.y() << " height " << r.height();
}

TEST(FilterRow, EachFieldStandsExactlyOverItsColumnAsColumnsChangeAndScroll)
{
    zel::widgets::testing::GuiApplication();
    RecordsetModel model;
    model.setColumns({{QStringLiteral("id"), QStringLiteral("№"), QStringLiteral("id"), 60},
                      {QStringLiteral("naim"), QStringLiteral("Наименование"), QStringLiteral("Naim"), 200},
                      {QStringLiteral("more"), QStringLiteral("Ещё"), QStringLiteral("Naim"), 300}});
    model.setRecordset(Rows(30));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new DataGrid(&model, &window);
    auto* row = new FilterRow(grid, &window);
    layout->addWidget(row);
    layout->addWidget(grid);
    window.resize(400, 300);
    window.show();
    QHeaderView* header = grid->horizontalHeader();
    const auto expectLinedUp = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int i = 0; i < 3; ++i)  // the header lays itself out late, the row follows
            QApplication::processEvents();
        // Section positions are in header-viewport coordinates. Shifting them by the header's left
        // edge in window coordinates lets them be compared with where the fields are placed.
        const int viewLeft = header->mapTo(&window, QPoint(0, 0)).x();
        const int viewRight = viewLeft + header->viewport()->width();
        for (int c = 0; c < model.columnCount(); ++c) {
            SCOPED_TRACE(c);
            const int left = viewLeft + header->sectionViewportPosition(c);
            const int right = left + header->sectionSize(c);
            QLineEdit* field = row->field(c);
            // A field must be visible only when its column is shown and overlaps the header
            // viewport at least in part. E.g. after widening the first column to 90 and scrolling
            // fully right, that column may lie wholly left of the view, and then its field must
            // hide.
            const bool inView = !header->isSectionHidden(c) && right > viewLeft && left < viewRight;
            ASSERT_EQ(field->isVisible(), inView);
            if (!inView)
                continue;
            const QRect placed(field->mapTo(&window, QPoint(0, 0)), field->size());
            // A field over a partly scrolled-out column is clipped to the visible part: its edges
            // are the column's edges, limited to the viewport.
            EXPECT_EQ(placed.left(), std::max(left, viewLeft));
            // QRect::right() is the last pixel inside the rectangle, hence the +1 to compare with
            // an exclusive right edge.
            EXPECT_EQ(placed.right() + 1, std::min(right, viewRight));
        }
    };
    expectLinedUp("shown");
    // Widening the first column moves the edges of every column after it.
    header->resizeSection(0, 90);
    expectLinedUp("first column wider");
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    expectLinedUp("scrolled to the right");
    // Hiding a column moves the later columns left, and the hidden column's field must disappear.
    header->hideSection(1);
    expectLinedUp("a column hidden");
    // The look switch changes the grid's frame, and with it where the header starts.
    ApplyVisualStyle(&window, true);
    expectLinedUp("flat look");
    ApplyVisualStyle(&window, false);
    expectLinedUp("raised look");
}
