#pragma once
// Values as the service reads them from procedure results and element
// properties: Null reads as 0, the empty text or the empty date; dates that
// are not after the empty date travel as Null.
#include "platform/com/variant.h"

#include <QString>

#include <optional>

namespace ZelLib {

int32_t IntOf(const zel::Variant& value);
QString TextOf(const zel::Variant& value);
QString TrimmedOf(const zel::Variant& value);  // blanks and control characters cut at both ends
double DateOf(const zel::Variant& value);      // 0 for anything that is not a date

// The date as a parameter value: Null unless it is after the empty date.
zel::Variant DateOrNull(double date);

// The whole text (blanks cut) as a decimal integer, as typed parts carry
// attribute ids and types; nothing when it is none.
std::optional<int32_t> IntOfText(const QString& text);
// The same; throws zel::ComError naming the text when it is none.
int32_t StrToInt(const QString& text);

}  // namespace ZelLib
