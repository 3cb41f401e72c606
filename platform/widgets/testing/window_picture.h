#pragma once
// Pictures of windows for people to look at (the screenshot programs): the
// window's contents under a plain title bar with its caption, since the
// virtual X server they run under has no window manager to draw one.
#include <QString>

class QWidget;

namespace zel::widgets::testing {

// Saves the picture as a PNG file; false when it cannot be written.
bool SaveWindowPicture(QWidget* window, const QString& path);

}  // namespace zel::widgets::testing
