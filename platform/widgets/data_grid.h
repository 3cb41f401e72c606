#pragma once
// The grid of the pickers and views: read-only, whole-row selection, a row
// indicator, the columns (captions, widths, visibility) of its model, and
// liquidated rows in red (window-coloured text on red when selected).
#include "recordset_model.h"

#include <QTableView>

namespace zel::widgets {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(RecordsetModel* model, QWidget* parent = nullptr);

    RecordsetModel* recordsetModel() const { return model_; }
    // Widths and visibility of the model's columns.
    void applyColumns();
    void setColumnShown(const QString& name, bool shown);
    int ScaledWidth(int width) const;

    int currentRow() const;  // -1 without one
    void setCurrentRow(int row);

signals:
    // The current row moved (or the rows were replaced).
    void currentRowChanged(int row);

private:
    void currentMoved();

    RecordsetModel* model_;
};

}  // namespace zel::widgets
