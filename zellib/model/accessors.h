#pragma once
// Small helpers of the interface members: plain field accessors, and reading,
// asking and making other objects where a failure continues as an exception.
#include "platform/com/class_registry.h"
#include "platform/com/com_ptr.h"
#include "platform/com/status.h"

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
