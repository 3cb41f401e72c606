#pragma once
// Texts compared and rewritten in place: on the busy paths a text that keeps
// its own buffer is overwritten instead of allocated anew.
#include <QString>

#include <cstring>

namespace ZelLib {

// Equal texts, compared as memory (also the same memory).
inline bool SameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && (a.isEmpty() || a.data() == b.data() ||
                                    std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(QChar)) == 0);
}

// target := value, written into target's own buffer when it has one of its
// own that is large enough (no allocation on the busy paths). An equal target
// stays as it is.
inline void AssignText(QString& target, QStringView value)
{
    if (SameText(target, value))
        return;
    if (!target.isDetached() || target.capacity() < value.size()) {
        target = value.toString();
        return;
    }
    if (target.size() != value.size())
        target.resize(value.size());
    if (!value.isEmpty())
        std::memmove(target.data(), value.data(), size_t(value.size()) * sizeof(QChar));
}

// target := the empty text, keeping a buffer of its own for the next AssignText.
inline void ClearText(QString& target)
{
    if (target.isEmpty())
        return;
    if (target.isDetached())
        target.resize(0);
    else
        target.clear();
}

}  // namespace ZelLib
