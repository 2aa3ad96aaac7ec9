// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/year_check.h"

#include <algorithm>
#include <set>
#include <utility>

#include "calendar/calendar.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "platform/messages.h"
#include "screen/page_composer.h"
#include "texts/block_reader.h"
#include "texts/year_file.h"
#include "tools/data/program_run.h"
#include "tools/data/skeleton.h"
#include "tools/data/source_form.h"

namespace tools::data {

namespace {

using platform::filledIn;
using platform::translated;

// Checks the bytes of one year file and turns the findings into the lines the tool prints.
// checkYearFile judges the name, scans the day index through the program's own reader, and then
// goes one of two ways: a scan that stopped early gets one report of where it stopped, a complete
// one has its index and then its composed pages checked. The index, a table of text offsets by
// month and day where 0 means no marker, is filled by the scan and read by the later steps.
// Findings go through one ProblemList, which drops repeats, and are sorted by offset at the end.
// formatCheck and formatEmptyDays then work from the finished result.
constexpr int indexSize = 12 * 31;
constexpr std::size_t tokenShown = 24;    // characters of a token quoted in a message
constexpr std::int32_t dayMarkerLength = 5;  // "{#" + two digits + the closing byte
// A text token that has reached this size may be a piece of a longer text; reportDayTokens
// compares it with the distance to the next token to tell.
constexpr std::size_t textTokenLimit = 255;
constexpr std::size_t emptyDaysListed = 10;

// Each month takes 31 places whatever its length, so 1 February is entry 31 and 31 December entry
// 371, the last of indexSize. Month and day count from 1; a 0 for either gives a wrong or negative
// entry.
int indexEntry(int month, int day) { return (month - 1) * 31 + (day - 1); }

// Keeps the last two digits: 7 gives "07" and 123 gives "23". The value must not be negative.
std::string twoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

std::string dayText(int day, int month) { return std::to_string(day) + "." + std::to_string(month) + "."; }

// A token as a message quotes it: its first characters, in the source form.
std::string tokenText(std::string_view token) {
    // The cut is made on the raw bytes, before the conversion, so that it cannot fall inside what
    // dumpSource writes for one byte. A token of 24 bytes is quoted whole, one of 25 loses its
    // last byte to the ellipsis.
    if (token.size() <= tokenShown) return dumpSource(token);
    return dumpSource(token.substr(0, tokenShown)) + "…";
}

// The marker at a brace as it stands in the file, in the source form: the brace, its
// letter, two digits and the closing brace when there is one.
std::string markerText(std::string_view bytes, std::int32_t brace) {
    // substr throws when it starts past the end, so the start is held to the size; a brace at or
    // beyond the end gives an empty quotation.
    std::string_view marker = bytes.substr(std::min<std::size_t>(brace, bytes.size()), 5);
    // The fifth byte belongs to the marker only as its closing brace: "{#05x" is quoted as "{#05".
    if (marker.size() == 5 && marker[4] != '}') marker = marker.substr(0, 4);
    // A marker broken off by a line end is quoted up to the break, which keeps the line end out of
    // the message.
    std::size_t lineEnd = marker.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos) marker = marker.substr(0, lineEnd);
    return dumpSource(marker);
}

// Collects the findings into the caller's vector, which it holds by reference and which must
// outlive it. Two findings are the same when offset and message agree; month and day do not count,
// so the first day reported is the one that stays.
class ProblemList {
public:
    explicit ProblemList(std::vector<Problem>& problems) : problems(problems) {}
    // A text shown on several days (the preamble) is reported once.
    void add(std::int32_t offset, int month, int day, std::string message) {
        // The key takes a copy of the message, and must do so before the message is moved into the
        // problem below.
        if (!seen.insert({offset, message}).second) return;
        problems.push_back(Problem{offset, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day), std::move(message)});
    }

private:
    std::vector<Problem>& problems;
    std::set<std::pair<std::int32_t, std::string>> seen;
};

// Searches from 31 downwards for an entry that is set, so gaps earlier in the month do not matter;
// 0 when the month has no day at all.
int lastIndexedDay(const std::int32_t* index, int month) {
    for (int day = 31; day >= 1; --day)
        if (index[indexEntry(month, day)] != 0) return day;
    return 0;
}

// Chooses the message by how far the scan came: no month yet, a month without a day, or a day
// inside a month. The day is held to 31, so a scan that stands at day 32 of March is still told as
// "31.3.".
std::string endOfFileMessage(const texts::ScanReport& scan) {
    if (scan.month == 0) return translated("the file has no month marker: the year begins with the marker \"{$01}\"");
    if (scan.day == 0)
        return filledIn(translated("the file ends right after the marker of month %s: the program reads the year up to "
                                   "the marker \"{#31}\" of December"),
                        {std::to_string(scan.month)});
    return filledIn(translated("the file ends after the day %s: the program reads the year up to the marker \"{#31}\" "
                               "of December"),
                    {dayText(std::min<int>(scan.day, 31), scan.month)});
}

// Explains the one place where an incomplete scan stopped. For a marker out of order, the scan's
// month and day are the ones expected there, while the marker found is quoted from the bytes.
void reportScanStop(const texts::ScanReport& scan, const std::int32_t* index, std::string_view bytes, ProblemList& problems) {
    const int month = scan.month;
    // A day above 31 becomes 0, which formatCheck takes as no day and then names the month alone.
    const int day = scan.day <= 31 ? scan.day : 0;
    const bool outOfOrder = scan.stop == texts::ScanStop::monthOutOfOrder || scan.stop == texts::ScanStop::dayOutOfOrder;
    // Brace, letter and two digits take four bytes. In a file of 100 bytes a marker at 96 is
    // whole, one at 97 is cut. Returning here also lets the code below read the digits without
    // passing the end.
    if (outOfOrder && static_cast<std::size_t>(scan.offset) + 4 > bytes.size()) {
        // The digits were read past the end of the file.
        problems.add(scan.offset, month, scan.stop == texts::ScanStop::dayOutOfOrder ? day : 0,
                     filledIn(translated("the file ends in the middle of the marker \"%s\""), {markerText(bytes, scan.offset)}));
        return;
    }
    switch (scan.stop) {
        case texts::ScanStop::complete:
            return;
        case texts::ScanStop::dayBeforeMonth:
            problems.add(scan.offset, 0, 0,
                         filledIn(translated("the day marker \"%s\" stands before the first month marker \"{$01}\""),
                                  {markerText(bytes, scan.offset)}));
            return;
        case texts::ScanStop::monthOutOfOrder:
            problems.add(scan.offset, month, 0,
                         filledIn(translated("the month marker \"%s\" is out of order: \"{$%s}\" belongs here"),
                                  {markerText(bytes, scan.offset), twoDigits(month)}));
            return;
        case texts::ScanStop::dayOutOfOrder: {
            // Day 01 where a later day was expected suggests that a new month began without its
            // marker. If the scan expects day 31 of April and finds "{#01}", the message offers
            // both "{#31}" and a missing "{$05}". After December there is no month to offer.
            const bool aMonthMissing = bytes.substr(scan.offset + 2, 2) == "01" && month < 12;
            const std::string message =
                aMonthMissing ? filledIn(translated("the day marker \"%s\" is out of order: \"{#%s}\" belongs here, or the "
                                                    "month marker \"{$%s}\" is missing before it"),
                                         {markerText(bytes, scan.offset), twoDigits(scan.day), twoDigits(month + 1)})
                              : filledIn(translated("the day marker \"%s\" is out of order: \"{#%s}\" belongs here"),
                                         {markerText(bytes, scan.offset), twoDigits(scan.day)});
            problems.add(scan.offset, month, day, message);
            return;
        }
        case texts::ScanStop::endOfFile:
            // A thirteenth month marker means that December was left before its day 31. The
            // finding is placed at that marker but told under month 12, with the last December day
            // taken from the index.
            if (month > 12 && scan.monthOffsets[13] >= 0) {
                problems.add(scan.monthOffsets[13], 12, 0,
                             filledIn(translated("December ends with the day %s and a thirteenth month begins after it: "
                                                 "the program reads the year up to the marker \"{#31}\" of December"),
                                      {dayText(lastIndexedDay(index, 12), 12)}));
                return;
            }
            // A month number above 12 has no name in the calendar, so it is reported as 0, no
            // month.
            problems.add(scan.offset, month <= 12 ? month : 0, 0, endOfFileMessage(scan));
            return;
    }
}

// Days the calendar has that lack a marker, days the calendar lacks, and day markers
// whose closing byte is not a brace (the program passes over that byte unread).
void reportIndex(const texts::ScanReport& scan, const std::int32_t* index, std::uint16_t year, std::string_view bytes,
                 ProblemList& problems, int& dayCount) {
    // Counts the calendar's days that have a marker; days missing from the file or foreign to the
    // calendar are left out.
    dayCount = 0;
    for (int month = 1; month <= 12; ++month) {
        const int length = calendar::daysInMonth(static_cast<std::uint8_t>(month), year);
        // Runs to 31 even in short months, since a marker such as 31 April would otherwise go
        // unnoticed.
        for (int day = 1; day <= 31; ++day) {
            const std::int32_t start = index[indexEntry(month, day)];
            if (day <= length && start == 0) {
                // A missing day has no place of its own, so the finding points to the next month's
                // marker, before which the day should have stood: for 31 January, the marker of
                // February. Without such a marker it points to the start of the file.
                problems.add(scan.monthOffsets[month + 1] >= 0 ? scan.monthOffsets[month + 1] : 0, month, day,
                             filledIn(translated("the day %s has no marker in the file: the program shows the file's "
                                                 "preamble"),
                                      {dayText(day, month)}));
                continue;
            }
            if (start == 0) continue;
            // The index holds where the text begins, just after the five bytes of the marker: a
            // text at 105 has its brace at 100.
            const std::int32_t brace = start - dayMarkerLength;
            // In a common year a marker for 29 February is neither counted nor reported.
            if (day <= length) ++dayCount;
            else if (!(month == 2 && day == 29))  // 29 February serves the leap years
                problems.add(brace, month, day,
                             filledIn(translated("the day %s is not in the calendar: the program never shows its text"),
                                      {dayText(day, month)}));
            // The closing byte stands just before the text. The test of the size comes first
            // because a marker at the very end of the file may have no fifth byte.
            if (start - 1 < static_cast<std::int32_t>(bytes.size()) && bytes[start - 1] != '}')
                problems.add(brace, month, day,
                             filledIn(translated("the day marker \"%s\" lacks its closing brace: the program leaves out the "
                                                 "character after the day's number"),
                                      {markerText(bytes, brace)}));
        }
    }
}

// Looks for two kinds of bytes in one text token, CR LF pairs and other control characters, and
// reports each kind once, at its first place, with the count added. A CR LF at 10 and a lone LF at
// 20 give two findings, one at 10 and one at 20.
void reportTextBytes(const texts::DayToken& token, std::string_view bytes, int month, int day, ProblemList& problems) {
    std::int32_t lineEnd = -1;
    std::int32_t control = -1;
    int lineEnds = 0;
    int controls = 0;
    const std::string_view text = token.token.view();
    for (std::size_t k = 0; k < text.size(); ++k) {
        // The cast matters where char is signed: bytes from 128 up would be negative there and
        // pass for control characters.
        const auto byte = static_cast<std::uint8_t>(text[k]);
        if (byte >= 32 && byte != 127) continue;
        const std::int32_t at = token.offset + static_cast<std::int32_t>(k);
        // The LF is looked up in the file's bytes, not in the token, so a pair is still recognised
        // when the token ends between its two bytes. A CR or LF alone counts as a control
        // character.
        const bool crLf = byte == '\r' && static_cast<std::size_t>(at) + 1 < bytes.size() && bytes[at + 1] == '\n';
        if (crLf) {
            if (lineEnds++ == 0) lineEnd = at;
            // Steps over the LF of the pair, which would otherwise be counted again as a control
            // character.
            ++k;
        } else if (controls++ == 0) {
            control = at;
        }
    }
    auto times = [](int count) {
        return count > 1 ? filledIn(translated(" (%s times in this text)"), {std::to_string(count)}) : std::string();
    };
    if (lineEnd >= 0)
        problems.add(lineEnd, month, day,
                     translated("a line end inside a text: the program shows it as the characters \"♪◙\"; end the day's "
                                "text with the marker \"{&}\" and begin the new line after it") +
                         times(lineEnds));
    if (control >= 0) {
        const auto byte = static_cast<std::uint8_t>(bytes[control]);
        std::string glyph;
        // Byte 0 is shown as a space; the others take their glyph of code page 437.
        common::appendUtf8(glyph, byte == 0 ? U' ' : common::codePage437Glyph(byte));
        problems.add(control, month, day,
                     filledIn(translated("the control character %s (\"%s\" in the source) in a text: the program shows it "
                                         "as \"%s\""),
                              {std::to_string(byte), dumpSource(bytes.substr(control, 1)), glyph}) +
                         times(controls));
    }
}

void reportDayTokens(const texts::DayTextReport& report, std::string_view bytes, int month, int day, ProblemList& problems) {
    for (std::size_t i = 0; i < report.tokens.size(); ++i) {
        const texts::DayToken& token = report.tokens[i];
        // A token's stretch in the file ends where the next one starts, or at the end of the day's
        // text for the last one.
        const std::int32_t next = i + 1 < report.tokens.size() ? report.tokens[i + 1].offset : report.end;
        // True when the file holds more bytes for this token than were kept: 255 bytes kept at
        // 1000 with the next token at 1300 is a cut token.
        const bool cut = next - token.offset > static_cast<std::int32_t>(token.token.size());
        switch (token.use) {
            case texts::TokenUse::text:
                reportTextBytes(token, bytes, month, day, problems);
                if (cut && token.token.size() >= textTokenLimit)
                    problems.add(token.offset, month, day,
                                 translated("a text without a space is longer than 255 characters: the program shows only "
                                            "the first 255"));
                break;
            case texts::TokenUse::ignoredMarkup:
                problems.add(token.offset, month, day,
                             token.token.size() < 2
                                 ? std::string(translated("a lone brace \"{\": the program passes over it"))
                                 : filledIn(translated("unknown marker code \"%s\": the program passes over the marker"),
                                            {tokenText(token.token.view())}));
                // An unknown marker may lack its closing brace as well. Both findings then share
                // an offset, and both are kept because their messages differ.
                [[fallthrough]];
            case texts::TokenUse::markup:
            case texts::TokenUse::end:
                // The last byte kept of a cut marker says nothing about how the marker ends, so it
                // is not judged. A lone brace is too short to be asked for a closing one.
                if (!cut && token.token.size() >= 2 && token.token[token.token.size() - 1] != '}')
                    problems.add(token.offset, month, day,
                                 filledIn(translated("the marker \"%s\" has no closing brace \"}\""),
                                          {tokenText(token.token.view())}));
                break;
        }
    }
}

// The first token after which the page reaches the screen row that the window cannot show.
std::int32_t overflowOffset(const texts::DayTextReport& report, std::int32_t dayStart) {
    const int hidden = screen::lastScreenRow;
    // A token that ends at column 0 of the hidden row has put nothing on that row yet, so it does
    // not count. When no token passes the limit, the start of the day's text serves as the place.
    for (const texts::DayToken& token : report.tokens)
        if (token.line > hidden || (token.line == hidden && token.column > 0)) return token.offset;
    return dayStart;
}

// Whether a day's text shows nothing: only markup, spaces (the hard one and the no-break
// one too) and line ends, or the heading that new gave the day in some year and nothing else.
bool showsNoText(const texts::DayTextReport& report, const calendar::CalendarDate& date) {
    for (const texts::DayToken& token : report.tokens) {
        if (token.use != texts::TokenUse::text) continue;
        const std::string_view text = token.token.view();
        // Bytes FE and FF are the two special spaces, which leave the page blank just as the
        // common one does.
        if (text.find_first_not_of(" \r\n\xFE\xFF") == std::string_view::npos) continue;
        if (!isNewDayHeading(dumpSource(text), date)) return false;
    }
    return true;
}

// Composes the page of each calendar day and checks its tokens, its length and whether it shows a
// text. textsPage is given a date and a version but no bytes, so the ProgramRun of checkYearFile
// has to stay alive around this call.
void reportPages(std::uint8_t version, const std::int32_t* index, std::uint16_t year, std::string_view bytes,
                 ProblemList& problems, std::vector<calendar::CalendarDate>& emptyDays) {
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= calendar::daysInMonth(static_cast<std::uint8_t>(month), year); ++day) {
            const calendar::CalendarDate date{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), year};
            texts::DayTextReport report;
            const texts::TextsPage page = texts::textsPage(date, version, &report);
            // Ends the whole pass, not just this day, when the year's data is not found.
            if (page.data != texts::YearData::found) return;
            reportDayTokens(report, bytes, month, day, problems);
            // A day without a marker shows the preamble and is already reported by reportIndex, so
            // it is not listed as empty too.
            if (index[indexEntry(month, day)] != 0 && showsNoText(report, date)) emptyDays.push_back(date);

            // The program beeps and leaves the end of such a page off the screen.
            if (page.lineCount >= screen::lastScreenRow)
                problems.add(overflowOffset(report, index[indexEntry(month, day)]), month, day,
                             filledIn(translated("the day's page has %s rows of text and the screen takes %s of them: the "
                                                 "program beeps and leaves out the end"),
                                      {std::to_string(page.lineCount), std::to_string(screen::lastScreenRow - 1)}));
        }
    }
}

}  // namespace

// Takes the part after the last slash and compares it in capitals. "TAVRA26B.TVD" gives year
// digits 26, version 2 and valid; "tavra26b.tvd" gives the same numbers but otherCase. A name of
// another form returns before any field is set.
YearFileName parseYearFileName(std::string_view path) {
    YearFileName name;
    const std::size_t slash = path.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string upper(base);
    // Raises the letters a to z by hand, so the result does not depend on the locale.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The length is tested first, which keeps the indexing after it inside the name: 11 characters
    // without a version letter, 12 with one.
    if (upper.size() < 11 || upper.size() > 12 || upper.compare(0, 5, "TAVRA") != 0 || !isDigit(upper[5]) ||
        !isDigit(upper[6]) || upper.compare(upper.size() - 4, 4, ".TVD") != 0)
        return name;
    if (upper.size() == 12) {
        if (upper[7] < 'A' || upper[7] > 'Z') return name;
        // A becomes 1 and Z becomes 26; 0 is left to mean a name without a letter.
        name.version = static_cast<std::uint8_t>(upper[7] - 64);
    }
    name.yearDigits = static_cast<std::uint8_t>((upper[5] - '0') * 10 + (upper[6] - '0'));
    name.valid = upper == base;
    name.otherCase = !name.valid;
    return name;
}

// Digits 0 to 90 mean 2000 to 2090, and 91 to 99 mean 1991 to 1999.
std::uint16_t yearOfDigits(std::uint8_t yearDigits) {
    return static_cast<std::uint16_t>(yearDigits <= 90 ? 2000 + yearDigits : 1900 + yearDigits);
}

// A wrong name is reported but does not stop the check of the contents. Findings about the file as
// a whole carry offset -1, which formatCheck prints without a position and the sort puts first.
CheckResult checkYearFile(std::string_view path, std::string_view bytes) {
    CheckResult result;
    ProblemList problems(result.problems);
    result.name = parseYearFileName(path);
    if (result.name.otherCase) {
        // The first argument is the count of characters, so version 0 gives an empty string and
        // version 2 gives "B".
        const std::string letter(result.name.version > 0 ? 1 : 0, static_cast<char>(64 + result.name.version));
        problems.add(-1, 0, 0,
                     filledIn(translated("the program looks for a year file under a name in capitals, like \"%s\""),
                              {"TAVRA" + twoDigits(result.name.yearDigits) + letter + ".TVD"}));
    } else if (!result.name.valid) {
        problems.add(-1, 0, 0,
                     translated("the file's name is no year file's name: the program looks only for the files TAVRAyy.TVD "
                                "and TAVRAyyV.TVD (yy the year's two digits, V the version's letter A-Z)"));
    }
    // Without a name of a year the days are those of a leap year, so that none is left out.
    result.year = result.name.valid || result.name.otherCase ? yearOfDigits(result.name.yearDigits) : 2000;

    ProgramRun run(bytes, result.year, result.name.version);
    // Must start as zeros, because 0 is what the later steps read as a day without a marker.
    std::int32_t index[indexSize] = {};
    texts::ScanReport scan;
    texts::BlockReader reader;
    texts::openReader(run.fileName, reader, 1.0);
    if (!reader.file.open) {
        problems.add(-1, 0, 0, translated("the file cannot be opened"));
        return result;
    }
    result.indexComplete = texts::scanYearIndex(reader, index, &scan);
    texts::closeReader(reader);
    // With an incomplete index, reportIndex would call the days after the stop missing, so the
    // place of the stop is reported instead and the check ends.
    if (!result.indexComplete) {
        reportScanStop(scan, index, bytes, problems);
        return result;
    }
    reportIndex(scan, index, result.year, bytes, problems, result.dayCount);
    reportPages(result.name.version, index, result.year, bytes, problems, result.emptyDays);
    // The index and the pages were checked in separate passes, so their findings are merged here
    // into file order. The stable sort leaves findings at one offset in the order they were made.
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.offset < b.offset; });
    return result;
}

void lineAndColumn(std::string_view bytes, std::int32_t offset, std::uint32_t& line, std::uint32_t& column) {
    const std::size_t end = std::min<std::size_t>(offset < 0 ? 0 : offset, bytes.size());
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i + 1 < end; ++i) {  // the line ends wholly before the offset
        if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
            ++line;
            lineStart = i + 2;
            ++i;
        }
    }
    column = static_cast<std::uint32_t>(end - lineStart + 1);
}

// Writes a line for each problem and then a closing line, either the count of problems or, without
// problems, the count of days and the versions given. Days without text do not appear here;
// formatEmptyDays tells of them.
std::string formatCheck(std::string_view shown, std::string_view bytes, const CheckResult& result,
                        const std::vector<std::string>& versions) {
    const std::string name(shown);
    std::string out;
    for (const Problem& problem : result.problems) {
        out += name;
        if (problem.offset >= 0) {
            std::uint32_t line = 0;
            std::uint32_t column = 0;
            lineAndColumn(bytes, problem.offset, line, column);
            out += ':';
            out += std::to_string(line);
            out += ':';
            out += std::to_string(column);
            out += filledIn(translated(": byte %s"), {std::to_string(problem.offset)});
            // The day's text already contains the month, so the month is named alone just when
            // there is no day.
            if (problem.day != 0) out += filledIn(translated(", day %s"), {dayText(problem.day, problem.month)});
            else if (problem.month != 0) out += filledIn(translated(", month %s"), {std::to_string(problem.month)});
        }
        out += ": " + problem.message + "\n";
    }
    if (result.problems.empty()) {
        const auto days = static_cast<unsigned long>(result.dayCount);
        out += name + ": " + filledIn(platform::translatedCount("ok, %s day", "ok, %s days", days), {std::to_string(days)});
        if (!versions.empty()) {
            out += translated("; versions of the year in the directory:");
            for (std::size_t i = 0; i < versions.size(); ++i) out += (i == 0 ? " " : ", ") + versions[i];
        }
        out += "\n";
        return out;
    }
    if (!result.indexComplete)
        out += name + ": " + translated("the program refuses the whole year (\"Data pro rok … jsou poškozena!\")") + "\n";
    const unsigned long count = result.problems.size();
    out += name + ": " + filledIn(platform::translatedCount("%s problem", "%s problems", count), {std::to_string(count)}) + "\n";
    return out;
}

// Gives an empty string when no day is empty. With 12 empty days it lists the first ten dates and
// an ellipsis but still gives the count as 12; with exactly ten there is no ellipsis.
std::string formatEmptyDays(std::string_view shown, const CheckResult& result) {
    if (result.emptyDays.empty()) return {};
    std::string dates;
    for (std::size_t i = 0; i < result.emptyDays.size() && i < emptyDaysListed; ++i)
        dates += (i == 0 ? "" : ", ") + dayText(result.emptyDays[i].day, result.emptyDays[i].month);
    if (result.emptyDays.size() > emptyDaysListed) dates += ", …";
    const auto count = static_cast<unsigned long>(result.emptyDays.size());
    return std::string(shown) + ": " +
           filledIn(platform::translatedCount("%s day without text: %s", "%s days without text: %s", count),
                    {std::to_string(count), dates}) +
           "\n";
}

}  // namespace tools::data

