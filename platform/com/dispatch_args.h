/*
 * Converts dispatch arguments to typed C++ values, one overload of arg per target type, each
 * returning the Variant conversion's status, and turns interface pointers back into Variant
 * results. Enums go through int32, and interface pointers through IDispatch followed by an
 * interface query.
 */
#pragma once
// Argument and result conversions used by the generated invokers.
#include "com_ptr.h"
#include "variant.h"

#include <span>
#include <type_traits>

namespace zel::dispatch {

using Args = std::span<const Variant>;

Status checkCount(Args args, size_t required, size_t declared);

// True when argument i was given and is not the "missing" marker.
inline bool present(Args args, size_t i)
{
    return i < args.size() && !args[i].isMissing();
}

inline Status arg(const Variant& v, int16_t* out) { return v.toInt16(out); }
inline Status arg(const Variant& v, int32_t* out) { return v.toInt32(out); }
inline Status arg(const Variant& v, double* out) { return v.toDouble(out); }
inline Status arg(const Variant& v, QString* out) { return v.toText(out); }
inline Status arg(const Variant& v, Variant* out)
{
    *out = v;
    return Status::ok();
}
Status boolArg(const Variant& v, VBool* out);
Status dateArg(const Variant& v, double* out);

template <class E>
    requires std::is_enum_v<E>
Status arg(const Variant& v, E* out)
{
    int32_t raw;
    ZEL_TRY(v.toInt32(&raw));
    *out = static_cast<E>(raw);
    return Status::ok();
}

template <class I>
Status arg(const Variant& v, ComPtr<I>* out)
{
    ComPtr<IDispatch> object;
    ZEL_TRY(v.toObject(&object));
    out->reset();
    // An empty object reference succeeds with an empty pointer, so callers must check it before
    // use.
    if (!object)
        return Status::ok();
    if constexpr (std::is_same_v<I, IDispatch>) {
        *out = object;
        return Status::ok();
    } else {
        Status s = object.query(out);
        if (s.failed())
            return Status::fail(hr::TypeMismatch, QStringLiteral("The object does not support %1").arg(QLatin1String(I::typeInfo().name)));
        return s;
    }
}

template <class I>
Variant objectResult(const ComPtr<I>& object)
{
    // Building ComPtr<IDispatch> from the raw pointer adds a reference, so the result owns its own
    // reference.
    return Variant::fromObject(ComPtr<IDispatch>(object.get()));
}

}  // namespace zel::dispatch
