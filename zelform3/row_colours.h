#pragma once
// Grid rows painted in a colour the form chooses per row: the text in that
// colour, and when selected, bold window-coloured text on it.
#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

namespace ZelForm3 {

class RowColourDelegate final : public QStyledItemDelegate {
public:
    // An invalid colour leaves the row as the grid draws it.
    using ColourOfRow = std::function<QColor(int row)>;
    RowColourDelegate(ColourOfRow colourOf, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ColourOfRow colourOf_;
};

}  // namespace ZelForm3
