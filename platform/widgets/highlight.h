#pragma once
// Focus highlight of edit fields: light yellow while focused, light blue once
// touched, back to the window colour when reset.
#include <QColor>

class QWidget;

namespace zel::widgets {

inline const QColor kHighlightYellow(0xFD, 0xFE, 0xD6);  // blue-green-red bytes D6 FE FD
inline const QColor kHighlightBlue(0xD6, 0xFA, 0xFE);    // blue-green-red bytes FE FA D6

// The window colour becomes light yellow, any other colour light blue.
void ToggleHighlight(QWidget* control);
// Light yellow becomes the window colour again, any other colour the button-face colour.
void ResetHighlight(QWidget* control);

}  // namespace zel::widgets
