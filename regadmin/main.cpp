// regadmin: the registry administrator's launcher.
#include "main_window.h"
#include "messages.h"

#include "platform/com/status.h"
#include "platform/widgets/translations.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

// Any one of the three variables counts; QT_QPA_PLATFORM lets a platform such as offscreen run
// without X or Wayland.
bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[])
{
    // Checked before QApplication is constructed, so the hint is printed instead of whatever the
    // platform plugin does when it finds no display.
    if (!displayAvailable()) {
        std::fputs("regadmin needs a display. Without one, run it under a virtual X server:\n"
                   "  xvfb-run -a regadmin\n",
                   stderr);
        // Exit code 2 keeps a missing display apart from the code 1 used for errors below.
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("regadmin"));
    zel::widgets::LoadQtTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Адресный реестр: подключение, формы ведения реестра, "
                                                    "сохранение и восстановление базы"));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Сервер (вместо сохранённого)"),
                                    QStringLiteral("server"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("База данных (вместо сохранённой)"),
                                      QStringLiteral("database"));
    parser.addOptions({server, database});
    // process() handles --help itself and ends the program there.
    parser.process(app);

    try {
        regadmin::MainWindow window;
        // Options given override what the window's constructor read from the saved settings; an
        // absent option passes a null QString.
        window.setConnectionFields(parser.isSet(server) ? parser.value(server) : QString(),
                                   parser.isSet(database) ? parser.value(database) : QString());
        window.show();
        return app.exec();
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "regadmin: %s\n", qPrintable(e.message()));
        regadmin::showMessage(nullptr, regadmin::MessageKind::Error, e.message(), QStringLiteral("Адресный реестр"));
        return 1;
    }
}
