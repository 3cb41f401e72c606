/*
 * Shows a modal list of city districts from a recordset handed in by the caller, in a two-column
 * grid sorted by name. Chosen() reads the current row's id_elemAdr and Naim as a DistrictRef. The
 * choose button and a double click both call ChoosePressed, which accepts only when a row is
 * current, so Chosen() has a value after Accepted.
 */
#include "district_chooser.h"

#include "zelform3/glob_var.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/look.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZelForm3 {

TfrmRajon::TfrmRajon(QWidget* owner, std::shared_ptr<zel::db::Recordset> districts) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmRajon"));
    setWindowTitle(QStringLiteral("Районы"));
    model_.setColumns({
        {QStringLiteral("grNaim"), QStringLiteral("Наименование района"), QStringLiteral("Naim"), 200},
        {QStringLiteral("grShortNaim"), QStringLiteral("Краткое наименование"), QStringLiteral("ShortNaim"), 150},
    });
    // The model takes over the recordset, and sorting on column 0 orders the rows by Naim.
    model_.setRecordset(std::move(districts));
    model_.sort(0, Qt::AscendingOrder);
    auto* body = new QVBoxLayout(this);
    grid_ = new zel::widgets::DataGrid(&model_, this);
    grid_->setObjectName(QStringLiteral("grRajon"));
    grid_->applyColumns();
    connect(grid_, &QAbstractItemView::doubleClicked, this, &TfrmRajon::ChoosePressed);
    body->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* choose = new QPushButton(QStringLiteral("Вы&брать"), this);
    choose->setObjectName(QStringLiteral("btChoose"));
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &TfrmRajon::ChoosePressed);
    auto* cancel = new QPushButton(QStringLiteral("От&менить"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(choose);
    row->addWidget(cancel);
    body->addLayout(row);
    // Selecting the first row lets the default button choose at once; an empty list leaves no
    // current row.
    if (model_.rowCount() > 0)
        grid_->setCurrentRow(0);
    resize(420, 320);
}

std::optional<DistrictRef> TfrmRajon::Chosen() const
{
    const int row = grid_->currentRow();
    // With no current row, for example in an empty list, nothing is chosen.
    if (row < 0)
        return std::nullopt;
    return DistrictRef{model_.idAt(row, QStringLiteral("id_elemAdr")), model_.text(row, QStringLiteral("Naim"))};
}

void TfrmRajon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
}

void TfrmRajon::ChoosePressed()
{
    if (Chosen())
        accept();
}

}  // namespace ZelForm3
