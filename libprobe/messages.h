#pragma once
// The window's messages to the user: modal boxes titled with the program's
// name, errors with an OK button. Tests install a hook that takes the
// messages instead of showing them.
#include <QString>

#include <functional>

class QWidget;

namespace libprobe {

enum class MessageKind { Information, Warning, Error };

using MessageHook = std::function<void(MessageKind kind, const QString& text)>;
void setMessageHook(MessageHook hook);  // an empty hook shows the boxes again

void showMessage(QWidget* parent, MessageKind kind, const QString& text);

// "Ошибка - " and the text in double quotation marks.
QString errorText(const QString& message);

// Runs a handler; an exception that escapes it is shown as an error box.
void guarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace libprobe
