#pragma once
// Operations that catch their own errors and send them to the debugger output.
#include "mylibcom.h"

#include "platform/com/status.h"

#include <exception>
#include <optional>

namespace ZelLib {

// Runs f; the message of an error escaping it, or nothing when f ran to its end.
template <class F>
std::optional<QString> ErrorOf(F&& f)
{
    try {
        f();
        return std::nullopt;
    } catch (const std::exception& e) {
        return zel::failureMessage(e);
    }
}

// Runs f; an error escaping it is traced as prefix + its message and goes no
// further. True when f ran to its end.
template <class F>
bool RunTraced(const QString& prefix, F&& f)
{
    if (const std::optional<QString> error = ErrorOf(f)) {
        DebugTrace(prefix + *error);
        return false;
    }
    return true;
}

}  // namespace ZelLib
