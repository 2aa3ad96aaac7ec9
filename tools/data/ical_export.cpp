// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/ical_export.h"

#include <libical/ical.h>

#include <cstdint>
#include <map>

#include "common/glyphs.h"
#include "common/utf8.h"
#include "diary/day_entries.h"

namespace tools::data {

namespace {

// The UID of a line: a 64-bit FNV-1a hash of its bytes as stored, in hexadecimal.
std::string uidOfLine(std::string_view line) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (char c : line) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string uid(exportUidPrefix);
    for (int shift = 60; shift >= 0; shift -= 4) uid += digits[(hash >> shift) & 0xF];
    return uid;
}

icaltimetype dateValue(const calendar::CalendarDate& date) {
    icaltimetype value = icaltime_null_date();
    value.year = date.year;
    value.month = date.month;
    value.day = date.day;
    return value;
}

icalrecurrencetype ruleOf(const EntryEvent& event) {
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    static constexpr icalrecurrencetype_weekday weekdays[7] = {
        ICAL_SUNDAY_WEEKDAY, ICAL_MONDAY_WEEKDAY, ICAL_TUESDAY_WEEKDAY, ICAL_WEDNESDAY_WEEKDAY,
        ICAL_THURSDAY_WEEKDAY, ICAL_FRIDAY_WEEKDAY, ICAL_SATURDAY_WEEKDAY};
    switch (event.repeat) {
        case Repeat::yearly: rule.freq = ICAL_YEARLY_RECURRENCE; break;
        case Repeat::monthly:
            rule.freq = ICAL_MONTHLY_RECURRENCE;
            rule.by_month_day[0] = event.date.day;
            rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
            break;
        case Repeat::weekly:
            rule.freq = ICAL_WEEKLY_RECURRENCE;
            rule.by_day[0] = static_cast<short>(weekdays[event.weekday]);
            rule.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
            break;
        case Repeat::daily: rule.freq = ICAL_DAILY_RECURRENCE; break;
        case Repeat::once: break;
    }
    return rule;
}

icalcomponent* veventOf(const ExportedEntry& entry, const icaltimetype& stamp) {
    const EntryEvent& event = entry.event;
    icalcomponent* vevent = icalcomponent_new_vevent();
    icalcomponent_add_property(vevent, icalproperty_new_uid(entry.uid.c_str()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamp));
    const calendar::CalendarDate first = firstOccurrence(event);
    if (event.timed && event.repeat == Repeat::once) {
        // Floating local time: the diary's 19:00 is 19:00 wherever its owner is.
        icaltimetype start = icaltime_null_time();
        start.year = first.year;
        start.month = first.month;
        start.day = first.day;
        start.hour = event.time.hour;
        start.minute = event.time.minute;
        icalcomponent_add_property(vevent, icalproperty_new_dtstart(start));
        // The diary gives no end: the hour that calendars take for an event without one
        // (khal also for one that ends as it begins), but no further than midnight, so that
        // the event stays on its day.
        icaltimetype end = start;
        icaltime_adjust(&end, 0, 1, 0, 0);
        if (end.day != start.day) end.hour = end.minute = end.second = 0;
        icalcomponent_add_property(vevent, icalproperty_new_dtend(end));
    } else {
        icalcomponent_add_property(vevent, icalproperty_new_dtstart(dateValue(first)));
        icalcomponent_add_property(vevent,
                                   icalproperty_new_dtend(dateValue(calendar::dateOfDayNumber(calendar::dayNumber(first) + 1))));
    }
    if (event.repeat != Repeat::once) icalcomponent_add_property(vevent, icalproperty_new_rrule(ruleOf(event)));
    // Also an empty one: calcurse cannot read an event without a SUMMARY.
    icalcomponent_add_property(vevent, icalproperty_new_summary(summaryOf(event).c_str()));
    return vevent;
}

std::string textOf(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    std::string copy = text != nullptr ? text : "";
    icalmemory_free_buffer(text);
    return copy;
}

// The text's lines without those of DTSTAMP.
std::string withoutStamps(std::string_view text) {
    std::string kept;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(at, end - at);
        if (line.substr(0, 8) != "DTSTAMP:" && line.substr(0, 8) != "DTSTAMP;") kept += line;
        at = end;
    }
    return kept;
}

}  // namespace

std::string summaryOf(const EntryEvent& event) {
    std::string summary;
    for (char c : event.text) common::appendUtf8(summary, common::displayGlyph(static_cast<unsigned char>(c), common::encodingKamenicky));
    return summary;
}

DiaryExport exportedEntries(const std::vector<std::string_view>& lines) {
    DiaryExport exported;
    std::map<std::string, int> uses;
    for (std::string_view line : lines) {
        EntryEvent event;
        if (!eventOfLine(line, event)) {
            const diary::LineForm read = diary::classifyLine(line);
            if (read.form != diary::EntryForm::empty && read.form != diary::EntryForm::comment) exported.dayless.emplace_back(line);
            continue;
        }
        // The same line twice (or two lines of one hash) get UIDs of their own, in order.
        std::string uid = uidOfLine(line);
        const int use = ++uses[uid];
        if (use > 1) uid += "-" + std::to_string(use);
        exported.entries.push_back(ExportedEntry{uid, std::move(event)});
    }
    return exported;
}

std::string calendarText(const std::vector<ExportedEntry>& entries, std::time_t stamp) {
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid(std::string(exportProductId).c_str()));
    std::string text = textOf(calendar);
    icalcomponent_free(calendar);
    // Each event is written and let go before the next is made, and its text goes in before
    // the calendar's END: one tree of a whole diary costs its allocator more than libical
    // takes to write it.
    const std::size_t end = text.rfind("END:VCALENDAR");
    std::string events;
    const icaltimetype stampValue = icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    for (const ExportedEntry& entry : entries) {
        icalcomponent* vevent = veventOf(entry, stampValue);
        events += textOf(vevent);
        icalcomponent_free(vevent);
    }
    text.insert(end == std::string::npos ? text.size() : end, events);
    return text;
}

bool writtenByExport(std::string_view ics, std::string_view uid) {
    const std::string text(ics);
    icalcomponent* root = icalparser_parse_string(text.c_str());
    if (root == nullptr) return false;
    bool ours = false;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        icalproperty* product = icalcomponent_get_first_property(root, ICAL_PRODID_PROPERTY);
        const char* productId = product != nullptr ? icalproperty_get_prodid(product) : nullptr;
        icalcomponent* vevent = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
        const char* eventUid = vevent != nullptr ? icalcomponent_get_uid(vevent) : nullptr;
        ours = productId != nullptr && exportProductId == productId && eventUid != nullptr && uid == eventUid &&
               icalcomponent_count_components(root, ICAL_ANY_COMPONENT) == 1;
    }
    icalcomponent_free(root);
    return ours;
}

bool sameButForStamps(std::string_view a, std::string_view b) { return withoutStamps(a) == withoutStamps(b); }

}  // namespace tools::data
