#pragma once
// How every form of the library runs an event handler: a failure (a
// registry call that failed, a database error) ends the handler, is shown in
// an error box, and the form stays open as the handler left it.
#include "platform/com/status.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/wait_cursor.h"

#include <QApplication>

#include <exception>

namespace ZelForm3 {

template <class F>
void RunHandler(QWidget* form, F&& body)
{
    try {
        body();
    } catch (const zel::ComError& e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        zel::widgets::ErrorBox(form, e.message());
    } catch (const std::exception& e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        zel::widgets::ErrorBox(form, QString::fromUtf8(e.what()));
    }
}

// The hourglass while a list loads.
using WaitCursor = zel::widgets::WaitCursor;

}  // namespace ZelForm3
