// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/print_day.h"

#include <algorithm>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/date_parsing.h"
#include "common/attributes.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "diary/day_entries.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "files/data_locations.h"
#include "screen/page_composer.h"
#include "shell/command_line.h"
#include "shell/program_state.h"
#include "texts/year_file.h"

namespace shell {

namespace {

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

// The texts page: its heading, then its rows.
std::string printedTextsPage(const texts::TextsPage& page, common::EncodingId localeSet) {
    std::vector<std::string> lines{rowInLocaleCharset(page.heading, localeSet)};
    for (const screen::PageRow& row : page.rows) lines.push_back(rowInLocaleCharset(row.text(), localeSet));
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
std::string printedEntry(const diary::DiaryEntry& entry, common::EncodingId localeSet) {
    screen::PageComposer page;
    screen::beginPage(page, "", common::attribute::frame, screen::Alignment::left);
    screen::addText(page, entry.text);
    screen::newLine(page);
    std::string rows;
    for (int row = 1; row < page.currentLine; ++row) {
        rows += rowInLocaleCharset(screen::pageRow(page, row).text(), localeSet);
        rows += '\n';
    }
    return rows;
}

// The diary page of the day, every entry whole: a page on the screen holds fewer rows than
// the entries of a day may take.
std::string printedDiaryPage(const diary::DiaryDay& day, common::EncodingId localeSet) {
    const std::string heading = rowInLocaleCharset(diaryHeading(day), localeSet);
    if (day.diaryEmpty || day.entries.empty()) {
        const std::string_view none = day.diaryEmpty ? diary::emptyDiaryText : diary::nothingTodayText;
        return joinedLines({heading, rowInLocaleCharset(none, localeSet)});
    }
    std::string page = heading + '\n';
    for (const diary::DiaryEntry& entry : day.entries) page += printedEntry(entry, localeSet);
    return page;
}

// The date of the text, a missing month or year today's.
bool readDate(std::string_view dateText, calendar::CalendarDate& date) {
    const calendar::CalendarDate today = calendar::readToday();
    if (dateText.empty()) {
        date = today;
        return true;
    }
    common::Text255 text(dateText);
    if (text.size() != dateText.size()) return false;
    date = calendar::parseDate(text, today);
    if (date.day == calendar::noDay || !text.view().empty()) return false;
    return calendar::isValidDate(date.day, date.month, date.year);
}

}  // namespace

std::string rowInLocaleCharset(std::string_view row, common::EncodingId localeSet) {
    std::size_t end = row.find_last_not_of(std::string_view(" \0", 2));
    if (end == std::string_view::npos) return {};
    const platform::Charset charset = localeCharset(localeSet);
    std::string out;
    for (char c : row.substr(0, end + 1)) {
        char32_t glyph = common::displayGlyph(static_cast<unsigned char>(c), common::encodingKamenicky);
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

PrintedDay printDay(std::string_view dateText, common::EncodingId localeSet) {
    resetProgramState();
    PrintedDay printed;
    calendar::CalendarDate date;
    if (!readDate(dateText, date)) {
        printed.status = 2;
        printed.error = "tavra: neplatné datum: ";
        printed.error += dateText;
        printed.error += '\n';
        return printed;
    }
    printed.output = printedTextsPage(texts::textsPage(date, texts::textVersion), localeSet);
    texts::closeYearFile();
    // The diary is only read: it is neither opened for writing nor created.
    diary::nameDiaryFile(files::defaultDiaryPath(files::MissingDirectory::leave));
    diary::loadDiaryIfNeeded();
    printed.output += '\n';
    printed.output += printedDiaryPage(diary::diaryDay(diary::diaryStore, date), localeSet);
    return printed;
}

}  // namespace shell
