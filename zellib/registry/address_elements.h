#pragma once
// The nine elements of an address as element interfaces, in identifier order
// (country ... flat, indexed by LevelIndex).
#include "zellib/model/address_levels.h"

#include <QString>

namespace ZelLib {

using AddressElementList = std::array<IObjectsClassPtr, kLevelCount>;

AddressElementList ElementsOf(IAddress* address);

// The letter and width of the levels the registry holds (country ... house);
// null for the flat and any other value.
const LevelCode* RegistryLevelCode(enLevel level);

}  // namespace ZelLib
