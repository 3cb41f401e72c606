#pragma once
// The external string AdrOut: the parts of an address that are not in the
// registry, as segments "/" + key + value + ";" (keys c r a t d v s h, z for the
// postal index, f for the flat).
#include <QString>

namespace ZelLib {

// The keyed form of an AdrOut value. A blank value or one that holds a key is
// kept as given; any other value is read as the positional list (nine fields
// ended by ";", country to flat, "|" for an empty field, "||||||" for an empty
// house, whose last "|"-part is the postal index) and converted.
QString KeyedAdrOut(const QString& value);

}  // namespace ZelLib
