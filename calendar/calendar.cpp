// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "calendar/calendar.h"

#include <algorithm>

#include "platform/platform.h"

namespace calendar {

// Holds the one date that the whole calendar shares and moves it, next to plain arithmetic on
// dates passed in, which leaves that state alone. Until initCalendar, goToday or goTo runs, it is
// the default 1.1.1999. prevYear, nextYear, prevMonth and nextMonth work through stepTo, which
// settles the day. prevDay and nextDay use the month moves just at the edge of a month and then
// set the day themselves, and the week moves repeat them. The moves take currentDate to be valid
// and do not check it, so a date from outside has to pass isValidDate before goTo.
CalendarDate currentDate;

// February has its common-year length here; daysInMonth and isValidDate each add the leap day
// themselves.
const std::uint8_t monthLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

// The year % 4 rule holds just between 1900 and 2100, which are no leap years. Starting at 1901
// also puts the leap year at the end of each four-year cycle, on which dayNumber and
// dateOfDayNumber rely. isValidDate writes the same limits as 1900 and 2100, so change them
// together.
constexpr std::uint16_t firstYear = 1901;
constexpr std::uint16_t lastYear = 2099;

// Moves currentDate to the target month and year. The last day of a month goes to the
// last day of the target month; any other day stays unless the target month is shorter.
void stepTo(std::uint8_t month, std::uint16_t year) {
    // Has to be worked out before month and year are overwritten. From 30.1.1999 a month forward
    // gives 28.2.1999, cut to the shorter month; that is now a last day, so the next step gives
    // 31.3.1999. Going forth and back therefore need not return to the starting day. The year
    // counts too: 28.2.1999 a year on becomes 29.2.2000.
    bool lastDay = currentDate.day == daysInMonth(currentDate.month, currentDate.year);
    std::uint8_t length = daysInMonth(month, year);
    if (lastDay || currentDate.day > length) currentDate.day = length;
    currentDate.month = month;
    currentDate.year = year;
}

}  // namespace

void initCalendar() { goToday(); }

CalendarDate readToday() {
    // One reading of the clock supplies all three fields, so they cannot come from two different
    // days around midnight.
    platform::LocalDateTime now = platform::clock().now();
    CalendarDate today;
    today.day = now.day;
    today.month = now.month;
    today.year = now.year;
    return today;
}

void goToday() { currentDate = readToday(); }

// Stores the date unchecked. With a month outside 1..12 daysInMonth gives 0, and the day moves
// compare against that length.
void goTo(CalendarDate date) { currentDate = date; }

// No century rule: within 1901..2099 every fourth year is a leap year. A month outside
// 1..12 has no length.
std::uint8_t daysInMonth(std::uint8_t month, std::uint16_t year) {
    // Also keeps the index into monthLengths within the table.
    if (month < 1 || month > 12) return 0;
    if (month == 2 && year % 4 == 0) return 29;
    return monthLengths[month];
}

bool isValidDate(std::uint8_t day, std::uint8_t month, std::uint16_t year) {
    if (year <= 1900 || year >= 2100) return false;
    // The month must be tested before it is used as an index in the next line.
    if (month < 1 || month > 12 || day < 1) return false;
    // The second half matters just for February, as each other month already admits day 29 through
    // its length. 29.2.2000 passes, 29.2.1999 does not.
    return day <= monthLengths[month] || (day == 29 && year % 4 == 0);
}

std::uint8_t weekdayOf(std::uint8_t day, std::uint8_t month, std::uint16_t year) {
    std::int32_t y = year;
    // Counts days so that a multiple of 7 is a Sunday; (y - 1901) / 4 is the number of leap years
    // completed before y. For 24.12.1999: 365 * 99 + 24 + 24 = 36183, plus 334 days for January to
    // November is 36517, and 36517 % 7 = 5, a Friday.
    std::int32_t total = 365 * (y - 1900) + (y - 1901) / 4 + day;
    for (std::uint8_t i = 1; i < month && i <= 12; ++i) total += daysInMonth(i, year);
    std::int32_t weekday = total % 7;
    if (weekday < 0) weekday += 7;  // only for years before 1901, which are not valid
    return static_cast<std::uint8_t>(weekday);
}

// Four years from 1901 on are 1461 days, the leap year last.
std::int32_t dayNumber(const CalendarDate& date) {
    const std::int32_t years = date.year - firstYear;
    // The leap day of the running year is not in years / 4 but comes in through daysInMonth below.
    // So 31.12.1904 is 3 * 365 + 0 + 30 + 335 = 1460 and 1.1.1905 is 4 * 365 + 1 + 0 = 1461.
    std::int32_t number = years * 365 + years / 4 + date.day - 1;
    for (std::uint8_t month = 1; month < date.month && month <= 12; ++month) number += daysInMonth(month, date.year);
    return number;
}

// Expects a number from 0 on, as dayNumber gives for valid dates.
CalendarDate dateOfDayNumber(std::int32_t number) {
    constexpr std::int32_t fourYears = 4 * 365 + 1;
    const std::int32_t cycle = number / fourYears;
    std::int32_t rest = number % fourYears;
    // The limit of 3 serves the last day of a cycle. For 1460, rest / 365 would be 4 and name the
    // next year; with 3 the rest is 365, the 366th day of 1904, which the month loop turns into
    // 31.12.
    const std::int32_t yearInCycle = std::min<std::int32_t>(rest / 365, 3);
    rest -= yearInCycle * 365;
    CalendarDate date;
    date.year = static_cast<std::uint16_t>(firstYear + 4 * cycle + yearInCycle);
    date.month = 1;
    while (date.month < 12 && rest >= daysInMonth(date.month, date.year)) rest -= daysInMonth(date.month++, date.year);
    date.day = static_cast<std::uint8_t>(rest + 1);
    return date;
}

std::uint16_t packedToday() {
    platform::LocalDateTime now = platform::clock().now();
    // Seven bits of years since 1980, four of month, five of day: 24.12.1999 is 19 * 512 + 12 * 32
    // + 24 = 10136. Later dates give larger numbers. The year has to lie in 1980..2107 to fit.
    return static_cast<std::uint16_t>((now.year - 1980) * 512 + now.month * 32 + now.day);
}

std::uint16_t packedNow() {
    platform::LocalDateTime now = platform::clock().now();
    // Five bits of hours, six of minutes, five of seconds halved, so an odd second is rounded
    // down: 13:45:31 is 26624 + 1440 + 15 = 28079.
    return static_cast<std::uint16_t>(now.hour * 2048 + now.minute * 32 + now.second / 2);
}

void prevDay() {
    if (currentDate.day > 1) {
        --currentDate.day;
        return;
    }
    prevMonth();
    // Replaces the day that stepTo chose: from 1.3.2000 prevMonth gives 1.2.2000, and this makes
    // it 29.2.2000.
    currentDate.day = daysInMonth(currentDate.month, currentDate.year);
}

void nextDay() {
    if (currentDate.day < daysInMonth(currentDate.month, currentDate.year)) {
        ++currentDate.day;
        return;
    }
    nextMonth();
    // Needed because stepTo keeps a last day last: from 31.1.1999 nextMonth gives 28.2.1999, and
    // this makes it 1.2.1999.
    currentDate.day = 1;
}

void prevWeek() {
    // Single steps leave month ends and leap days to prevDay: 3.3.2000 goes back over 29.2. to
    // 25.2.2000.
    for (int i = 0; i < 7; ++i) prevDay();
}

void nextWeek() {
    for (int i = 0; i < 7; ++i) nextDay();
}

void prevMonth() {
    if (currentDate.month <= 1) {
        prevYear();
        currentDate.month = 12;  // January and December both have 31 days
        return;
    }
    stepTo(static_cast<std::uint8_t>(currentDate.month - 1), currentDate.year);
}

void nextMonth() {
    if (currentDate.month >= 12) {
        nextYear();
        // The day needs no adjusting, as December and January are equally long.
        currentDate.month = 1;
        return;
    }
    stepTo(static_cast<std::uint8_t>(currentDate.month + 1), currentDate.year);
}

void prevYear() {
    // At the first year the date stays as it is, day included.
    if (currentDate.year <= firstYear) return;
    stepTo(currentDate.month, static_cast<std::uint16_t>(currentDate.year - 1));
}

void nextYear() {
    if (currentDate.year >= lastYear) return;
    stepTo(currentDate.month, static_cast<std::uint16_t>(currentDate.year + 1));
}

// The first call goes to day 1, and a further one from there to day 1 of the month before, since
// stepTo keeps that day.
void goMonthStart() {
    if (currentDate.day != 1) currentDate.day = 1;
    else prevMonth();
}

void goMonthEnd() {
    std::uint8_t length = daysInMonth(currentDate.month, currentDate.year);
    // From a last day nextMonth lands on the last day of the following month, so repeated calls
    // walk along month ends: 31.1., 28.2., 31.3.
    if (currentDate.day != length) currentDate.day = length;
    else nextMonth();
}

void goYearStart() {
    // Day and month are both compared, so the year changes only from 1.1. itself.
    if (currentDate.day != 1 || currentDate.month != 1) {
        currentDate.day = 1;
        currentDate.month = 1;
    } else {
        prevYear();
    }
}

void goYearEnd() {
    if (currentDate.day != 31 || currentDate.month != 12) {
        currentDate.day = 31;
        currentDate.month = 12;
    } else {
        nextYear();
    }
}

}  // namespace calendar
