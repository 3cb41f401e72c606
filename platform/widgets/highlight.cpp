/*
 * Switches an edit field's Base palette colour between the application's Base colour and two fixed
 * highlight colours, choosing the next colour from the one the field has now.
 */
#include "highlight.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace zel::widgets {
namespace {

QColor controlColour(const QWidget* control)
{
    return control->palette().color(QPalette::Base);
}

void setControlColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
}

QColor windowColour()
{
    return QApplication::palette().color(QPalette::Base);
}

}  // namespace

void ToggleHighlight(QWidget* control)
{
    // Only a field with the application's Base colour turns yellow; any other colour, yellow
    // included, turns blue, so toggling a yellow field gives blue.
    setControlColour(control, controlColour(control) == windowColour() ? kHighlightYellow : kHighlightBlue);
}

void ResetHighlight(QWidget* control)
{
    // Only yellow goes back to the application's Base colour; blue or any other colour becomes the
    // application's Button colour.
    setControlColour(control, controlColour(control) == kHighlightYellow ? windowColour()
                                                                          : QApplication::palette().color(QPalette::Button));
}

}  // namespace zel::widgets
