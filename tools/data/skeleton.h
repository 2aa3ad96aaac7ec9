// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The source an author starts a year from: every month and day marker of the year, each
// day holding only a heading of its weekday and date; and the source of one year moved
// to another, day by day by the date.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"

namespace tools::data {

// The text of the heading that a new day gets, in UTF-8: "Čtení na pátek 24.12.2027".
std::string dayHeading(calendar::CalendarDate date);
// Whether the text is the heading that new gave the day and month of the date, in any
// year of the range: a file of TAVRA99.TVD serves 1999 and 2099 alike.
bool isNewDayHeading(std::string_view text, calendar::CalendarDate date);

// The source of the year, in UTF-8 with LF line ends: a short preamble, a remark for the
// author that the program never shows, and every month and day marker of the year, one
// day a line: "{#24}{S}Čtení na pátek 24.12.2027{s}{&}".
std::string skeletonSource(std::uint16_t year);

// A source cut at its markers as the program's index scan reads them.
struct SourceLayout {
    std::string preamble;           // everything before the first month marker
    std::string months[13];         // a month marker up to its first day marker; index 1..12
    std::string days[13][32];       // a day marker, its text and what follows up to the next marker
    std::uint32_t dayLines[13][32] = {};  // the line of each day marker; 0 for a day without one
    std::uint8_t lastMonth = 0;     // the last day marker of the source
    std::uint8_t lastDay = 0;
};

struct SourceProblem {
    std::uint32_t line = 0;  // 0 for the whole file
    std::uint32_t column = 0;
    std::string message;
};

// Cuts a UTF-8 source at its markers. False, with what is wrong, for a text that is no
// source: empty, binary, not UTF-8, without a month marker, or with markers out of the
// order that the program reads. A source may end before 31 December.
bool splitSource(std::string_view source, SourceLayout& layout, SourceProblem& problem);

struct SourceNote {
    std::uint32_t line = 0;  // of the source; 0 when the note is about no line of it
    std::string message;
};

// The source of the year made of that layout: each day's text moved to the same date of
// the year. A day the year lacks (29 February) is left out, a day the source lacks gets
// the heading of a new day, and a heading that new wrote for the day in another year is
// dated for this one; each with a note.
std::string movedSource(const SourceLayout& layout, std::uint16_t year, std::vector<SourceNote>& notes);

}  // namespace tools::data
