#pragma once
// The trace channel (the debugger output of the system): diagnostic texts go
// to standard error when the environment variable ZEL_TRACE is set; tests may
// install a sink that receives every text.
#include <QString>

#include <functional>

namespace zel {

void trace(const QString& text);

using TraceSink = std::function<void(const QString&)>;
// Installs a sink (an empty function removes it); returns the previous one.
TraceSink setTraceSink(TraceSink sink);

}  // namespace zel
