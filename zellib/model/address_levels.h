#pragma once
// The nine levels of an address: their element objects and how each level is
// written in the address identifier.
#include "accessors.h"
#include "element_data.h"

#include "platform/com/com_ptr.h"

#include <array>

namespace ZelLib {

enum LevelIndex { kCountry, kRegion, kArea, kCity, kRajon, kSettlement, kStreet, kHome, kRoom, kLevelCount };

struct LevelCode {
    enLevel level;
    char16_t letter;   // the level letter in the identifier
    int width;         // characters of the code, the letter included
    int position;      // where the digits start in the older positional form
};

// The index of a level levCountry ... levRoom (10 ... 90).
constexpr LevelIndex LevelIndexOf(int level)
{
    return LevelIndex(level / 10 - 1);
}

// In identifier order; the digits are width - 1 characters in both forms.
inline constexpr std::array<LevelCode, kLevelCount> kLevelCodes{{
    {levCountry, u'c', 4, 0},
    {levRegion, u'r', 3, 3},
    {levArea, u'a', 4, 5},
    {levCity, u't', 4, 8},
    {levRajon, u'd', 3, 11},
    {levSettlement, u'v', 4, 13},
    {levStreet, u's', 5, 16},
    {levHome, u'h', 8, 20},
    {levRoom, u'f', 6, 30},
}};

// The owned elements of an address, one per level.
struct AddressElements {
    zel::ComPtr<ICountry> country;
    zel::ComPtr<IRegion> region;
    zel::ComPtr<IArea> area;
    zel::ComPtr<ICity> city;
    zel::ComPtr<IRajon> rajon;
    zel::ComPtr<ISettlement> settlement;
    zel::ComPtr<IStreet> street;
    zel::ComPtr<IHome> home;
    zel::ComPtr<IRoom> room;
    // The data of each element, indexed by LevelIndex; refreshed by attach().
    std::array<ElementData*, kLevelCount> data{};

    // Indexed by LevelIndex.
    std::array<IObjectsClass*, kLevelCount> all() const
    {
        return {country.get(), region.get(), area.get(), city.get(), rajon.get(),
                settlement.get(), street.get(), home.get(), room.get()};
    }

    // To be called whenever an element is replaced by one of NewElement.
    void attach();
};

// The data of an element, or a zel::ComError when it is not one of this library's.
ElementData* DataOf(IObjectsClass* element);

// A new element of the coclass, made by its class id.
template <class Coclass>
zel::ComPtr<typename Coclass::Interface> NewElement()
{
    zel::ComPtr<typename Coclass::Interface> element = NewObject<Coclass>();
    DataOf(element.get());
    return element;
}

}  // namespace ZelLib
