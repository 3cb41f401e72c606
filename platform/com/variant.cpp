/*
 * Implements the automation value's factories, its conversions and its equality. Each conversion
 * switches on type_ and reads the part that the type uses: num_.i for I2, I4, I8, Bool and Error,
 * num_.d for R8 and Date, or text_, bytes_ and object_. Narrow integer conversions go through
 * toInt64 and then check their range. Text is read as a number by parseNumber, which also accepts
 * a comma as the decimal point, or as a date by parseOleDate. A value that cannot convert fails
 * through mismatch, which names its type with varTypeName.
 */
#include "variant.h"

#include "ole_date.h"

#include <cmath>
#include <limits>

namespace zel {

// These names are the ones that appear in the mismatch messages, and a value outside the
// enumeration gives "Unknown".
const char* varTypeName(VarType type)
{
    switch (type) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::I2: return "Smallint";
    case VarType::I4: return "Integer";
    case VarType::R8: return "Double";
    case VarType::Date: return "Date";
    case VarType::Text: return "String";
    case VarType::Object: return "Dispatch";
    case VarType::Error: return "Error";
    case VarType::Bool: return "Boolean";
    case VarType::I8: return "Int64";
    case VarType::Bytes: return "Byte()";
    }
    return "Unknown";
}

Variant Variant::null()
{
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

Variant Variant::fromI2(int16_t value)
{
    Variant v;
    v.type_ = VarType::I2;
    // The 16-bit value is widened into the shared 64-bit integer, so the integer conversions read
    // it like any other integer.
    v.num_.i = value;
    return v;
}

Variant Variant::fromI8(int64_t value)
{
    Variant v;
    v.type_ = VarType::I8;
    v.num_.i = value;
    return v;
}

Variant Variant::fromVBool(VBool value)
{
    Variant v;
    v.type_ = VarType::Bool;
    // The value is stored exactly as given, so toBool later returns 1 for a 1, not -1.
    v.num_.i = value;
    return v;
}

Variant Variant::fromDate(double value)
{
    Variant v;
    v.type_ = VarType::Date;
    v.num_.d = value;
    return v;
}

Variant Variant::fromBytes(const QByteArray& bytes)
{
    Variant v;
    v.type_ = VarType::Bytes;
    // QByteArray assignment shares the data implicitly, so both arrays point to the same bytes
    // until one of them changes.
    v.bytes_ = bytes;
    return v;
}

Variant Variant::fromObject(ComPtr<IDispatch> object)
{
    Variant v;
    v.type_ = VarType::Object;
    v.object_ = std::move(object);
    return v;
}

Variant Variant::fromError(int32_t code)
{
    Variant v;
    v.type_ = VarType::Error;
    v.num_.i = code;
    return v;
}

Variant Variant::missing()
{
    // The missing marker is an Error holding the parameter-not-found code, and isMissing checks
    // both the type and the code.
    return fromError(hr::ParamNotFound);
}

bool Variant::isMissing() const
{
    return type_ == VarType::Error && num_.i == hr::ParamNotFound;
}

Status Variant::mismatch(const char* target) const
{
    // For example, Null converted to "Date" reads "Could not convert variant of type (Null) into
    // type (Date)".
    return Status::fail(hr::TypeMismatch, QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                              .arg(QLatin1String(varTypeName(type_)), QLatin1String(target)));
}

namespace {
// Automation rounds to the nearest integer, halves to even.
double roundHalfEven(double v)
{
    // std::nearbyint follows the current rounding mode, and the default mode rounds halves to
    // even, so 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

// The text is trimmed and commas become points, so " 4,6" reads as 4.6, while empty text fails.
bool parseNumber(const QString& text, double* out)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    *out = t.toDouble(&ok);
    return ok && !t.isEmpty();
}
}  // namespace

// Every integer type, Bool included, is returned as stored, so true gives -1.
Status Variant::toInt64(int64_t* out) const
{
    switch (type_) {
    case VarType::Empty: *out = 0; return Status::ok();
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
    case VarType::Bool: *out = num_.i; return Status::ok();
    case VarType::R8:
    case VarType::Date: {
        const double r = roundHalfEven(num_.d);
        // The bound lies just inside the int64 range, so the cast below cannot overflow, and a NaN
        // fails both comparisons and reports Overflow.
        if (!(r >= -9.2e18 && r <= 9.2e18))
            return Status::fail(hr::Overflow, QStringLiteral("Arithmetic overflow"));
        *out = int64_t(r);
        return Status::ok();
    }
    case VarType::Text: {
        bool ok = false;
        // Whole-number text is parsed exactly first, because a double loses digits beyond 2^53.
        const qlonglong v = text_.trimmed().toLongLong(&ok);
        if (ok) {
            *out = v;
            return Status::ok();
        }
        double d;
        // Fractional text falls back to the double parse and is rounded, so "4,6" gives 5.
        if (parseNumber(text_, &d) && std::fabs(d) < 9.2e18) {
            *out = int64_t(roundHalfEven(d));
            return Status::ok();
        }
        return mismatch("Integer");
    }
    default: return mismatch("Integer");
    }
}

Status Variant::toInt32(int32_t* out) const
{
    int64_t v;
    ZEL_TRY(toInt64(&v));
    // toInt64 succeeds for 2^40, but that value is outside the 32-bit range, so this reports
    // Overflow rather than a type mismatch.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return Status::fail(hr::Overflow, QStringLiteral("Arithmetic overflow"));
    *out = int32_t(v);
    return Status::ok();
}

Status Variant::toInt16(int16_t* out) const
{
    int64_t v;
    ZEL_TRY(toInt64(&v));
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        return Status::fail(hr::Overflow, QStringLiteral("Arithmetic overflow"));
    *out = int16_t(v);
    return Status::ok();
}

Status Variant::toDouble(double* out) const
{
    switch (type_) {
    case VarType::Empty: *out = 0; return Status::ok();
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
    // Bool converts to -1.0 or 0.0.
    case VarType::Bool: *out = double(num_.i); return Status::ok();
    case VarType::R8:
    case VarType::Date: *out = num_.d; return Status::ok();
    case VarType::Text:
        if (parseNumber(text_, out))
            return Status::ok();
        return mismatch("Double");
    default: return mismatch("Double");
    }
}

Status Variant::toBool(VBool* out) const
{
    switch (type_) {
    case VarType::Empty: *out = VFalse; return Status::ok();
    // A Bool is returned unchanged, so a stored 1 stays 1.
    case VarType::Bool: *out = VBool(num_.i); return Status::ok();
    case VarType::I2:
    case VarType::I4:
    case VarType::I8: *out = toVBool(num_.i != 0); return Status::ok();
    case VarType::R8:
    case VarType::Date: *out = toVBool(num_.d != 0); return Status::ok();
    case VarType::Text: {
        const QString t = text_.trimmed();
        // After trimming, the words true and false match without regard to case, and other text is
        // tried as a number, so "0" gives false and "5" gives true.
        if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
            *out = VTrue;
            return Status::ok();
        }
        if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
            *out = VFalse;
            return Status::ok();
        }
        double d;
        if (parseNumber(t, &d)) {
            *out = toVBool(d != 0);
            return Status::ok();
        }
        return mismatch("Boolean");
    }
    default: return mismatch("Boolean");
    }
}

Status Variant::toDate(double* out) const
{
    switch (type_) {
    case VarType::Empty: *out = 0; return Status::ok();
    case VarType::Date:
    // Numbers are taken as day counts as they stand, with no check of their range.
    case VarType::R8: *out = num_.d; return Status::ok();
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
    case VarType::Bool: *out = double(num_.i); return Status::ok();
    case VarType::Text:
        // parseOleDate accepts day.month.year with an optional time, or ISO year-month-day.
        if (auto d = parseOleDate(text_)) {
            *out = *d;
            return Status::ok();
        }
        return mismatch("Date");
    default: return mismatch("Date");
    }
}

Status Variant::toText(QString* out) const
{
    switch (type_) {
    case VarType::Empty: out->clear(); return Status::ok();
    case VarType::Text: *out = text_; return Status::ok();
    case VarType::I2:
    case VarType::I4:
    case VarType::I8: *out = QString::number(num_.i); return Status::ok();
    // Up to 15 significant digits are printed, without trailing zeros, so 1.25 prints as "1.25".
    case VarType::R8: *out = QString::number(num_.d, 'g', 15); return Status::ok();
    // Any nonzero value prints as True, the value 1 included.
    case VarType::Bool: *out = num_.i ? QStringLiteral("True") : QStringLiteral("False"); return Status::ok();
    // A whole day number prints as the date alone, and a fraction adds the time.
    case VarType::Date: *out = formatOleDateTime(num_.d); return Status::ok();
    default: return mismatch("String");
    }
}

Status Variant::toBytes(QByteArray* out) const
{
    switch (type_) {
    case VarType::Empty: out->clear(); return Status::ok();
    // Only Empty and Bytes convert, so text such as "\x41" is not decoded into bytes.
    case VarType::Bytes: *out = bytes_; return Status::ok();
    default: return mismatch("Byte()");
    }
}

Status Variant::toObject(ComPtr<IDispatch>* out) const
{
    switch (type_) {
    case VarType::Empty:
    // Empty and Null both give a null object rather than a failure.
    case VarType::Null: out->reset(); return Status::ok();
    case VarType::Object: *out = object_; return Status::ok();
    default: return mismatch("Dispatch");
    }
}

int32_t Variant::toInt32Or(int32_t fallback) const
{
    int32_t v;
    // Any failure, overflow included, gives the fallback.
    return toInt32(&v).succeeded() ? v : fallback;
}

QString Variant::toTextOr(const QString& fallback) const
{
    QString v;
    return toText(&v).succeeded() ? v : fallback;
}

bool operator==(const Variant& a, const Variant& b)
{
    // The types must match first, so Int 1 differs from Double 1.0 and empty Bytes differ from
    // Null.
    if (a.type_ != b.type_)
        return false;
    switch (a.type_) {
    case VarType::Empty:
    case VarType::Null: return true;
    case VarType::R8:
    // Doubles compare with ==, so a NaN never equals itself.
    case VarType::Date: return a.num_.d == b.num_.d;
    case VarType::Text: return a.text_ == b.text_;
    case VarType::Bytes: return a.bytes_ == b.bytes_;
    case VarType::Object: return a.object_ == b.object_;
    // I2, I4, I8, Bool and Error compare by their stored integer, so an error code counts too.
    default: return a.num_.i == b.num_.i;
    }
}

}  // namespace zel
