// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The current date and all calendar arithmetic: month lengths, validity, weekdays, DOS
// packed date and time, and the day, week, month and year moves of the cursor keys.

#include <cstdint>

namespace calendar {

struct CalendarDate {
    std::uint8_t day = 1;
    std::uint8_t month = 1;
    std::uint16_t year = 1999;
};

inline bool operator==(const CalendarDate& a, const CalendarDate& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

extern CalendarDate currentDate;
extern const std::uint8_t monthLengths[13];  // index 1..12

// Puts currentDate in its initial state: today.
void initCalendar();
CalendarDate readToday();
void goToday();
// Makes a valid date the current date.
void goTo(CalendarDate date);
std::uint8_t daysInMonth(std::uint8_t month, std::uint16_t year);
bool isValidDate(std::uint8_t day, std::uint8_t month, std::uint16_t year);
std::uint8_t weekdayOf(std::uint8_t day, std::uint8_t month, std::uint16_t year);  // 0 = Sunday
// Days counted from 1.1.1901 (day 0), for stepping through and comparing valid dates;
// dateOfDayNumber turns such a number back into its date.
std::int32_t dayNumber(const CalendarDate& date);
CalendarDate dateOfDayNumber(std::int32_t number);
std::uint16_t packedToday();
std::uint16_t packedNow();

void prevDay();
void nextDay();
void prevWeek();
void nextWeek();
void prevMonth();
void nextMonth();
void prevYear();
void nextYear();
void goMonthStart();
void goMonthEnd();
void goYearStart();
void goYearEnd();

}  // namespace calendar
