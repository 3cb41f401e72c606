#pragma once
// Implementation side of objects: reference counting, interface lookup along
// the interface's base chain, and dispatch through the generated description.
// Objects are made with make<T>() and freed with their last reference; their
// destructors are protected, so nobody deletes them directly.
#include "com_ptr.h"
#include "typeinfo.h"
#include "variant.h"

#include <atomic>
#include <type_traits>

namespace zel {

// Number of live objects in the process (for leak checks in tests).
int64_t liveObjectCount();

namespace detail {
void objectCreated();
void objectDestroyed();

template <class I, class Self>
bool queryChain(Self* self, const Guid& iid, void** out)
{
    if (iid == I::IID) {
        *out = static_cast<I*>(self);
        return true;
    }
    if constexpr (!std::is_same_v<I, IUnknown>)
        return queryChain<typename I::Base>(self, iid, out);
    return false;
}

Status invoke(const InterfaceInfo& info, IDispatch* self, DispId id, InvokeKind kind, std::span<const Variant> args,
              Variant* result);
Status idOfName(const InterfaceInfo& info, const QString& name, DispId* id);
}  // namespace detail

template <class Itf>
class Dispatchable : public Itf {
public:
    using Interface = Itf;

    Status QueryInterface(const Guid& iid, void** out) override
    {
        if (!out)
            return Status::fail(hr::Pointer, QStringLiteral("Invalid pointer"));
        *out = nullptr;
        if (!detail::queryChain<Itf>(this, iid, out))
            return Status::fail(hr::NoInterface, QStringLiteral("Interface not supported: %1").arg(iid.toString()));
        AddRef();
        return Status::ok();
    }
    uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() override
    {
        const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    Status GetTypeInfoCount(uint32_t* count) override
    {
        *count = 1;
        return Status::ok();
    }
    Status GetTypeInfo(const InterfaceInfo** info) override
    {
        *info = &Itf::typeInfo();
        return Status::ok();
    }
    Status GetIDsOfNames(const QString& name, DispId* id) override { return detail::idOfName(Itf::typeInfo(), name, id); }
    Status Invoke(DispId id, InvokeKind kind, std::span<const Variant> args, Variant* result) override
    {
        return detail::invoke(Itf::typeInfo(), this, id, kind, args, result);
    }

    // Runs once the object is fully constructed, so it may call the overrides
    // of the actual class (a constructor cannot).
    virtual Status finalConstruct() { return Status::ok(); }

protected:
    Dispatchable() { detail::objectCreated(); }
    Dispatchable(const Dispatchable&) = delete;
    Dispatchable& operator=(const Dispatchable&) = delete;
    virtual ~Dispatchable() { detail::objectDestroyed(); }

private:
    std::atomic<uint32_t> refs_{0};
};

// Creates an object; a failing finalConstruct or constructor gives a failed status.
template <class T, class... A>
Status make(ComPtr<T>* out, A&&... args)
{
    out->reset();
    return guarded([&]() -> Status {
        ComPtr<T> object(new T(std::forward<A>(args)...));
        ZEL_TRY(object->finalConstruct());
        *out = std::move(object);
        return Status::ok();
    });
}

template <class T, class... A>
ComPtr<T> make(A&&... args)
{
    ComPtr<T> object;
    check(make(&object, std::forward<A>(args)...));
    return object;
}

}  // namespace zel
