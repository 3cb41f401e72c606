#pragma once
// The address dialog of the desk: the registry as of today, down to houses.
#include "ZelLib_tlb.h"

namespace certdesk {

// Reads the address (its identifier set) from the registry as of today and
// opens the dialog on it. True when the clerk chose an address: the object
// then holds it. ComError when the registry fails.
bool chooseAddress(const ZelLib::IAdrReestrPtr& reestr, const ZelLib::IAddressPtr& address, bool styleXP, bool showLikv);

}  // namespace certdesk
