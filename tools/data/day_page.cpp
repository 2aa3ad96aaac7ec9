#include "tools/data/day_page.h"

#include "common/code_pages.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "screen/page_composer.h"
#include "texts/year_file.h"
#include "tools/data/program_run.h"

namespace tools::data {

namespace {
constexpr int frameWidth = 64;
}  // namespace

std::string windowText(const platform::TextScreen& screen) {
    const int left = (platform::screenColumns - frameWidth) / 2;
    std::string out;
    for (int row = 0; row < platform::screenRows; ++row) {
        // The window is drawn in the frame colour; the screen around it in another.
        if (screen.cells[row * platform::screenColumns + left].attribute != screen::baseColour) continue;
        for (int column = left; column < left + frameWidth; ++column) {
            const std::uint8_t byte = screen.cells[row * platform::screenColumns + column].character;
            common::appendUtf8(out, common::displayGlyph(byte, common::encodingKamenicky));
        }
        out += '\n';
    }
    return out;
}

DayPage showDay(std::string_view bytes, std::uint8_t version, calendar::CalendarDate date) {
    ProgramRun run(bytes, date.year, version);
    calendar::currentDate = date;
    texts::showTextsPage();
    DayPage page;
    page.yearRefused = texts::yearFiles.loadedYear != date.year;
    run.streams.output.clear();
    screen::showPage();
    page.overflow = run.streams.output.find('\a') != std::string::npos;
    page.text = windowText(run.screen);
    return page;
}

}  // namespace tools::data
