/*
 * Exercises NullableDateEdit. A fresh edit is empty and valid, with a null date. setDate
 * round-trips through dd.MM.yyyy text and emits dateChanged once per change. Typed digits fill the
 * mask and give a date only when they form a real day. The calendar opens only when the edit is
 * not read-only, and it closes after a click.
 */
#include "platform/widgets/nullable_date_edit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace zel::widgets;

namespace {

// Makes one QApplication for the whole test process on first call, because Qt allows only one;
// each test calls this before it builds widgets.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name};
    static QApplication instance(argc, argv);
    return instance;
}

}  // namespace

TEST(NullableDateEdit, StartsEmptyAndRoundTripsADate)
{
    app();
    NullableDateEdit edit;
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_TRUE(edit.hasValidText());
    EXPECT_TRUE(edit.date().isNull());

    QSignalSpy changed(&edit, &NullableDateEdit::dateChanged);
    edit.setDate(QDate(2026, 12, 15));
    EXPECT_EQ(edit.date(), QDate(2026, 12, 15));
    EXPECT_EQ(edit.text(), "15.12.2026");
    edit.setDate(QDate());
    EXPECT_TRUE(edit.isEmpty());
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].toDate(), QDate(2026, 12, 15));
    EXPECT_TRUE(changed[1][0].toDate().isNull());
}

TEST(NullableDateEdit, TypedDigitsFillTheMaskAndImpossibleDaysAreNoDate)
{
    app();
    struct Case {
        const char* keys;
        QDate date;
        bool valid;
        bool empty;
    };
    const Case cases[] = {
        {"01022024", QDate(2024, 2, 1), true, false},
        {"31022024", QDate(), false, false},
        {"0102", QDate(), false, false},
        {"", QDate(), true, true},
    };
    for (const auto& c : cases) {
        NullableDateEdit edit;
        edit.show();
        edit.setFocus();
        // Moving the cursor to the start of the mask makes the keys fill the day first; 31022024
        // fills the whole mask but is no day, so the edit is neither valid nor empty.
        edit.home(false);
        QTest::keyClicks(&edit, c.keys);
        EXPECT_EQ(edit.date(), c.date) << c.keys;
        EXPECT_EQ(edit.hasValidText(), c.valid) << c.keys;
        EXPECT_EQ(edit.isEmpty(), c.empty) << c.keys;
    }
}

TEST(NullableDateEdit, TheCalendarPicksADayUnlessReadOnly)
{
    app();
    NullableDateEdit edit;
    edit.show();
    edit.setReadOnly(true);
    edit.showCalendar();
    EXPECT_EQ(edit.findChild<QCalendarWidget*>(), nullptr);

    edit.setReadOnly(false);
    edit.setDate(QDate(2026, 5, 20));
    edit.showCalendar();
    auto* calendar = edit.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 5, 20));
    emit calendar->clicked(QDate(2026, 5, 25));
    EXPECT_EQ(edit.date(), QDate(2026, 5, 25));
    EXPECT_FALSE(calendar->isVisible());
}
