#pragma once
// A second connection to the service's registry, for a window that reads
// without waiting (the districts of the row a clerk moves to, read while the
// list paints): the window opens it through the service, sends the
// service's own call on it and takes the answer when it comes. Not part of
// the type library: C++ code in the process asks the service object for it
// (service.query<IRegistryReadConnection>()). The connection sees what is
// committed; the service's open transaction is not seen.
#include "platform/com/status.h"
#include "platform/com/unknown.h"
#include "platform/db/connection.h"

#include <cstdint>

namespace ZelLib {

struct IRegistryReadConnection : zel::IUnknown {
    static constexpr zel::Guid IID{0x3C9B5E21, 0x7D04, 0x4A8F, {0x9E, 0x61, 0x2B, 0xC8, 0x44, 0x1F, 0x0A, 0xD3}};
    using Base = zel::IUnknown;

    // Opens the caller's connection to the registry the service is connected
    // to, under the service's application role. Fails when the service is
    // not connected, the server refuses the connection or the role.
    virtual zel::Status OpenReadConnection(zel::db::Connection* connection) = 0;
    // The call GetRsRajonEA makes for an element: the city districts it lies in.
    virtual zel::Status RajonEACall(int32_t id_ElemAdr, zel::db::PipelinedCall* call) = 0;

protected:
    ~IRegistryReadConnection() = default;
};

}  // namespace ZelLib
