/*
 * Turns values read back from procedures into plain ints, texts and dates, with Null answered as 0
 * or empty text before any conversion, and reads typed text as integers; StrToInt builds on
 * IntOfText and throws only where that gives nothing.
 */
#include "field_values.h"

#include "zellib/model/mylibcom.h"

namespace ZelLib {

// Null is the common case of a value read back: it is answered before any
// conversion is tried.
int32_t IntOf(const zel::Variant& value)
{
    return value.isNull() ? 0 : value.toInt32Or(0);
}

QString TextOf(const zel::Variant& value)
{
    return value.isNull() ? QString() : value.toTextOr();
}

QString TrimmedOf(const zel::Variant& value)
{
    return TrimBlanks(TextOf(value));
}

double DateOf(const zel::Variant& value)
{
    if (value.isNull())
        return 0;
    double date = 0;
    // A value that is not Null but fails to convert to a date also reads as 0, the empty date.
    return value.toDate(&date).succeeded() ? date : 0;
}

zel::Variant DateOrNull(double date)
{
    // Zero and negative dates both travel as Null.
    return date > 0 ? zel::Variant::fromDate(date) : zel::Variant::null();
}

std::optional<int32_t> IntOfText(const QString& text)
{
    bool ok = false;
    const int32_t value = TrimBlanks(text).toInt(&ok);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

int32_t StrToInt(const QString& text)
{
    const std::optional<int32_t> value = IntOfText(text);
    if (!value)
        throw zel::ComError(zel::hr::TypeMismatch, QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *value;
}

}  // namespace ZelLib
