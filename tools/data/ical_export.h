// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The diary as an RFC 5545 calendar, through libical: every entry an all-day VEVENT (a
// full date with a time a timed one, in floating local time), the recurring forms with
// their RRULE, SUMMARY the entry's text in UTF-8. Each entry's UID comes from its line,
// so that an unchanged entry keeps it from one export to the next.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "tools/data/diary_events.h"

namespace tools::data {

// The PRODID of what the export writes: how a file of the export is told from others.
constexpr std::string_view exportProductId = "-//Tavra//Diar 1.1//CS";
constexpr std::string_view exportUidPrefix = "tavra-";

struct ExportedEntry {
    std::string uid;
    EntryEvent event;
};

struct DiaryExport {
    std::vector<ExportedEntry> entries;
    // Lines that look like entries but fall on no day ("31.4. text", "32 text"), as stored.
    std::vector<std::string> dayless;
};

// The entries of the diary's lines (Kamenický, as stored), in the diary's order; empty
// lines and comments are left out.
DiaryExport exportedEntries(const std::vector<std::string_view>& lines);

// One VCALENDAR holding the entries, stamped (DTSTAMP) with the time given.
std::string calendarText(const std::vector<ExportedEntry>& entries, std::time_t stamp);

// The entry's text as SUMMARY holds it: the diary's characters in UTF-8.
std::string summaryOf(const EntryEvent& event);

// Whether the text is a calendar the export wrote for the UID (its product id, a single
// VEVENT of that UID), which an export may replace or remove.
bool writtenByExport(std::string_view ics, std::string_view uid);
// Whether two calendars differ in nothing but their DTSTAMP lines.
bool sameButForStamps(std::string_view a, std::string_view b);

}  // namespace tools::data
