// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Arbitrary bytes as a year data file: the index scan and the texts page of a few days
// must give the page or the damaged message, never a crash, a hang or a stray access, and
// the texts page as data must be the page the composer holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/shell_state.h"
#include "texts/block_reader.h"
#include "files/file_access.h"
#include "texts/year_file.h"

namespace {

platform::VirtualPlatform& virtualPlatform() {
    static platform::VirtualPlatform* vp = new platform::VirtualPlatform;  // lives for the process
    return *vp;
}

// A complete year whose day texts are empty; the input becomes the text of one day, so
// that most inputs reach the page composition and not only the index scan.
std::string yearWithDayText(std::string_view text, std::uint8_t day, std::uint8_t month) {
    std::string data = "preamble";
    for (int m = 1; m <= 12; ++m) {
        data += "{$" + std::string(1, char('0' + m / 10)) + char('0' + m % 10) + "}";
        for (int d = 1; d <= calendar::daysInMonth(static_cast<std::uint8_t>(m), 1999); ++d) {
            data += "{#" + std::string(1, char('0' + d / 10)) + char('0' + d % 10) + "}";
            if (d == day && m == month) data += text;
        }
    }
    return data;
}

// The page on the screen's composer and the page as data, composed from the same token
// read ahead, must be the same page.
void showDay(std::uint8_t day, std::uint8_t month) {
    calendar::currentDate = calendar::CalendarDate{day, month, 1999};
    const unsigned char lookahead = texts::yearFiles.tokenLookahead;
    texts::showTextsPage();
    if (texts::yearFiles.loadedYear != 1999 && texts::yearFiles.loadedYear != texts::yearDamaged) std::abort();
    texts::yearFiles.tokenLookahead = lookahead;
    const texts::TextsPage page = texts::textsPage(calendar::currentDate, texts::textVersion);
    if (page.lineCount != screen::lastTextRow(screen::composer)) std::abort();
    if (!(page.headingRow == screen::pageRow(screen::composer, 0))) std::abort();
    for (std::size_t row = 0; row < page.rows.size(); ++row)
        if (!(page.rows[row] == screen::pageRow(screen::composer, static_cast<int>(row) + 1))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::VirtualPlatform& vp = virtualPlatform();
    files::initFileAccess();
    texts::initBlockReaders();
    screen::initPageComposer();
    texts::initYearFiles();
    texts::textVersion = 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The first bytes choose the day, so that any day can be reached, and whether the
    // input is the whole file or the text of that day in an otherwise complete year.
    std::uint8_t day = size > 0 ? static_cast<std::uint8_t>(data[0] % 31 + 1) : 1;
    std::uint8_t month = size > 1 ? static_cast<std::uint8_t>(data[1] % 12 + 1) : 1;
    if (day > calendar::daysInMonth(month, 1999)) day = 1;
    if (size > 2 && data[2] % 2 == 1) vp.writeFile("TAVRA99.TVD", yearWithDayText(bytes.substr(3), day, month));
    else vp.writeFile("TAVRA99.TVD", bytes);
    showDay(day, month);
    showDay(1, 1);
    showDay(31, 12);
    showDay(day, month);
    texts::closeYearFile();
    if (texts::memoryBudget < 0.999 || texts::memoryBudget > 1.001) std::abort();  // every buffer given back
    return 0;
}
