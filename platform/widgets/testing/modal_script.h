#pragma once
// Driving modal windows from code (tests, screenshots): a script of steps,
// each run when a modal window with the expected caption is the active one.
// A script that waits longer than its time-out for its next window closes
// every modal window, so that the caller's exec() returns and can report
// what was pending.
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QLineEdit;

namespace zel::widgets::testing {

class ModalScript : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QDialog* window)>;

    explicit ModalScript(int timeoutMs = 20000);

    // The next step: when the active modal window's caption starts with
    // caption, run the action on it.
    ModalScript& on(const QString& caption, Action action);

    bool finished() const { return steps_.isEmpty(); }
    // What the script still waited for, or "" when it ran to its end.
    QString pending() const;
    bool timedOut() const { return timedOut_; }
    // The failure of a step's action (its window was then closed), or "".
    const QString& error() const { return error_; }

private:
    struct Step {
        QString caption;
        Action action;
    };
    void tick();

    QList<Step> steps_;
    QTimer timer_;
    QElapsedTimer waiting_;
    int timeoutMs_;
    bool timedOut_ = false;
    bool starting_ = false;  // a step's action is posted and has not begun
    QString error_;
};

// Children of a window by name; a missing one throws std::runtime_error.
QWidget* Child(const QWidget* window, const QString& name);
template <class T>
T* Child(const QWidget* window, const QString& name)
{
    return qobject_cast<T*>(Child(window, name));
}

// Presses button 0 (choose) or 1 (clear) of a level editor.
void PressEditorButton(const QWidget* window, const QString& editor, int button);
void ClickButton(const QWidget* window, const QString& name);

// For runs that must not stop at a message box (benchmarks): from now on every
// message box that comes is printed to stderr and answered with the first of
// the buttons it has.
void AnswerMessageBoxes(QList<QMessageBox::StandardButton> answers);

}  // namespace zel::widgets::testing
