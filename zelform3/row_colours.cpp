/*
 * Lets a form colour whole grid rows through a callback that picks a colour for each row index.
 */
#include "row_colours.h"

namespace ZelForm3 {

RowColourDelegate::RowColourDelegate(ColourOfRow colourOf, QObject* parent)
    : QStyledItemDelegate(parent), colourOf_(std::move(colourOf))
{
}

void RowColourDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor colour = colourOf_(index.row());
    // An invalid colour keeps the default palette and font.
    if (!colour.isValid())
        return;
    option->palette.setColor(QPalette::Text, colour);
    option->palette.setColor(QPalette::Highlight, colour);
    // Selected text takes the Base colour so it stays readable on the row-coloured highlight.
    option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Base));
    if (option->state & QStyle::State_Selected)
        option->font.setBold(true);
}

}  // namespace ZelForm3
