/*
 * Sends each message to one process-wide hook when one is set, else to a modal box chosen by kind
 * and titled with the application name. guarded turns any std::exception from a handler into such
 * an error box.
 */
#include "messages.h"

#include "platform/com/status.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <exception>

namespace libprobe {
namespace {

MessageHook& hook()
{
    // A function-local static, built on first use.
    static MessageHook h;
    return h;
}

}  // namespace

void setMessageHook(MessageHook h)
{
    hook() = std::move(h);
}

void showMessage(QWidget* parent, MessageKind kind, const QString& text)
{
    if (hook()) {
        hook()(kind, text);
        return;
    }
    const QString title = QCoreApplication::applicationName();
    switch (kind) {
    case MessageKind::Information: QMessageBox::information(parent, title, text); break;
    case MessageKind::Warning: QMessageBox::warning(parent, title, text); break;
    case MessageKind::Error: QMessageBox::critical(parent, title, text); break;
    }
}

QString errorText(const QString& message)
{
    return QStringLiteral("Ошибка - \"%1\"").arg(message);
}

void guarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        // A failure message x is shown as Ошибка - "x"; exceptions not derived from std::exception
        // pass through.
        showMessage(parent, MessageKind::Error, errorText(zel::failureMessage(e)));
    }
}

}  // namespace libprobe
