/*
 * Shows a library recordset in a read-only grid dialog whose rows select whole. The dialog holds
 * the recordset pointer, and the model it builds through recordsetOf reads the rows from there, so
 * both live as long as the dialog.
 */
#include "results_window.h"

#include "messages.h"
#include "recordset_table_model.h"

#include "platform/db/recordset_object.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace libprobe {

ResultsWindow::ResultsWindow(ZelData::IRecordsetPtr recordset, QWidget* parent)
    : QDialog(parent), recordset_(std::move(recordset))
{
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(QStringLiteral("Найденные комбинации"));
    auto* grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("gridResults"));
    grid->setModel(new RecordsetTableModel(zel::db::recordsetOf(recordset_.get()), this));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Row height is the font height plus a small margin, so rows stay compact whatever the font.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    connect(grid, &QTableView::doubleClicked, this, [this] {
        showMessage(this, MessageKind::Information, QStringLiteral("Количество записей: %1").arg(rowCount()));
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    resize(760, 420);
}

int ResultsWindow::rowCount() const
{
    // Asks the recordset anew on each call instead of the grid's model, answering 0 when it is
    // missing or closed.
    const auto rows = zel::db::recordsetOf(recordset_.get());
    return rows && rows->isOpen() ? rows->recordCount() : 0;
}

}  // namespace libprobe
