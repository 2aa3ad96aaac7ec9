// The emulated screen painted on the terminal through ncursesw.

#include <curses.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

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

// curses' own output routine: what it is given joins the update in curses' buffer.
// (putp would write through stdio, curs_set at once, each in a write of its own.)
// Declared here because term.h's capability macros would clash with our names.
extern "C" int _nc_outch_sp(SCREEN*, int);
extern "C" int tputs_sp(SCREEN*, const char*, int, int (*)(SCREEN*, int));

namespace {

SCREEN* cursesSession = nullptr;

// Puts bytes into curses' output, to leave with the next update.
void queueBytes(const std::string& bytes) {
    if (!bytes.empty() && cursesSession != nullptr) tputs_sp(cursesSession, bytes.c_str(), 1, _nc_outch_sp);
}

// The same for a terminfo string capability.
void queueCapability(const char* name) { queueBytes(capability(name)); }

// The cursor is shown again once the program's screen is left: a terminal may keep the
// cursor's visibility with the screen it saves on entering and bring it back on leaving.
void showCursorAfterLeaving(int fd) { writeAllBytes(fd, capability("cnorm")); }

}  // namespace

void TerminalScreen::startCurses() {
    std::string type = terminalType;
    if (type.empty()) {
        const char* fromEnvironment = std::getenv("TERM");
        type = fromEnvironment != nullptr ? fromEnvironment : "";
    }
    use_extended_names(TRUE);
    // curses sizes its output buffer from the screen it starts on, (2 + lines) x (6 +
    // columns) bytes: 2322 for 80 x 25, less than a whole page needs on a terminal without
    // back-colour erase, where blanks are written out. When the terminal alone decides the
    // size, curses starts as if the screen were wideStartColumns wide (a buffer of about
    // 9 KB, so that any update leaves in one write) and then takes the real size.
    constexpr int wideStartColumns = 320;
    winsize size{};
    bool wideStart = std::getenv("LINES") == nullptr && std::getenv("COLUMNS") == nullptr &&
                     ioctl(fileno(output), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
                     size.ws_col < wideStartColumns;
    if (wideStart) {
        setenv("LINES", std::to_string(size.ws_row).c_str(), 1);
        setenv("COLUMNS", std::to_string(wideStartColumns).c_str(), 1);
    }
    SCREEN* session = newterm(type.empty() ? nullptr : type.c_str(), output, input);
    // An unknown terminal type still gets a screen that most terminals understand.
    for (const char* fallback : {"xterm", "vt100"})
        if (session == nullptr) session = newterm(fallback, output, input);
    if (wideStart) {
        unsetenv("LINES");
        unsetenv("COLUMNS");
    }
    if (session == nullptr) {
        writeTextLine(2, "Tavra nezná typ terminálu.");
        std::_Exit(1);
    }
    set_term(session);
    if (wideStart) resize_term(size.ws_row, size.ws_col);
    cursesSession = session;
    cursesStarted = true;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    // The keyboard reads the terminal itself: curses must neither look at the input
    // while it paints nor switch the keys into another mode.
    typeahead(-1);
    noAlternateScreen = capability("smcup").empty();
    // Bracketed paste: the terminal marks pasted text, so that a paste is not typing.
    pasteOn = capability("BE");
    pasteOff = capability("BD");
    if (pasteOn.empty() && !noAlternateScreen) pasteOn = "\x1b[?2004h";
    if (!pasteOn.empty() && pasteOff.empty()) pasteOff = "\x1b[?2004l";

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
    // Until its first end and resumption, curses sends its output after every cursor
    // jump; once through that cycle, all of an update leaves in one write. So the cycle
    // is made here, before anything is painted, and the program's modes are put back at
    // once. The first update then enters the program's screen with the first page.
    def_prog_mode();
    endwin();
    reset_prog_mode();
}

void TerminalScreen::prepareRestoreSequence(const termios& userModes) {
    std::string leave = pasteOff + capability("sgr0");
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
    leave += capability("cnorm");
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
    // Bracketed paste goes on with the first update.
    queueBytes(pasteOn);
    // Nothing is painted yet: the first update, at the first wait, brings the program's
    // first page, so that the terminal never shows a blank screen before it.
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
    std::fflush(output);
    writeAllBytes(fileno(output), pasteOff);
    endwin();
    showCursorAfterLeaving(fileno(output));
    std::fflush(output);
}

void TerminalScreen::paintCell(int index, int originRow, int originColumn, const terminal::CellStyle& style) {
    const ScreenCell& cell = cells[index];
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.blink) attributes |= A_BLINK;
    if (style.reverse) attributes |= A_REVERSE;
    int row = originRow + index / screenColumns, column = originColumn + index % screenColumns;
    char32_t glyph = common::displayGlyph(cell.character, shownGlyphs());
    if (!terminal::representable(glyph, charset)) {
        // The terminal's set lacks it: its line-drawing character, or a look-alike.
        terminal::Substitute substitute = terminal::substituteFor(glyph);
        chtype shape = substitute.lineDrawing != 0 ? NCURSES_ACS(substitute.lineDrawing)
                                                   : static_cast<chtype>(static_cast<unsigned char>(substitute.ascii));
        mvwaddch(stdscr, row, column, shape | attributes | COLOR_PAIR(style.pair));
        return;
    }
    wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
    cchar_t shape;
    setcchar(&shape, text, attributes, static_cast<short>(style.pair), nullptr);
    mvwadd_wch(stdscr, row, column, &shape);
}

void TerminalScreen::showNotice() {
    wbkgdset(stdscr, ' ');
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    std::vector<std::u32string> lines = terminal::tooSmallNotice(COLS);
    for (int line = 0; line < static_cast<int>(lines.size()) && line < LINES; ++line) {
        std::wstring text;
        for (char32_t c : lines[line])
            text += static_cast<wchar_t>(terminal::representable(c, charset) ? c : terminal::substituteFor(c).ascii);
        mvwaddnwstr(stdscr, line, 0, text.c_str(), COLS);
    }
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
    noticeShown = true;
    shownValid = false;
}

void TerminalScreen::present() {
    if (!programMode || !cursesStarted) return;
    terminal::ScreenOrigin origin =
        terminal::screenOrigin(LINES, COLS, terminal::rowToLeaveOut(cells, cursorRow < screenRows ? cursorRow : screenRows - 1));
    if (!origin.fits) {
        if (!noticeShown) showNotice();
        return;
    }
    noticeShown = false;
    bool everything = !shownValid || shownCodePage != shownGlyphs() || origin.row != shownOriginRow ||
                      origin.column != shownOriginColumn || origin.hiddenRow != shownHiddenRow;
    auto visible = [&origin](int index) { return index / screenColumns != origin.hiddenRow; };
    if (everything) {
        wattrset(stdscr, A_NORMAL);
        wbkgdset(stdscr, ' ');
        werase(stdscr);
        // The erased screen already shows blanks in the default colours.
        terminal::CellStyle styles[screenColumns];
        for (int row = 0; row < screenRows; ++row) {
            if (row == origin.hiddenRow) continue;
            terminal::paintedRow(cells + row * screenColumns, colours, styles);
            for (int column = 0; column < screenColumns; ++column)
                if (!terminal::showsAsCleared(cells[row * screenColumns + column], styles[column]))
                    paintCell(row * screenColumns + column, origin.row, origin.column, styles[column]);
        }
    } else {
        for (int i : terminal::changedCells(shown, cells, screenRows * screenColumns))
            if (visible(i))
                paintCell(i, origin.row, origin.column,
                          terminal::paintedStyle(cells + i / screenColumns * screenColumns, i % screenColumns, colours));
    }
    std::memcpy(shown, cells, sizeof shown);
    shownValid = true;
    shownCodePage = shownGlyphs();
    shownOriginRow = origin.row;
    shownOriginColumn = origin.column;
    shownHiddenRow = origin.hiddenRow;

    int visibility = terminal::cursorVisible(cursorShape) ? 1 : 0;
    if (visibility != cursorState) {
        // Into curses' output buffer, so that it leaves with the update (curs_set would
        // write it on its own).
        queueCapability(visibility != 0 ? "cnorm" : "civis");
        cursorState = visibility;
    }
    // Also a hidden cursor goes to its cell, for screen readers and braille displays;
    // on a row the terminal leaves out, to the nearest row it shows.
    int row = cursorRow < screenRows ? cursorRow : screenRows - 1;
    int column = cursorColumn < screenColumns ? cursorColumn : screenColumns - 1;
    int terminalRow = origin.row + row;
    if (terminalRow < 0) terminalRow = 0;
    if (terminalRow >= LINES) terminalRow = LINES - 1;
    wmove(stdscr, terminalRow, origin.column + column);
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

void TerminalScreen::suspend() {
    if (!cursesActive()) {
        terminal::stopProcess();
        return;
    }
    terminal::disarmTerminalRestore();
    writeAllBytes(fileno(output), pasteOff);
    endwin();
    showCursorAfterLeaving(fileno(output));
    terminal::stopProcess();
    // Continued: the terminal holds the user's modes again, as at the start.
    termios userModes;
    bool haveModes = tcgetattr(fileno(input), &userModes) == 0;
    reset_prog_mode();
    queueBytes(pasteOn);
    if (haveModes) prepareRestoreSequence(userModes);
    shownValid = false;
    noticeShown = false;
    cursorState = -1;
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
