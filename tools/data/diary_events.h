// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// A diary entry as a calendar event and back: what the front of a line means (a full
// date is one day, a day and month every year, a day alone every month, a weekday prefix
// every week, an undated line every day), and the line in the diary's own form that
// means an event. Texts are Kamenický bytes, as the diary holds them.

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/calendar.h"

namespace tools::data {

enum class Repeat : std::uint8_t { once, yearly, monthly, weekly, daily };

struct ClockTime {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
};

struct EntryEvent {
    Repeat repeat = Repeat::once;
    // once: the day; yearly: its day and month; monthly: its day. The rest is not read.
    calendar::CalendarDate date;
    std::uint8_t weekday = 0;  // weekly: 0 Sunday .. 6 Saturday
    bool timed = false;        // it begins at a time of the day
    ClockTime time;
    std::string text;          // the entry without its date, weekday or time; no trailing blanks
};

bool operator==(const EntryEvent& a, const EntryEvent& b);

// What a line of the diary means; false for a line that is no entry of any day: empty, a
// comment, or a date that no year has ("31.4.", "32"). Only an entry of a full date has a
// time: a text that begins with one ("19:00 Kino", "7.30 Kino"). After a day and month or
// a day alone, a time would be read as the date's year or month.
bool eventOfLine(std::string_view line, EntryEvent& event);

// The line that the diary reads back as the event: "24.12.2026 19:00 Kino", "24.12. Kino",
// "24. Kino", "PO Kino", "Kino"; a recurring event's time goes after its text, "24.12.
// Kino (19:00)". A text that the date reader would take for more of the date or for a
// weekday ("3 králové" every year, "Po..." every day) is set off by "- " in front.
std::string lineOfEvent(const EntryEvent& event);

// The first date on or after 1.1.2000 on which a recurring event falls: where an export
// lets it start, the same for every export.
calendar::CalendarDate firstOccurrence(const EntryEvent& event);

}  // namespace tools::data
