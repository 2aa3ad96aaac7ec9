// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/print_day.h"

#include <algorithm>
#include <set>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "calendar/date_parsing.h"
#include "calendar/date_text.h"
#include "common/attributes.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "diary/day_entries.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "encoding/encoding_tables.h"
#include "files/data_locations.h"
#include "files/file_layer.h"
#include "platform/messages.h"
#include "screen/page_composer.h"
#include "shell/options.h"
#include "shell/program_state.h"
#include "texts/year_file.h"

namespace shell {

namespace {

using platform::filledIn;
using platform::translated;

// What the plain output says when it cannot do all it was asked, in UTF-8, a line each,
// in the user's language.
std::string invalidDateMessage(std::string_view text) { return filledIn(translated("tavra: invalid date: %s\n"), {text}); }
std::string invalidOptionMessage(std::string_view text) {
    return filledIn(translated("tavra: invalid option: %s\n"), {text});
}
std::string tooManyDatesMessage(LongOption option) {
    return filledIn(translated("tavra: %s takes at most two dates, FROM and TO\n"),
                    {option == LongOption::agenda ? "--agenda" : "--print"});
}
std::string rangeBackwardsMessage(std::string_view from, std::string_view to) {
    // Translators: the first value is the range's start, the second its end.
    return filledIn(translated("tavra: the end of the range, %2$s, comes before its start, %1$s\n"), {from, to});
}
std::string noNamedDiaryMessage(std::string_view name) {
    return filledIn(translated("tavra: the diary %s does not exist\n"), {name});
}
std::string unreadableDiaryMessage(std::string_view path) {
    return filledIn(translated("tavra: cannot read the diary %s\n"), {path});
}
std::string partlyReadDiaryMessage(std::string_view path) {
    return filledIn(translated("tavra: the diary %s could not be read whole; only what was read is printed\n"), {path});
}

// How rows are written: the locale's character set, and the screen encoding of /C whose
// letters they show.
struct Shown {
    common::EncodingId localeSet = common::noEncoding;
    common::EncodingId screenEncoding = common::encodingKamenicky;
};

std::string shownRow(std::string_view row, const Shown& shown) {
    return rowInLocaleCharset(row, shown.localeSet, shown.screenEncoding);
}

// The lines of a page, up to the last one that holds anything, each ended.
std::string joinedLines(std::vector<std::string> lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The texts page: its heading, then its rows; only the rows when the heading is left out.
std::string printedTextsPage(const texts::TextsPage& page, const Shown& shown, bool withHeading = true) {
    std::vector<std::string> lines;
    if (withHeading) lines.push_back(shownRow(page.heading, shown));
    for (const screen::PageRow& row : page.rows) lines.push_back(shownRow(row.text(), shown));
    return joinedLines(std::move(lines));
}

// The diary page's heading row without the frame's line: the title at its left, the name
// day at its right end, where the page puts them with a blank each side.
std::string diaryHeading(const diary::DiaryDay& day) {
    std::string row(screen::pageColumns - 2, ' ');
    row.replace(0, day.title.size(), day.title.view());
    const std::size_t nameDayStart = row.size() - std::min(row.size(), day.nameDay.size());
    row.replace(nameDayStart, day.nameDay.size(), day.nameDay.view());
    return row;
}

// An entry's rows as the page wraps it, an empty entry's one row too.
std::string printedEntry(const diary::DiaryEntry& entry, const Shown& shown) {
    screen::PageComposer page;
    screen::beginPage(page, "", common::attribute::frame, screen::Alignment::left);
    screen::addText(page, entry.text);
    screen::newLine(page);
    std::string rows;
    for (int row = 1; row < page.currentLine; ++row) {
        rows += shownRow(screen::pageRow(page, row).text(), shown);
        rows += '\n';
    }
    return rows;
}

// The diary page of the day, every entry whole: a page on the screen holds fewer rows than
// the entries of a day may take.
std::string printedDiaryPage(const diary::DiaryDay& day, const Shown& shown) {
    const std::string heading = shownRow(diaryHeading(day), shown);
    if (day.diaryEmpty || day.entries.empty()) {
        const std::string_view none = day.diaryEmpty ? diary::emptyDiaryText : diary::nothingTodayText;
        return joinedLines({heading, shownRow(none, shown)});
    }
    std::string page = heading + '\n';
    for (const diary::DiaryEntry& entry : day.entries) page += printedEntry(entry, shown);
    return page;
}

// The agenda's lines of the day: weekday, date, two blanks and the entry as the page
// shows it ("Čt 24.12.2026  Štědrý den").
std::string agendaLines(const std::vector<diary::DiaryEntry>& entries, const calendar::CalendarDate& date,
                        const Shown& shown) {
    if (entries.empty()) return {};
    std::string front(calendar::weekdayNames[calendar::weekdayOf(date.day, date.month, date.year)].substr(0, 2));
    front += ' ';
    front += calendar::dateText(date).view();
    front += "  ";
    std::string lines;
    for (const diary::DiaryEntry& entry : entries) {
        lines += shownRow(front + std::string(entry.text), shown);
        lines += '\n';
    }
    return lines;
}

// A date as typed: the go-to-date dialog's forms, a missing month or year the reference
// date's; only blanks and dots may follow the numbers.
struct TypedDate {
    bool valid = false;
    calendar::CalendarDate date;
    bool monthGiven = false;
    bool yearGiven = false;
};

TypedDate readTypedDate(std::string_view typed, const calendar::CalendarDate& reference) {
    TypedDate read;
    if (typed.size() > common::Text255::capacity) return read;
    std::string_view rest = typed;
    const calendar::DateParts parts = calendar::readDateParts(rest);
    if (parts.day == calendar::noDay || rest.find_first_not_of(" .") != std::string_view::npos) return read;
    read.date = calendar::completeDate(parts, reference);
    read.monthGiven = parts.month != calendar::noMonth;
    read.yearGiven = parts.year != calendar::noYear;
    read.valid = calendar::isValidDate(read.date.day, read.date.month, read.date.year);
    return read;
}

// The end of a range: its missing month or year is the start's, and an end that would
// then come before the start is taken in the next month or year ("--agenda 24.12. 6.1.").
TypedDate readRangeEnd(std::string_view typed, const calendar::CalendarDate& from) {
    TypedDate read = readTypedDate(typed, from);
    if (!read.valid || read.yearGiven || calendar::dayNumber(read.date) >= calendar::dayNumber(from)) return read;
    if (read.monthGiven) {
        ++read.date.year;
    } else if (read.date.month == 12) {
        read.date.month = 1;
        ++read.date.year;
    } else {
        ++read.date.month;
    }
    read.valid = calendar::isValidDate(read.date.day, read.date.month, read.date.year);
    return read;
}

struct Range {
    std::int32_t first = 0;  // day numbers
    std::int32_t last = 0;
};

// Days of the agenda after its first without an end given: the week from today.
constexpr std::int32_t agendaDaysAfter = 6;

bool readRange(const LongRequest& request, Range& range, PrintedDay& printed) {
    const calendar::CalendarDate today = calendar::readToday();
    TypedDate from{true, today};
    if (!request.dates.empty()) from = readTypedDate(request.dates[0], today);
    if (!from.valid) {
        printed.error += invalidDateMessage(request.dates[0]);
        return false;
    }
    range.first = calendar::dayNumber(from.date);
    if (request.dates.size() < 2) {
        const std::int32_t lastDay = calendar::dayNumber({31, 12, 2099});
        range.last = std::min(lastDay, range.first + (request.option == LongOption::agenda ? agendaDaysAfter : 0));
        return true;
    }
    const TypedDate to = readRangeEnd(request.dates[1], from.date);
    if (!to.valid) {
        printed.error += invalidDateMessage(request.dates[1]);
        return false;
    }
    range.last = calendar::dayNumber(to.date);
    if (range.last >= range.first) return true;
    printed.error += rangeBackwardsMessage(request.dates[0], request.dates[1]);
    return false;
}

// Loads the diary of /D, or the default one, only to read it: nothing is created. False,
// with the message, when it cannot be read whole; what was read is in the store.
bool loadDiaryToRead(const PlainOptions& options, PrintedDay& printed) {
    std::string path = files::defaultDiaryPath(files::MissingDirectory::leave);
    if (!options.diaryName.empty()) {
        path = existingNamedDiary(options.diaryName);
        if (path.empty()) {
            printed.error += noNamedDiaryMessage(options.diaryName);
            return false;
        }
    }
    // Something there that is no file (a directory, a link to nothing) is a diary that
    // cannot be read, not an empty one.
    const files::ReachedName reached = files::reachName(path);
    const bool missing = reached.reach == files::NameReach::missing ||
                         (reached.reach == files::NameReach::unreadable &&
                          (reached.error == platform::dosPathNotFound || reached.error == platform::dosFileNotFound));
    if (reached.reach != files::NameReach::file && !missing) {
        printed.error += unreadableDiaryMessage(path);
        return false;
    }
    diary::nameDiaryFile(path);
    diary::loadDiaryIfNeeded();
    if (diary::diaryStore.wholeFile) return true;
    printed.error += diary::diaryStore.count == 0 ? unreadableDiaryMessage(path) : partlyReadDiaryMessage(path);
    return false;
}

// --print: the texts page and the diary page of every day, a form feed between days. A
// year without data (or with damaged data) says so once, in the messages of the standard
// error; the diary pages of its days are printed all the same.
void printPages(const diary::DiaryIndex& diary, const Range& range, std::uint8_t version, const Shown& shown,
                PrintedDay& printed) {
    std::set<std::uint16_t> yearsWithoutTexts;
    for (std::int32_t number = range.first; number <= range.last; ++number) {
        const calendar::CalendarDate date = calendar::dateOfDayNumber(number);
        if (number != range.first) printed.output += '\f';
        const texts::TextsPage page = texts::textsPage(date, version);
        if (page.data == texts::YearData::found) {
            printed.output += printedTextsPage(page, shown);
            printed.output += '\n';
        } else {
            printed.status = printNotAll;
            // In UTF-8 like every message, converted with them.
            const Shown inUtf8{common::noEncoding, shown.screenEncoding};
            if (yearsWithoutTexts.insert(date.year).second) printed.error += printedTextsPage(page, inUtf8, false);
        }
        printed.output += printedDiaryPage(diaryDay(diary, date), shown);
    }
    texts::closeYearFile();
}

}  // namespace

std::string rowInLocaleCharset(std::string_view row, common::EncodingId localeSet, common::EncodingId screenEncoding) {
    std::size_t end = row.find_last_not_of(std::string_view(" \0", 2));
    if (end == std::string_view::npos) return {};
    const std::string onScreen = encoding::convertedBytes(row.substr(0, end + 1), common::encodingKamenicky, screenEncoding);
    const platform::Charset charset = localeCharset(localeSet);
    std::string out;
    for (char c : onScreen) {
        char32_t glyph = common::displayGlyph(static_cast<unsigned char>(c), screenEncoding);
        if (charset == platform::Charset::utf8) {
            common::appendUtf8(out, glyph);
            continue;
        }
        // What the set lacks is "?": in plain lines a look-alike would read as text.
        int byte = platform::byteInCharset(glyph, charset);
        out += byte >= 0 ? static_cast<char>(byte) : '?';
    }
    return out;
}

PrintedDay printDays(const LongRequest& request, common::EncodingId localeSet) {
    resetProgramState();
    PrintedDay printed;
    const PlainOptions options = readPlainOptions(request.options);
    for (const std::string& invalid : options.invalid) printed.error += invalidOptionMessage(invalid);
    if (request.tooMany) printed.error += tooManyDatesMessage(request.option);
    Range range;
    if (!printed.error.empty() || !readRange(request, range, printed)) {
        printed.status = printRefused;
        printed.error = inLocaleCharset(printed.error, localeSet);
        return printed;
    }
    const Shown shown{localeSet, options.screenEncoding};
    if (!loadDiaryToRead(options, printed)) printed.status = printNotAll;
    const diary::DiaryIndex diary = diary::indexDiary(diary::diaryStore);
    if (request.option == LongOption::agenda) {
        for (std::int32_t number = range.first; number <= range.last; ++number) {
            const calendar::CalendarDate date = calendar::dateOfDayNumber(number);
            printed.output += agendaLines(diary::entriesOfDay(diary, date), date, shown);
        }
    } else {
        printPages(diary, range, options.version, shown, printed);
    }
    printed.error = inLocaleCharset(printed.error, localeSet);
    return printed;
}

PrintedDay printDay(std::string_view dateText, common::EncodingId localeSet) {
    LongRequest request;
    request.option = LongOption::print;
    if (!dateText.empty()) request.dates.emplace_back(dateText);
    return printDays(request, localeSet);
}

}  // namespace shell
