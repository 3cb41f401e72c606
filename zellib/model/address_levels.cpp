/*
 * Binds each level's element object to its ElementData by dynamic_cast; an element of another
 * implementation raises a NoInterface zel::ComError.
 */
#include "address_levels.h"

namespace ZelLib {

ElementData* DataOf(IObjectsClass* element)
{
    if (auto* data = dynamic_cast<ElementData*>(element))
        return data;
    throw zel::ComError(zel::hr::NoInterface, QStringLiteral("The element is not an element of ZelLib"));
}

void AddressElements::attach()
{
    const auto elements = all();
    for (int i = 0; i < kLevelCount; ++i)
        data[i] = DataOf(elements[i]);
}

}  // namespace ZelLib
