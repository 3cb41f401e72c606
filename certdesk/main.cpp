// certdesk: the register of address certificates.
#include "certdesk/desk_session.h"
#include "certdesk/editor/certificate_editor.h"
#include "certdesk/main_window.h"

#include "platform/com/status.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/translations.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

// Exits with 2 when there is no display, 0 when login is cancelled, 1 on a ComError during
// start-up, and otherwise with the result of the event loop.
int main(int argc, char* argv[])
{
    // The check comes before QApplication is built, since the application cannot start without a
    // platform; any one of the three variables is enough.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("certdesk needs a display. Without one, run it under a virtual X server:\n"
                   "  xvfb-run -a certdesk\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Велмора"));
    zel::widgets::LoadQtTranslations();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Справки об адресах"));
    parser.addHelpOption();
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Пользователь в окне входа"), QStringLiteral("name"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Сервер справок (вместо сохранённого)"),
                                    QStringLiteral("server"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("База справок (вместо сохранённой)"),
                                      QStringLiteral("database"));
    const QCommandLineOption registryServer(QStringLiteral("registry-server"),
                                            QStringLiteral("Сервер адресного реестра"), QStringLiteral("server"));
    const QCommandLineOption registryDatabase(QStringLiteral("registry-database"),
                                              QStringLiteral("База адресного реестра"), QStringLiteral("database"));
    parser.addOptions({user, server, database, registryServer, registryDatabase});
    // Handles --help and rejects unknown options before any session is made.
    parser.process(app);
    try {
        certdesk::DeskSession session;
        certdesk::SprSettings& s = session.settings();
        // Each option replaces its setting only when it is given; settings not named on the
        // command line keep what the session already holds.
        if (parser.isSet(server))
            s.serverName = parser.value(server);
        if (parser.isSet(database))
            s.dbName = parser.value(database);
        if (parser.isSet(registryServer))
            s.adrServerName = parser.value(registryServer);
        if (parser.isSet(registryDatabase))
            s.adrDbName = parser.value(registryDatabase);
        // An unset --user gives an empty name.
        session.setLoginUser(parser.value(user));
        certdesk::MainWindow window(session);
        // The window calls this with its parent and a key; the window refreshes its list only when
        // EditCertificate returns true.
        window.setCertificateEditor([&session](QWidget* parent, int32_t key) {
            return certdesk::editor::EditCertificate(certdesk::editor::EditorContext::of(session), key, parent);
        });
        // A cancelled or failed login ends the program quietly, before the window is shown.
        if (!session.login(&window))
            return 0;
        window.start();
        window.show();
        return app.exec();
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "certdesk: %s\n", qPrintable(e.message()));
        zel::widgets::ErrorBox(nullptr, e.message());
        return 1;
    }
}
