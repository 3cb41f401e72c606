#pragma once
// The automation value: empty, Null, integers, double, boolean (true = -1),
// date (a date-time number), text, byte array (pictures, documents), object
// reference and the "optional argument missing" marker, with the conversions
// the automation interfaces use.
#include "com_ptr.h"
#include "status.h"
#include "unknown.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zel {

using VBool = int16_t;  // automation boolean: true is -1, false is 0
constexpr VBool VTrue = -1;
constexpr VBool VFalse = 0;
inline VBool toVBool(bool b) { return b ? VTrue : VFalse; }

enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    I2 = 2,
    I4 = 3,
    R8 = 5,
    Date = 7,
    Text = 8,
    Object = 9,
    Error = 10,
    Bool = 11,
    I8 = 20,
    Bytes = 0x2011,  // an array of bytes
};
const char* varTypeName(VarType type);

class Variant {
public:
    Variant() = default;  // empty (unassigned)
    Variant(const QString& text) : type_(VarType::Text), text_(text) {}
    Variant(const char16_t* text) : Variant(QString::fromUtf16(text)) {}
    Variant(int32_t value) : type_(VarType::I4) { num_.i = value; }
    Variant(double value) : type_(VarType::R8) { num_.d = value; }

    static Variant null();
    static Variant fromI2(int16_t value);
    static Variant fromI8(int64_t value);
    static Variant fromBool(bool value) { return fromVBool(toVBool(value)); }
    static Variant fromVBool(VBool value);  // keeps the 16-bit value as given
    static Variant fromDate(double value);
    // Shares the bytes (no copy); a byte array, even an empty one, is never Null.
    static Variant fromBytes(const QByteArray& bytes);
    static Variant fromObject(ComPtr<IDispatch> object);
    static Variant fromError(int32_t code);
    static Variant missing();  // an optional argument that was left out

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isMissing() const;

    // Raw access; the caller checks type() first.
    int64_t integer() const { return num_.i; }
    double real() const { return num_.d; }
    const QString& text() const { return text_; }
    const QByteArray& bytes() const { return bytes_; }
    const ComPtr<IDispatch>& object() const { return object_; }

    // Conversions; a value that cannot be converted gives a failed status
    // ("Could not convert variant of type (X) into type (Y)").
    Status toInt16(int16_t* out) const;
    Status toInt32(int32_t* out) const;
    Status toInt64(int64_t* out) const;
    Status toDouble(double* out) const;
    Status toBool(VBool* out) const;
    Status toDate(double* out) const;
    Status toText(QString* out) const;
    Status toBytes(QByteArray* out) const;  // Empty gives none; nothing else converts
    Status toObject(ComPtr<IDispatch>* out) const;  // Empty, Null and a null object give none

    // Conversions for code that has a sensible fallback.
    int32_t toInt32Or(int32_t fallback) const;
    QString toTextOr(const QString& fallback = {}) const;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    Status mismatch(const char* target) const;

    VarType type_ = VarType::Empty;
    union {
        int64_t i;
        double d;
    } num_{0};
    QString text_;
    QByteArray bytes_;
    ComPtr<IDispatch> object_;
};

}  // namespace zel
