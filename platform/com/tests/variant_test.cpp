/*
 * Tests the date-number helpers and the automation value's conversions, defaults, missing-argument
 * marker and byte-array handling. Each test builds values through the Variant constructors and
 * factories, calls one conversion and checks both the returned status and the output. Table-driven
 * cases stream the failing input, so a broken case names itself in the test log. Date numbers
 * count whole days from 30.12.1899, and a fraction of a day gives the time.
 */
#include "platform/com/ole_date.h"
#include "platform/com/variant.h"

#include <gtest/gtest.h>

using zel::Variant;
using zel::VarType;

TEST(OleDate, CountsDaysFromTheEndOf1899)
{
    // Day zero is 30.12.1899, so the next day is 1.
    EXPECT_EQ(zel::toOleDate(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(zel::toOleDate(QDate(1899, 12, 31)), 1.0);
    // Worked count: 01.01.2000 is 36526, twenty-six years with seven leap days add 9497 to reach
    // 46023, and 348 days into 2026 give 46371.
    EXPECT_EQ(zel::toOleDate(QDate(2026, 12, 15)), 46371.0);
    EXPECT_EQ(zel::formatOleDate(0), QStringLiteral("30.12.1899"));
    // Half a day is noon, so the time is printed.
    EXPECT_EQ(zel::formatOleDateTime(46371.5), QStringLiteral("15.12.2026 12:00:00"));
    // A whole number prints the date alone, with no time part.
    EXPECT_EQ(zel::formatOleDateTime(46371.0), QStringLiteral("15.12.2026"));
    // Hours are printed without a leading zero, while minutes and seconds keep two digits.
    EXPECT_EQ(zel::formatOleDateTime(46371.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0), QStringLiteral("15.12.2026 9:05:07"));
}

TEST(OleDate, ParsesDayMonthYearAndIso)
{
    // Each case pairs an accepted text with the date number it must parse to.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"15.12.2026", 46371.0},
        {"1.2.2000", 36557.0},
        {"15.12.2026 12:00", 46371.5},
        {"2026-12-15", 46371.0},
        {"30.12.1899", 0.0},
    };
    // Day.month.year with one-digit parts, a date followed by a time, and ISO year-month-day are
    // all accepted.
    for (const auto& c : cases) {
        auto v = zel::parseOleDate(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
    // Empty text, an impossible day, non-Latin words, a date with no year and an hour past 23 must
    // all be refused.
    for (const char* bad : {"", "31.02.2026", "завтра", "15.12", "15.12.2026 25:00"})
        EXPECT_FALSE(zel::parseOleDate(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Variant, ConvertsToIntegers)
{
    // Each case gives a value, whether toInt32 must succeed, and the number it must give when it
    // does.
    const struct {
        Variant value;
        bool ok;
        int32_t expected;
    } cases[] = {
        {Variant(), true, 0},
        {Variant(int32_t(-7)), true, -7},
        {Variant::fromI2(12), true, 12},
        {Variant(2.5), true, 2},  // halves to even
        {Variant(3.5), true, 4},
        {Variant::fromBool(true), true, -1},
        {Variant(QStringLiteral(" 42 ")), true, 42},
        {Variant(QStringLiteral("4,6")), true, 5},
        {Variant(QStringLiteral("сорок")), false, 0},
        {Variant::null(), false, 0},
        {Variant::fromI8(int64_t(1) << 40), false, 0},
    };
    // A case with ok false is checked only for the failed status, because out is not compared
    // then.
    for (const auto& c : cases) {
        int32_t out = 0;
        const zel::Status s = c.value.toInt32(&out);
        // The type name and message are streamed so that a failing case can be told apart from the
        // others.
        EXPECT_EQ(s.succeeded(), c.ok) << zel::varTypeName(c.value.type()) << " " << s.message().toStdString();
        if (c.ok)
            EXPECT_EQ(out, c.expected);
    }
}

TEST(Variant, ConvertsToDatesAndBooleans)
{
    double d = -1;
    // Day-month-year text converts to its day count, here 36526.
    EXPECT_TRUE(Variant(QStringLiteral("01.01.2000")).toDate(&d).succeeded());
    EXPECT_EQ(d, 36526.0);
    // An integer is taken as a day count as it stands.
    EXPECT_TRUE(Variant(int32_t(5)).toDate(&d).succeeded());
    EXPECT_EQ(d, 5.0);
    // Null has no date, and the message names both the source type and the target type.
    const zel::Status nullDate = Variant::null().toDate(&d);
    EXPECT_TRUE(nullDate.failed());
    EXPECT_EQ(nullDate.message(), QStringLiteral("Could not convert variant of type (Null) into type (Date)"));
    EXPECT_TRUE(Variant(QStringLiteral("не дата")).toDate(&d).failed());

    zel::VBool b = 0;
    // Any nonzero integer becomes the automation true, -1.
    EXPECT_TRUE(Variant(int32_t(5)).toBool(&b).succeeded());
    EXPECT_EQ(b, zel::VTrue);
    // The words true and false are matched without regard to case.
    EXPECT_TRUE(Variant(QStringLiteral("False")).toBool(&b).succeeded());
    EXPECT_EQ(b, zel::VFalse);
    EXPECT_TRUE(Variant::fromVBool(1).toBool(&b).succeeded());
    EXPECT_EQ(b, 1) << "a boolean variant keeps its 16-bit value";
    // Text that is neither true, false nor a number fails.
    EXPECT_TRUE(Variant(QStringLiteral("да")).toBool(&b).failed());
}

TEST(Variant, ConvertsToText)
{
    // Each case pairs a value with the exact text toText must give for it.
    const struct {
        Variant value;
        const char16_t* text;
    } cases[] = {
        {Variant(), u""},
        {Variant(int32_t(-3)), u"-3"},
        {Variant(1.25), u"1.25"},
        {Variant::fromBool(true), u"True"},
        {Variant::fromDate(46371.0), u"15.12.2026"},
        {Variant(u"Ленина"), u"Ленина"},
    };
    // An empty value gives empty text, a double keeps only its needed digits, and a date prints as
    // day.month.year.
    for (const auto& c : cases) {
        QString out;
        ASSERT_TRUE(c.value.toText(&out).succeeded());
        EXPECT_EQ(out, QString::fromUtf16(c.text));
    }
    QString out;
    // Null is the one value here that has no text.
    EXPECT_TRUE(Variant::null().toText(&out).failed());
}

TEST(Variant, MarksMissingArguments)
{
    // The marker is an Error value, so it stays apart from Empty and from Null.
    EXPECT_TRUE(Variant::missing().isMissing());
    EXPECT_EQ(Variant::missing().type(), VarType::Error);
    // Only the missing-parameter code marks an argument as missing; other error codes do not.
    EXPECT_FALSE(Variant::fromError(5).isMissing());
    EXPECT_FALSE(Variant().isMissing());
}

TEST(Variant, ByteArraysKeepEveryByteAndConvertToNothingElse)
{
    // The length is given explicitly because the literal holds zero bytes, which would end a plain
    // C string early.
    const QByteArray scan("\0\xff\x00\\x41", 6);
    const Variant bytes = Variant::fromBytes(scan);
    EXPECT_EQ(bytes.type(), VarType::Bytes);
    EXPECT_FALSE(bytes.isNull());
    // Equal data pointers show that the array was shared rather than copied.
    EXPECT_EQ(bytes.bytes().constData(), scan.constData()) << "the bytes are shared, not copied";
    // Equality compares contents, so a second array holding the same bytes is equal.
    EXPECT_TRUE(bytes == Variant::fromBytes(QByteArray("\0\xff\x00\\x41", 6)));
    EXPECT_FALSE(bytes == Variant::fromBytes(QByteArray("\0\xff", 2)));
    // An empty byte array is still of type Bytes, so it never equals Null.
    EXPECT_FALSE(Variant::fromBytes({}) == Variant::null());

    // The array starts out non-empty to show that toBytes overwrites it.
    QByteArray out = "left over";
    EXPECT_TRUE(bytes.toBytes(&out).succeeded());
    EXPECT_EQ(out, scan);
    // Empty converts to an empty array.
    EXPECT_TRUE(Variant().toBytes(&out).succeeded());
    EXPECT_TRUE(out.isEmpty());
    // A text is not its bytes: "\\x41" stays a text and is not taken for a byte array.
    const zel::Status fromText = Variant(QStringLiteral("\\x41")).toBytes(&out);
    EXPECT_EQ(fromText.message(), QStringLiteral("Could not convert variant of type (String) into type (Byte())"));
    EXPECT_TRUE(Variant::null().toBytes(&out).failed());

    QString text;
    int32_t number = 0;
    // Bytes have no text or number form, so toTextOr gives back its fallback.
    EXPECT_TRUE(bytes.toText(&text).failed());
    EXPECT_TRUE(bytes.toInt32(&number).failed());
    EXPECT_EQ(bytes.toTextOr(QStringLiteral("нет")), QStringLiteral("нет"));
}
