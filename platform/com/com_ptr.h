#pragma once
// Owning reference to an object: AddRef on copy, Release on destruction, so no
// code releases by hand.
#include "unknown.h"

#include <type_traits>
#include <utility>

namespace zel {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference to p.
    ComPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(ComPtr<U>&& other) noexcept : p_(other.detach()) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }

    // Adopts a reference that the caller already owns (no AddRef).
    static ComPtr adopt(T* p)
    {
        ComPtr r;
        r.p_ = p;
        return r;
    }
    T* detach() { return std::exchange(p_, nullptr); }
    void reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

    // Interface lookup; an empty pointer when the object does not offer U.
    template <class U>
    ComPtr<U> query() const
    {
        void* out = nullptr;
        if (!p_ || p_->QueryInterface(U::IID, &out).failed())
            return {};
        return ComPtr<U>::adopt(static_cast<U*>(out));
    }
    // Interface lookup that reports failure as a status.
    template <class U>
    Status query(ComPtr<U>* out) const
    {
        out->reset();
        if (!p_)
            return Status::fail(hr::Pointer, QStringLiteral("Object reference is not set"));
        void* raw = nullptr;
        ZEL_TRY(p_->QueryInterface(U::IID, &raw));
        *out = ComPtr<U>::adopt(static_cast<U*>(raw));
        return Status::ok();
    }

private:
    T* p_ = nullptr;
};

}  // namespace zel
