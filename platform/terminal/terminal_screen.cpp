// The emulated screen painted on the terminal through ncursesw.

#include <curses.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "common/glyphs.h"
#include "platform/terminal/terminal_console_font.h"
#include "platform/terminal/terminal_paint.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

namespace {

// A terminfo string capability, or empty when the terminal lacks it.
std::string capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

}  // namespace

void TerminalScreen::startCurses() {
    std::string type = terminalType;
    if (type.empty()) {
        const char* fromEnvironment = std::getenv("TERM");
        type = fromEnvironment != nullptr ? fromEnvironment : "";
    }
    use_extended_names(TRUE);
    SCREEN* session = newterm(type.empty() ? nullptr : type.c_str(), output, input);
    // An unknown terminal type still gets a screen that most terminals understand.
    for (const char* fallback : {"xterm", "vt100"})
        if (session == nullptr) session = newterm(fallback, output, input);
    if (session == nullptr) {
        writeAllBytes(2, "Neznámý typ terminálu.\n");
        std::_Exit(1);
    }
    set_term(session);
    cursesStarted = true;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    set_escdelay(25);
    noAlternateScreen = capability("smcup").empty();

    colours = 0;
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= terminal::colourPairsNeeded(16)) colours = 16;
        else if (COLORS >= 8 && COLOR_PAIRS >= terminal::colourPairsNeeded(8)) colours = 8;
    }
    if (colours > 0) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int attribute = 0; attribute < 128; ++attribute) {
            terminal::CellStyle style = terminal::cellStyle(static_cast<std::uint8_t>(attribute), colours);
            if (style.pair == 0) continue;  // the default pair, light grey on black
            init_pair(static_cast<short>(style.pair), static_cast<short>(style.foreground),
                      static_cast<short>(style.background));
        }
    }
}

void TerminalScreen::prepareRestoreSequence(const termios& userModes) {
    std::string leave = capability("rmkx") + capability("sgr0") + capability("cnorm");
    if (noAlternateScreen) {
        leave += capability("clear");
        std::string move = capability("cup");
        if (!move.empty()) {
            const char* where = tiparm(move.c_str(), LINES - 1, 0);
            if (where != nullptr) leave += where;
        }
    } else {
        leave += capability("rmcup");
    }
    terminal::armTerminalRestore(fileno(output), userModes, leave);
}

void TerminalScreen::enterProgramMode() {
    for (ScreenCell& cell : cells) cell = ScreenCell{' ', 7};
    if (programMode) return;
    termios userModes;
    bool haveModes = tcgetattr(fileno(input), &userModes) == 0;
    if (!cursesStarted) startCurses();
    else reset_prog_mode();
    programMode = true;
    shownValid = false;
    noticeShown = false;
    cursorState = -1;
    clearok(curscr, TRUE);
    if (this == &terminalPlatform().screen) terminalPlatform().keyboard.learnKeys();
    // A fatal signal puts back the modes the user had before we began.
    if (haveModes) prepareRestoreSequence(userModes);
    present();
}

void TerminalScreen::leaveProgramMode() {
    if (!programMode) return;
    programMode = false;
    terminal::disarmTerminalRestore();
    terminal::restoreConsoleFont();
    if (!cursesStarted) return;
    if (noAlternateScreen) {
        // Nothing to give back here: leave a clean screen with the cursor on its last line.
        wbkgdset(stdscr, ' ');
        wattrset(stdscr, A_NORMAL);
        werase(stdscr);
        wmove(stdscr, LINES - 1, 0);
        wrefresh(stdscr);
    }
    curs_set(1);
    endwin();
    std::fflush(output);
}

void TerminalScreen::paintCell(int index, int originRow, int originColumn) {
    const ScreenCell& cell = cells[index];
    terminal::CellStyle style = terminal::cellStyle(cell.attribute, colours);
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.blink) attributes |= A_BLINK;
    if (style.reverse) attributes |= A_REVERSE;
    wchar_t glyph[2] = {static_cast<wchar_t>(common::displayGlyph(cell.character, shownGlyphs())), 0};
    cchar_t shape;
    setcchar(&shape, glyph, attributes, static_cast<short>(style.pair), nullptr);
    mvwadd_wch(stdscr, originRow + index / screenColumns, originColumn + index % screenColumns, &shape);
}

void TerminalScreen::showNotice() {
    wbkgdset(stdscr, ' ');
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    for (int line = 0; line < 2 && line < LINES; ++line) {
        wchar_t text[64];
        std::size_t length = std::mbstowcs(text, terminal::tooSmallNotice[line], 63);
        if (length == static_cast<std::size_t>(-1)) continue;
        mvwaddnwstr(stdscr, line, 0, text, COLS);
    }
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
    noticeShown = true;
    shownValid = false;
}

void TerminalScreen::present() {
    if (!programMode || !cursesStarted) return;
    terminal::ScreenOrigin origin = terminal::screenOrigin(LINES, COLS);
    if (!origin.fits) {
        if (!noticeShown) showNotice();
        return;
    }
    noticeShown = false;
    bool everything = !shownValid || shownCodePage != shownGlyphs() || origin.row != shownOriginRow ||
                      origin.column != shownOriginColumn;
    if (everything) {
        terminal::CellStyle outside = terminal::cellStyle(0x07, colours);
        wattrset(stdscr, A_NORMAL);
        wbkgdset(stdscr, ' ' | COLOR_PAIR(outside.pair));
        werase(stdscr);
        for (int i = 0; i < screenRows * screenColumns; ++i) paintCell(i, origin.row, origin.column);
    } else {
        for (int i : terminal::changedCells(shown, cells, screenRows * screenColumns)) paintCell(i, origin.row, origin.column);
    }
    std::memcpy(shown, cells, sizeof shown);
    shownValid = true;
    shownCodePage = shownGlyphs();
    shownOriginRow = origin.row;
    shownOriginColumn = origin.column;

    int visibility = terminal::cursorVisible(cursorShape) ? 1 : 0;
    if (visibility != cursorState) {
        curs_set(visibility);
        cursorState = visibility;
    }
    // Also a hidden cursor goes to its cell, for screen readers and braille displays.
    int row = cursorRow < screenRows ? cursorRow : screenRows - 1;
    int column = cursorColumn < screenColumns ? cursorColumn : screenColumns - 1;
    wmove(stdscr, origin.row + row, origin.column + column);
    wrefresh(stdscr);
}

void TerminalScreen::resized() {
    if (!cursesStarted) return;
    winsize size;
    if (ioctl(fileno(output), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    shownValid = false;
    noticeShown = false;
    clearok(curscr, TRUE);
    present();
}

namespace {

char32_t kamenickyGlyph(std::uint8_t byte) { return common::displayGlyph(byte, common::encodingKamenicky); }

}  // namespace

// On a Linux virtual console the glyphs really change; elsewhere the terminal's own font
// shows the Kamenický letters, since the cells are then painted in that code page.
void TerminalScreen::fontChanged() {
    if (!loadedFont.empty() &&
        terminal::loadConsoleFont(fileno(output), loadedFont.data(), loadedFontHeight, kamenickyGlyph))
        terminal::setFatalSignalRestore(terminal::restoreConsoleFont);
    else if (loadedFont.empty())
        terminal::restoreConsoleFont();
    shownValid = false;
}

void TerminalScreen::bell() {
    if (cursesActive()) beep();
    else writeAllBytes(fileno(output), "\a");
}

}  // namespace platform
