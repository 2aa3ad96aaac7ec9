// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "calendar/date_parsing.h"

#include <algorithm>

namespace calendar {

namespace {

// Reads dates and weekdays by eating them off the front of a text. The string_view functions do
// the work and shorten the view; those for Text255 run them on a view of the string and then erase
// as many bytes as the view lost. For a date, readDateParts takes up to three numbers in order,
// completeDate fills the gaps from a reference date, and parseDate joins the two. Missing values
// travel as 255, and the result is not checked for validity here.
constexpr std::uint16_t lastYearOfThisCentury = 90;  // two-digit years up to this are 20xx
constexpr std::uint16_t lastTwoDigitYear = 99;
// Two letters and a blank: both the number of characters compared and the spacing of the entries
// in weekdayPrefixes.
constexpr std::size_t weekdayPrefixLength = 3;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Other characters end the date: in "24/12" the rest after the day is "/12", so the month reads as
// missing.
bool isSeparator(unsigned char c) { return c == ' ' || c == '.'; }

}  // namespace

std::uint16_t readLeadingNumber(std::string_view& text) {
    std::uint16_t value = 0;
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
        ++i;
    }
    if (i == 0) return noNumber;
    // The last character of the text is never skipped: a blank or dot at the end stays.
    while (i + 1 < text.size() && isSeparator(text[i])) ++i;
    // For "24.12.1999" the first call removes "24." and leaves "12.1999". For "24." it stops
    // before the dot, so "." remains and the next call finds no digit.
    text.remove_prefix(i);
    return value;
}

std::uint16_t readLeadingNumber(common::Text255& text) {
    std::string_view rest = text.view();
    const std::uint16_t value = readLeadingNumber(rest);
    // The view points into the text's own bytes, so the erase comes last and rest is not used
    // after it.
    text.erase(0, text.size() - rest.size());
    return value;
}

DateParts readDateParts(std::string_view& text) {
    DateParts parts;
    // The three calls must stay in this order, as each one starts where the last stopped. The
    // narrowing keeps 255, so noNumber turns into noDay or noMonth; a larger number wraps, 280
    // becoming 24.
    parts.day = static_cast<std::uint8_t>(readLeadingNumber(text));
    parts.month = static_cast<std::uint8_t>(readLeadingNumber(text));
    parts.year = readLeadingNumber(text);
    if (parts.year == noYear) return parts;
    // After this line such a year is at least 2000, so the next one passes over it: 0 gives 2000,
    // 90 gives 2090, 91 gives 1991, and 100 stays 100.
    if (parts.year <= lastYearOfThisCentury) parts.year = static_cast<std::uint16_t>(parts.year + 2000);
    if (parts.year <= lastTwoDigitYear) parts.year = static_cast<std::uint16_t>(parts.year + 1900);
    return parts;
}

CalendarDate completeDate(const DateParts& parts, const CalendarDate& reference) {
    CalendarDate date;
    // The day is never filled in from the reference. A noDay stays visible to the caller and fails
    // isValidDate, while "24" with reference 5.3.2000 gives 24.3.2000.
    date.day = parts.day;
    date.month = parts.month == noMonth ? reference.month : parts.month;
    date.year = parts.year == noYear ? reference.year : parts.year;
    return date;
}

CalendarDate parseDate(common::Text255& text, const CalendarDate& reference) {
    std::string_view rest = text.view();
    const CalendarDate date = completeDate(readDateParts(rest), reference);
    text.erase(0, text.size() - rest.size());
    return date;
}

CalendarDate parseDate(common::Text255& text) { return parseDate(text, currentDate); }

std::uint8_t parseWeekdayPrefix(std::string_view& text) {
    // The first three characters, ASCII letters upper-cased.
    char front[weekdayPrefixLength];
    // A text of just two letters still matches: "so" becomes "SO", found at 18, and (18 + 1) / 3
    // is 6.
    const std::size_t length = std::min(text.size(), weekdayPrefixLength);
    // Without this an empty text would be found at position 0 and read as Sunday.
    if (length == 0) return noWeekday;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        // Accented letters pass unchanged and match nothing in the plain ASCII table, so a weekday
        // has to be written without accents.
        front[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    std::size_t found = weekdayPrefixes.find(std::string_view(front, length));
    if (found == std::string_view::npos) return noWeekday;
    // Done only after a match, so a text without a weekday keeps its front.
    text.remove_prefix(length);
    // Positions count from 1 here: NE at 1 is 0, PO at 4 is 1, ... SO at 19 is 6.
    return static_cast<std::uint8_t>((found + 1) / weekdayPrefixLength);
}

std::uint8_t parseWeekdayPrefix(common::Text255& text) {
    std::string_view rest = text.view();
    const std::uint8_t weekday = parseWeekdayPrefix(rest);
    text.erase(0, text.size() - rest.size());
    return weekday;
}

}  // namespace calendar
