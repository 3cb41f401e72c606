/*
 * Checks dateToText and dateFromText together. Writing gives dd.MM.yyyy with zero padding, or an
 * empty string for a null or impossible date. Reading accepts trimmed day.month.four-digit-year
 * text. It treats blank or emptied mask text as a null date and refuses everything else with
 * nullopt.
 */
#include "platform/widgets/date_text.h"

#include <gtest/gtest.h>

using namespace zel::widgets;

TEST(DateText, WritesDayMonthYearAndNothingForNoDate)
{
    EXPECT_EQ(dateToText(QDate(2026, 3, 8)), "08.03.2026");
    EXPECT_EQ(dateToText(QDate(1999, 12, 31)), "31.12.1999");
    EXPECT_EQ(dateToText(QDate()), "");
    // 30 February builds an invalid QDate, which writes as empty, the same as a null one.
    EXPECT_EQ(dateToText(QDate(2026, 2, 30)), "");
}

TEST(DateText, ReadsWhatClerksTypeAndRefusesWhatIsNoDay)
{
    struct Case {
        QString text;
        std::optional<QDate> date;
    };
    const Case cases[] = {
        {"08.03.2026", QDate(2026, 3, 8)},
        {"8.3.2026", QDate(2026, 3, 8)},
        {" 01.12.2025 ", QDate(2025, 12, 1)},
        {"29.02.2024", QDate(2024, 2, 29)},
        {"", QDate()},
        {"   ", QDate()},
        {"..", QDate()},            // an emptied input mask
        {"__.__.____", QDate()},
        {"29.02.2025", std::nullopt},
        {"31.04.2026", std::nullopt},
        {"00.01.2026", std::nullopt},
        {"01.13.2026", std::nullopt},
        {"01.02.26", std::nullopt},  // two-digit year: which century?
        {"01.02.0026", std::nullopt},
        {"2026-03-08", std::nullopt},
        {"08.03.2026 12:00", std::nullopt},
        {"вчера", std::nullopt},
        {"1.2.", std::nullopt},     // a mask filled half-way
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateFromText(c.text), c.date) << c.text.toStdString();
}
