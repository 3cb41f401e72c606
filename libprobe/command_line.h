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
    QString error;  // not empty: the line cannot be used
};

CommandLine parseCommandLine(int argc, const char* const* argv);
QString usageText();

// Whether a window can be shown: a platform chosen for Qt, or an X or
// Wayland display named in the environment.
bool displayAvailable();
QString noDisplayText();

}  // namespace libprobe
