/*
 * Shows the history rows handed in by the caller in a five-column read-only grid and widens the
 * dialog so all columns fit. Two buttons close the dialog or export the grid to a workbook. The
 * grid starts on its first row with focus, so keyboard use works at once.
 */
#include "history_form.h"

#include "dm_vis.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/workbook_export.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ZelLib {

using zel::widgets::DataGrid;
using zel::widgets::ApplyVisualStyle;
using zel::widgets::ErrorBox;
using zel::widgets::ExportGrid;
using zel::widgets::ColumnKind;
using zel::widgets::GridColumn;

TfrmHistory::TfrmHistory(QWidget* owner, int32_t elementId, ZelData::IRecordset* history, bool flat)
    : QDialog(owner), elementId_(elementId)
{
    setWindowTitle(QStringLiteral("История переименования/переадресации"));
    resize(820, 320);
    model_.setColumns({
        {QStringLiteral("AdrStr_Parent"), QStringLiteral("Старое наименование"), QStringLiteral("AdrStr_Parent"), 230},
        {QStringLiteral("AdrStr"), QStringLiteral("Новое наименование"), QStringLiteral("AdrStr"), 230},
        {QStringLiteral("MotiveLikv"), QStringLiteral("Причина"), QStringLiteral("MotiveLikv"), 110,
         ColumnKind::Motive},
        {QStringLiteral("NumLikv"), QStringLiteral("Номер документа"), QStringLiteral("NumLikv"), 110},
        {QStringLiteral("DateAward"), QStringLiteral("Дата документа"), QStringLiteral("DateAward"), 100,
         ColumnKind::Date},
    });
    BindRecordset(model_, history);
    grid_ = new DataGrid(&model_, this);
    // Sums the grid's scaled widths of the declared columns; unscaled they are 230+230+110+110+100
    // = 780. The 70 extra pixels leave room for the frame and scroll bar, and the dialog is never
    // narrowed below the 820 set above.
    int columnsWidth = 0;
    for (const GridColumn& column : model_.columns())
        columnsWidth += grid_->ScaledWidth(column.width);
    resize(std::max(width(), columnsWidth + 70), height());

    btExcel = new QPushButton(QStringLiteral("->Microsoft Excel"), this);
    btClose = new QPushButton(QStringLiteral("Закрыть"), this);
    grid_->setObjectName(QStringLiteral("grHistory"));
    btExcel->setObjectName(QStringLiteral("btExcel"));
    btClose->setObjectName(QStringLiteral("btClose"));
    // With auto-default off, a focused button does not become the default, so Enter does not press
    // the button used last.
    btExcel->setAutoDefault(false);
    btClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btExcel);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(btExcel, &QPushButton::clicked, this, &TfrmHistory::btExcelClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    grid_->setCurrentRow(0);  // the whole first row marked, not one cell outlined
    grid_->setFocus();
    ApplyVisualStyle(this, flat);
}

void TfrmHistory::btExcelClick()
{
    // A cancelled file dialog returns an empty name, and then nothing is exported.
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save File"), QString(),
                                                          QStringLiteral("(*.xlsx)"));
    if (!fileName.isEmpty())
        ExportTo(fileName);
}

void TfrmHistory::ExportTo(const QString& fileName)
{
    // The given text is the message shown when no program can be started for the written workbook.
    ExportGrid(this, *grid_, fileName, QStringLiteral("Не могу запустить Microsoft Excel"));
}

}  // namespace ZelLib
