#pragma once
// The folder of a test process: its settings (XDG_CONFIG_HOME) and the
// library's log (ZEL_LOG_DIR) go to a temporary folder of its own, so that
// nothing reaches the user's. Made and pointed at on first use, which must
// come before any object reads a setting or writes the log.
#include <QString>
#include <QTemporaryDir>

namespace zel::testing {

inline QString TestFolder()
{
    static const struct Folder {
        QTemporaryDir dir;
        Folder()
        {
            qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
            qputenv("ZEL_LOG_DIR", dir.path().toLocal8Bit());
        }
    } folder;
    return folder.dir.path();
}

}  // namespace zel::testing
