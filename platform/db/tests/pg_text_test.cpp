// Date-times in the server's text forms: what is read from a result and
// what is sent as a parameter.
#include "platform/com/ole_date.h"
#include "platform/db/pg_text.h"

#include <gtest/gtest.h>

using zel::db::detail::parseTimestamp;
using zel::db::detail::timestampText;

namespace {

// The expected values go through the same toOleDate conversion from local time, so they hold on
// any machine.
double oleOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return zel::toOleDate(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
}

}  // namespace

TEST(PgText, ReadsTheServersDateAndTimestampForms)
{
    // Day 0 is 1899-12-30 and the day before it is -1; fractions of one to six digits are read as
    // seconds and rounded to the millisecond, so ".25" gives 250 ms, ".1234" gives 123 ms and
    // ".999600" carries over to 18:07:10.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"2024-01-01", oleOf(2024, 1, 1)},
        {"1899-12-30", 0},
        {"1899-12-29", -1},
        {"2024-03-05 18:07:09", oleOf(2024, 3, 5, 18, 7, 9)},
        {"2024-03-05 18:07:09.25", oleOf(2024, 3, 5, 18, 7, 9, 250)},
        {"2024-03-05 18:07:09.1234", oleOf(2024, 3, 5, 18, 7, 9, 123)},
        {"2024-03-05 18:07:09.999600", oleOf(2024, 3, 5, 18, 7, 10)},  // rounded to the millisecond
        {"2024-02-29 00:00:00", oleOf(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        const std::optional<double> read = parseTimestamp(c.text);
        ASSERT_TRUE(read) << c.text;
        EXPECT_NEAR(*read, c.expected, 1e-9) << c.text;
    }
}

TEST(PgText, TurnsAZonedTimestampIntoLocalTime)
{
    // 18:00+03, 18:00+03:00, 12:30-02:30 and 18:00:00.000+03:00:00 all name 15:00 UTC; the
    // expected value is that instant in the machine's local time.
    const QDateTime utc(QDate(2024, 1, 1), QTime(15, 0), Qt::UTC);
    const double local = zel::toOleDate(utc.toLocalTime());
    for (const char* text : {"2024-01-01 18:00:00+03", "2024-01-01 18:00:00+03:00", "2024-01-01 12:30:00-02:30",
                             "2024-01-01 18:00:00.000+03:00:00"}) {
        const std::optional<double> read = parseTimestamp(text);
        ASSERT_TRUE(read) << text;
        EXPECT_NEAR(*read, local, 1e-9) << text;
    }
}

TEST(PgText, RefusesWhatHoldsNoDateTimeNumber)
{
    // Refused: empty text, the infinities, BC dates, impossible days and months, years or months
    // of too few digits, trailing spaces, missing seconds, seven fraction digits or a bare dot, an
    // offset of one digit or a trailing colon, the "T" separator and an over-long year; each gives
    // an empty optional.
    for (const char* text : {"", "infinity", "-infinity", "0044-03-15 BC", "2024-02-30", "2024-13-01", "24-01-01",
                             "2024-1-01", "2024-01-01 ", "2024-01-01 18:00", "2024-01-01 18:00:00.1234567",
                             "2024-01-01 18:00:00.", "2024-01-01 18:00:00+3", "2024-01-01 18:00:00+03:",
                             "2024-01-01T18:00:00", "12345678901-01-01", "2024-01-01 18:00:00 "}) {
        EXPECT_FALSE(parseTimestamp(text)) << text;
    }
}

TEST(PgText, WritesATimestampToTheMillisecond)
{
    // Always three fraction digits, the OLE zero is 1899-12-30 midnight, and year 105 is padded to
    // "0105".
    EXPECT_EQ(timestampText(oleOf(2024, 3, 5, 18, 7, 9, 250)), "2024-03-05 18:07:09.250");
    EXPECT_EQ(timestampText(0), "1899-12-30 00:00:00.000");
    EXPECT_EQ(timestampText(oleOf(105, 1, 2)), "0105-01-02 00:00:00.000");
    const double noon = oleOf(1999, 12, 31, 12);
    // Writing and reading back returns the same value.
    EXPECT_NEAR(*parseTimestamp(timestampText(noon)), noon, 1e-9);
}
