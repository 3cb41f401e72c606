#pragma once
// The command line of libprobe:
//   libprobe [--connect "<connection string>"] [Qt's own options]
// --connect connects the registry library at start with that string instead
// of the automatic connection of the settings.
#include <QString>

#include <optional>

namespace libprobe {

struct CommandLine {
    std::optional<QString> connect;
    bool help = false;
    bool platformGiven = false;  // Qt's -platform option
    QString error;  // not empty: the line cannot be used
};

CommandLine parseCommandLine(int argc, const char* const* argv);
QString usageText();

// Whether a window can be shown: a platform chosen for Qt (on the command
// line or in QT_QPA_PLATFORM), or an X or Wayland display named in the
// environment.
bool displayAvailable(const CommandLine& line);
QString noDisplayText();

}  // namespace libprobe
