#pragma once
// Small helpers of the interface members: plain field accessors, and reading,
// asking and making other objects where a failure continues as an exception.
#include "platform/com/class_registry.h"
#include "platform/com/com_ptr.h"
#include "platform/com/status.h"

#include <QString>

#include <cstring>
#include <utility>

namespace ZelLib {

template <class T>
zel::Status ReturnField(T* out, const T& field)
{
    *out = field;
    return zel::Status::ok();
}

template <class T, class V>
zel::Status StoreField(T& field, V&& value)
{
    field = std::forward<V>(value);
    return zel::Status::ok();
}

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

// The value of a property get of object; a failed status throws zel::ComError.
template <class O, class I, class T>
T GetProp(O* object, zel::Status (I::*getter)(T*))
{
    T value{};
    zel::check((object->*getter)(&value));
    return value;
}

// object asked for interface I; an object without it throws zel::ComError.
template <class I, class O>
zel::ComPtr<I> Query(O* object)
{
    zel::ComPtr<I> result;
    zel::check(zel::ComPtr<O>(object).query(&result));
    return result;
}

// A new object of the coclass, made by its class id as a client makes it.
template <class Coclass>
zel::ComPtr<typename Coclass::Interface> NewObject()
{
    zel::ComPtr<typename Coclass::Interface> object;
    zel::check(zel::createInstance(Coclass::CLSID, &object));
    return object;
}

}  // namespace ZelLib
