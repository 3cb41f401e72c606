#pragma once
// Where the registry browser opens for the address a client gives, and the
// address it hands back for the element chosen there.
#include "ZelLib_tlb.h"

namespace ZelForm3 {

// The deepest level of the address that the registry holds, and its element.
struct BrowserStart {
    int32_t id = 0;
    int level = ZelLib::levCountry;
};

// Reads the address in place (a full read); an address that is missing, empty
// or names no country of the registry is replaced by the default address of
// the country "c643".
BrowserStart StartOfBrowser(const ZelLib::IAdrReestrPtr& registry, ZelLib::IAddressPtr address);

// A new address for the element: its identifier and the date at which it is
// valid (today, or the day before its liquidation). Not read from the
// registry.
ZelLib::IAddressPtr ChosenAddress(const ZelLib::IAdrReestrPtr& registry, const ZelLib::IObjectsClassPtr& element,
                                  double dateLikv);

// A new, empty element of the level (an element object for the levels
// without an object of their own).
ZelLib::IObjectsClassPtr NewElementOfLevel(int level);

// The date of a date value; 0 for none.
double DateOf(const zel::Variant& value);

}  // namespace ZelForm3
