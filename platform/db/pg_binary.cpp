/*
 * Decodes column values that the server sent in its binary form into Variants. readsBinary decides
 * which type ids the result reader accepts in binary form, and binaryValue dispatches on the same
 * ids. Booleans and integers are read big-endian after their byte count is checked, and bytea
 * bytes are copied as they are. Dates and timestamps are counted from the 2000-01-01 epoch into
 * date-time numbers, and every other accepted type is taken as UTF-8 text.
 */
#include "pg_binary.h"

#include "db_error.h"
#include "pg_types.h"

#include "platform/com/ole_date.h"

#include <QtEndian>

#include <cstdint>
#include <limits>

namespace zel::db::detail {
namespace {

// Dates and timestamps count from 1 January 2000.
const QDate kServerEpoch(2000, 1, 1);

// Any length other than the integer's width throws, so a value is never read past its bytes; a
// 4-byte int4 value read as int64_t fails here.
template <class Int>
Int bigEndian(const char* raw, int length)
{
    if (length != int(sizeof(Int)))
        throw DbError(QStringLiteral("A binary value of %1 bytes where %2 were expected").arg(length).arg(sizeof(Int)));
    return qFromBigEndian<Int>(raw);
}

[[noreturn]] void noDate(const QString& what, const QString& column)
{
    throw DbError(QStringLiteral("The value %1 of column %2 is not a date this program can hold").arg(what, column));
}

double dateOf(const char* raw, int length, const QString& column)
{
    const int32_t days = bigEndian<int32_t>(raw, length);
    // The server sends infinity and -infinity as the largest and smallest int32 day counts, and
    // neither one names a calendar day.
    if (days == std::numeric_limits<int32_t>::max() || days == std::numeric_limits<int32_t>::min())
        noDate(days > 0 ? QStringLiteral("infinity") : QStringLiteral("-infinity"), column);
    const QDate date = kServerEpoch.addDays(days);
    if (!date.isValid() || date.year() < 1)
        noDate(QStringLiteral("of day %1 after 2000-01-01").arg(days), column);
    return toOleDate(date);
}

// Microseconds are rounded to milliseconds within their second, as the text
// form is read; a timestamp with a time zone is turned into local time.
double timestampOf(const char* raw, int length, const QString& column, bool zoned)
{
    const int64_t micros = bigEndian<int64_t>(raw, length);
    if (micros == std::numeric_limits<int64_t>::max() || micros == std::numeric_limits<int64_t>::min())
        noDate(micros > 0 ? QStringLiteral("infinity") : QStringLiteral("-infinity"), column);
    int64_t seconds = micros / 1'000'000;
    int64_t fraction = micros % 1'000'000;
    // C++ division truncates toward zero, so -1'500'000 µs gives -1 s and -500'000; this step
    // turns that into -2 s and 500'000, keeping the fraction non-negative.
    if (fraction < 0) {
        fraction += 1'000'000;
        --seconds;
    }
    // The fraction is rounded to the nearest millisecond. 999'600 µs becomes 1000 ms, and addMSecs
    // carries it into the next second.
    QDateTime at = QDateTime(kServerEpoch, QTime(0, 0), Qt::UTC).addSecs(seconds).addMSecs((fraction + 500) / 1000);
    if (!at.isValid() || at.date().year() < 1)
        noDate(QStringLiteral("of %1 microseconds after 2000-01-01").arg(micros), column);
    if (zoned)
        at = at.toLocalTime();
    return toOleDate(at);
}

}  // namespace

// Name, text, bpchar and varchar are listed because binaryValue reads their binary form as UTF-8
// text. readResult throws for a binary column of any other type.
bool readsBinary(Oid type)
{
    switch (type) {
    case BoolOid:
    case ByteaOid:
    case NameOid:
    case Int8Oid:
    case Int2Oid:
    case Int4Oid:
    case TextOid:
    case BpcharOid:
    case VarcharOid:
    case DateOid:
    case TimestampOid:
    case TimestamptzOid: return true;
    default: return false;
    }
}

Variant binaryValue(Oid type, const QString& column, const char* raw, int length)
{
    switch (type) {
    // A boolean takes one byte, and any nonzero byte means true.
    case BoolOid: return Variant::fromBool(bigEndian<uint8_t>(raw, length) != 0);
    case ByteaOid: return Variant::fromBytes(QByteArray(raw, length));
    case Int2Oid: return Variant::fromI2(bigEndian<int16_t>(raw, length));
    case Int4Oid: return Variant(bigEndian<int32_t>(raw, length));
    case Int8Oid: return Variant::fromI8(bigEndian<int64_t>(raw, length));
    case DateOid: return Variant::fromDate(dateOf(raw, length, column));
    case TimestampOid: return Variant::fromDate(timestampOf(raw, length, column, false));
    case TimestamptzOid: return Variant::fromDate(timestampOf(raw, length, column, true));
    default: return Variant(QString::fromUtf8(raw, length));  // the texts: the same bytes as their text form
    }
}

}  // namespace zel::db::detail
