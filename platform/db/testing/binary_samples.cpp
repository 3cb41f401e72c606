/*
 * Supplies test data for binary values: a repeatable pseudo-random byte sequence, and a
 * peak-memory measurement read from the Linux /proc files of the running process.
 */
#include "platform/db/testing/binary_samples.h"

#include <QFile>

#include <cstdint>

namespace zel::db::testing {
namespace {

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in MB; -1 without it.
double statusMegabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace

QByteArray scanLikeBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t state = 2463534242u;  // xorshift32
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Each byte is the top 8 bits of the state after one step, so a fixed seed yields a fixed
        // sequence.
        byte = char(state >> 24);
    }
    return bytes;
}

std::optional<double> peakGrowthMegabytes(const std::function<void()>& step)
{
    // The peak is reset before the baseline is read, so the result is the peak during the step
    // minus the memory just before it; the step runs even when the reset failed.
    const bool measured = resetPeak();
    const double before = statusMegabytes("VmRSS:");
    step();
    const double peak = statusMegabytes("VmHWM:");
    if (!measured || before < 0 || peak < 0)
        return std::nullopt;
    return peak - before;
}

}  // namespace zel::db::testing
