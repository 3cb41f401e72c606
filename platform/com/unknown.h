#pragma once
// The base interfaces every object offers. Slot order is binding: the order of
// the virtual functions below is the order of the function table.
#include "guid.h"
#include "status.h"

#include <cstdint>
#include <span>

namespace zel {

class Variant;
struct InterfaceInfo;

using DispId = int32_t;

enum class InvokeKind : uint8_t { Method = 1, PropertyGet = 2, PropertyPut = 4 };

struct IUnknown {
    static constexpr Guid IID{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    virtual Status QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;  // objects are freed by Release, never deleted through an interface
};

// Late binding: members reached by dispatch id or by name. Arguments are given
// in their declared order; a property put takes the new value as its last argument.
struct IDispatch : IUnknown {
    static constexpr Guid IID{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    using Base = IUnknown;
    virtual Status GetTypeInfoCount(uint32_t* count) = 0;
    virtual Status GetTypeInfo(const InterfaceInfo** info) = 0;
    virtual Status GetIDsOfNames(const QString& name, DispId* id) = 0;
    virtual Status Invoke(DispId id, InvokeKind kind, std::span<const Variant> args, Variant* result) = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
    static constexpr Guid IID{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    using Base = IUnknown;
    virtual Status CreateInstance(const Guid& iid, void** out) = 0;

protected:
    ~IClassFactory() = default;
};

}  // namespace zel
