#pragma once
// What identifies a street or a house beside its name, as procedure
// parameters: the same values go into storing, duplicate checks and
// creation from an address line.
#include "ZelLib_tlb.h"

#include "platform/db/stored_proc.h"

namespace ZelLib {

// @Act: 0 for an actual element, 1 otherwise.
int32_t ActOf(bool isActual);

// The exchange text of a street, trimmed (empty when only blanks).
QString ExchangeText(IStreet* street);

// @Act, @exch and @ExchStr (1 and the text, or 0 and an empty text), @Prefix.
void SendStreetIdentity(zel::db::StoredProc& proc, IStreet* street);

// @Act; @LiteraType (stored one lower) and @Litera only with a litera type;
// @BuildType and @Building only with a building type.
void SendHomeIdentity(zel::db::StoredProc& proc, IHome* home);

}  // namespace ZelLib
