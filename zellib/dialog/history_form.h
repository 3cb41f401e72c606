#pragma once
// The history view: how one element came to be what it is (renamings,
// readdressings, unions, separations), read-only, with its export to a
// workbook.
#include "platform/widgets/data_grid.h"

#include "ZelData_tlb.h"

#include <QDialog>

class QPushButton;

namespace ZelLib {

class TfrmHistory : public QDialog {
    Q_OBJECT
public:
    // Shows the history rows the caller hands over; runs no query itself.
    TfrmHistory(QWidget* owner, int32_t elementId, ZelData::IRecordset* history, bool flat);

    int32_t elementId() const { return elementId_; }
    zel::widgets::DataGrid* grid() const { return grid_; }
    // The export to the named file: ".xlsx" is added when the file's own
    // name has no full stop; the workbook is written and opened with the
    // desktop's program, or a message tells that none could be started.
    void ExportTo(const QString& fileName);

private:
    void btExcelClick();

    int32_t elementId_;
    zel::widgets::RecordsetModel model_;
    zel::widgets::DataGrid* grid_;
    QPushButton* btExcel;
    QPushButton* btClose;
};

}  // namespace ZelLib
