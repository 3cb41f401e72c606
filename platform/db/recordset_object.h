#pragma once
// Recordsets as automation objects (ZelData.IRecordset with its IFields and
// IField), the form in which lists reach clients and scripts. The object
// shares the C++ recordset: no rows are copied, and in-process code gets the
// recordset back from the interface with recordsetOf().
#include "platform/db/recordset.h"

#include "ZelData_tlb.h"

#include <memory>

namespace zel::db {

// Private interface of the recordset objects of this layer (not in any type
// library): answers the C++ recordset behind the object.
struct IRecordsetAccess : IUnknown {
    static constexpr Guid IID{0x5B1C7E40, 0x8A2D, 0x4F6B, {0x9C, 0x31, 0x6E, 0x0D, 0x47, 0xA2, 0x19, 0xF5}};
    using Base = IUnknown;
    virtual std::shared_ptr<Recordset> recordset() = 0;

protected:
    ~IRecordsetAccess() = default;
};

// The automation object of a recordset (a null recordset gives none).
ComPtr<ZelData::IRecordset> recordsetObject(std::shared_ptr<Recordset> recordset);

// The C++ recordset behind an object made by recordsetObject(); null for a
// null object or one of another implementation.
std::shared_ptr<Recordset> recordsetOf(ZelData::IRecordset* object);

}  // namespace zel::db
