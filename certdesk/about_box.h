#pragma once
// "О программе": the program's name and the version of its file, as the
// version block embedded in the program says.
#include <QString>

class QWidget;

namespace certdesk {

// The box's text for the program file given.
QString AboutText(const QString& programPath);
void ShowAboutBox(QWidget* parent);

}  // namespace certdesk
