/*
 * Shows a message box of the kind's icon, or hands kind, caption and text to a hook set with
 * setMessageHook, so callers need not know which happens.
 */
#include "messages.h"

#include <QMessageBox>
#include <QWidget>

namespace regadmin {
namespace {

MessageHook& hook()
{
    // A function-local static is built on its first use, whichever of the two functions comes
    // first.
    static MessageHook h;
    return h;
}

}  // namespace

void setMessageHook(MessageHook h)
{
    hook() = std::move(h);
}

void showMessage(QWidget* parent, MessageKind kind, const QString& text, const QString& title)
{
    // The caption is the given title, else the parent window's title, else empty; with a hook set
    // no box is shown at all.
    const QString caption = !title.isEmpty() ? title : parent ? parent->window()->windowTitle() : QString();
    if (hook()) {
        hook()(kind, caption, text);
        return;
    }
    const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                   : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace regadmin
