// libprobe: the test bench of the address registry library.
#include "command_line.h"
#include "main_window.h"
#include "messages.h"

#include "platform/com/status.h"
#include "platform/widgets/translations.h"

#include <QApplication>

#include <cstdio>

// Parses the arguments before any Qt object exists, so that help, usage errors and a missing
// display can be reported without a QApplication.
int main(int argc, char* argv[])
{
    const libprobe::CommandLine line = libprobe::parseCommandLine(argc, argv);
    // Help goes to stdout with exit code 0; a parse error goes to stderr, followed by the usage
    // text, with exit code 2.
    if (line.help || !line.error.isEmpty()) {
        if (!line.error.isEmpty())
            std::fprintf(stderr, "libprobe: %s\n", qPrintable(line.error));
        std::fputs(qPrintable(libprobe::usageText()), line.help ? stdout : stderr);
        return line.help ? 0 : 2;
    }
    // Checked before QApplication is constructed; without a display only the text on stderr is
    // given, with exit code 2.
    if (!libprobe::displayAvailable(line)) {
        std::fputs(qPrintable(libprobe::noDisplayText()), stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZevOdaz3"));
    zel::widgets::LoadQtTranslations();
    // A ComError from building the window or from the event loop is written to stderr and also
    // shown in an error box, and the exit code is 1.
    try {
        libprobe::MainWindow window(line.connect);
        window.show();
        return app.exec();
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "libprobe: %s\n", qPrintable(e.message()));
        libprobe::showMessage(nullptr, libprobe::MessageKind::Error, libprobe::errorText(e.message()));
        return 1;
    }
}
