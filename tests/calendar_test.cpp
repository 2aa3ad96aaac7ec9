// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <chrono>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "calendar/date_text.h"
#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

// Checks the calendar's date steps, validity rules, packed clock values, date text and name
// tables. The step functions take no arguments and return nothing: a test writes the shared
// calendar::currentDate, calls the step and reads the same variable back. The fixture gives each
// of its tests a virtual platform with a fixed clock and a fresh program state. Hand-picked tables
// cover the edges, and sweeps then compare whole year ranges with std::chrono as an independent
// reference. The table tests at the end use plain TEST, since they read only fixed names and month
// lengths.
class CalendarTest : public ::testing::Test {
protected:
    platform::VirtualPlatform platform;
    void SetUp() override {
        // The clock must be set before the reset. The first test expects currentDate to be
        // 24.12.1999 straight after SetUp, without calling goToday itself.
        platform.setToday(24, 12, 1999);
        shell::resetProgramState();
    }
};

// Dates are compared as text so that a failed check prints something readable. std::to_string
// promotes small integer fields to int, so a day of 9 comes out as the digit and not as a control
// character.
std::string show(const calendar::CalendarDate& d) {
    return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

TEST_F(CalendarTest, StartsOnTodayFromTheClock) {
    EXPECT_EQ(calendar::currentDate, (calendar::CalendarDate{24, 12, 1999}));
    // Moving the clock after the reset tells the two functions apart: readToday must return the
    // new date while currentDate keeps the old one, and only goToday copies it over.
    platform.setToday(3, 7, 2024);
    EXPECT_EQ(calendar::readToday(), (calendar::CalendarDate{3, 7, 2024}));
    EXPECT_EQ(calendar::currentDate, (calendar::CalendarDate{24, 12, 1999}));  // readToday alone moves nothing
    calendar::goToday();
    EXPECT_EQ(calendar::currentDate, (calendar::CalendarDate{3, 7, 2024}));
}

TEST_F(CalendarTest, ValidityOfTypedDates) {
    struct Case {
        // Plain ints let the table hold impossible values such as month 13 or day 255 without a
        // cast.
        int day, month, year;
        bool valid;
    };
    // The accepted years run from 1901 to 2099 inclusive, so 1.1.1900 and 1.1.2100 fail although
    // they are real dates. Inside that range every fourth year is a leap year, 2000 included,
    // because the century years that skip the leap day lie just outside it.
    const Case cases[] = {
        {29, 2, 2000, true},  {29, 2, 1999, false}, {30, 2, 2000, false}, {31, 4, 1999, false},
        {0, 1, 2000, false},  {1, 13, 2000, false}, {1, 0, 2000, false},  {1, 1, 1900, false},
        {1, 1, 1901, true},   {31, 12, 2099, true}, {1, 1, 2100, false},  {31, 1, 2000, true},
        {32, 1, 2000, false}, {29, 2, 2096, true},  {28, 2, 1901, true},  {255, 3, 1999, false},
        {30, 6, 2010, true},  {31, 6, 2010, false}, {31, 12, 1901, true}, {29, 2, 1904, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calendar::isValidDate(c.day, c.month, c.year), c.valid) << c.day << "." << c.month << "." << c.year;
}

TEST_F(CalendarTest, MonthLengthsAndWeekdays) {
    EXPECT_EQ(calendar::daysInMonth(2, 2000), 29);
    EXPECT_EQ(calendar::daysInMonth(2, 1999), 28);
    EXPECT_EQ(calendar::daysInMonth(2, 1904), 29);
    EXPECT_EQ(calendar::daysInMonth(4, 2000), 30);
    EXPECT_EQ(calendar::daysInMonth(12, 2099), 31);
    // Weekdays count from 0 for Sunday: 1.1.1901 was a Tuesday and gives 2, 1.1.2000 was a
    // Saturday and gives 6. The index into weekdayNames relies on the same numbering.
    EXPECT_EQ(calendar::weekdayOf(1, 1, 1901), 2);
    EXPECT_EQ(calendar::weekdayOf(1, 1, 2000), 6);
    EXPECT_EQ(calendar::weekdayOf(24, 12, 1999), 5);
    EXPECT_EQ(calendar::weekdayOf(31, 12, 2099), 4);
}

TEST_F(CalendarTest, PackedDateAndTimeComeFromTheClockAtTheCall) {
    platform.clock.current = {2000, 3, 15, 10, 20, 45, 0};
    // The packed date holds the year minus 1980 from bit 9 up, the month in bits 5 to 8 and the
    // day in bits 0 to 4. The year 2000 is therefore stored as 20.
    EXPECT_EQ(calendar::packedToday(), (20 << 9) | (3 << 5) | 15);
    std::uint16_t now = calendar::packedNow();
    EXPECT_EQ(now >> 11, 10);
    EXPECT_EQ((now >> 5) & 63, 20);
    // Seconds are stored halved in five bits, so 45 becomes 22 and the odd second is lost.
    EXPECT_EQ(now & 31, 22);
    // The last accepted day, one second before midnight. The year field becomes 2099 - 1980 = 119,
    // which still fits its seven bits, and 59 seconds give 29: the 99 in the last clock field must
    // not round it up to 30.
    platform.clock.current = {2099, 12, 31, 23, 59, 59, 99};
    EXPECT_EQ(calendar::packedToday(), (119 << 9) | (12 << 5) | 31);
    EXPECT_EQ(calendar::packedNow(), (23 << 11) | (59 << 5) | 29);
}

using Step = void (*)();

struct StepCase {
    // Printed when a case fails, because a function pointer alone would not tell which step it
    // was.
    const char* name;
    Step step;
    calendar::CalendarDate from, to;
};

// At the limits a month, week or day step wraps inside the same year instead of leaving the range:
// a week after 28.12.2099 is 4.1.2099, and the day before 1.1.1901 is 31.12.1901. Year steps stay
// where they are, even from 2150, which is already past the limit and is not pulled back.
TEST_F(CalendarTest, MovesClampTheDayAndStayInsideTheYearLimits) {
    // The four go steps move on when the date already stands on their target. From 15.4.2000
    // goMonthEnd gives 30.4.2000, and from there 31.5.2000. At the year limits goYearStart and
    // goYearEnd have nowhere to go and leave the date unchanged.
    const StepCase cases[] = {
        {"nextMonth", calendar::nextMonth, {31, 1, 1999}, {28, 2, 1999}},
        {"nextMonth", calendar::nextMonth, {30, 1, 2000}, {29, 2, 2000}},
        {"nextMonth", calendar::nextMonth, {28, 2, 1999}, {31, 3, 1999}},
        {"nextMonth", calendar::nextMonth, {28, 2, 2000}, {28, 3, 2000}},
        {"nextMonth", calendar::nextMonth, {30, 4, 2000}, {31, 5, 2000}},
        {"nextMonth", calendar::nextMonth, {15, 12, 1999}, {15, 1, 2000}},
        {"nextMonth", calendar::nextMonth, {31, 12, 2099}, {31, 1, 2099}},
        {"prevMonth", calendar::prevMonth, {31, 3, 1999}, {28, 2, 1999}},
        {"prevMonth", calendar::prevMonth, {30, 4, 2000}, {31, 3, 2000}},
        {"prevMonth", calendar::prevMonth, {29, 3, 2000}, {29, 2, 2000}},
        {"prevMonth", calendar::prevMonth, {10, 1, 2000}, {10, 12, 1999}},
        {"prevMonth", calendar::prevMonth, {31, 1, 1901}, {31, 12, 1901}},
        {"nextYear", calendar::nextYear, {28, 2, 1999}, {29, 2, 2000}},
        {"nextYear", calendar::nextYear, {28, 2, 2000}, {28, 2, 2001}},
        {"nextYear", calendar::nextYear, {29, 2, 2000}, {28, 2, 2001}},
        {"nextYear", calendar::nextYear, {5, 6, 2099}, {5, 6, 2099}},
        {"nextYear", calendar::nextYear, {5, 6, 2150}, {5, 6, 2150}},
        {"prevYear", calendar::prevYear, {29, 2, 2000}, {28, 2, 1999}},
        {"prevYear", calendar::prevYear, {28, 2, 2001}, {29, 2, 2000}},
        {"prevYear", calendar::prevYear, {5, 6, 1901}, {5, 6, 1901}},
        {"prevDay", calendar::prevDay, {1, 3, 2000}, {29, 2, 2000}},
        {"prevDay", calendar::prevDay, {1, 3, 1999}, {28, 2, 1999}},
        {"prevDay", calendar::prevDay, {1, 1, 2000}, {31, 12, 1999}},
        {"prevDay", calendar::prevDay, {1, 1, 1901}, {31, 12, 1901}},
        {"nextDay", calendar::nextDay, {31, 12, 1999}, {1, 1, 2000}},
        {"nextDay", calendar::nextDay, {28, 2, 2000}, {29, 2, 2000}},
        {"nextDay", calendar::nextDay, {31, 12, 2099}, {1, 1, 2099}},
        {"prevWeek", calendar::prevWeek, {3, 3, 2000}, {25, 2, 2000}},
        {"nextWeek", calendar::nextWeek, {25, 2, 2000}, {3, 3, 2000}},
        {"nextWeek", calendar::nextWeek, {28, 12, 2099}, {4, 1, 2099}},
        {"goMonthEnd", calendar::goMonthEnd, {15, 4, 2000}, {30, 4, 2000}},
        {"goMonthEnd", calendar::goMonthEnd, {30, 4, 2000}, {31, 5, 2000}},
        {"goMonthEnd", calendar::goMonthEnd, {31, 1, 1999}, {28, 2, 1999}},
        {"goMonthStart", calendar::goMonthStart, {1, 3, 2000}, {1, 2, 2000}},
        {"goMonthStart", calendar::goMonthStart, {17, 3, 2000}, {1, 3, 2000}},
        {"goMonthStart", calendar::goMonthStart, {1, 1, 2000}, {1, 12, 1999}},
        {"goYearStart", calendar::goYearStart, {1, 1, 2000}, {1, 1, 1999}},
        {"goYearStart", calendar::goYearStart, {1, 5, 2000}, {1, 1, 2000}},
        {"goYearStart", calendar::goYearStart, {1, 1, 1901}, {1, 1, 1901}},
        {"goYearEnd", calendar::goYearEnd, {31, 12, 1999}, {31, 12, 2000}},
        {"goYearEnd", calendar::goYearEnd, {31, 1, 1999}, {31, 12, 1999}},
        {"goYearEnd", calendar::goYearEnd, {31, 12, 2099}, {31, 12, 2099}},
    };
    for (const StepCase& c : cases) {
        // Setting the start date for each row keeps the cases independent, so a wrong result in
        // one does not spoil the next.
        calendar::currentDate = c.from;
        c.step();
        EXPECT_EQ(show(calendar::currentDate), show(c.to)) << c.name << " from " << show(c.from);
    }
}

// Every date of the valid range, walked forward and back, against the standard library.
TEST_F(CalendarTest, DaySweepAgreesWithTheStandardCalendar) {
    using namespace std::chrono;
    // sys_days is a plain count of days, so adding one needs no calendar rules here. Month lengths
    // and leap years come from the library's conversion to year_month_day.
    sys_days expected = sys_days{year{1901} / January / 1};
    const sys_days end = sys_days{year{2099} / December / 31};
    calendar::currentDate = {1, 1, 1901};
    for (;;) {
        year_month_day ymd{expected};
        // ASSERT stops at the first wrong date; with EXPECT, one slip would make every later day
        // of the sweep fail too. The double casts are needed because chrono's day, month and year
        // convert only explicitly, and the braces refuse narrowing.
        ASSERT_EQ(show(calendar::currentDate), show({static_cast<std::uint8_t>(unsigned(ymd.day())),
                                           static_cast<std::uint8_t>(unsigned(ymd.month())),
                                           static_cast<std::uint16_t>(int(ymd.year()))}));
        ASSERT_TRUE(calendar::isValidDate(calendar::currentDate.day, calendar::currentDate.month, calendar::currentDate.year));
        // c_encoding also numbers Sunday as 0, so the values compare directly.
        ASSERT_EQ(calendar::weekdayOf(calendar::currentDate.day, calendar::currentDate.month, calendar::currentDate.year), weekday{expected}.c_encoding())
            << show(calendar::currentDate);
        ASSERT_EQ(calendar::daysInMonth(calendar::currentDate.month, calendar::currentDate.year),
                  unsigned((ymd.year() / ymd.month() / last).day()));
        // The exit sits between the checks and the step. The last day is still checked, and both
        // sides stay on 31.12.2099, where the backward walk starts; another nextDay would wrap
        // currentDate to 1.1.2099.
        if (expected == end) break;
        calendar::nextDay();
        expected += days{1};
    }
    for (;;) {
        year_month_day ymd{expected};
        ASSERT_EQ(show(calendar::currentDate), show({static_cast<std::uint8_t>(unsigned(ymd.day())),
                                           static_cast<std::uint8_t>(unsigned(ymd.month())),
                                           static_cast<std::uint16_t>(int(ymd.year()))}));
        // Leaves before prevDay would wrap 1.1.1901 to the end of the same year, where the
        // reference would go on to 1900.
        if (expected == sys_days{year{1901} / January / 1}) break;
        calendar::prevDay();
        expected -= days{1};
    }
}

// A month step keeps a day that both months have, maps last day to last day, and
// otherwise cuts the day to the target month's length; a year step does the same.
TEST_F(CalendarTest, MonthAndYearStepsAgreeWithTheClampingRule) {
    using namespace std::chrono;
    // Covers every start day of the range: 199 years with 49 leap days, 72,684 dates.
    for (int y = 1901; y <= 2099; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            unsigned length = unsigned((year{y} / month{m} / last).day());
            for (unsigned d = 1; d <= length; ++d) {
                // A year_month carries no day, so adding a month cannot produce an invalid date
                // such as 31 February, and December carries into the next year by itself.
                year_month target = year{y} / month{m} + months{1};
                // December 2099 wraps to January of the same year, as the step itself does.
                if (int(target.year()) > 2099) target = year{2099} / January;
                unsigned targetLength = unsigned((target / last).day());
                // From 28.2.1999 the day equals the month's length, so March gives 31. From
                // 30.1.2000 the day exceeds February's 29 and is cut to it. From 15.1.2000 it
                // stays 15.
                unsigned expectedDay = (d == length || d > targetLength) ? targetLength : d;
                calendar::currentDate = {static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m), static_cast<std::uint16_t>(y)};
                calendar::nextMonth();
                ASSERT_EQ(show(calendar::currentDate), std::to_string(expectedDay) + "." + std::to_string(unsigned(target.month())) +
                                                 "." + std::to_string(int(target.year())))
                    << "nextMonth from " << d << "." << m << "." << y;
            }
        }
    }
}

TEST_F(CalendarTest, BackwardAndYearStepsAgreeWithTheClampingRule) {
    using namespace std::chrono;
    struct Move {
        Step step;
        // One of the two is zero in each row. They build the expected month independently of the
        // step function under test.
        int monthDelta, yearDelta;
    };
    const Move moves[] = {{calendar::prevMonth, -1, 0}, {calendar::nextYear, 0, 1}, {calendar::prevYear, 0, -1}};
    for (const Move& move : moves) {
        for (int y = 1901; y <= 2099; ++y) {
            for (unsigned m = 1; m <= 12; ++m) {
                unsigned length = unsigned((year{y} / month{m} / last).day());
                for (unsigned d = 1; d <= length; ++d) {
                    year_month target = year{y} / month{m} + months{move.monthDelta} + years{move.yearDelta};
                    // The limit years hold: a step out of them wraps inside the year or stays.
                    if (int(target.year()) < 1901 || int(target.year()) > 2099)
                        target = move.yearDelta != 0 ? year{y} / month{m} : year{y} / target.month();
                    // By now a target outside the range has been replaced. prevMonth from January
                    // 1901 first gives December 1900 and becomes December 1901; nextYear from June
                    // 2099 falls back to June 2099, where both lengths agree and the day is kept.
                    unsigned targetLength = unsigned((target / last).day());
                    // For year steps this matters only in February: 28.2.1999 goes forward to
                    // 29.2.2000, and 29.2.2000 goes back to 28.2.1999.
                    unsigned expectedDay = (d == length || d > targetLength) ? targetLength : d;
                    calendar::currentDate = {static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m), static_cast<std::uint16_t>(y)};
                    move.step();
                    ASSERT_EQ(show(calendar::currentDate), std::to_string(expectedDay) + "." +
                                                     std::to_string(unsigned(target.month())) + "." +
                                                     std::to_string(int(target.year())))
                        << "step " << move.monthDelta << "/" << move.yearDelta << " from " << d << "." << m << "." << y;
                }
            }
        }
    }
}

TEST_F(CalendarTest, DateTextHasNoLeadingZeros) {
    struct Case {
        calendar::CalendarDate date;
        const char* text;
    };
    // The text is built without any validity check, so 0.0.0 is printed as it stands. The last row
    // fills every field to its maximum and gives the longest text, 13 characters.
    const Case cases[] = {{{24, 12, 1999}, "24.12.1999"}, {{1, 1, 2000}, "1.1.2000"}, {{9, 10, 1901}, "9.10.1901"},
                          {{31, 12, 2099}, "31.12.2099"}, {{0, 0, 0}, "0.0.0"},          {{255, 255, 65535}, "255.255.65535"}};
    for (const Case& c : cases) {
        calendar::currentDate = c.date;
        EXPECT_EQ(calendar::dateText().view(), c.text);
    }
}

TEST(CalendarTables, MonthAndWeekdayNames) {
    EXPECT_EQ(calendar::monthNames[1], "LEDEN"_kam);
    EXPECT_EQ(calendar::monthNames[2], "ÚNOR"_kam);
    EXPECT_EQ(calendar::monthNames[7], "ČERVENEC"_kam);
    EXPECT_EQ(calendar::monthNames[12], "PROSINEC"_kam);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_FALSE(calendar::monthNames[m].empty());
        // Sizes are in bytes, one per letter in this encoding. ČERVENEC takes exactly 8 here, but
        // would take 9 in UTF-8.
        EXPECT_LE(calendar::monthNames[m].size(), 8u);
    }
    EXPECT_EQ(calendar::weekdayNames[0], "Neděle"_kam);
    EXPECT_EQ(calendar::weekdayNames[5], "Pátek"_kam);
    EXPECT_EQ(calendar::weekdayNames[6], "Sobota"_kam);
    for (int w = 0; w < 7; ++w) {
        EXPECT_FALSE(calendar::weekdayNames[w].empty());
        EXPECT_LE(calendar::weekdayNames[w].size(), 7u);
    }
    // The Kamenický bytes, not UTF-8: Ú is 97h, Č is 80h.
    EXPECT_EQ(static_cast<unsigned char>(calendar::monthNames[2][0]), 0x97);
    // The cast matters where char is signed: the byte 80h would otherwise compare as -128.
    EXPECT_EQ(static_cast<unsigned char>(calendar::monthNames[6][0]), 0x80);
}

TEST(CalendarTables, NameDaysFillEveryRealDayAndOnlyThose) {
    std::size_t longest = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= 31; ++d) {
            // 2000 is a leap year, so 29 February counts as a real day and must have an entry,
            // while cells such as 30.2. or 31.4. must be empty.
            bool real = d <= calendar::daysInMonth(static_cast<std::uint8_t>(m), 2000);
            EXPECT_EQ(calendar::nameDays[m][d].empty(), !real) << d << "." << m;
            EXPECT_LE(calendar::nameDays[m][d].size(), 17u) << d << "." << m;
            longest = std::max(longest, calendar::nameDays[m][d].size());
            // A zero byte inside an entry would mean that padding was counted as part of the name.
            for (char c : calendar::nameDays[m][d]) EXPECT_NE(c, '\0');
        }
    }
    // The limit must also be reached, by "Památka zesnulých" for one, so a table with cut names
    // fails as well.
    EXPECT_EQ(longest, 17u);
    EXPECT_EQ(calendar::nameDays[1][1], "Nový rok"_kam);
    EXPECT_EQ(calendar::nameDays[2][29], "Horymír"_kam);
    EXPECT_EQ(calendar::nameDays[5][8], "Den osvobození"_kam);
    EXPECT_EQ(calendar::nameDays[7][5], "Cyril a Metoděj"_kam);
    EXPECT_EQ(calendar::nameDays[10][28], "Vznik ČSR"_kam);
    EXPECT_EQ(calendar::nameDays[11][2], "Památka zesnulých"_kam);
    EXPECT_EQ(calendar::nameDays[12][24], "Adam a Eva"_kam);
    EXPECT_EQ(calendar::nameDays[12][25], "Hod Boží vánoční"_kam);
    EXPECT_EQ(calendar::nameDays[12][31], "Silvestr"_kam);
}

}  // namespace
