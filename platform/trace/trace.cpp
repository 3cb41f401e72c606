/*
 * Hands each trace text to the sink installed by setTraceSink, if there is one, and also writes it
 * to standard error when ZEL_TRACE was set.
 */
#include "trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zel {
namespace {
std::mutex g_mutex;
TraceSink g_sink;
// The variable is read once, at static initialisation, so setting it later has no effect.
const bool g_enabled = std::getenv("ZEL_TRACE") != nullptr;
}  // namespace

void trace(const QString& text)
{
    // The sink is copied under the lock and called outside it, so a sink that calls trace or
    // setTraceSink does not deadlock on the mutex.
    TraceSink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink)
        sink(text);
    if (g_enabled) {
        const QByteArray line = text.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

TraceSink setTraceSink(TraceSink sink)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

}  // namespace zel
