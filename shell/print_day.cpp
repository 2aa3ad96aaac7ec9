#include "shell/print_day.h"

#include <algorithm>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/date_parsing.h"
#include "common/attributes.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "files/data_locations.h"
#include "screen/page_composer.h"
#include "shell/command_line.h"
#include "shell/program_state.h"
#include "texts/year_file.h"

namespace shell {

namespace {

constexpr char horizontalLine = static_cast<char>(0xC4);

// The heading row without the frame's line around and between its texts.
std::string headingText(std::string_view row) {
    std::string heading(row);
    std::replace(heading.begin(), heading.end(), horizontalLine, ' ');
    std::size_t start = heading.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : heading.substr(start);
}

// One row of the page in the composer, in the locale's character set.
std::string pageRow(int row, common::EncodingId localeSet) {
    std::string_view chars(reinterpret_cast<const char*>(screen::composer.pageChars) + row * screen::pageColumns,
                           screen::pageColumns);
    // The heading row runs the frame's line up to its texts: only the texts count.
    return rowInLocaleCharset(row == 0 ? headingText(chars) : std::string(chars), localeSet);
}

// The rows of the page in the composer, up to the last one that holds anything.
std::string composedPage(common::EncodingId localeSet) {
    int last = std::min<int>(screen::composer.currentLine, screen::pageRows - 1);
    std::vector<std::string> rows;
    for (int row = 0; row <= last; ++row) rows.push_back(pageRow(row, localeSet));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string page;
    for (const std::string& row : rows) {
        page += row;
        page += '\n';
    }
    return page;
}

bool readDate(std::string_view dateText, calendar::CalendarDate& date) {
    if (dateText.empty()) {
        date = calendar::readToday();
        return true;
    }
    common::Text255 text(dateText);
    if (text.size() != dateText.size()) return false;
    date = calendar::parseDate(text);
    if (date.day == calendar::noDay || !text.view().empty()) return false;
    return calendar::isValidDate(date.day, date.month, date.year);
}

// The diary page of currentDate. The composer holds one page of rows, fewer than the
// entries of a day may take: the heading comes from the page, and the entries are laid
// out one at a time, so that none is left out.
std::string printedDiaryPage(common::EncodingId localeSet) {
    diary::showDiaryPage();
    if (diary::diaryStore.count == 0 || diary::diaryPage.shownCount == 0) return composedPage(localeSet);
    std::string page = pageRow(0, localeSet);
    page += '\n';
    const calendar::CalendarDate& day = calendar::currentDate;
    const std::uint8_t weekday = calendar::weekdayOf(day.day, day.month, day.year);
    diary::rewind();
    common::Text255 line;
    while (!diary::atEndOfLines()) {
        diary::nextLine(line);
        if (line.empty() || !diary::entryOfTheDay(line, weekday)) continue;
        screen::beginPage("", common::attribute::frame, screen::Alignment::left);
        screen::addText(line);
        screen::newLine();
        // Every row of the entry, an empty one too.
        for (int row = 1; row < screen::composer.currentLine; ++row) {
            page += pageRow(row, localeSet);
            page += '\n';
        }
    }
    return page;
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
    calendar::goTo(date);
    screen::dropPendingPage();
    texts::showTextsPage();
    printed.output = composedPage(localeSet);
    texts::closeYearFile();
    // The diary is only read: it is neither opened for writing nor created.
    diary::nameDiaryFile(files::defaultDiaryPath(files::MissingDirectory::leave));
    screen::dropPendingPage();
    printed.output += '\n';
    printed.output += printedDiaryPage(localeSet);
    return printed;
}

}  // namespace shell
