#pragma once
// Large binary values and what they cost in memory, for the tests and the
// bench of binary values.
#include <QByteArray>

#include <functional>
#include <optional>

namespace zel::db::testing {

// Bytes as a scanned document has them: every value, not compressible; the
// same bytes for the same size.
QByteArray scanLikeBytes(qsizetype size);

// What the step added to the resident memory of this process at its peak, in
// MB. The peak is reset before the step; nullopt where it cannot be (not Linux).
std::optional<double> peakGrowthMegabytes(const std::function<void()>& step);

}  // namespace zel::db::testing
