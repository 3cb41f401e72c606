/*
 * A dialog that shows one element's history through GetHistory in a recordset model and grid.
 * "Удалить связь" asks for confirmation, passes the current row's ids to DelHistory and reloads.
 * "Печать" exports the grid to a chosen .xlsx file, and "Закрыть" accepts the dialog.
 */
#include "history_view.h"

#include "zelform3/glob_var.h"
#include "zelform3/run_handler.h"

#include "platform/db/recordset_object.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/workbook_export.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZelForm3 {

using zel::widgets::ColumnKind;

TfrmHistory::TfrmHistory(const ZelLib::IAdrReestrPtr& registry, int32_t elementId, QWidget* owner)
    : QDialog(owner), registry_(registry), elementId_(elementId)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("История переименования/переадресации"));
    resize(940, 320);
    // Each column is given by field, caption, field, width and an optional kind; the kind marks
    // columns shown as a motive or a date.
    model_.setColumns({
        {QStringLiteral("AdrStr_Parent"), QStringLiteral("Старое наименование"), QStringLiteral("AdrStr_Parent"), 230},
        {QStringLiteral("AdrStr"), QStringLiteral("Новое наименование"), QStringLiteral("AdrStr"), 230},
        {QStringLiteral("MotiveLikv"), QStringLiteral("Причина"), QStringLiteral("MotiveLikv"), 110, ColumnKind::Motive},
        {QStringLiteral("NumLikv"), QStringLiteral("Номер документа"), QStringLiteral("NumLikv"), 110},
        {QStringLiteral("DateAward"), QStringLiteral("Дата документа"), QStringLiteral("DateAward"), 100, ColumnKind::Date},
    });
    grid_ = new zel::widgets::DataGrid(&model_, this);
    grid_->setObjectName(QStringLiteral("grHistory"));
    auto* btDelete = new QPushButton(QStringLiteral("Удалить связь"), this);
    btDelete->setObjectName(QStringLiteral("btDelLink"));
    auto* btPrint = new QPushButton(QStringLiteral("Печать"), this);
    btPrint->setObjectName(QStringLiteral("btExcel"));
    auto* btClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    // autoDefault is off so that Enter does not press whichever of these buttons has focus, such
    // as "Удалить связь".
    for (QPushButton* b : {btDelete, btPrint, btClose})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDelete);
    buttons->addWidget(btPrint);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    connect(btDelete, &QPushButton::clicked, this, [this] {
        RunHandler(this, [&] {
            // Confirmation is asked only when there is a current row, and DeleteLink checks the
            // row again itself.
            if (grid_->currentRow() >= 0 && zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить связь")))
                DeleteLink();
        });
    });
    connect(btPrint, &QPushButton::clicked, this, [this] {
        const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save File"), QString(), QStringLiteral("(*.xlsx)"));
        if (!fileName.isEmpty())
            ExportTo(fileName);
    });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    Reload();
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
}

void TfrmHistory::Reload()
{
    // The format is set on the registry right before GetHistory, so the address texts in the rows
    // follow it.
    registry_.setfmtStringRS(QStringLiteral("%se2%st2%ho2"));
    registry_.GetHistory(elementId_);
    model_.setRecordset(zel::db::recordsetOf(registry_.rsElemAdr().get()));
    // Selects the first row after every reload, including after a deletion.
    grid_->setCurrentRow(0);
}

void TfrmHistory::DeleteLink()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    // Reads an id-valued field of the current row. The three values passed to DelHistory are the
    // element, its parent and the relation type.
    const auto field = [&](const char* name) { return model_.idAt(row, QString::fromLatin1(name)); };
    registry_.DelHistory(field("id_elemadr"), field("id_parent"), field("Type_relation"));
    Reload();
}

void TfrmHistory::ExportTo(const QString& fileName)
{
    zel::widgets::ExportGrid(this, *grid_, fileName, QStringLiteral("Не могу запустить Microsoft Excel"));
}

}  // namespace ZelForm3
