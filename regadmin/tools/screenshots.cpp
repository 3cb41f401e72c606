// Pictures of the launcher's window in its states, for looking at: short and
// with its groups, with Windows identification and with a login, connected,
// in the flat and the three-dimensional look.
//
// Usage: regadmin_screenshots OUT_DIR (run by scripts/regadmin-screenshots.sh)
// The server and database fields come from ZEL_SHOT_SERVER and ZEL_SHOT_DATABASE.
#include "regadmin/main_window.h"
#include "regadmin/messages.h"

#include "platform/widgets/translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <cstdio>

namespace {

// Ten rounds of processing events with a 20 ms sleep after each, about 200 ms in all, so that
// layout changes, style switches and anything queued by a click are painted before the window is
// grabbed.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    zel::widgets::LoadQtTranslations();
    // The application and its translations are set up before the argument check; a wrong argument
    // count exits with 2, apart from the 1 that failed shots give.
    if (argc != 2) {
        std::fputs("usage: regadmin_screenshots OUT_DIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    // Every message the window raises is printed to standard error as title then text, so a run
    // leaves a record of it.
    regadmin::setMessageHook([](regadmin::MessageKind, const QString& title, const QString& text) {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
    });

    regadmin::MainWindow window;
    window.setConnectionFields(qEnvironmentVariable("ZEL_SHOT_SERVER"), qEnvironmentVariable("ZEL_SHOT_DATABASE"));
    window.move(40, 40);
    window.show();
    int failures = 0;
    // Each shot lets the window settle first; a file that cannot be written is counted as a
    // failure, but the run goes on to the next state.
    const auto shot = [&](const char* name) {
        settle();
        const QString path = out.filePath(QLatin1String(name));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    };
    const auto press = [&](const char* name) { window.findChild<QPushButton*>(QLatin1String(name))->click(); };
    auto* windowsAuth = window.findChild<QCheckBox*>(QStringLiteral("cbWindowsAuth"));
    auto* styleXP = window.findChild<QCheckBox*>(QStringLiteral("cbStyleXP"));

    shot("1-short-disconnected.png");
    press("btDetail");
    shot("2-detail-disconnected.png");
    // The login state is shot with Windows identification unchecked and the login fields filled;
    // the box is checked again before connecting.
    windowsAuth->setChecked(false);
    window.findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(QStringLiteral("zelClient"));
    window.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("не покажется"));
    shot("3-detail-login.png");
    windowsAuth->setChecked(true);
    // Whether the connection worked is checked only at the end, so a failed connection still
    // leaves all six files written.
    press("btConnect");
    shot("4-detail-connected.png");
    // Unchecking cbStyleXP switches to the three-dimensional look for the fifth shot.
    styleXP->setChecked(false);
    shot("5-detail-connected-3d.png");
    press("btDetail");
    shot("6-short-connected.png");
    if (!window.connected()) {
        std::fputs("the window did not connect\n", stderr);
        ++failures;
    }
    // Exits with 0 only when every file was written and the window connected.
    return failures == 0 ? 0 : 1;
}
