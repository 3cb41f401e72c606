#pragma once
// "Состояние объекта Address": the dump of the current address, read-only,
// in a window of its own beside the main window.
#include <QWidget>

class QPlainTextEdit;

namespace libprobe {

class StateWindow : public QWidget {
    Q_OBJECT
public:
    explicit StateWindow(QWidget* parent = nullptr);  // freed when closed
    void setDump(const QString& text);

private:
    QPlainTextEdit* text_;
};

}  // namespace libprobe
