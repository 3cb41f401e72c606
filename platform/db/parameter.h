#pragma once
// A declared parameter of a stored-procedure component: name (with "@"),
// type and size as the component declares them ("int", "varchar(30)",
// "varbinary(50)", "varbinary" without a size, ...), direction, and the value
// kept between calls.
#include "platform/com/variant.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zel::db {

// The most bytes a binary value may carry: what the server holds in one value.
inline constexpr qsizetype kLargestBinary = 0x3FFFFFFF - 4;

enum class ParamType { Int, TinyInt, SmallInt, Bit, DateTime, VarChar, Char, VarBinary };
enum class ParamDirection { Input, InputOutput, ReturnValue };

class Parameter {
public:
    // Throws DbError for a name that is not "@" + letters, digits and
    // underscores, or for an unknown type.
    Parameter(const QString& name, const QString& type, ParamDirection direction);

    const QString& name() const { return name_; }
    ParamType type() const { return type_; }
    int size() const { return size_; }  // characters or bytes; 0 for the other types and "varbinary"
    // The bytes a binary parameter may carry: its size, or kLargestBinary without one.
    qsizetype largestBinary() const { return size_ > 0 ? size_ : kLargestBinary; }
    ParamDirection direction() const { return direction_; }

    const Variant& value() const { return value_; }  // Null before the first assignment
    void setValue(const Variant& value) { value_ = value; }

    // How the call names and casts it: "id_elemAdr => $3::integer".
    QByteArray argument(int placeholder) const;
    // The value as sent: nullopt for Null; texts in their text form, cut to
    // the declared number of characters; binaries (byte arrays) as their own
    // bytes, which travel in binary form. DbError when the value does not fit
    // the type, and DbErrorKind::TooLarge for a binary value over
    // largestBinary(): a document is never cut.
    std::optional<QByteArray> sendValue() const;

private:
    QString name_;
    QByteArray sqlName_;
    ParamType type_;
    int size_ = 0;
    ParamDirection direction_;
    Variant value_ = Variant::null();
};

}  // namespace zel::db
