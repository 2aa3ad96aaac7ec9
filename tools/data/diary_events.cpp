// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/diary_events.h"

#include "calendar/date_parsing.h"
#include "diary/day_entries.h"

namespace tools::data {

namespace {

// Goes together with firstExportWeekday: firstOccurrence counts weekly events from 1 January of
// this year, so changing one constant means changing the other.
constexpr std::uint16_t firstExportYear = 2000;
constexpr std::uint8_t firstExportWeekday = 6;  // 1.1.2000 was a Saturday
// Set in front of a text that would otherwise read as part of the line's front.
constexpr std::string_view textGuard = "- ";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// A time of the day at the front of a text, "19:00" or "7.30", followed by a blank or
// the end; the text is left viewing what follows it.
bool readLeadingTime(std::string_view& text, ClockTime& time) {
    // Counts up to three digits although two are the limit, so that "123:00" is seen as too long
    // and not read as 12 with something behind it.
    std::size_t hourDigits = 0;
    while (hourDigits < text.size() && hourDigits < 3 && isDigit(text[hourDigits])) ++hourDigits;
    if (hourDigits == 0 || hourDigits > 2 || text.size() < hourDigits + 3) return false;
    const char separator = text[hourDigits];
    if ((separator != ':' && separator != '.') || !isDigit(text[hourDigits + 1]) || !isDigit(text[hourDigits + 2]))
        return false;
    const std::size_t end = hourDigits + 3;
    // "19:005" and "19:00h" are not times but text.
    if (end < text.size() && text[end] != ' ') return false;
    const int hour = hourDigits == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[hourDigits + 1] - '0') * 10 + (text[hourDigits + 2] - '0');
    // "24:00" stays in the text. Up to here neither text nor time has been touched, so a false
    // result leaves both as they were.
    if (hour > 23 || minute > 59) return false;
    time = ClockTime{static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute)};
    // Takes off one blank at most; further blanks stay at the front of the text.
    text.remove_prefix(end < text.size() ? end + 1 : end);
    return true;
}

// Minutes get two digits and hours do not, so "07.05" is written back as "7:05".
std::string timeText(const ClockTime& time) {
    std::string text = std::to_string(time.hour) + ":";
    if (time.minute < 10) text += '0';
    return text + std::to_string(time.minute);
}

// A day and month that some year has.
bool dayOfSomeYear(std::uint8_t day, std::uint8_t month) {
    // The month is tested before it indexes monthLengths. February has 29 days here because a
    // yearly event carries no year to check against.
    return month >= 1 && month <= 12 && day >= 1 && day <= (month == 2 ? 29 : calendar::monthLengths[month]);
}

// The event as the diary reads its line back: a recurring event's time is part of its text.
EntryEvent asReadBack(EntryEvent event) {
    // eventOfLine looks for a time after a full date only, so a weekly "Swim" at 7:05 becomes the
    // text "Swim (7:05)" with no time of its own.
    if (event.repeat != Repeat::once && event.timed) {
        event.text = event.text.empty() ? "(" + timeText(event.time) + ")" : event.text + " (" + timeText(event.time) + ")";
        event.timed = false;
        event.time = ClockTime{};
    }
    event.text = std::string(withoutTrailingBlanks(event.text));
    // From here on, the fields that the kind of repeat does not use get their default values, as
    // eventOfLine leaves them. A leftover year in a yearly event would otherwise make the
    // comparison in lineOfEvent fail for a good line.
    if (event.repeat == Repeat::weekly || event.repeat == Repeat::daily) event.date = calendar::CalendarDate{};
    if (event.repeat != Repeat::weekly) event.weekday = 0;
    if (event.repeat == Repeat::yearly) event.date.year = calendar::CalendarDate{}.year;
    if (event.repeat == Repeat::monthly) event.date = calendar::CalendarDate{event.date.day};
    return event;
}

// The front of the event's line, up to its text.
std::string frontOf(const EntryEvent& event) {
    const std::string day = std::to_string(event.date.day);
    const std::string month = std::to_string(event.date.month);
    switch (event.repeat) {
        case Repeat::once: {
            std::string front = day + "." + month + "." + std::to_string(event.date.year);
            return event.timed ? front + " " + timeText(event.time) : front;
        }
        case Repeat::yearly: return day + "." + month + ".";
        case Repeat::monthly: return day + ".";
        // The prefixes stand three characters apart and two are taken: weekday 2 gives the
        // characters at 6 and 7.
        case Repeat::weekly: return std::string(calendar::weekdayPrefixes.substr(event.weekday * 3u, 2));
        case Repeat::daily: return {};
    }
    return {};
}

// Puts one blank between front and text, and none when either is empty. A yearly "24.12." without
// a text becomes "24.12".
std::string joined(std::string front, std::string_view text) {
    if (text.empty()) {
        // A date's last dot would stay in front of an empty text.
        if (!front.empty() && front.back() == '.') front.pop_back();
        return front;
    }
    return front.empty() ? std::string(text) : front + " " + std::string(text);
}

}  // namespace

// The time is compared even when timed is false, so two untimed events are equal only if their
// unused times agree as well.
bool operator==(const EntryEvent& a, const EntryEvent& b) {
    return a.repeat == b.repeat && a.date == b.date && a.weekday == b.weekday && a.timed == b.timed &&
           a.time.hour == b.time.hour && a.time.minute == b.time.minute && a.text == b.text;
}

// The event is reset first, and each false return comes before a field is set, so a refused line
// leaves a default event.
bool eventOfLine(std::string_view line, EntryEvent& event) {
    const diary::LineForm read = diary::classifyLine(line);
    event = EntryEvent{};
    std::string_view text = read.text;
    const calendar::DateParts& date = read.date;
    switch (read.form) {
        case diary::EntryForm::empty:
        case diary::EntryForm::comment: return false;
        case diary::EntryForm::fullDate:
            if (!calendar::isValidDate(date.day, date.month, date.year)) return false;
            event.repeat = Repeat::once;
            event.date = calendar::CalendarDate{date.day, date.month, date.year};
            event.timed = readLeadingTime(text, event.time);
            break;
        case diary::EntryForm::dayAndMonth:
            if (!dayOfSomeYear(date.day, date.month)) return false;
            event.repeat = Repeat::yearly;
            event.date = calendar::CalendarDate{date.day, date.month};
            break;
        case diary::EntryForm::day:
            if (date.day < 1 || date.day > 31) return false;
            event.repeat = Repeat::monthly;
            event.date = calendar::CalendarDate{date.day};
            break;
        case diary::EntryForm::weekday:
            event.repeat = Repeat::weekly;
            event.weekday = read.weekday;
            break;
        // A line without a date in front counts as an event of every day, with all of its text.
        case diary::EntryForm::undated: event.repeat = Repeat::daily; break;
    }
    event.text = std::string(withoutTrailingBlanks(text));
    return true;
}

std::string lineOfEvent(const EntryEvent& event) {
    const EntryEvent expected = asReadBack(event);
    const std::string front = frontOf(expected);
    std::string line;
    // Tries the plain line first and keeps it if it reads back as the same event. An untimed event
    // on one date with the text "19:00 news" would come back with a time, so the second round
    // writes "- 19:00 news", where no digit stands in front. If that does not read back either,
    // the guarded line is still returned.
    for (const bool guarded : {false, true}) {
        EntryEvent wanted = expected;
        if (guarded) wanted.text = std::string(withoutTrailingBlanks(std::string(textGuard) + expected.text));
        line = joined(front, wanted.text);
        EntryEvent readBack;
        if (eventOfLine(line, readBack) && readBack == wanted) break;
    }
    return line;
}

calendar::CalendarDate firstOccurrence(const EntryEvent& event) {
    switch (event.repeat) {
        case Repeat::once: return event.date;
        // 2000 was a leap year, so a yearly event on 29 February gets a real date. Monthly events
        // start in January, which has all 31 days.
        case Repeat::yearly: return {event.date.day, event.date.month, firstExportYear};
        case Repeat::monthly: return {event.date.day, 1, firstExportYear};
        case Repeat::weekly:
            // Days from the Saturday to the wanted weekday; adding 7 keeps the difference from
            // going below zero. Weekday 3 gives 1 + (3 + 7 - 6) % 7 = 5, and 5 January 2000 was a
            // Wednesday.
            return {static_cast<std::uint8_t>(1 + (event.weekday + 7 - firstExportWeekday) % 7), 1, firstExportYear};
        case Repeat::daily: return {1, 1, firstExportYear};
    }
    return {1, 1, firstExportYear};
}

}  // namespace tools::data
