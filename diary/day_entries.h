// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// A day of the diary as data: how each line of the diary reads by itself, which lines
// apply to a date, and what the diary page of that date holds. The diary page, the search,
// the edit list and `--print` are built on it; it needs no screen and takes every date as
// an argument.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/date_parsing.h"
#include "common/short_string.h"
#include "diary/diary_store.h"

namespace diary {

// What the front of a line makes of it.
enum class EntryForm : std::uint8_t {
    empty,        // an empty line or a deleted slot: never an entry
    comment,      // first character ";": never on a day's page, but the search finds it
    weekday,      // a weekday prefix ("PO ", in any ASCII case): every such weekday
    fullDate,     // day, month and year ("24.12.2027"): that day
    dayAndMonth,  // day and month ("24.12"): that day of every year
    day,          // a day alone ("24"): that day of every month
    undated,      // neither: every day
};

// One line read by itself, without a date to apply it to. Its text is a view into the
// line that was read.
struct LineForm {
    EntryForm form = EntryForm::empty;
    // The numbers of a date form as read; the parts a line does not give are missing
    // (a fullDate may thus lack its month when it reads as 255).
    calendar::DateParts date;
    std::uint8_t weekday = calendar::noWeekday;  // of the weekday form: 0 Sunday .. 6 Saturday
    std::string_view text;  // the line without its weekday prefix or date, as a day's page shows it
};

LineForm classifyLine(std::string_view line);
// Whether a line so read is an entry of that date; a month or year the line does not
// give is the date's own.
bool appliesTo(const LineForm& line, const calendar::CalendarDate& date);

// A line of the diary as a page lists it. Its text is a view into the store's line: valid
// until that slot is next changed.
struct DiaryEntry {
    SlotNumber slot = 0;  // its slot in the store, for the edit list
    EntryForm form = EntryForm::empty;
    std::string_view text;   // as the page shows it
};

// The entries that apply to the date, in the diary's order, their weekday prefix or date
// taken off.
std::vector<DiaryEntry> entriesOfDay(const DiaryStore& store, const calendar::CalendarDate& date);
// The lines that hold the text, comments too, each whole as stored: what the search
// finds. Case does not count, accented letters included. A letter typed without a
// diacritic matches that letter with any diacritic or none ("stedry" finds "Štědrý"); a
// letter typed with one matches only that letter ("kůň" does not find "kun", "kůn" finds
// "kůň"). Every other character matches only itself.
std::vector<DiaryEntry> entriesContaining(const DiaryStore& store, std::string_view text);

// The diary page of a date: its heading and its entries.
struct DiaryDay {
    common::Text255 title;    // weekday and date: "Pátek 24.12.2027"
    common::Text255 nameDay;  // the name day, shown at the heading's right end
    bool diaryEmpty = false;  // the diary holds no line at all (deleted ones count)
    std::vector<DiaryEntry> entries;
};

DiaryDay diaryDay(const DiaryStore& store, const calendar::CalendarDate& date);

// The diary read once for many dates (an agenda, a range of pages): every line classified,
// and the entry lines filed by what they name, so that the entries of a date are found
// without reading every line again. What it gives for a date is what entriesOfDay gives.
// It views the store's texts: valid until the store next changes.
struct DiaryIndex {
    struct Line {
        SlotNumber slot = 0;
        LineForm read;
    };
    std::vector<Line> lines;  // the entry lines (no empty ones, no comments), in the diary's order
    // Positions in `lines`, each list in the diary's order.
    std::vector<std::uint32_t> undated;
    std::vector<std::uint32_t> weekdays[7];
    std::vector<std::uint32_t> days[32];           // a day alone, by its number 1..31
    std::vector<std::uint32_t> daysOfMonths[13][32];  // day and month, by month and day
    // Full dates as (day number, position), sorted.
    std::vector<std::pair<std::int32_t, std::uint32_t>> fullDates;
    // Lines whose date parts fit none of these (a day 0, a month 13, a full date without
    // its month): each is asked whether it applies.
    std::vector<std::uint32_t> others;
    bool diaryEmpty = true;  // the store holds no line at all (deleted ones count)
};

DiaryIndex indexDiary(const DiaryStore& store);
std::vector<DiaryEntry> entriesOfDay(const DiaryIndex& index, const calendar::CalendarDate& date);
DiaryDay diaryDay(const DiaryIndex& index, const calendar::CalendarDate& date);

}  // namespace diary
