#include "parameter.h"

#include "db_error.h"
#include "pg_text.h"

#include <QRegularExpression>

namespace zel::db {
namespace {

struct TypeInfo {
    const char* name;
    ParamType type;
    bool sized;
    const char* cast;
};

constexpr TypeInfo kTypes[] = {
    {"int", ParamType::Int, false, "integer"},
    {"tinyint", ParamType::TinyInt, false, "integer"},
    {"smallint", ParamType::SmallInt, false, "integer"},
    {"bit", ParamType::Bit, false, "boolean"},
    {"datetime", ParamType::DateTime, false, "timestamp"},
    {"varchar", ParamType::VarChar, true, "text"},
    {"char", ParamType::Char, true, "text"},
    {"varbinary", ParamType::VarBinary, true, "bytea"},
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
    qsizetype i = 0;
    for (int n = 0; n < count && i < text.size(); ++n)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

}  // namespace

Parameter::Parameter(const QString& name, const QString& type, ParamDirection direction)
    : name_(name), direction_(direction)
{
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
    if (!info || info->sized != t.hasCaptured(2) || (info->sized && t.captured(2).toInt() <= 0))
        throw DbError(QStringLiteral("Invalid type of parameter %1: %2").arg(name, type));
    type_ = info->type;
    size_ = info->sized ? t.captured(2).toInt() : 0;
}

QByteArray Parameter::argument(int placeholder) const
{
    return sqlName_ + " => $" + QByteArray::number(placeholder) + "::" + infoOf(type_).cast;
}

std::optional<QByteArray> Parameter::sendText() const
{
    if (value_.isNull() || value_.isEmpty())
        return std::nullopt;
    auto fail = [&](const QString& why) -> DbError {
        return DbError(QStringLiteral("Parameter %1: %2").arg(name_, why));
    };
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
        return detail::utf8ForServer(leftChars(v, size_));
    }
    case ParamType::VarBinary: {
        // Binary values travel as the "\x..." text they are read as.
        static const QRegularExpression hex(QStringLiteral("^\\\\x(?:[0-9A-Fa-f]{2})*$"));
        QString v;
        check(value_.toText(&v));
        if (!hex.match(v).hasMatch())
            throw fail(QStringLiteral("a binary value must be written as \\x and hexadecimal digits"));
        return v.left(2 + 2 * size_).toLatin1();
    }
    }
    Q_UNREACHABLE();
}

}  // namespace zel::db
