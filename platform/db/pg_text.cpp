/*
 * Converts values between Variants and the text the server reads and writes. timestampText and
 * textOfVariant render outgoing values, and utf8ForServer refuses NUL characters. parseTimestamp
 * reads the server's ISO dates and timestamps through TimestampReader, a cursor that consumes the
 * text left to right and fails on the first character that does not fit.
 */
#include "pg_text.h"

#include "db_error.h"

#include "platform/com/ole_date.h"

#include <cstdio>


namespace zel::db::detail {

// An invalid date-time number gives an empty array. The 40-byte buffer holds the 23 characters of
// a four-digit year and leaves room for longer years.
QByteArray timestampText(double oleDate)
{
    const QDateTime at = fromOleDate(oleDate);
    if (!at.isValid())
        return {};
    const QDate d = at.date();
    const QTime t = at.time();
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                                t.hour(), t.minute(), t.second(), t.msec());
    return QByteArray(text, n);
}

namespace {

// Reads the server's ISO forms left to right; every step fails on what does not fit.
class TimestampReader {
public:
    explicit TimestampReader(QByteArrayView text) : p_(text.begin()), end_(text.end()) {}

    bool atEnd() const { return p_ == end_; }
    bool take(char c)
    {
        if (p_ == end_ || *p_ != c)
            return false;
        ++p_;
        return true;
    }
    // From `least` to `most` digits; their value (most <= 9).
    bool number(int least, int most, int* value, int* count = nullptr)
    {
        int n = 0;
        int v = 0;
        while (p_ != end_ && n < most && *p_ >= '0' && *p_ <= '9') {
            v = v * 10 + (*p_ - '0');
            ++p_;
            ++n;
        }
        if (count)
            *count = n;
        *value = v;
        return n >= least;
    }
    bool twoDigits(int* value) { return number(2, 2, value); }
    bool digitFollows() const { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; }

private:
    const char* p_;
    const char* end_;
};

}  // namespace

std::optional<double> parseTimestamp(QByteArrayView text)
{
    TimestampReader in(text);
    int year, month, day;
    // a year of more than nine digits is no year a date can hold
    if (!in.number(4, 9, &year) || in.digitFollows() || !in.take('-') || !in.twoDigits(&month) || !in.take('-') ||
        !in.twoDigits(&day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (in.atEnd())
        return date.isValid() ? std::optional(toOleDate(date)) : std::nullopt;
    int hour, minute, second;
    if (!in.take(' ') || !in.twoDigits(&hour) || !in.take(':') || !in.twoDigits(&minute) || !in.take(':') ||
        !in.twoDigits(&second))
        return std::nullopt;
    int micro = 0;
    if (in.take('.')) {
        int digits = 0;
        // One to six fraction digits are accepted, and a seventh fails the parse.
        if (!in.number(1, 6, &micro, &digits) || in.digitFollows())
            return std::nullopt;
        // The fraction is scaled to microseconds: ".5" reads 5 with one digit and becomes 500000.
        for (; digits < 6; ++digits)
            micro *= 10;
    }
    int offset = 0;
    const bool east = in.take('+');
    const bool zoned = east || in.take('-');
    if (zoned) {
        int h, m = 0, sec = 0;
        // Minutes and seconds of the offset are optional, so "+05" and "+05:30" both parse.
        // "+05:30" gives 19800 seconds.
        if (!in.twoDigits(&h) || (in.take(':') && !in.twoDigits(&m)) || (in.take(':') && !in.twoDigits(&sec)))
            return std::nullopt;
        offset = h * 3600 + m * 60 + sec;
    }
    if (!in.atEnd() || !date.isValid())
        return std::nullopt;
    QDateTime dt(date, QTime(hour, minute, second), Qt::UTC);
    dt = dt.addMSecs((micro + 500) / 1000);
    if (zoned)
        dt = dt.addSecs(east ? -offset : offset).toLocalTime();
    return toOleDate(dt);
}

QByteArray utf8ForServer(const QString& text)
{
    if (text.contains(QChar(0)))
        throw DbError(QStringLiteral("A text value holds a NUL character, which the database cannot store"),
                      QStringLiteral("22021"));
    return text.toUtf8();
}

std::optional<QByteArray> textOfVariant(const Variant& value)
{
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null: return std::nullopt;
    // A nonzero integer is sent as true.
    case VarType::Bool: return QByteArray(value.integer() ? "true" : "false");
    case VarType::I2:
    case VarType::I4:
    case VarType::I8: return QByteArray::number(qlonglong(value.integer()));
    // Seventeen significant digits are enough for any double to read back as the same value.
    case VarType::R8: return QByteArray::number(value.real(), 'g', 17);
    case VarType::Date: return timestampText(value.real());
    case VarType::Text: return utf8ForServer(value.text());
    default:
        throw DbError(QStringLiteral("A value of type %1 cannot be sent to the database").arg(QLatin1String(varTypeName(value.type()))));
    }
}

}  // namespace zel::db::detail
