#pragma once
// "Найденные комбинации": the rows a search returned, in a plain grid over
// the returned recordset; a double click tells how many rows there are.
#include "ZelData_tlb.h"

#include <QDialog>

namespace libprobe {

class ResultsWindow : public QDialog {
    Q_OBJECT
public:
    ResultsWindow(ZelData::IRecordsetPtr recordset, QWidget* parent = nullptr);
    int rowCount() const;

private:
    ZelData::IRecordsetPtr recordset_;  // keeps the rows alive while shown
};

}  // namespace libprobe
