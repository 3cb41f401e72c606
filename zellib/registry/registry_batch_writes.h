#pragma once
// Writes of the registry service that change many elements in one call, for
// the maintenance forms (the postal code the house-marking tool gives to
// hundreds of houses of a street). Not part of the type library: C++ code in
// the process asks the service object for it
// (service.query<IRegistryBatchWrites>()).
#include "platform/com/status.h"
#include "platform/com/unknown.h"

#include <QString>

#include <cstdint>
#include <span>

namespace ZelLib {

struct IRegistryBatchWrites : zel::IUnknown {
    static constexpr zel::Guid IID{0x314AACE0, 0x4938, 0x43B4, {0x9A, 0x9B, 0x32, 0xCA, 0x13, 0xC6, 0x2B, 0x38}};
    using Base = zel::IUnknown;

    // The postal code (six digits) of every house, in one statement: all of
    // them written or, when one is no house or the code is not six digits,
    // none. written: how many houses (each once). No houses: nothing sent.
    // Fails on a closed connection.
    virtual zel::Status UpdHomesZIP(std::span<const int32_t> houses, const QString& ZIP, int32_t* written) = 0;

protected:
    ~IRegistryBatchWrites() = default;
};

}  // namespace ZelLib
