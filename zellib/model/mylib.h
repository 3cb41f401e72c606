#pragma once
// Helpers of the address dialog and the log writer.
#include "platform/com/variant.h"

namespace ZelLib {

// As IsEmptyValue; a date value is empty too when it is below 1.0 (before 31.12.1899).
bool IsEmptyValueOrZeroDate(const zel::Variant& value);

}  // namespace ZelLib
