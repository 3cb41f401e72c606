#pragma once
// Composing an address's identifier from the codes its elements hold, for
// the library's own code that has just chosen or created the elements (the
// address dialog, the saving of an address). Not part of the type library:
// ask the address for it (address.query<IAddressCodes>()) or use the
// function below.
#include "platform/com/status.h"
#include "platform/com/unknown.h"

#include "ZelLib_tlb.h"

namespace ZelLib {

struct IAddressCodes : zel::IUnknown {
    static constexpr zel::Guid IID{0x16C2DDEC, 0xE935, 0x4180, {0xA2, 0xD6, 0xF9, 0x5B, 0xF6, 0xE5, 0xE4, 0xD1}};
    using Base = zel::IUnknown;

    // AdrId := the non-empty codes of country ... flat + "i" + ServiceChar +
    // "4", with what setting that identifier does (levels without a code
    // cleared, CodeUp of region to house, the mask; nothing when it is the
    // identifier already), the codes taken as they are, never read back
    // from the text.
    virtual zel::Status ComposeAdrIdFromCodes() = 0;

protected:
    ~IAddressCodes() = default;
};

// The same on any address of this library; a zel::ComError for another object.
void ComposeAdrIdFromCodes(IAddress* address);

}  // namespace ZelLib
