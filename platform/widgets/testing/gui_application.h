#pragma once
// The one application object of a test program with windows (offscreen).
#include <QApplication>

namespace zel::widgets::testing {

inline QApplication& GuiApplication()
{
    static int argc = 1;
    static char name[] = "zellib_dialog_tests";
    static char* argv[] = {name, nullptr};
    // Qt's own file dialogs, which a test can answer.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    static QApplication* app = new QApplication(argc, argv);  // lives to the end of the program
    return *app;
}

}  // namespace zel::widgets::testing
