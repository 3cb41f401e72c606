// Pictures of libprobe for looking at: the window in its flat look (its
// default) on the first page and on the filling page, and the address dialog
// opened from it with its suggestions, which keep their own look.
//
// Usage: ZEL_DIALOG_CONNECT=<connection string> libprobe_screenshots OUT_DIR
// (run by scripts/dialog-screenshots.sh)
#include "libprobe/main_window.h"
#include "libprobe/messages.h"

#include "platform/widgets/testing/modal_script.h"
#include "platform/widgets/translations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

#include <cstdio>

namespace {

// Lets queued events, repaints and timers run before a grab: each round runs processEvents and
// then sleeps 30 ms, so the default 10 rounds take about 300 ms plus event time.
void settle(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    zel::widgets::LoadQtTranslations();
    // Exit code 2 marks wrong usage, apart from 1, which means at least one picture or the dialog
    // script failed.
    if (argc != 2 || qEnvironmentVariableIsEmpty("ZEL_DIALOG_CONNECT")) {
        std::fputs("usage: ZEL_DIALOG_CONNECT=<connection string> libprobe_screenshots OUT_DIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    // Library messages are printed to stderr through the hook, so they appear in the run's log.
    libprobe::setMessageHook([](libprobe::MessageKind, const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    int failures = 0;
    // A failed write is counted but does not stop the run; the path is printed on stdout either
    // way, so the calling script sees every picture name.
    const auto save = [&](const QPixmap& picture, const char* name) {
        const QString path = out.filePath(QLatin1String(name));
        if (!picture.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
        std::printf("%s\n", qPrintable(path));
    };

    libprobe::MainWindow window(qEnvironmentVariable("ZEL_DIALOG_CONNECT"));
    window.move(20, 20);
    window.show();
    settle();
    save(window.grab(), "libprobe-1-main.png");
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcPages"));
    // Index 4 is the tab saved as the filling page; index 0 is set back before the dialog is
    // opened.
    pages->setCurrentIndex(4);
    settle();
    save(window.grab(), "libprobe-2-fill-page.png");
    pages->setCurrentIndex(0);

    // The handler is keyed by the dialog's window title and set up before the button is clicked
    // below; 20000 is the limit passed to ModalScript.
    zel::widgets::testing::ModalScript script(20000);
    script.on(QStringLiteral("Выбор адреса"), [&](QDialog* w) {
        settle();
        save(w->grab(), "libprobe-3-dialog-from-flat-window.png");
        auto* line = w->findChild<QLineEdit*>(QStringLiteral("edSuggest"));
        line->setFocus();
        // Each character is sent as a KeyPress carrying only its text, so the line edit receives
        // it as typed input rather than through setText, and its completer reacts to each key.
        for (const QChar ch : QStringLiteral("ватутина 3 кв 12")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(line, &press);
        }
        QAbstractItemView* list = line->findChild<QCompleter*>()->popup();
        // Waits up to 50 single settle rounds, about 1.5 s plus event time, for the completer
        // popup to appear, then settles again so it is painted.
        for (int i = 0; i < 50 && !list->isVisible(); ++i)
            settle(1);
        settle();
        // The popup is a separate top-level window that a widget grab of the dialog does not
        // include, so the picture is taken from the screen over the union of the dialog frame and
        // the popup rectangle.
        const QRect area = w->frameGeometry().united(list->geometry());
        save(w->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
             "libprobe-4-dialog-suggestions.png");
        // Down moves to the first suggestion and Return takes it for the fifth picture; reject()
        // then closes the dialog without accepting.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(list, &down);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        settle();
        save(w->grab(), "libprobe-5-dialog-suggestion-taken.png");
        w->reject();
    });
    window.findChild<QPushButton*>(QStringLiteral("btnDialog"))->click();
    // Counts as a failure when the script did not finish or its handler reported an error;
    // pending() names the window it was still waiting for.
    if (!script.finished() || !script.error().isEmpty()) {
        std::fprintf(stderr, "Stopped at the window \"%s\". %s\n", qPrintable(script.pending()),
                     qPrintable(script.error()));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
