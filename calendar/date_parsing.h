// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Dates and weekdays read from the front of a text: the typed date of the go-to dialog and
// the date or weekday that a diary line starts with.

#include <cstdint>
#include <string_view>

#include "calendar/calendar.h"
#include "common/short_string.h"

namespace calendar {

// What readLeadingNumber gives for a text that does not begin with a digit.
constexpr std::uint16_t noNumber = 255;
// The day of a parsed date when the text held no date.
constexpr std::uint8_t noDay = 255;
// What parseWeekdayPrefix gives for a text without a weekday.
constexpr std::uint8_t noWeekday = 255;
// The two-letter weekdays without accents, Sunday first, each followed by a blank.
constexpr std::string_view weekdayPrefixes = "NE PO UT ST CT PA SO ";

// Reads the decimal number at the front of the text (mod 65536) and removes it with the
// blanks and dots after it, except the last character of the text. noNumber, and the text
// unchanged, when it does not begin with a digit.
std::uint16_t readLeadingNumber(common::Text255& text);
std::uint16_t readLeadingNumber(std::string_view& text);

// The month of DateParts when the text gives none.
constexpr std::uint8_t noMonth = 255;
// The year of DateParts when the text gives none.
constexpr std::uint16_t noYear = noNumber;

// The day, month and year numbers a text begins with, as read: day and month cut to 8
// bits, a year up to 90 made 20xx and up to 99 19xx. A number that reads as 255 counts as
// missing: day noDay, month noMonth, year noYear.
struct DateParts {
    std::uint8_t day = noDay;
    std::uint8_t month = noMonth;
    std::uint16_t year = noYear;
};

// Reads the date numbers from the front of the text, which is left viewing what followed
// them.
DateParts readDateParts(std::string_view& text);
// The date of the parts, a missing month or year taken from the reference date.
CalendarDate completeDate(const DateParts& parts, const CalendarDate& reference);

// Reads day, month and year from the front of the text; a missing month or year is that of
// the reference date (currentDate when none is given), a year up to 90 is 20xx and up to
// 99 is 19xx. Day noDay when the text begins with no number. The text keeps what followed
// the numbers. The result is not checked: isValidDate decides.
CalendarDate parseDate(common::Text255& text, const CalendarDate& reference);
CalendarDate parseDate(common::Text255& text);

// The weekday (0 Sunday .. 6 Saturday) whose abbreviation the first three characters of
// the text are, in any ASCII case, and removes them; noWeekday and the text unchanged
// otherwise.
std::uint8_t parseWeekdayPrefix(common::Text255& text);
std::uint8_t parseWeekdayPrefix(std::string_view& text);

}  // namespace calendar
