/*
 * Turns an address into its nine element interfaces, and finds the registry letter and width of a
 * level by scanning kLevelCodes.
 */
#include "address_elements.h"

namespace ZelLib {
namespace {
template <class P>
IObjectsClassPtr AsElement(const P& element)
{
    return IObjectsClassPtr(zel::ComPtr<IObjectsClass>(element));
}
}  // namespace

AddressElementList ElementsOf(IAddress* address)
{
    const IAddressPtr a(address);
    return {AsElement(a.Country()), AsElement(a.Region()), AsElement(a.Area()),
            AsElement(a.City()),    AsElement(a.Rajon()),  AsElement(a.Settlement()),
            AsElement(a.Street()),  AsElement(a.Home()),   AsElement(a.Room())};
}

const LevelCode* RegistryLevelCode(enLevel level)
{
    // The first entry with the level wins, and levRoom is refused even when listed.
    for (const LevelCode& code : kLevelCodes)
        if (code.level == level && level != levRoom)
            return &code;
    return nullptr;
}

}  // namespace ZelLib
