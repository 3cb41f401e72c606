#pragma once
// The address identifier AdrId: reading it into the element codes, composing
// it from them, its search mask AdrIdMask and the service characters.
//
// Letter form: the codes of the present levels (level letter and a fixed number
// of characters), then "i", two service characters and the format version "4",
// e.g. c643r34t001i004. Older positional form (read, never written): at least 30
// characters without "i", the 30th being "3", the levels at fixed positions.
#include "address_levels.h"

#include <QString>

namespace ZelLib {

using LevelCodes = std::array<QString, kLevelCount>;

// Sets the element codes from a non-blank identifier. Letter form: a level
// whose letter is missing is cleared, the others get their codes, and the
// CodeUp of region to house is set. Positional form: "none" markers clear
// their level, other values set the code; a value of the wrong form changes
// nothing.
void ReadAdrId(const AddressElements& elements, const QString& value);

LevelCodes CodesOf(const AddressElements& elements);

// The non-empty codes + "i" + serviceChar + "4". Returns reuse itself when it
// already holds that text (no new string).
QString ComposeAdrId(const LevelCodes& codes, const QString& serviceChar, const QString& reuse);

// The LIKE pattern of the address's area: the codes down to the house and flat,
// "___" for any city district of a street or settlement without a house, "%"
// at the end. Returns reuse itself when it already holds that text.
QString ComposeAdrIdMask(const LevelCodes& codes, const QString& reuse);

// The first two characters, with "0" put in front while fewer than two remain
// once blanks are trimmed: 5 gives 05, the empty text 00.
QString NormalizeServiceChar(const QString& value);

}  // namespace ZelLib
