#pragma once
// "История переименования/переадресации" of the maintenance forms: how one
// element came to be what it is, with "Удалить связь" to remove a wrong
// link and "Печать" to write the rows into a workbook.
#include "ZelLib_tlb.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/recordset_model.h"

#include <QDialog>

class QPushButton;

namespace ZelForm3 {

class TfrmHistory : public QDialog {
    Q_OBJECT
public:
    // Reads the element's history (addresses as "%se2%st2%ho2") and shows it.
    TfrmHistory(const ZelLib::IAdrReestrPtr& registry, int32_t elementId, QWidget* owner);

    int32_t elementId() const { return elementId_; }
    zel::widgets::DataGrid* grid() const { return grid_; }

    // "Удалить связь" on the current row after the clerk's Yes: the link
    // removed and the history read again.
    void DeleteLink();
    // "Печать": the rows into the named workbook, opened on the desktop.
    void ExportTo(const QString& fileName);

private:
    void Reload();

    ZelLib::IAdrReestrPtr registry_;
    int32_t elementId_;
    zel::widgets::RecordsetModel model_;
    zel::widgets::DataGrid* grid_;
};

}  // namespace ZelForm3
