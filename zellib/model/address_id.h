#pragma once
// The address identifier AdrId: reading it into the element codes, composing
// it from them, its search mask AdrIdMask and the service characters.
//
// Letter form: the codes of the present levels (level letter and a fixed number
// of characters), then "i", two service characters and the format version "4",
// e.g. c643r34t001i004. Older positional form (read, never written): at least 30
// characters without "i", the 30th being "3", the levels at fixed positions.
#include "address_levels.h"
#include "chain_codes.h"

#include <QString>

#include <optional>

namespace ZelLib {

// The codes the elements hold once an identifier is read, as views into the
// identifier or into texts kept here. Lives no longer than the identifier.
class ElementCodes {
public:
    ElementCodes() = default;
    ElementCodes(const ElementCodes&) = delete;
    ElementCodes& operator=(const ElementCodes&) = delete;

    QStringView operator[](int level) const { return codes_[level]; }

private:
    friend void ReadAdrId(const AddressElements&, const QString&, ElementCodes&);
    friend void TakeElementCodes(const AddressElements&, ElementCodes&);
    std::array<QStringView, kLevelCount> codes_;
    std::optional<std::array<QString, kLevelCount>> held_;  // codes read back from the elements
};

// Sets the element codes from a non-blank identifier and gives the codes the
// elements then hold. Letter form: a level whose letter is missing is
// cleared, the others get their codes, and the CodeUp of region to house is
// set. Positional form: "none" markers clear their level, other values set the
// code; a value of the wrong form changes nothing.
void ReadAdrId(const AddressElements& elements, const QString& value, ElementCodes& codes);

// The codes the elements hold now (copies: the elements may change them).
void TakeElementCodes(const AddressElements& elements, ElementCodes& codes);

// Sets the elements as reading an identifier of these codes does: a level
// without a code is cleared, the others keep (the flat: take again) their
// code, and the CodeUp of region to house is set.
void SetElementCodes(const AddressElements& elements, const ElementCodes& codes);

// adrId := the non-empty codes + "i" + serviceChar + "4" (left as it is when
// it already holds that text).
void ComposeAdrId(const ElementCodes& codes, const QString& serviceChar, QString& adrId);

// mask := the LIKE pattern of the address's area: the codes down to the house
// and flat, "___" for any city district of a street or settlement without a
// house, "%" at the end.
void ComposeAdrIdMask(const ElementCodes& codes, QString& mask);

// The first two characters, with "0" put in front while fewer than two remain
// once blanks are trimmed: 5 gives 05, the empty text 00.
QString NormalizeServiceChar(const QString& value);

}  // namespace ZelLib
