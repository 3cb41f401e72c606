#pragma once
// Descriptions of libraries, interfaces and members, generated from the type
// library files. The dispatch tables are these descriptions: every member has
// its dispatch id, kind, parameters and an invoker that calls the member's slot.
#include "guid.h"
#include "status.h"
#include "unknown.h"

#include <QString>

#include <span>

namespace zel {

enum class BaseType : uint8_t { Void, I2, I4, R8, Bool, Date, Text, Variant, Enum, Object };

struct TypeRef {
    BaseType base = BaseType::Void;
    const char* name = "";  // the enumeration or interface name, else the automation type name
};

struct ParamInfo {
    const char* name;
    TypeRef type;
    bool optional;
    const char* defaultText;  // the declared default, or nullptr
};

using Invoker = Status (*)(IDispatch* self, std::span<const Variant> args, Variant* result);

struct MemberInfo {
    DispId id;
    const char* name;
    InvokeKind kind;
    std::span<const ParamInfo> params;  // for a put: the value is the last parameter
    TypeRef result;
    const char* help;
    Invoker invoke;
};

struct InterfaceInfo {
    const char* name;
    Guid iid;
    const InterfaceInfo* base;  // nullptr for IDispatch's direct descendants
    std::span<const MemberInfo> members;
    const char* help;

    // Looks through this interface and its bases.
    const MemberInfo* find(DispId id, InvokeKind kind) const;
    const MemberInfo* findByName(const QString& name, InvokeKind kind) const;  // case-insensitive
    bool hasId(DispId id) const;
};

struct EnumMemberInfo {
    const char* name;
    int32_t value;
};

struct EnumInfo {
    const char* name;
    std::span<const EnumMemberInfo> members;
};

struct CoclassInfo {
    const char* name;
    Guid clsid;
    const InterfaceInfo* defaultInterface;
    const char* help;
};

struct LibraryInfo {
    const char* name;
    Guid libid;
    int majorVersion;
    int minorVersion;
    const char* help;
    std::span<const InterfaceInfo* const> interfaces;
    std::span<const CoclassInfo* const> coclasses;
    std::span<const EnumInfo> enums;

    const CoclassInfo* findCoclass(const QString& name) const;  // case-insensitive
    const CoclassInfo* findCoclass(const Guid& clsid) const;
};

}  // namespace zel
