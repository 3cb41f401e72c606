#pragma once
// The launcher's messages to the administrator: modal boxes, errors and
// warnings with an OK button. Tests install a hook that takes the messages
// instead of showing them.
#include <QString>

#include <functional>

class QWidget;

namespace regadmin {

enum class MessageKind { Information, Warning, Error };

using MessageHook = std::function<void(MessageKind kind, const QString& title, const QString& text)>;
void setMessageHook(MessageHook hook);  // an empty hook shows the boxes again

// Without a title the box carries the window's caption.
void showMessage(QWidget* parent, MessageKind kind, const QString& text, const QString& title = {});

}  // namespace regadmin
