// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// A diary entry as a calendar event and back: what each form of line means, and the
// line that the diary reads back as each event.

#include <gtest/gtest.h>

#include <string>

#include "common/kamenicky_literal.h"
#include "tools/data/diary_events.h"

using namespace common::literals;

namespace {

using tools::data::ClockTime;
using tools::data::EntryEvent;
using tools::data::Repeat;

// These builders fill the event by position: repeat, date, weekday, whether a time is set, the
// time, the text. What a form does not use stays zero, false or empty, so each expected event in
// the tables is spelled out in full.
EntryEvent once(std::uint8_t day, std::uint8_t month, std::uint16_t year, std::string text) {
    return EntryEvent{Repeat::once, {day, month, year}, 0, false, {}, std::move(text)};
}
EntryEvent onceAt(std::uint8_t day, std::uint8_t month, std::uint16_t year, ClockTime time, std::string text) {
    return EntryEvent{Repeat::once, {day, month, year}, 0, true, time, std::move(text)};
}
// The year is left out of the braces because the day and month alone carry a yearly event; monthly
// goes further and gives just the day.
EntryEvent yearly(std::uint8_t day, std::uint8_t month, std::string text) {
    return EntryEvent{Repeat::yearly, {day, month}, 0, false, {}, std::move(text)};
}
EntryEvent monthly(std::uint8_t day, std::string text) { return EntryEvent{Repeat::monthly, {day}, 0, false, {}, std::move(text)}; }
// Weekdays count from Sunday as 0, so "ne" is 0, "PO" is 1 and "So" is 6.
EntryEvent weekly(std::uint8_t weekday, std::string text) {
    return EntryEvent{Repeat::weekly, {}, weekday, false, {}, std::move(text)};
}
EntryEvent daily(std::string text) { return EntryEvent{Repeat::daily, {}, 0, false, {}, std::move(text)}; }

TEST(DiaryEvents, EachFormOfLineMeansItsEvent) {
    struct Case {
        std::string line;
        // False for a line that must be refused; the event beside it is then a placeholder that is
        // not compared.
        bool entry;
        EntryEvent event;
    };
    // A near miss of a time stays in the text instead of spoiling the entry: 24:00 is past the
    // last hour, 19:0 has one minute digit and 19:001 has three. An impossible date refuses the
    // whole line, so 29.2. passes without a year but fails with 2027, which is not a leap year.
    const Case cases[] = {
        {std::string("24.12.2026 Štědrý den"_kam), true, once(24, 12, 2026, std::string("Štědrý den"_kam))},
        {std::string("24.12.26 zkrácený rok"_kam), true, once(24, 12, 2026, std::string("zkrácený rok"_kam))},
        {"24.12.2026 19:00 Kino", true, onceAt(24, 12, 2026, {19, 0}, "Kino")},
        {"24.12.2026 7.30 Snidane", true, onceAt(24, 12, 2026, {7, 30}, "Snidane")},
        {"24.12.2026 19:00", true, onceAt(24, 12, 2026, {19, 0}, "")},
        {"24.12.2026 24:00 neni cas", true, once(24, 12, 2026, "24:00 neni cas")},
        {"24.12.2026 19:0 neni cas", true, once(24, 12, 2026, "19:0 neni cas")},
        {"24.12.2026 19:001 neni cas", true, once(24, 12, 2026, "19:001 neni cas")},
        {"24.12.2026 ", true, once(24, 12, 2026, "")},
        // After a day and month or a day alone a time is not one: 19 would be the year.
        {"24.12. Kino (19:00)", true, yearly(24, 12, "Kino (19:00)")},
        {"24.12 Vanoce", true, yearly(24, 12, "Vanoce")},
        {"29.2. prestupny", true, yearly(29, 2, "prestupny")},
        {"31 konec mesice", true, monthly(31, "konec mesice")},
        {"5. najem", true, monthly(5, "najem")},
        {"PO schuze", true, weekly(1, "schuze")},
        {"ne obed", true, weekly(0, "obed")},
        {"So", true, weekly(6, "")},
        {"Kazdy den", true, daily("Kazdy den")},
        {"; komentar", false, {}},
        {"", false, {}},
        {"31.4. nikdy", false, {}},
        {"30.2. nikdy", false, {}},
        {"32 nikdy", false, {}},
        {"0 nikdy", false, {}},
        {"29.2.2027 nikdy", false, {}},
        {"1.1.1900 prilis brzy", false, {}},
    };
    for (const Case& c : cases) {
        // A new event for each line, so that nothing read from an earlier case can make a later
        // one pass.
        EntryEvent event;
        ASSERT_EQ(tools::data::eventOfLine(c.line, event), c.entry) << c.line;
        if (c.entry) {
            EXPECT_EQ(event, c.event) << c.line << " -> text " << event.text;
        }
    }
}

TEST(DiaryEvents, EachEventHasTheLineThatReadsBackAsIt) {
    struct Case {
        EntryEvent event;
        std::string line;
    };
    // Minutes are padded to two digits and hours are not, so {7, 5} gives 7:05. The dash depends
    // on what the front could still take in: after "6.1." a 3 could pass for a year and after "5."
    // a 12 for a month, but after a full date only a time such as 19:00 needs it.
    const Case cases[] = {
        {once(24, 12, 2026, std::string("Štědrý den"_kam)), std::string("24.12.2026 Štědrý den"_kam)},
        {onceAt(24, 12, 2026, {19, 0}, "Kino"), "24.12.2026 19:00 Kino"},
        {onceAt(1, 1, 2027, {7, 5}, "Budik"), "1.1.2027 7:05 Budik"},
        {once(1, 1, 2027, ""), "1.1.2027"},
        {yearly(24, 12, "Vanoce"), "24.12. Vanoce"},
        {yearly(29, 2, ""), "29.2"},
        {monthly(31, "najem"), "31. najem"},
        {weekly(1, "schuze"), "PO schuze"},
        {weekly(4, ""), "CT"},
        {daily("Kazdy den"), "Kazdy den"},
        // A recurring event's time goes after its text.
        {EntryEvent{Repeat::yearly, {24, 12}, 0, true, {19, 0}, "Kino"}, "24.12. Kino (19:00)"},
        {EntryEvent{Repeat::weekly, {}, 1, true, {8, 30}, ""}, "PO (8:30)"},
        // Texts that would read as more of the line's front are set off.
        {yearly(6, 1, "3 kralove"), "6.1. - 3 kralove"},
        {monthly(5, "12 lidi"), "5. - 12 lidi"},
        {daily("3 hodiny"), "- 3 hodiny"},
        {daily("Po obede"), "- Po obede"},
        {daily("a sestra"), "- a sestra"},
        {daily(""), "-"},
        {once(24, 12, 2026, "19:00 bez casu"), "24.12.2026 - 19:00 bez casu"},
        {once(24, 12, 2026, "3 kralove"), "24.12.2026 3 kralove"},
    };
    for (const Case& c : cases) {
        const std::string line = tools::data::lineOfEvent(c.event);
        EXPECT_EQ(line, c.line);
        // The round trip compares lines, not events, because a recurring event's time comes back
        // as text: "24.12. Kino (19:00)" reads as a yearly event without a time whose text is
        // "Kino (19:00)", and that gives the same line again.
        EntryEvent readBack;
        ASSERT_TRUE(tools::data::eventOfLine(line, readBack)) << line;
        // What the diary shows is the event: its date, its weekday, its time and its text.
        EXPECT_EQ(tools::data::lineOfEvent(readBack), line) << line;
    }
}

TEST(DiaryEvents, RecurringEventsStartOnTheirFirstDayFrom2000) {
    // 2000 is a leap year, so 29 February already exists in the starting year.
    EXPECT_EQ(tools::data::firstOccurrence(yearly(29, 2, "")), (calendar::CalendarDate{29, 2, 2000}));
    EXPECT_EQ(tools::data::firstOccurrence(monthly(31, "")), (calendar::CalendarDate{31, 1, 2000}));
    EXPECT_EQ(tools::data::firstOccurrence(daily("")), (calendar::CalendarDate{1, 1, 2000}));
    // 1 January 2000 was a Saturday, so weekday 6 starts on the 1st, Sunday on the 2nd and Friday
    // on the 7th. Each weekday falls once in the first seven days, so the checks together allow
    // exactly one date.
    for (std::uint8_t weekday = 0; weekday < 7; ++weekday) {
        const calendar::CalendarDate first = tools::data::firstOccurrence(weekly(weekday, ""));
        EXPECT_EQ(calendar::weekdayOf(first.day, first.month, first.year), weekday);
        EXPECT_LE(first.day, 7);
        EXPECT_EQ(first.month, 1);
        EXPECT_EQ(first.year, 2000);
    }
}

}  // namespace
