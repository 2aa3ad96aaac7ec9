// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/skeleton.h"

#include "calendar/calendar_tables.h"
#include "platform/charset.h"
#include "platform/messages.h"
#include "tools/data/source_form.h"

namespace tools::data {

namespace {

using platform::filledIn;
using platform::translated;

// Writes the source of a new year, cuts an existing source into its days, and puts those days
// together again for another year. splitSource checks the order of the markers and fills a layout,
// which movedSource then needs as its input. The headings link the two ends: dayHeading words them
// for new days, and the same wording is how a heading that nobody replaced is recognised and dated
// anew. A change to this text or to the weekdays therefore leaves headings in existing sources
// unrecognised.
constexpr std::string_view headingStart = "Čtení na ";
// The weekdays as the heading reads them ("na pátek"), Sunday first.
constexpr std::string_view weekdaysRead[7] = {"neděli", "pondělí", "úterý", "středu", "čtvrtek", "pátek", "sobotu"};
// What the program shows for a day without a marker of its own.
constexpr std::string_view skeletonPreamble = "{H}Tento den nemá v souboru vlastní text.{h}{&}\n";
// These bounds apply to the year read out of a heading; the year asked of skeletonSource or
// movedSource is not checked against them.
constexpr std::uint16_t firstYear = 1901;
constexpr std::uint16_t lastYear = 2099;

// Gives the last two digits, with a leading zero: 7 becomes "07", the form the markers need.
std::string twoDigits(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

// Without leading zeros, unlike the markers: 5 March is "5.3.".
std::string dateText(int day, int month) { return std::to_string(day) + "." + std::to_string(month) + "."; }

// "{$12} PROSINEC": the month's name is a remark for the author, which no page shows.
std::string monthLine(int month) {
    // The table of names is indexed by the month's own number, from 1.
    return "{$" + twoDigits(month) + "} " + dumpSource(calendar::monthNames[month]) + "\n";
}

// For 5 March 2027 this gives "{#05}{S}Čtení na pátek 5.3.2027{s}{&}" and a line end.
std::string newDay(calendar::CalendarDate date) {
    return "{#" + twoDigits(date.day) + "}{S}" + dayHeading(date) + "{s}{&}\n";
}

// Line and column (in characters) of a byte of a source; CR, LF and CR LF end a line.
void sourcePosition(std::string_view source, std::size_t offset, std::uint32_t& line, std::uint32_t& column) {
    // Both count from 1, and the scan begins at the start of the source on each call.
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\r' || c == '\n') {
            // The LF of a CR LF is stepped over so that the pair counts as one line end.
            if (c == '\r' && i + 1 < offset && source[i + 1] == '\n') ++i;
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // Only bytes that begin a UTF-8 character count: for a brace after "é", two bytes
            // long, the column is 2, not 3.
            ++column;
        }
    }
}

// The marker at a brace as it stands: the brace, its letter, two characters and the
// closing brace when there is one.
std::string markerAt(std::string_view source, std::size_t brace) {
    // Stops before a control or non-ASCII character, so that a message quotes only plain text:
    // "{#05 text" gives "{#05", as the fifth character is taken only when it closes the marker.
    std::string marker;
    for (std::size_t i = brace; i < source.size() && i < brace + 5; ++i) {
        const auto c = static_cast<unsigned char>(source[i]);
        if (c < 32 || c >= 127 || (i == brace + 4 && c != '}')) break;
        marker += static_cast<char>(c);
    }
    return marker;
}

// Bytes from 128 up pass here, since UTF-8 text has them; splitSource tests their form afterwards.
bool isBinary(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 127) return true;
    }
    return false;
}

// The result is false in every case, so that splitSource can report a problem and leave in one
// statement.
bool refuse(SourceProblem& problem, std::string_view source, std::size_t at, std::string message) {
    sourcePosition(source, at, problem.line, problem.column);
    problem.message = std::move(message);
    return false;
}

// Line and column 0 mean that the problem concerns the file as a whole.
bool refuseFile(SourceProblem& problem, std::string message) {
    problem = SourceProblem{0, 0, std::move(message)};
    return false;
}

// The length of the heading that new wrote for the day and month in some year of the
// range, at the start of the text; 0 when none stands there. year: the heading's year.
std::size_t newHeadingAt(std::string_view text, int day, int month, std::uint16_t& year) {
    if (!text.starts_with(headingStart)) return 0;
    const std::string date = dateText(day, month);
    for (const std::string_view weekday : weekdaysRead) {
        const std::string beginning = std::string(headingStart) + std::string(weekday) + " " + date;
        // The four bytes after the date must exist before they are read as the year.
        if (!text.starts_with(beginning) || text.size() < beginning.size() + 4) continue;
        int written = 0;
        // A character that is no digit makes the value negative, and the digits after it cannot
        // bring it back: "x202" ends at -798, which the range check below turns away.
        for (char c : text.substr(beginning.size(), 4)) written = c >= '0' && c <= '9' ? written * 10 + (c - '0') : -1;
        if (written < firstYear || written > lastYear) return 0;
        const calendar::CalendarDate then{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                                          static_cast<std::uint16_t>(written)};
        const std::size_t length = beginning.size() + 4;
        // The heading is built again and compared whole, which also checks the weekday: "Čtení na
        // pondělí 5.3.2027" is refused, as that day is a Friday. The date is tested first, so that
        // no heading is asked for 29 February of a common year.
        if (!calendar::isValidDate(then.day, then.month, then.year) || dayHeading(then) != text.substr(0, length)) return 0;
        year = then.year;
        return length;
    }
    return 0;
}

// A heading that new wrote for the day of the segment in another year is dated for this
// one; true when one was.
bool redateHeading(std::string& segment, int day, int month, std::uint16_t year) {
    // Only the first place where the heading's opening words stand in the segment is tried.
    const std::size_t start = segment.find(headingStart);
    if (start == std::string::npos) return false;
    std::uint16_t written = 0;
    const std::size_t length = newHeadingAt(std::string_view(segment).substr(start), day, month, written);
    // A heading already dated for this year is left alone and not reported as changed.
    if (length == 0 || written == year) return false;
    // Only the heading is exchanged, and its length may change: "pátek 5.3.2027" becomes "neděli
    // 5.3.2028", while the author's text after it stays.
    segment.replace(start, length,
                    dayHeading({static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), year}));
    return true;
}

}  // namespace

// weekdayOf has to count from Sunday as 0, the order of weekdaysRead.
std::string dayHeading(calendar::CalendarDate date) {
    return std::string(headingStart) + std::string(weekdaysRead[calendar::weekdayOf(date.day, date.month, date.year)]) +
           " " + dateText(date.day, date.month) + std::to_string(date.year);
}

// True only when the text is the heading and nothing more. The year of the date is not compared: a
// heading for the same day and month in another year of the range counts too.
bool isNewDayHeading(std::string_view text, calendar::CalendarDate date) {
    std::uint16_t year = 0;
    const std::size_t length = newHeadingAt(text, date.day, date.month, year);
    return length != 0 && length == text.size();
}

std::string skeletonSource(std::uint16_t year) {
    // Translators: a remark at the top of a new source, in its own lines of at most 80
    // characters; the program never shows it. Write it without braces and only with
    // letters that the Kamenický code has (no „“ quotes, no – dash).
    std::string source = std::string(skeletonPreamble) + "\n" +
                         translated("The texts of a year for Tavra: a source that tavra-data new wrote.\n"
                                    "Each day is one line: the day's marker, a heading to keep or replace, the\n"
                                    "day's text, which you write before the end marker, and the end marker.\n"
                                    "The first line is shown for a day without a marker; what stands between\n"
                                    "it and the first month, as these lines do, the program never shows.\n"
                                    "The markers and what they do: tavra-data help markup\n"
                                    "The year file: tavra-data build SOURCE --year YYYY -o DIRECTORY\n") +
                         "\n";
    // Months and days are written in rising order without gaps, the order that splitSource demands
    // when it reads the source back.
    for (int month = 1; month <= 12; ++month) {
        source += monthLine(month);
        for (int day = 1; day <= calendar::daysInMonth(static_cast<std::uint8_t>(month), year); ++day)
            source += newDay({static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), year});
    }
    return source;
}

// Each segment runs from its own marker up to the next one, so the preamble, the months and the
// days joined in order give the source again. After a refusal the layout may be partly filled and
// is not to be used.
bool splitSource(std::string_view source, SourceLayout& layout, SourceProblem& problem) {
    layout = SourceLayout{};
    if (source.empty()) return refuseFile(problem, translated("is empty: a source holds the markers of a year's days"));
    // This comes before the UTF-8 test because control characters are valid UTF-8 and would pass
    // it.
    if (isBinary(source))
        return refuseFile(problem, translated("is a binary file, not a source: a source is a text in UTF-8"));
    if (!platform::isUtf8(source))
        return refuseFile(problem, source.find("{$01}") != std::string_view::npos
                                       ? translated("is not in UTF-8 but looks like a year file in the Kamenický "
                                                    "code: tavra-data dump FILE writes out its source")
                                       : translated("is not a text in UTF-8, which a source is"));

    std::uint8_t month = 0;
    std::uint8_t day = 0;
    // Points to where the text before the next month or day marker belongs; it is stored only once
    // that marker has been accepted.
    std::string* segment = &layout.preamble;
    std::size_t segmentStart = 0;
    std::size_t brace = 0;
    while ((brace = source.find('{', brace)) != std::string_view::npos && brace + 1 < source.size()) {
        const char kind = source[brace + 1];
        // Other codes, such as {S}, are part of the text. The search moves on by one byte only, so
        // that in "{{#05}" the second brace is still found.
        if (kind != '$' && kind != '#') {
            ++brace;
            continue;
        }
        // Four characters are enough for a marker: the closing brace is not demanded, here or
        // later.
        if (brace + 4 > source.size())
            return refuse(problem, source, brace,
                          filledIn(translated("the file ends in the middle of the marker \"%s\""), {markerAt(source, brace)}));
        // The two characters after the brace and the letter, read as digits as the program does.
        const int number = (static_cast<unsigned char>(source[brace + 2]) - '0') * 10 +
                           (static_cast<unsigned char>(source[brace + 3]) - '0');
        if (kind == '$') {
            // Months must come as 01, 02 and so on, so a repeated or skipped one is refused, as is
            // a marker after the twelfth. The days before it need not be complete: "{$01}{$02}" is
            // accepted, and movedSource fills in January.
            if (number != month + 1 || month == 12)
                return refuse(problem, source, brace,
                              filledIn(translated("the month marker \"%s\" is out of order: \"{$%s}\" belongs here"),
                                       {markerAt(source, brace), twoDigits(month + 1)}));
            *segment = source.substr(segmentStart, brace - segmentStart);
            ++month;
            day = 0;
            segment = &layout.months[month];
        } else {
            if (month == 0)
                return refuse(problem, source, brace,
                              filledIn(translated("the day marker \"%s\" stands before the first month marker \"{$01}\""),
                                       {markerAt(source, brace)}));
            // The limit is 31 in every month, since the year of the source is not known here: a 30
            // February is accepted, and movedSource leaves it out.
            if (number != day + 1 || day == 31) {
                // A day 01 out of turn suggests a new month: after "{#28}" in February, "{#01}" is
                // answered with both "{#29}" and "{$03}" as what may belong there.
                const bool aMonthMissing = number == 1 && month < 12;
                return refuse(problem, source, brace,
                              aMonthMissing
                                  ? filledIn(translated("the day marker \"%s\" is out of order: \"{#%s}\" belongs here, or "
                                                        "the month marker \"{$%s}\" is missing before it"),
                                             {markerAt(source, brace), twoDigits(day + 1), twoDigits(month + 1)})
                                  : filledIn(translated("the day marker \"%s\" is out of order: \"{#%s}\" belongs here"),
                                             {markerAt(source, brace), twoDigits(day + 1)}));
            }
            *segment = source.substr(segmentStart, brace - segmentStart);
            ++day;
            segment = &layout.days[month][day];
            std::uint32_t column = 0;
            // The line is kept for the note that movedSource gives when it leaves the day out; the
            // column is not needed.
            sourcePosition(source, brace, layout.dayLines[month][day], column);
        }
        // The marker itself belongs to its segment, so the segment of a day or month that was
        // found is never empty. movedSource relies on this to tell a missing one from one without
        // text.
        segmentStart = brace;
        // What follows the marker of 31 December is that day's, as the program reads it.
        if (month == 12 && day == 31) break;
        // A brace read as the second digit begins the next marker, as the program reads it.
        brace += source[brace + 3] == '{' ? 3 : 4;
    }
    *segment = source.substr(segmentStart);
    if (month == 0)
        return refuseFile(problem, translated("has no month marker \"{$01}\": it is no source of a year's texts"));
    // These let movedSource tell a gap inside the source from days after its end; lastDay is 0
    // when the last month has no day marker.
    layout.lastMonth = month;
    layout.lastDay = day;
    return true;
}

// Expects a layout for which splitSource returned true. Segments are copied as they stand, apart
// from headings dated anew, and what is missing is written as in a new source.
std::string movedSource(const SourceLayout& layout, std::uint16_t year, std::vector<SourceNote>& notes) {
    notes.clear();
    std::string source = layout.preamble;
    int redated = 0;
    calendar::CalendarDate firstNew{0, 0, year};  // the first day after the end of the source
    for (int month = 1; month <= 12; ++month) {
        source += layout.months[month].empty() ? monthLine(month) : layout.months[month];
        const int length = calendar::daysInMonth(static_cast<std::uint8_t>(month), year);
        // Runs to 31 rather than to the month's length, so that a day the year lacks is met and
        // noted: 29 February moved to 2027 is dropped, with its line in the note.
        for (int day = 1; day <= 31; ++day) {
            const calendar::CalendarDate date{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), year};
            const std::string& text = layout.days[month][day];
            if (day > length) {
                if (!text.empty())
                    notes.push_back({layout.dayLines[month][day],
                                     filledIn(translated("the day %s is left out: the year %s has no such day"),
                                              {dateText(day, month), std::to_string(year)})});
                continue;
            }
            if (!text.empty()) {
                std::string moved = text;
                if (redateHeading(moved, day, month, year)) ++redated;
                source += moved;
                continue;
            }
            source += newDay(date);
            // If the source ends at 5 March and the new year is 2028, a missing 29 February lies
            // within it and gets its own note, while 6 March lies after the end and is kept as
            // firstNew.
            const bool withinSource = month < layout.lastMonth || (month == layout.lastMonth && day <= layout.lastDay);
            if (withinSource)
                notes.push_back({0, filledIn(translated("the day %s is not in the source: it is left empty, with its heading"),
                                             {dateText(day, month)})});
            else if (firstNew.day == 0)
                firstNew = date;
        }
    }
    // One note covers all the days after the end, so that a source that stops early does not give
    // a note for each of them.
    if (firstNew.day != 0)
        notes.push_back({0, filledIn(translated("the source ends before the day %s: that day and the days after it are "
                                                "new, each with its heading"),
                                     {dateText(firstNew.day, firstNew.month)})});
    if (redated > 0)
        notes.push_back({0, filledIn(platform::translatedCount("the heading of %s day is dated for %s",
                                                               "the headings of %s days are dated for %s",
                                                               static_cast<unsigned long>(redated)),
                                     {std::to_string(redated), std::to_string(year)})});
    return source;
}

}  // namespace tools::data
