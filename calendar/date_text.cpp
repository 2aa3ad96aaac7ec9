// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "calendar/date_text.h"

#include "calendar/calendar.h"

namespace calendar {

namespace {

// Builds the day.month.year text of a date, by default of currentDate, by appending three numbers
// and two dots to an empty string. Digits come out lowest first, so appendNumber collects them in
// a buffer and appends them backwards: 1999 is stored as 9, 9, 9, 1. The loop runs at least once,
// so 0 gives "0".
void appendNumber(common::Text255& text, unsigned value) {
    // Enough for the largest 32-bit value, 4294967295.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) text.push_back(static_cast<unsigned char>(digits[--count]));
}

}  // namespace

// The dots are separators that readLeadingNumber skips, so parseDate reads the text of a valid
// date back as the same date.
common::Text255 dateText(const CalendarDate& date) {
    common::Text255 text;
    appendNumber(text, date.day);
    text.push_back('.');
    appendNumber(text, date.month);
    text.push_back('.');
    appendNumber(text, date.year);
    return text;
}

common::Text255 dateText() { return dateText(currentDate); }

}  // namespace calendar
