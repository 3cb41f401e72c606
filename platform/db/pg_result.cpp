/*
 * Turns a libpq result into a Recordset and reads the error that a failed result carries.
 * readResult first builds one Field per column, mapping the server's type id to an automation type
 * and a declared size. It also notes which columns came in binary form. Next it creates each
 * column and reserves room for rows and text. It then fills the columns row by row: binary columns
 * go to binaryValue, and the others go to appendText, which parses by the Field's type. Column
 * names are cached per thread across results.
 */
#include "pg_result.h"

#include "db_error.h"
#include "pg_binary.h"
#include "pg_text.h"
#include "pg_types.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zel::db::detail {
namespace {

// Several server types share one automation type. Both float widths and numeric are read as
// doubles, and the three date kinds become date-time numbers.
VarType typeOf(Oid oid)
{
    switch (oid) {
    case BoolOid: return VarType::Bool;
    case Int2Oid: return VarType::I2;
    case Int4Oid: return VarType::I4;
    case Int8Oid: return VarType::I8;
    case Float4Oid:
    case Float8Oid:
    case NumericOid: return VarType::R8;
    case DateOid:
    case TimestampOid:
    case TimestamptzOid: return VarType::Date;
    case ByteaOid: return VarType::Bytes;
    default: return VarType::Text;  // texts, and every other type as the server writes it
    }
}

// varchar(20) arrives with typmod 24 and gives 20. A varchar without a limit has typmod -1 and
// gives 0.
int32_t sizeOf(Oid oid, int typmod)
{
    // varchar(n) and char(n) carry n + 4 as their type modifier.
    return (oid == VarcharOid || oid == BpcharOid) && typmod >= 4 ? typmod - 4 : 0;
}

double realOf(QByteArrayView text)
{
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return text.toByteArray().toDouble();
}

// An integer as the server writes it; 0 for what is not one (as QByteArray::toInt).
template <class Int>
Int integerOf(const char* raw, int length)
{
    Int value = 0;
    // The whole text must be consumed, so "12x" gives 0. A number outside Int's range also gives
    // 0, because from_chars reports it as an error.
    const auto [end, error] = std::from_chars(raw, raw + length, value);
    return error == std::errc() && end == raw + length ? value : 0;
}

// The name of a column. Every result of a call names the same columns again:
// the names are made once per thread and shared after that.
QString columnName(const char* raw)
{
    // is_transparent, together with std::equal_to<>, lets find() take the string_view directly
    // without building a std::string key.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    constexpr size_t kMostNames = 4096;  // a program reading ever new tables keeps converting
    thread_local std::unordered_map<std::string, QString, Hash, std::equal_to<>> names;
    const std::string_view text(raw);
    if (const auto it = names.find(text); it != names.end())
        return it->second;
    QString name = QString::fromUtf8(raw);
    // Once the cache holds kMostNames entries, new names are still converted and returned but are
    // no longer stored.
    if (names.size() < kMostNames)
        names.emplace(text, name);
    return name;
}

// The bytes of a bytea in its text form ("\\x" and hexadecimal digits, or the
// older escaped form).
QByteArray unescapedBytes(const char* raw)
{
    size_t length = 0;
    // PQunescapeBytea allocates the buffer, and the unique_ptr frees it with PQfreemem even if the
    // QByteArray copy throws. A null return means the allocation failed.
    std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &length), &PQfreemem);
    if (!bytes)
        throw DbError(QStringLiteral("Out of memory while reading a binary value"));
    return QByteArray(reinterpret_cast<const char*>(bytes.get()), qsizetype(length));
}

// A value in its text form appended to its column.
void appendText(RecordsetColumn& column, const Field& field, const char* raw, int length)
{
    const QByteArrayView text(raw, length);
    switch (field.type) {
    case VarType::Bytes: column.append(Variant::fromBytes(unescapedBytes(raw))); return;
    // A boolean's text form is t or f, and anything other than t counts as false.
    case VarType::Bool: column.appendInteger(text == "t" ? VTrue : VFalse); return;
    case VarType::I2: column.appendInteger(integerOf<int16_t>(raw, length)); return;
    case VarType::I4: column.appendInteger(integerOf<int32_t>(raw, length)); return;
    case VarType::I8: column.appendInteger(integerOf<int64_t>(raw, length)); return;
    case VarType::R8: column.appendReal(realOf(text)); return;
    case VarType::Date:
        // parseTimestamp gives nullopt for infinity and for other forms it cannot hold, so such a
        // value fails the whole read and the error names the column.
        if (auto date = parseTimestamp(text)) {
            column.appendReal(*date);
            return;
        }
        throw DbError(QStringLiteral("The value %1 of column %2 is not a date this program can hold")
                          .arg(QString::fromUtf8(raw, length), field.name));
    default: column.appendUtf8(text); return;
    }
}

}  // namespace

// Rows, commands and empty queries count as success. Every other status counts as an error, the
// copy states included.
bool isError(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY;
}

QString errorMessage(const PGresult* result)
{
    // Without a primary message field, the full formatted message is used, trimmed of surrounding
    // whitespace such as its trailing newline.
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (!primary)
        return QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    QString message = QString::fromUtf8(primary);
    if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
        message += u'\n' + QString::fromUtf8(detail);
    return message;
}

QString errorState(const PGresult* result)
{
    return QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
}

Recordset readResult(const PGresult* result)
{
    const int columns = PQnfields(result);
    const int rows = PQntuples(result);
    QList<Field> fields;
    fields.reserve(columns);
    std::vector<Oid> binaryTypes(size_t(columns), InvalidOid);  // per column read in binary form: its type
    for (int c = 0; c < columns; ++c) {
        const Oid oid = PQftype(result, c);
        fields.append(Field{columnName(PQfname(result, c)), typeOf(oid), sizeOf(oid, PQfmod(result, c))});
        // Format 1 is binary. An unreadable binary type is rejected here, before any row is
        // converted.
        if (PQfformat(result, c) == 1) {
            if (!readsBinary(oid))
                throw DbError(QStringLiteral("Column %1 came in a binary form this program cannot read").arg(fields.back().name));
            binaryTypes[size_t(c)] = oid;
        }
    }
    std::vector<RecordsetColumn> data;
    data.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        RecordsetColumn& column = data.emplace_back(fields[c].type);
        size_t chars = 0;  // a text's UTF-16 units are at most its UTF-8 bytes
        // For example, three values of 10, 0 and 5 bytes reserve room for 15 UTF-16 units.
        if (fields[c].type == VarType::Text)
            for (int r = 0; r < rows; ++r)
                chars += size_t(PQgetlength(result, r, c));
        column.reserve(rows, chars);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            RecordsetColumn& column = data[size_t(c)];
            // Null must be tested first, because libpq gives an empty string as the value of a
            // null field.
            if (PQgetisnull(result, r, c))
                column.appendNull();
            else if (binaryTypes[size_t(c)] != InvalidOid)
                column.append(binaryValue(binaryTypes[size_t(c)], fields[c].name, PQgetvalue(result, r, c), PQgetlength(result, r, c)));
            else
                appendText(column, fields[c], PQgetvalue(result, r, c), PQgetlength(result, r, c));
        }
    }
    // fromColumns checks that the number of columns equals the number of fields and that every
    // column has the same length.
    return Recordset::fromColumns(std::move(fields), std::move(data));
}

}  // namespace zel::db::detail
