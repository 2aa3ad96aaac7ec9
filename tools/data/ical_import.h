// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// An RFC 5545 calendar read through libical into the diary entries its events mean: a
// single day a full date (a timed event with its local start time in front of its
// text), a plain yearly, monthly-by-day, weekly-on-one-day or daily rule the matching
// recurring form, and any other rule (an interval, a count, an end, several days,
// exceptions), or an event of several days, spelled out into full dates within a window
// of days. The texts stay in UTF-8 here: which characters the diary can hold is the
// caller's question.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/data/diary_events.h"

namespace tools::data {

// The days, as calendar::dayNumber counts them, into which a rule that is not plain is
// spelled out.
struct DayWindow {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

enum class EventOutcome : std::uint8_t {
    taken,     // one entry of the same meaning
    expanded,  // full dates: a rule spelled out, or the days of a longer event
    skipped,   // nothing to add: cancelled, or no day in the window
    error,     // the event cannot be taken as it is
};

struct ImportedEvent {
    int number = 0;       // its place among the file's events, from 1
    int line = 0;         // the line of its BEGIN:VEVENT; 0 when not known
    std::string summary;  // UTF-8, escapes undone, line breaks and tabs as blanks
    EventOutcome outcome = EventOutcome::taken;
    std::string reason;   // UTF-8: what was spelled out, why it was skipped, or the error
    // The entries it means, their texts empty: the summary, in the diary's characters,
    // is the text of each.
    std::vector<EntryEvent> entries;
};

struct CalendarRead {
    std::string error;  // UTF-8: why the file as a whole is no calendar; empty when it is one
    int errorLine = 0;  // where that was found; 0 when nowhere in particular
    std::vector<ImportedEvent> events;
};

// Reads the calendar's events. `mostEntries` bounds what one event may spell out: an
// event that would give more is an error.
CalendarRead readCalendar(std::string_view ics, const DayWindow& window, std::size_t mostEntries);

}  // namespace tools::data
