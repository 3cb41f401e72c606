/*
 * Checks a declared parameter's name and type against a fixed table, then produces two things for
 * a call. argument() builds the named-argument text with a cast to the server type. sendValue()
 * converts the stored Variant into the bytes sent for that type: text for numbers, booleans,
 * timestamps and strings, and raw bytes for binaries. Invalid declarations and values that do not
 * fit the type throw DbError.
 */
#include "parameter.h"

#include "db_error.h"
#include "pg_text.h"

#include <QRegularExpression>

#include <limits>

namespace zel::db {
namespace {

// Whether a declared type takes a "(n)" size: never, always, or either way.
enum class Sized { No, Required, Optional };

struct TypeInfo {
    const char* name;
    ParamType type;
    Sized sized;
    // The server type written after "::" in argument().
    const char* cast;
};

// Declared names are matched without regard to case. Every ParamType has exactly one entry here.
constexpr TypeInfo kTypes[] = {
    {"int", ParamType::Int, Sized::No, "integer"},
    {"tinyint", ParamType::TinyInt, Sized::No, "integer"},
    {"smallint", ParamType::SmallInt, Sized::No, "integer"},
    {"bit", ParamType::Bit, Sized::No, "boolean"},
    {"datetime", ParamType::DateTime, Sized::No, "timestamp"},
    {"varchar", ParamType::VarChar, Sized::Required, "text"},
    {"char", ParamType::Char, Sized::Required, "text"},
    {"varbinary", ParamType::VarBinary, Sized::Optional, "bytea"},
};

const TypeInfo& infoOf(ParamType type)
{
    for (const TypeInfo& t : kTypes)
        if (t.type == type)
            return t;
    Q_UNREACHABLE();
}

// The first count characters (not UTF-16 units) of a text.
QString leftChars(const QString& text, int count)
{
    // A surrogate pair counts as one character: for "a😀b" and count 2, i ends at 3 and the result
    // is "a😀".
    qsizetype i = 0;
    for (int n = 0; n < count && i < text.size(); ++n)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

}  // namespace

Parameter::Parameter(const QString& name, const QString& type, ParamDirection direction)
    : name_(name), direction_(direction)
{
    // Only ASCII letters, digits and underscores pass, so converting the name without the "@" to
    // Latin-1 loses nothing.
    static const QRegularExpression nameRe(QStringLiteral("^@([A-Za-z_][A-Za-z0-9_]*)$"));
    static const QRegularExpression typeRe(QStringLiteral("^\\s*([a-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch n = nameRe.match(name);
    if (!n.hasMatch())
        throw DbError(QStringLiteral("Invalid parameter name: %1").arg(name));
    sqlName_ = n.captured(1).toLatin1();

    const QRegularExpressionMatch t = typeRe.match(type);
    const TypeInfo* info = nullptr;
    if (t.hasMatch())
        for (const TypeInfo& candidate : kTypes)
            if (t.captured(1).compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
                info = &candidate;
    // sizeFits catches digit strings too long for a number, e.g. "varchar(99999999999999999999)".
    const bool sized = t.hasMatch() && t.hasCaptured(2);
    bool sizeFits = false;
    const qlonglong size = sized ? t.captured(2).toLongLong(&sizeFits) : 0;
    // This rejects an unknown type name, a size on an unsized type ("int(4)"), a missing size on
    // varchar or char, and a size outside 1 to the limit. The limit is kLargestBinary for
    // varbinary and the int range otherwise.
    if (!info || (info->sized == Sized::No && sized) || (info->sized == Sized::Required && !sized)
        || (sized && (!sizeFits || size <= 0 || size > (info->type == ParamType::VarBinary ? kLargestBinary : std::numeric_limits<int>::max()))))
        throw DbError(QStringLiteral("Invalid type of parameter %1: %2").arg(name, type));
    type_ = info->type;
    // After the checks above, the size fits an int. It stays 0 when no size was given.
    size_ = int(size);
}

QByteArray Parameter::argument(int placeholder) const
{
    // For example, "@id_elemAdr" of type int with placeholder 3 gives "id_elemAdr => $3::integer".
    return sqlName_ + " => $" + QByteArray::number(placeholder) + "::" + infoOf(type_).cast;
}

std::optional<QByteArray> Parameter::sendValue() const
{
    // A null or empty Variant is sent as no value.
    if (value_.isNull() || value_.isEmpty())
        return std::nullopt;
    auto fail = [&](const QString& why) -> DbError {
        return DbError(QStringLiteral("Parameter %1: %2").arg(name_, why));
    };
    // A failed conversion becomes a DbError that names the parameter and carries the conversion's
    // message.
    auto check = [&](Status s) {
        if (s.failed())
            throw fail(s.message());
    };
    switch (type_) {
    case ParamType::Int: {
        int32_t v;
        check(value_.toInt32(&v));
        return QByteArray::number(v);
    }
    case ParamType::SmallInt: {
        int16_t v;
        check(value_.toInt16(&v));
        return QByteArray::number(v);
    }
    // The value is read as 32 bits and then limited, so 300 fails, whereas a 16-bit read would
    // have accepted it.
    case ParamType::TinyInt: {
        int32_t v;
        check(value_.toInt32(&v));
        if (v < 0 || v > 255)
            throw fail(QStringLiteral("%1 is out of the range 0..255 of tinyint").arg(v));
        return QByteArray::number(v);
    }
    case ParamType::Bit: {
        VBool v;
        check(value_.toBool(&v));
        return QByteArray(v ? "true" : "false");
    }
    case ParamType::DateTime: {
        double v;
        check(value_.toDate(&v));
        return detail::timestampText(v);
    }
    case ParamType::VarChar:
    case ParamType::Char: {
        QString v;
        check(value_.toText(&v));
        // The cut to size_ characters, which is always positive for varchar and char, happens
        // before the UTF-8 conversion. For example, 40 characters into varchar(30) keep the first
        // 30.
        return detail::utf8ForServer(leftChars(v, size_));
    }
    case ParamType::VarBinary: {
        QByteArray v;
        check(value_.toBytes(&v));
        // Binary values are refused rather than cut. The "54000" state maps to
        // DbErrorKind::TooLarge through its class.
        if (v.size() > largestBinary())
            throw DbError(QStringLiteral("Parameter %1: a binary value of %2 bytes is over the %3 bytes the parameter may carry")
                              .arg(name_)
                              .arg(v.size())
                              .arg(largestBinary()),
                          QString::fromLatin1(sqlstate::TooLarge));
        return v;
    }
    }
    Q_UNREACHABLE();
}

}  // namespace zel::db
