/*
 * A timer polls every 30 ms for an active modal window that is a visible QDialog whose title
 * starts with the first pending step's caption. When it finds one, it takes that step off the list
 * and posts its action for the next turn of the event loop. The waiting clock restarts when a step
 * is taken and again when its action returns, so the time-out counts only time spent waiting for a
 * window. The free helpers find children by name and throw std::runtime_error, so a failing action
 * lands in error().
 */
#include "modal_script.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include <cstdio>
#include <stdexcept>

namespace zel::widgets::testing {

ModalScript::ModalScript(int timeoutMs) : timeoutMs_(timeoutMs)
{
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, &ModalScript::tick);
    timer_.start();
    waiting_.start();
}

ModalScript& ModalScript::on(const QString& caption, Action action)
{
    steps_.append({caption, std::move(action)});
    return *this;
}

QString ModalScript::pending() const
{
    return steps_.isEmpty() ? QString() : steps_.front().caption;
}

void ModalScript::tick()
{
    // starting_ stops the poll from matching the same window again before the posted action has
    // begun.
    if (steps_.isEmpty() || starting_)
        return;
    auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (window && window->isVisible() && window->windowTitle().startsWith(steps_.front().caption)) {
        // Run from a timer of its own: an action that opens further modal
        // windows waits in their event loops, where this polling timer
        // (which cannot fire again inside its own handler) must go on.
        const Step step = steps_.takeFirst();
        waiting_.restart();
        QPointer<QDialog> target(window);
        starting_ = true;
        QTimer::singleShot(0, this, [this, step, target] {
            starting_ = false;
            if (!target)
                return;
            try {
                step.action(target);
            } catch (const std::exception& e) {
                // The failure is recorded and the window rejected, so its exec() returns at once
                // instead of waiting out the time-out.
                error_ += QStringLiteral("%1: %2\n").arg(step.caption, QString::fromUtf8(e.what()));
                if (target)
                    target->reject();
            }
            waiting_.restart();
        });
        return;
    }
    // This point is reached only while steps remain. A modal window with some other caption is
    // rejected too.
    if (waiting_.elapsed() > timeoutMs_) {
        timedOut_ = true;
        if (window)
            window->reject();
    }
}

QWidget* Child(const QWidget* window, const QString& name)
{
    auto* child = window->findChild<QWidget*>(name);
    if (!child)
        throw std::runtime_error("No window part named " + name.toStdString() + " in "
                                 + window->windowTitle().toStdString());
    return child;
}

void PressEditorButton(const QWidget* window, const QString& editor, int button)
{
    auto* edit = Child<QLineEdit>(window, editor);
    if (!edit || edit->actions().size() < 2)
        throw std::runtime_error("No level editor named " + editor.toStdString());
    edit->actions().at(button)->trigger();
}

void ClickButton(const QWidget* window, const QString& name)
{
    auto* button = Child<QAbstractButton>(window, name);
    if (!button)
        throw std::runtime_error("No button named " + name.toStdString());
    button->click();
}

void AnswerMessageBoxes(QList<QMessageBox::StandardButton> answers)
{
    auto* timer = new QTimer(qApp);
    // The timer belongs to the application and is never stopped, so answering lasts for the rest
    // of the program. The answers are tried in the given order, and the first one the box has is
    // clicked.
    QObject::connect(timer, &QTimer::timeout, [answers] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        std::fprintf(stderr, "message: %s\n", qPrintable(box->text()));
        for (const QMessageBox::StandardButton answer : answers) {
            if (QAbstractButton* button = box->button(answer)) {
                button->click();
                return;
            }
        }
    });
    timer->start(50);
}

}  // namespace zel::widgets::testing
