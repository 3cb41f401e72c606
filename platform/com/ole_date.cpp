/*
 * Converts between Qt dates and floating day counts from 30.12.1899, where the whole part counts
 * days and the fraction is the time of day, and formats and parses those numbers as text. Both
 * formatters decode through fromOleDate, and parseOleDate builds a UTC QDateTime and hands it to
 * toOleDate. Before the epoch the time part is subtracted rather than added, so 29.12.1899 06:00
 * is -1.25 and decodes back to the same moment.
 */
#include "ole_date.h"

#include <QRegularExpression>

#include <cmath>

namespace zel {
namespace {
// Day zero for every conversion: 31.12.1899 is 1 and 29.12.1899 is -1.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// The time-of-day part in whole milliseconds, rounded so that 0.5 days reads 12:00:00.
qint64 timeOfDayMs(double value)
{
    // The absolute fraction gives negative values the same time of day as positive ones: for
    // -2.75, -2.75 - (-2) = -0.75, so the result is 0.75 of a day, or 18:00.
    const double frac = std::fabs(value - std::trunc(value));
    return qint64(std::llround(frac * kMsPerDay));
}
}  // namespace

double toOleDate(const QDate& date)
{
    return double(kEpoch.daysTo(date));
}

double toOleDate(const QDateTime& dateTime)
{
    const double days = toOleDate(dateTime.date());
    const double frac = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // The sign convention mirrors timeOfDayMs, so the time moves the value away from zero and the
    // whole part still names the date.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromOleDate(double value)
{
    qint64 days = qint64(std::trunc(value));
    qint64 ms = timeOfDayMs(value);
    // Rounding can reach a full day when the fraction is just below 1. The carry moves it into the
    // day count away from zero, so 1.9999999999 becomes day 2 at 00:00.
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        days += value >= 0 ? 1 : -1;
    }
    // UTC keeps any local offset from shifting the decoded time of day.
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

double oleToday()
{
    return toOleDate(QDate::currentDate());
}

QString formatOleDate(double value)
{
    return fromOleDate(value).date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString formatOleDateTime(double value)
{
    const QDateTime dt = fromOleDate(value);
    QString text = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    // At exactly midnight the time is left out, so 46371.0 prints as the date alone and 46371.25
    // prints with 6:00:00.
    if (dt.time().msecsSinceStartOfDay() != 0)
        text += u' ' + dt.time().toString(QStringLiteral("H:mm:ss"));
    return text;
}

std::optional<double> parseOleDate(const QString& text)
{
    // Day-first with '.', '/' or '-' between parts and a 2- or 4-digit year; both patterns put
    // hour, minute and second in groups 4 to 6.
    static const QRegularExpression ru(
        QStringLiteral(R"(^\s*(\d{1,2})[./-](\d{1,2})[./-](\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[T\s]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    int y, m, d;
    QRegularExpressionMatch match = ru.match(text);
    if (match.hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = match.captured(3).toInt();
        // Two-digit years pivot at 50, so 49 becomes 2049 and 50 becomes 1950.
        if (match.captured(3).size() == 2)
            y += y < 50 ? 2000 : 1900;
    } else if ((match = iso.match(text)).hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    const QDate date(y, m, d);
    // QDate refuses impossible days such as 31.02, so such text gives nullopt instead of rolling
    // over into the next month.
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // When the seconds group is absent it reads as empty and toInt gives 0. An hour above 23 makes
    // the QTime invalid and the text is refused.
    if (match.capturedLength(4) > 0) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return toOleDate(QDateTime(date, time, Qt::UTC));
}

}  // namespace zel
