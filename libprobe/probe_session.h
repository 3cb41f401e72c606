#pragma once
// The library objects of one run of the test bench: the registry service,
// created at start and kept, and the current address, created on first use
// and cleared (not replaced) on each later one.
#include "ZelLib_tlb.h"

namespace libprobe {

class ProbeSession {
public:
    // Creates the registry service by class id; throws zel::ComError when
    // the library cannot be had.
    ProbeSession();

    const ZelLib::IAdrReestrPtr& reestr() const { return reestr_; }
    const ZelLib::IAddressPtr& address() const { return address_; }  // null before first use
    bool connected() const { return reestr_.Active() != 0; }

    // The current address, new or cleared.
    const ZelLib::IAddressPtr& freshAddress();

private:
    ZelLib::IAdrReestrPtr reestr_;
    ZelLib::IAddressPtr address_;
};

}  // namespace libprobe
