#pragma once
// The successor chooser: the living successors of a renamed or readdressed
// element, one of which the clerk takes.
#include "platform/widgets/data_grid.h"

#include <QDialog>

class QPushButton;

namespace ZelLib {

class TfrmChooseChild : public QDialog {
    Q_OBJECT
public:
    // Shows the rows of the given list (its own copy, ADOTemp of the picker).
    TfrmChooseChild(QWidget* owner, zel::widgets::RecordsetModel* successors, bool flat);

    int chosenRow() const { return grid_->currentRow(); }
    zel::widgets::DataGrid* grid() const { return grid_; }

private:
    zel::widgets::DataGrid* grid_;
    QPushButton* bitOk;
    QPushButton* bitCancel;
};

}  // namespace ZelLib
