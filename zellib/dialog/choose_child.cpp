/*
 * Builds the successor chooser as a grid over the given recordset model, with Choose and Cancel
 * buttons right-aligned beneath it. Choose, Enter or a double-click accepts the dialog, and the
 * caller then reads the pick from the grid's current row through chosenRow().
 */
#include "choose_child.h"

#include "platform/widgets/look.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZelLib {

using zel::widgets::DataGrid;
using zel::widgets::ApplyVisualStyle;
using zel::widgets::RecordsetModel;

TfrmChooseChild::TfrmChooseChild(QWidget* owner, RecordsetModel* successors, bool flat) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Выбор переадресованного объекта"));
    resize(480, 260);
    grid_ = new DataGrid(successors, this);
    grid_->horizontalHeader()->setStretchLastSection(true);
    bitOk = new QPushButton(QStringLiteral("Выбрать"), this);
    bitCancel = new QPushButton(QStringLiteral("Отмена"), this);
    grid_->setObjectName(QStringLiteral("grChild"));
    bitOk->setObjectName(QStringLiteral("bitOk"));
    bitCancel->setObjectName(QStringLiteral("bitCancel"));
    // Being the default button lets Enter accept the dialog even while the grid has focus.
    bitOk->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitOk);
    buttons->addWidget(bitCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(bitOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bitCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Focus starts on the grid so the arrow keys move among the rows at once.
    grid_->setFocus();
    ApplyVisualStyle(this, flat);
}

}  // namespace ZelLib
