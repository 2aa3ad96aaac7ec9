// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/day_page.h"

#include <algorithm>

#include "common/code_pages.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "screen/page_composer.h"
#include "tools/data/program_run.h"

namespace tools::data {

namespace {

// The frame's characters (code page 437, which Kamenický shares from B0h on).
constexpr unsigned char horizontal = 196, vertical = 179;
constexpr unsigned char topLeft = 218, topRight = 191, bottomLeft = 192, bottomRight = 217;

void appendKamenicky(std::string& out, std::string_view bytes) {
    for (char byte : bytes) common::appendUtf8(out, common::displayGlyph(static_cast<unsigned char>(byte), common::encodingKamenicky));
}

// One row of the window: the frame's two cells each side of the page's 60.
void appendWindowRow(std::string& out, unsigned char left, unsigned char inner, std::string_view row, unsigned char right) {
    const char edges[] = {static_cast<char>(left), static_cast<char>(inner)};
    appendKamenicky(out, std::string_view(edges, 2));
    appendKamenicky(out, row);
    const char ends[] = {static_cast<char>(inner), static_cast<char>(right)};
    appendKamenicky(out, std::string_view(ends, 2));
    out += '\n';
}

}  // namespace

std::string framedPage(const texts::TextsPage& page) {
    // The heading row stands on the frame's top line; a page longer than the screen shows
    // as far as the screen's last row, without the frame's bottom line.
    const int shownRows = std::min(page.lineCount, static_cast<int>(screen::lastScreenRow));
    std::string out;
    appendWindowRow(out, topLeft, horizontal, page.headingRow.text(), topRight);
    for (int row = 1; row <= shownRows; ++row) appendWindowRow(out, vertical, ' ', page.rows[row - 1].text(), vertical);
    if (page.lineCount < screen::lastScreenRow)
        appendWindowRow(out, bottomLeft, horizontal, std::string(screen::pageColumns, static_cast<char>(horizontal)), bottomRight);
    return out;
}

DayPage showDay(std::string_view bytes, std::uint8_t version, calendar::CalendarDate date) {
    ProgramRun run(bytes, date.year, version);
    const texts::TextsPage page = texts::textsPage(date, version);
    DayPage shown;
    shown.yearRefused = page.data != texts::YearData::found;
    shown.overflow = page.lineCount >= screen::lastScreenRow;
    shown.text = framedPage(page);
    return shown;
}

}  // namespace tools::data
