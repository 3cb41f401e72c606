/*
 * Dates are judged only by their number; every other value goes to IsEmptyValue, which never
 * counts a date as empty.
 */
#include "mylib.h"

#include "mylibcom.h"

namespace ZelLib {

bool IsEmptyValueOrZeroDate(const zel::Variant& value)
{
    if (value.type() == zel::VarType::Date)
        return value.real() < 1.0;
    return IsEmptyValue(value);
}

}  // namespace ZelLib
