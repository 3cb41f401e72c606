/*
 * Turns the program's arguments into a CommandLine, supplies the usage and no-display texts, and
 * decides from the command line and the environment whether a window can be shown. Parsing stops
 * at the first error, so anything later arguments would have set stays unset.
 */
#include "command_line.h"

#include <QtGlobal>

namespace libprobe {

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    // Argument 0 is the program itself. Arguments without a leading dash are passed over, such as
    // the value after -platform.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--help" || arg == u"-h") {
            line.help = true;
        } else if (arg == u"--connect") {
            if (i + 1 >= argc) {
                line.error = QStringLiteral("--connect needs a connection string");
                return line;
            }
            // The value is the next argument, which is then skipped: --connect "Data Source=x"
            // sets connect to Data Source=x.
            line.connect = QString::fromLocal8Bit(argv[++i]);
        } else if (arg.startsWith(u"--connect=")) {
            // Everything after the equals sign is the string, even nothing: --connect= gives a
            // connect that is present but empty.
            line.connect = arg.mid(int(qstrlen("--connect=")));
        } else if (arg == u"-platform") {
            line.platformGiven = true;
        } else if (arg.startsWith(u"--")) {
            line.error = QStringLiteral("unknown option %1").arg(arg);
            return line;
        }
        // Single-dash options are Qt's own (-platform, -style, ...).
    }
    return line;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: libprobe [--connect \"<connection string>\"]\n"
        "The test bench of the address registry library.\n"
        "  --connect \"Data Source=...;Initial Catalog=...;User ID=...\"\n"
        "      connect the library to that registry database at start instead of the\n"
        "      automatic connection of the settings; a string that names the client\n"
        "      login without a password gets the client password from the settings.\n");
}

bool displayAvailable(const CommandLine& line)
{
    // Any one of these is enough; each environment variable counts only when it holds a non-empty
    // value.
    return line.platformGiven || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString noDisplayText()
{
    return QStringLiteral(
        "libprobe: no display to show its window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Run it on a desktop, or under a virtual X server:\n"
        "    xvfb-run -a libprobe [--connect \"<connection string>\"]\n"
        "(the package xvfb brings xvfb-run).\n");
}

}  // namespace libprobe
