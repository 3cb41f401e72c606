#pragma once
// The filter row of a grid: one field over each column, lined up with the
// column as it is resized, moved, hidden or scrolled. Typing narrows the
// rows to those whose column holds the text, letter case ignored.
#include <QWidget>

#include <vector>

class QLineEdit;

namespace zel::widgets {

class DataGrid;

class FilterRow : public QWidget {
    Q_OBJECT
public:
    explicit FilterRow(DataGrid* grid, QWidget* parent = nullptr);

    // The field over a column of the grid's model.
    QLineEdit* field(int column) const;
    void clear();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    // Places the fields once the grid has settled (many changes come in one go).
    void placeSoon();
    void place();

    DataGrid* grid_;
    std::vector<QLineEdit*> fields_;
    bool placing_ = false;  // a placement is waiting in the event queue
};

}  // namespace zel::widgets
