// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/ical_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>

#include "calendar/calendar.h"
#include "calendar/date_text.h"
#include "platform/charset.h"
#include "platform/messages.h"

namespace tools::data {

namespace {

// A rule is followed for at most this many of its occurrences, those before the window
// included, so that no rule can keep the import busy for long.
constexpr long mostRuleSteps = 2'000'000;

using platform::filledIn;
using platform::translated;
using platform::translatedCount;

// The texts of the report, in UTF-8, kept together.
std::string dayText(const calendar::CalendarDate& date) { return std::string(calendar::dateText(date).view()); }
// Both ends of the window are day numbers and both belong to the period, so a window of one day
// shows the same date on each side of the dash.
std::string periodText(const DayWindow& window) {
    return dayText(calendar::dateOfDayNumber(window.first)) + "–" + dayText(calendar::dateOfDayNumber(window.last));
}
std::string emptyFileText() { return translated("the file is empty"); }
std::string binaryFileText() { return translated("not a text: it holds a byte 0"); }
std::string notCalendarText() { return translated("not an iCalendar calendar: it does not begin with BEGIN:VCALENDAR"); }
// An empty begin means that no block was open when the END came; beginLine is then not read, and
// outlineOf passes 0 for it.
std::string unbalancedEndText(std::string_view end, std::string_view begin, int beginLine) {
    if (begin.empty()) return filledIn(translated("END:%s without its BEGIN"), {end});
    return filledIn(translated("END:%s does not close BEGIN:%s of line %s"), {end, begin, std::to_string(beginLine)});
}
std::string truncatedText(std::string_view begin) {
    return filledIn(translated("the file ends in the middle of BEGIN:%s"), {begin});
}
std::string unparsedText() { return translated("libical could not read the file"); }
std::string libicalErrorText(std::string_view message) { return filledIn(translated("not written right: %s"), {message}); }
std::string noStartText() { return translated("no start (DTSTART)"); }
std::string unknownZoneText(std::string_view zone) { return filledIn(translated("unknown time zone \"%s\""), {zone}); }
// The date is put together from its plain numbers because it is one that failed validDate, or the
// last day of 2099 when an event runs past it. A year beyond 65535 shows as 65535, since
// localStart clamps it.
std::string outsideYearsText(const calendar::CalendarDate& date) {
    const std::string day = std::to_string(date.day) + "." + std::to_string(date.month) + "." + std::to_string(date.year);
    return filledIn(translated("the day %s lies outside the years 1901–2099"), {day});
}
std::string notUtf8Text() { return translated("the event's text is not UTF-8"); }
std::string badRuleText(std::string_view rule) {
    return filledIn(translated("the recurrence rule %s cannot be used"), {rule});
}
std::string endlessRuleText(std::string_view rule) {
    return filledIn(translated("the recurrence rule %s gives too many occurrences"), {rule});
}
// The count picks the singular or plural form of the message. From expandRules it is the number
// reached when the work stopped, so the whole rule could give more.
std::string tooManyText(std::size_t count, std::size_t most) {
    return filledIn(translatedCount("it would give %s line, an import adds at most %s", "it would give %s lines, an import adds at most %s",
                                    count),
                    {std::to_string(count), std::to_string(most)});
}
std::string cancelledText() { return translated("cancelled (STATUS:CANCELLED)"); }
std::string daysText(std::size_t count) {
    return filledIn(translatedCount("lasts %s day: spelled out into full dates", "lasts %s days: spelled out into full dates", count),
                    {std::to_string(count)});
}
std::string ruleText(std::string_view rule, std::size_t count, const DayWindow& window) {
    return filledIn(translatedCount("recurrence %s: spelled out into %s line in the period %s",
                                    "recurrence %s: spelled out into %s lines in the period %s", count),
                    {rule, std::to_string(count), periodText(window)});
}
std::string noDayInWindowText(std::string_view rule, const DayWindow& window) {
    return filledIn(translated("recurrence %s: falls on no day in the period %s"), {rule, periodText(window)});
}

// Only the bytes a to z change, whatever the locale, so the bytes of a UTF-8 character pass
// through untouched.
char upcaseAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the line's letters are raised, so the word has to be given in capitals: "begin:vevent"
// matches "BEGIN:", but nothing would ever match "begin:".
bool startsWithWord(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upcaseAscii(line[i]) != word[i]) return false;
    return true;
}

std::string upcased(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upcaseAscii(c);
    return result;
}

// The file's outline by its BEGIN and END lines: whether they pair up, and where each
// VEVENT begins. Reading the content is libical's work; this only tells where to look.
struct Outline {
    // Empty when the file's blocks pair up; readCalendar goes on to libical only then.
    std::string error;
    // Counted from 1; 0 when there is no line to point at, as for an empty file.
    int errorLine = 0;
    // In the order of the file, which lets readCalendar match them by position with the events
    // libical returns.
    std::vector<int> eventLines;
};

Outline outlineOf(std::string_view ics) {
    Outline outline;
    struct Open {
        std::string name;
        int line;
    };
    std::vector<Open> open;
    bool anyLine = false;
    int number = 0;
    std::size_t at = 0;
    while (at < ics.size()) {
        std::size_t end = ics.find('\n', at);
        // A last line without a line feed runs to the end of the text; the step to end + 1 then
        // also ends the loop.
        if (end == std::string_view::npos) end = ics.size();
        std::string_view line = ics.substr(at, end - at);
        at = end + 1;
        ++number;
        // Takes off the CR of a CRLF ending too. Blanks in front stay, so a folded continuation
        // line, which starts with a blank or tab, is not mistaken for a BEGIN or END.
        const std::size_t last = line.find_last_not_of(" \t\r");
        line = last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
        // The text later goes to libical as a C string, which would end at the first zero byte and
        // silently lose the rest.
        if (line.find('\0') != std::string_view::npos) {
            outline.error = binaryFileText();
            outline.errorLine = number;
            return outline;
        }
        if (line.empty()) continue;
        // Blank lines may come before the calendar, but the first line with content has to open
        // it.
        if (!anyLine && !startsWithWord(line, "BEGIN:VCALENDAR")) {
            outline.error = notCalendarText();
            outline.errorLine = number;
            return outline;
        }
        anyLine = true;
        if (startsWithWord(line, "BEGIN:")) {
            open.push_back(Open{upcased(line.substr(6)), number});
            if (open.back().name == "VEVENT") outline.eventLines.push_back(number);
        } else if (startsWithWord(line, "END:")) {
            const std::string name = upcased(line.substr(4));
            // An END may close only the innermost open block, so both a stray END and one that
            // crosses another block stop here.
            if (open.empty() || open.back().name != name) {
                outline.error = unbalancedEndText(name, open.empty() ? "" : open.back().name, open.empty() ? 0 : open.back().line);
                outline.errorLine = number;
                return outline;
            }
            open.pop_back();
        }
    }
    if (!anyLine) {
        outline.error = emptyFileText();
    } else if (!open.empty()) {
        // The innermost block left open is reported with the line where it began, because the end
        // of the file says nothing about where the fault lies.
        outline.error = truncatedText(open.back().name);
        outline.errorLine = open.back().line;
    }
    return outline;
}

// Freeing the root frees the whole tree below it, so the component pointers taken from it are
// borrowed and must not outlive the ComponentPointer.
struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPointer = std::unique_ptr<icalcomponent, ComponentFree>;

// What libical says when it drops a property written without a value ("SUMMARY:", which
// RFC 5545 allows): nothing is lost by that.
constexpr std::string_view emptyValueNote = "No value for ";

// The first error libical noted in the component or below it, as its message.
std::string firstLibicalError(icalcomponent* component, bool intoEvents) {
    // The component's own errors come before those of the components inside it. libical keeps the
    // place of such a walk in the component itself, so no other walk over the same component's
    // properties may run during this one; the recursion below walks only the inner ones.
    for (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); error != nullptr;
         error = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const std::string_view message = icalproperty_get_xlicerror(error);
        if (message.substr(0, emptyValueNote.size()) != emptyValueNote) return std::string(message);
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); inner != nullptr;
         inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        // With intoEvents false the events are passed over: readCalendar looks for errors that
        // spoil the whole calendar, while readEvent searches each event by itself, so that one bad
        // event does not reject the others.
        if (!intoEvents && icalcomponent_isa(inner) == ICAL_VEVENT_COMPONENT) continue;
        std::string found = firstLibicalError(inner, true);
        if (!found.empty()) return found;
    }
    return {};
}

// A missing summary and a blank one both give an empty text. Line breaks and tabs become blanks
// because a diary entry is a single line: " Kino\nAero " gives "Kino Aero".
std::string summaryText(icalcomponent* vevent) {
    const char* summary = icalcomponent_get_summary(vevent);
    std::string text = summary != nullptr ? summary : "";
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Where and when a moment of the file falls for the user: a date alone, a floating time
// as it is, a time of a zone (UTC included) in the local time of the process.
struct LocalStart {
    calendar::CalendarDate date;
    bool timed = false;
    ClockTime time;
};

// Every date and time that goes into an entry passes through here, so the day can differ from the
// one in the file: 23:30 UTC on 24 December is 00:30 on 25 December where local time is an hour
// ahead.
LocalStart localStart(const icaltimetype& moment) {
    LocalStart local;
    int year = moment.year, month = moment.month, day = moment.day, hour = moment.hour, minute = moment.minute;
    // A date has no time to convert, and a floating time has no zone; both keep their numbers as
    // written.
    if (!moment.is_date && moment.zone != nullptr) {
        const std::time_t utc = icaltime_as_timet_with_zone(moment, moment.zone);
        std::tm tm{};
        localtime_r(&utc, &tm);
        year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday, hour = tm.tm_hour, minute = tm.tm_min;
    }
    // Clamped before the cast, since a plain cast would wrap: year 67562 would become 2026 and
    // pass for a valid date, whereas 65535 is still refused by validDate.
    local.date.year = static_cast<std::uint16_t>(std::clamp(year, 0, 65535));
    local.date.month = static_cast<std::uint8_t>(std::clamp(month, 0, 255));
    local.date.day = static_cast<std::uint8_t>(std::clamp(day, 0, 255));
    local.timed = !moment.is_date;
    local.time = ClockTime{static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute)};
    return local;
}

bool validDate(const calendar::CalendarDate& date) { return calendar::isValidDate(date.day, date.month, date.year); }

// The days an occurrence covers: an all-day event up to the day before its end, a timed
// one up to the day of its last moment. One day without an end.
std::int32_t spannedDays(const icaltimetype& start, const icaltimetype& end) {
    // An end that is missing, equal to the start or before it counts as no end at all.
    if (icaltime_is_null_time(end) || icaltime_compare(end, start) <= 0) return 1;
    const LocalStart from = localStart(start);
    icaltimetype last = end;
    // The end itself is not part of the event. One from 20:00 to midnight ends at 23:59:59 of the
    // same day and covers one day; one that lasts until 00:30 covers two.
    if (!end.is_date) icaltime_adjust(&last, 0, 0, 0, -1);
    const LocalStart to = localStart(last);
    // The count does not matter for a date that cannot be used; addOccurrence reports the start
    // when it comes to it.
    if (!validDate(from.date) || !validDate(to.date)) return 1;
    // A date as the end is already the day after the last: 24 to 27 December is 3 days. For a
    // timed end, the day of the last moment is counted in by the 1.
    const std::int32_t days = calendar::dayNumber(to.date) - calendar::dayNumber(from.date) + (end.is_date ? 0 : 1);
    return std::max<std::int32_t>(days, 1);
}

// The arrays of a rule end at ICAL_RECURRENCE_ARRAY_MAX.
template <std::size_t N>
std::size_t used(const short (&values)[N]) {
    // The bound N matters for an array filled to its last place, which has no end mark.
    std::size_t count = 0;
    while (count < N && values[count] != ICAL_RECURRENCE_ARRAY_MAX) ++count;
    return count;
}

// libical hands over a buffer that the caller must free, so the text is copied out first. The rule
// is copied because the call takes a pointer that is not const.
std::string ruleString(const icalrecurrencetype& rule) {
    icalrecurrencetype copy = rule;
    char* text = icalrecurrencetype_as_string_r(&copy);
    std::string result = text != nullptr ? text : "";
    icalmemory_free_buffer(text);
    return result;
}

// Whether a moment is one of the listed ones (EXDATE, an instance given its own VEVENT),
// compared by the wall clock of the event's zone.
bool listed(const std::vector<icaltimetype>& moments, const icaltimetype& moment) {
    return std::any_of(moments.begin(), moments.end(), [&moment](const icaltimetype& other) {
        // A date alone stands for its whole day: an EXDATE of 24 December also takes out the
        // occurrence at 19:00 that day.
        if (moment.is_date || other.is_date) return icaltime_compare_date_only(moment, other) == 0;
        return moment.year == other.year && moment.month == other.month && moment.day == other.day &&
               moment.hour == other.hour && moment.minute == other.minute && moment.second == other.second;
    });
}

struct EventParts {
    icalcomponent* vevent = nullptr;
    icaltimetype start{};
    // The length of every occurrence, measured once on the event's own start and end.
    std::int32_t days = 1;
    // Stays empty for an event without RRULE and for a single instance of a series (one with
    // RECURRENCE-ID).
    std::vector<icalrecurrencetype> rules;
    std::vector<icaltimetype> extraDates;    // RDATE
    std::vector<icaltimetype> excluded;      // EXDATE, and instances that have a VEVENT of their own
};

// The plain rule of an event of one day: the recurring form that means the same, or false.
bool plainForm(const EventParts& parts, EntryEvent& entry) {
    // A recurring diary line has no place for exceptions, added dates, a second rule or a length
    // of several days, so such events are left for expandRules to spell out.
    if (parts.rules.size() != 1 || !parts.extraDates.empty() || !parts.excluded.empty() || parts.days != 1) return false;
    const icalrecurrencetype& rule = parts.rules[0];
    // The recurring forms of the diary have neither an end nor a step, so a rule with COUNT, UNTIL
    // or an interval such as every second week cannot become one.
    if (rule.interval != 1 || rule.count != 0 || !icaltime_is_null_time(rule.until)) return false;
    if (used(rule.by_second) || used(rule.by_minute) || used(rule.by_hour) || used(rule.by_year_day) ||
        used(rule.by_week_no) || used(rule.by_set_pos))
        return false;
    const std::size_t days = used(rule.by_day), monthDays = used(rule.by_month_day), months = used(rule.by_month);
    const icaltimetype& start = parts.start;
    // A BYMONTH that only repeats the start's month adds nothing: a yearly rule with BYMONTH=12
    // that starts on 24 December is still plain, while BYMONTH=11 is not.
    const bool monthsAreStarts = months == 0 || (months == 1 && icalrecurrencetype_month_month(rule.by_month[0]) == start.month &&
                                                 !icalrecurrencetype_month_is_leap(rule.by_month[0]));
    const bool monthDaysAreStarts = monthDays == 0 || (monthDays == 1 && rule.by_month_day[0] == start.day);
    // The rule is compared with the start in the event's own zone, but the entry takes its day and
    // time from the local start.
    const LocalStart local = localStart(start);
    // Filled in before the kind of rule is known, so the entry means something only when the
    // function returns true.
    entry = EntryEvent{};
    entry.timed = local.timed;
    entry.time = local.time;
    switch (rule.freq) {
        case ICAL_YEARLY_RECURRENCE:
            if (days != 0 || !monthsAreStarts || !monthDaysAreStarts) return false;
            entry.repeat = Repeat::yearly;
            // The year stays at its default, as a yearly entry does not read it; the monthly one
            // below gives only the day.
            entry.date = calendar::CalendarDate{local.date.day, local.date.month};
            return true;
        case ICAL_MONTHLY_RECURRENCE:
            if (days != 0 || months != 0 || !monthDaysAreStarts) return false;
            entry.repeat = Repeat::monthly;
            entry.date = calendar::CalendarDate{local.date.day};
            return true;
        case ICAL_WEEKLY_RECURRENCE: {
            // A rule for several weekdays, such as BYDAY=MO,WE, would need a line for each and is
            // spelled out instead.
            if (months != 0 || monthDays != 0 || days > 1) return false;
            const int startWeekday = icaltime_day_of_week(start);  // 1 Sunday .. 7 Saturday
            if (days == 1 && (icalrecurrencetype_day_position(rule.by_day[0]) != 0 ||
                              static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[0])) != startWeekday))
                return false;
            entry.repeat = Repeat::weekly;
            // Taken from the local day, not from the rule: an event late on Sunday in UTC may be
            // on Monday here.
            entry.weekday = calendar::weekdayOf(local.date.day, local.date.month, local.date.year);
            return true;
        }
        case ICAL_DAILY_RECURRENCE:
            if (days != 0 || months != 0 || monthDays != 0) return false;
            entry.repeat = Repeat::daily;
            return true;
        default: return false;
    }
}

// The full-date entries of an occurrence: its first day with its time, the days after
// it without.
void addOccurrence(const icaltimetype& moment, std::int32_t days, const DayWindow* window, std::vector<EntryEvent>& entries,
                   std::string& error) {
    // A null window means no limit on the days. When error is set, entries may already hold the
    // earlier days, so the caller has to look at error first.
    const LocalStart local = localStart(moment);
    if (!validDate(local.date)) {
        error = outsideYearsText(local.date);
        return;
    }
    const std::int32_t first = calendar::dayNumber(local.date);
    for (std::int32_t day = 0; day < days; ++day) {
        const calendar::CalendarDate date = calendar::dateOfDayNumber(first + day);
        // An occurrence that starts in 2099 may run into the next year; it is refused as a whole,
        // not cut short.
        if (first + day > calendar::dayNumber({31, 12, 2099})) {
            error = outsideYearsText({31, 12, 2099});
            return;
        }
        // Days are tested one by one, so an occurrence that begins before the window still gives
        // the days that lie inside it.
        if (window != nullptr && (first + day < window->first || first + day > window->last)) continue;
        EntryEvent entry;
        entry.date = date;
        // From 22:00 on 24 December to 10:00 on 26 December there are three entries: the 24th with
        // 22:00, then the 25th and the 26th without a time.
        entry.timed = day == 0 && local.timed;
        entry.time = entry.timed ? local.time : ClockTime{};
        entries.push_back(entry);
    }
}

// Spells the rules out within the window.
void expandRules(const EventParts& parts, const DayWindow& window, std::size_t mostEntries, ImportedEvent& imported) {
    // Only the occurrences that reach into the window count; one outside the years of the
    // diary is then simply not among them.
    const auto reachesWindow = [&](const icaltimetype& moment) {
        const LocalStart local = localStart(moment);
        if (!validDate(local.date)) return false;
        const std::int32_t first = calendar::dayNumber(local.date);
        // True when the first to the last covered day overlap the window. With a window from day
        // 100 and a length of 3, a start on day 98 counts (98 to 100) and one on day 97 does not
        // (97 to 99).
        return first <= window.last && first + parts.days > window.first;
    };
    // Starts from all the rules and RDATEs go into one list, so that it can be sorted and repeats
    // dropped before any entry is made.
    std::vector<icaltimetype> moments;
    std::string described;
    for (const icalrecurrencetype& rule : parts.rules) {
        const std::string text = ruleString(rule);
        described += (described.empty() ? "" : ", ") + text;
        // A null iterator means that libical does not accept the rule. Otherwise it must be freed
        // on every way out of the loop, the early return included.
        icalrecur_iterator* iterator = icalrecur_iterator_new(rule, parts.start);
        if (iterator == nullptr) {
            imported.outcome = EventOutcome::error;
            imported.reason = badRuleText(text);
            return;
        }
        long steps = 0;
        for (icaltimetype moment = icalrecur_iterator_next(iterator); !icaltime_is_null_time(moment);
             moment = icalrecur_iterator_next(iterator)) {
            // The count starts anew for each rule and includes moments before the window, so a
            // rule that begins long ago with a very short step ends here as an error.
            if (++steps > mostRuleSteps) {
                icalrecur_iterator_free(iterator);
                imported.outcome = EventOutcome::error;
                imported.reason = endlessRuleText(text);
                return;
            }
            const LocalStart local = localStart(moment);
            // Occurrences come in rising order, so the first one past the window ends the rule.
            // The year is tested separately because validDate is false beyond 2099, and the walk
            // would otherwise go on; a date too early is only passed over.
            if (local.date.year > 2099 || (validDate(local.date) && calendar::dayNumber(local.date) > window.last)) break;
            if (!reachesWindow(moment)) continue;
            moments.push_back(moment);
            // More than could be taken, even with every exception left out: enough to say so.
            if (moments.size() > mostEntries + parts.excluded.size()) break;
        }
        icalrecur_iterator_free(iterator);
    }
    // Without a rule this function is reached only for an event with RDATE, whose own start is
    // then the first occurrence.
    if (parts.rules.empty()) moments.push_back(parts.start);
    if (!parts.extraDates.empty()) described += (described.empty() ? "RDATE" : ", RDATE");
    // A rule or RDATE is already named before it, since readEvent sends events with neither of
    // them elsewhere; the leading comma therefore always follows something.
    if (!parts.excluded.empty()) described += ", EXDATE";
    moments.insert(moments.end(), parts.extraDates.begin(), parts.extraDates.end());
    // The rules' moments have passed this test already; it is the event's own start and the RDATEs
    // that still need it.
    std::erase_if(moments, [&](const icaltimetype& moment) { return !reachesWindow(moment); });
    // Puts the entries in order of time and equal moments side by side, which the comparison with
    // the neighbour below relies on.
    std::sort(moments.begin(), moments.end(), [](const icaltimetype& a, const icaltimetype& b) { return icaltime_compare(a, b) < 0; });
    std::vector<EntryEvent> entries;
    std::string error;
    for (std::size_t i = 0; i < moments.size() && error.empty(); ++i) {
        // Two rules, or a rule and an RDATE, may name the same moment; it gives its entries once.
        if (i > 0 && icaltime_compare(moments[i], moments[i - 1]) == 0) continue;
        if (listed(parts.excluded, moments[i])) continue;
        addOccurrence(moments[i], parts.days, &window, entries, error);
        // Tested after each occurrence, so the count can go over the limit by the days of one
        // occurrence, but no further.
        if (entries.size() > mostEntries) {
            error = tooManyText(entries.size(), mostEntries);
            break;
        }
    }
    if (!error.empty()) {
        imported.outcome = EventOutcome::error;
        imported.reason = error;
        return;
    }
    // A rule that has no day in the window is no error: the event is skipped, with the period
    // given as the reason.
    imported.outcome = entries.empty() ? EventOutcome::skipped : EventOutcome::expanded;
    imported.reason = entries.empty() ? noDayInWindowText(described, window) : ruleText(described, entries.size(), window);
    // Moved last, because the outcome and the reason above still read the entries.
    imported.entries = std::move(entries);
}

// A zone named by a TZID that neither the file nor libical knows: its name, else empty.
std::string unknownZoneOf(icalproperty* property, const icaltimetype& moment) {
    // Without this test, a time whose TZID could not be resolved would have no zone, and
    // localStart would take it for a floating time and give a wrong hour.
    if (property == nullptr) return {};
    icalparameter* zone = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (zone == nullptr || moment.zone != nullptr) return {};
    const char* name = icalparameter_get_tzid(zone);
    return name != nullptr ? name : "";
}

std::vector<icaltimetype> datesOf(icalcomponent* vevent, icalproperty_kind kind) {
    std::vector<icaltimetype> dates;
    for (icalproperty* property = icalcomponent_get_first_property(vevent, kind); property != nullptr;
         property = icalcomponent_get_next_property(vevent, kind)) {
        if (kind == ICAL_RDATE_PROPERTY) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(property);
            // An RDATE may be a period instead of a moment; only its start is used, and the
            // occurrence gets the same number of days as the others.
            dates.push_back(icaltime_is_null_time(value.time) ? value.period.start : value.time);
        } else {
            dates.push_back(icalproperty_get_exdate(property));
        }
    }
    return dates;
}

// Decides what becomes of one event: an error, skipped, one recurring entry, full-date entries, or
// a rule spelled out in the window. The entries carry no text; the summary stands beside them in
// imported. When one entry says it all, outcome and reason keep the values that imported came
// with.
void readEvent(icalcomponent* vevent, const std::map<std::string, std::vector<icaltimetype>>& instances,
               const DayWindow& window, std::size_t mostEntries, ImportedEvent& imported) {
    imported.summary = summaryText(vevent);
    const auto fail = [&imported](std::string reason) {
        imported.outcome = EventOutcome::error;
        imported.reason = std::move(reason);
    };
    const std::string libicalError = firstLibicalError(vevent, true);
    if (!libicalError.empty()) return fail(libicalErrorText(libicalError));
    if (!platform::isUtf8(imported.summary)) return fail(notUtf8Text());
    // A cancelled instance of a series gives no entry, and yet its day stays out of the series,
    // because readCalendar has already listed it among the instances.
    if (icalcomponent_get_status(vevent) == ICAL_STATUS_CANCELLED) {
        imported.outcome = EventOutcome::skipped;
        imported.reason = cancelledText();
        return;
    }
    icalproperty* startProperty = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
    EventParts parts;
    parts.vevent = vevent;
    parts.start = icalcomponent_get_dtstart(vevent);
    if (startProperty == nullptr || icaltime_is_null_time(parts.start)) return fail(noStartText());
    // libical works the end out from DURATION when there is no DTEND; with neither, it is a null
    // time and spannedDays gives one day.
    const icaltimetype end = icalcomponent_get_dtend(vevent);
    for (const std::string& zone : {unknownZoneOf(startProperty, parts.start),
                                    unknownZoneOf(icalcomponent_get_first_property(vevent, ICAL_DTEND_PROPERTY), end)})
        if (!zone.empty()) return fail(unknownZoneText(zone));
    parts.days = spannedDays(parts.start, end);
    // An event with RECURRENCE-ID replaces one occurrence of a series, so it is read as a single
    // event and its RRULE and RDATE are left aside.
    const bool instance = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    for (icalproperty* rule = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY); rule != nullptr && !instance;
         rule = icalcomponent_get_next_property(vevent, ICAL_RRULE_PROPERTY))
        parts.rules.push_back(icalproperty_get_rrule(rule));
    if (!instance) parts.extraDates = datesOf(vevent, ICAL_RDATE_PROPERTY);
    parts.excluded = datesOf(vevent, ICAL_EXDATE_PROPERTY);
    const char* uid = icalcomponent_get_uid(vevent);
    // Only the event that holds the series gives up these moments. If a weekly event's 24 December
    // has been moved to the 25th, the series leaves out the 24th and the instance's own VEVENT
    // brings the 25th.
    const auto own = uid != nullptr && !instance ? instances.find(uid) : instances.end();
    if (own != instances.end()) parts.excluded.insert(parts.excluded.end(), own->second.begin(), own->second.end());

    EntryEvent entry;
    // Asked only after the exceptions are gathered, since a single one makes the rule no longer
    // plain. A plain rule becomes one line and the window plays no part in it.
    if (plainForm(parts, entry)) {
        imported.entries.push_back(entry);
        return;
    }
    if (parts.rules.empty() && parts.extraDates.empty()) {
        std::string error;
        // No window is passed: a single event is taken on whatever day it falls, even outside the
        // period for which rules are spelled out.
        addOccurrence(parts.start, parts.days, nullptr, imported.entries, error);
        if (!error.empty()) return fail(error);
        if (imported.entries.size() > mostEntries) return fail(tooManyText(imported.entries.size(), mostEntries));
        if (imported.entries.size() > 1) {
            imported.outcome = EventOutcome::expanded;
            imported.reason = daysText(imported.entries.size());
        }
        return;
    }
    expandRules(parts, window, mostEntries, imported);
}

// libical returns a lone calendar as the root itself, but several in one file come wrapped in an
// outer component. The pointers belong to the root.
std::vector<icalcomponent*> calendarsOf(icalcomponent* root) {
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) return {root};
    std::vector<icalcomponent*> calendars;
    for (icalcomponent* inner = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); inner != nullptr;
         inner = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(inner);
    return calendars;
}

}  // namespace

// An error in the calendar itself ends the reading with read.error set, while an error in one
// event is noted in that event and the rest are still read.
CalendarRead readCalendar(std::string_view ics, const DayWindow& window, std::size_t mostEntries) {
    CalendarRead read;
    // Runs before libical because it can name the line of a broken structure.
    const Outline outline = outlineOf(ics);
    if (!outline.error.empty()) {
        read.error = outline.error;
        read.errorLine = outline.errorLine;
        return read;
    }
    // libical needs a text that ends in a zero byte, which a string_view does not promise.
    const std::string text(ics);
    const ComponentPointer root(icalparser_parse_string(text.c_str()));
    const std::vector<icalcomponent*> calendars = root != nullptr ? calendarsOf(root.get()) : std::vector<icalcomponent*>{};
    if (calendars.empty()) {
        read.error = unparsedText();
        return read;
    }
    std::vector<icalcomponent*> vevents;
    // The instances of a recurring event that have a VEVENT of their own, by UID.
    std::map<std::string, std::vector<icaltimetype>> instances;
    // All events of all calendars are collected before any is read, as an instance may stand after
    // the series it belongs to, and the series has to know of it to leave that occurrence out.
    for (icalcomponent* calendar : calendars) {
        const std::string error = firstLibicalError(calendar, false);
        if (!error.empty()) {
            read.error = libicalErrorText(error);
            return read;
        }
        for (icalcomponent* vevent = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); vevent != nullptr;
             vevent = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            vevents.push_back(vevent);
            const char* uid = icalcomponent_get_uid(vevent);
            if (uid != nullptr && icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY) != nullptr)
                instances[uid].push_back(icalcomponent_get_recurrenceid(vevent));
        }
    }
    for (std::size_t i = 0; i < vevents.size(); ++i) {
        ImportedEvent imported;
        imported.number = static_cast<int>(i + 1);
        // The line is given only if libical found as many events as the outline did; otherwise
        // positions might not match, and 0 stands for an unknown line.
        imported.line = i < outline.eventLines.size() && vevents.size() == outline.eventLines.size() ? outline.eventLines[i] : 0;
        readEvent(vevents[i], instances, window, mostEntries, imported);
        read.events.push_back(std::move(imported));
    }
    return read;
}

}  // namespace tools::data
