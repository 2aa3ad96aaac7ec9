// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The emulated screen painted on the terminal: the cells that changed since the last
// update, in the terminal's own strings, gathered into one write an update (on a Linux
// virtual console two, where screen readers need the hidden cursor to come from
// another row).

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/glyphs.h"
#include "platform/terminal/terminal_console_font.h"
#include "platform/terminal/terminal_paint.h"
#include "platform/terminal/terminal_painter.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo.h"

namespace platform {

namespace {

constexpr terminal::CellStyle plainStyle{};

// How long the hidden cursor stays off its row for a screen reader to notice, unless a
// key comes first. BRLTTY looks at the console a few milliseconds after it changed.
constexpr int readerLookMs = 100;

int positiveNumber(const char* text) {
    if (text == nullptr) return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

}  // namespace

termios programModes(const termios& userModes) {
    termios modes = userModes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | INLCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

void TerminalScreen::startTerminal() {
    std::string type = terminalType;
    if (type.empty()) {
        const char* fromEnvironment = std::getenv("TERM");
        type = fromEnvironment != nullptr ? fromEnvironment : "";
    }
    // An unknown terminal type still gets a screen that most terminals understand.
    bool loaded = !type.empty() && loadTerminalType(type);
    for (const char* fallback : {"xterm", "vt100"})
        if (!loaded) loaded = loadTerminalType(fallback);
    if (!loaded) {
        writeTextLine(2, "Tavra nezná typ terminálu.");
        std::_Exit(1);
    }
    capabilities = terminal::loadCapabilities();
    linuxConsole = terminal::isVirtualConsole(fileno(output));
    terminalStarted = true;
}

// The terminal's size as the terminal tells it, else as the environment or the
// terminfo entry says, else 80 x 24. Everything is painted again at that size, and a
// fatal signal's way out leaves the cursor on its last line.
void TerminalScreen::takeTerminalSize() {
    int rows = 0, columns = 0;
    winsize size{};
    if (ioctl(fileno(output), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    } else {
        rows = positiveNumber(std::getenv("LINES"));
        columns = positiveNumber(std::getenv("COLUMNS"));
        if (rows == 0) rows = terminal::numberCapability("lines");
        if (columns == 0) columns = terminal::numberCapability("cols");
        if (rows == 0) rows = 24;
        if (columns == 0) columns = 80;
    }
    terminal::forgetTerminal(painterState, rows, columns);
    shownValid = false;
    noticeShown = false;
    // A fatal signal puts back the modes the user had before we began.
    if (haveUserModes) terminal::armTerminalRestore(fileno(output), userModes, leaveBytes());
}

std::string TerminalScreen::leaveBytes() const {
    std::string leave = capabilities.pasteOff + capabilities.lineDrawingOff + capabilities.attributesOff;
    if (withoutAlternateScreen()) {
        // Nothing to give back here: leave a clean screen with the cursor on its last line.
        leave += capabilities.clearScreen;
        leave += terminal::withParameters(capabilities.cursorAddress, painterState.rows - 1, 0);
    } else {
        leave += capabilities.leaveScreen;
    }
    // A terminal may keep the cursor's visibility with the screen it saves on entering
    // and bring it back on leaving: the cursor is shown once the program's screen is left.
    leave += capabilities.cursorNormal;
    return leave;
}

void TerminalScreen::takeTerminal() {
    int fd = fileno(input);
    haveUserModes = tcgetattr(fd, &userModes) == 0;
    if (haveUserModes) {
        termios modes = programModes(userModes);
        tcsetattr(fd, TCSADRAIN, &modes);
    }
    takeTerminalSize();
    // Nothing is painted yet: the first update enters the program's screen with the
    // first page, so that the terminal never shows a blank screen before it.
    frame = capabilities.enterScreen + capabilities.pasteOn;
    // Where smacs shifts to a second set (SO), that set is to be made the line-drawing one
    // first; only a single-byte set draws lines so.
    if (charset != Charset::utf8) frame += capabilities.lineDrawingReady;
    screenEntered = false;
}

void TerminalScreen::giveTerminalBack() {
    terminal::disarmTerminalRestore();
    frame.clear();
    if (screenEntered) writeAllBytes(fileno(output), leaveBytes());
    screenEntered = false;
    if (haveUserModes) tcsetattr(fileno(input), TCSADRAIN, &userModes);
}

void TerminalScreen::enterProgramMode() {
    for (ScreenCell& cell : cells) cell = ScreenCell{' ', 7};
    if (programMode) return;
    if (!terminalStarted) startTerminal();
    takeTerminal();
    programMode = true;
    if (this == &terminalPlatform().screen) terminalPlatform().keyboard.learnKeys();
}

void TerminalScreen::leaveProgramMode() {
    if (!programMode) return;
    programMode = false;
    terminal::restoreConsoleFont();
    if (terminalStarted) giveTerminalBack();
}

void TerminalScreen::sendFrame() {
    if (frame.empty()) return;
    writeAllBytes(fileno(output), frame);
    frame.clear();
    screenEntered = true;
}

void TerminalScreen::paintCell(terminal::Painter& painter, int index, const terminal::ScreenOrigin& origin,
                               const terminal::CellStyle& style) {
    char32_t glyph = glyphs[cells[index].character];
    painter.putGlyph(origin.row + index / screenColumns, origin.column + index % screenColumns, glyph, style);
}

void TerminalScreen::paintEverything(const terminal::ScreenOrigin& origin) {
    terminal::Painter paint = painter();
    bool clearedToBlack = terminal::clearShowsBlack(capabilities);
    if (clearedToBlack) paint.clearToBlack();
    else paint.clearPlain();
    terminal::CellStyle styles[screenColumns];
    for (int terminalRow = 0; terminalRow < painterState.rows; ++terminalRow) {
        int row = terminalRow - origin.row;
        bool screenRow = row >= 0 && row < screenRows && row != origin.hiddenRow;
        if (screenRow) rowStyles(row, styles);
        if (clearedToBlack) {
            // The cleared terminal already shows the blanks in the default colours.
            if (!screenRow) continue;
            for (int column = 0; column < screenColumns; ++column)
                if (!terminal::showsAsCleared(cells[row * screenColumns + column], styles[column]))
                    paintCell(paint, row * screenColumns + column, origin, styles[column]);
            continue;
        }
        // Without back-colour erase every cell is written once, the blanks too.
        for (int terminalColumn = 0; terminalColumn < painterState.columns; ++terminalColumn) {
            int column = terminalColumn - origin.column;
            if (screenRow && column >= 0 && column < screenColumns)
                paintCell(paint, row * screenColumns + column, origin, styles[column]);
            else
                paint.putGlyph(terminalRow, terminalColumn, U' ', plainStyle);
        }
    }
}

void TerminalScreen::paintChanges(const terminal::ScreenOrigin& origin) {
    terminal::Painter paint = painter();
    terminal::CellStyle styles[screenColumns];
    for (int row = 0; row < screenRows; ++row) {
        const ScreenCell* wanted = cells + row * screenColumns;
        const ScreenCell* was = shown + row * screenColumns;
        // Most rows are as they were: a row is compared whole before its cells are. A row
        // the input field came to or left is painted whole.
        bool restyled = fieldRestyles(row);
        if (row == origin.hiddenRow || (!restyled && std::memcmp(wanted, was, sizeof(ScreenCell) * screenColumns) == 0))
            continue;
        rowStyles(row, styles);
        int terminalRow = origin.row + row;
        for (int column = 0; column < screenColumns; ++column) {
            if (!restyled && wanted[column].character == was[column].character &&
                wanted[column].attribute == was[column].attribute)
                continue;
            // A short run of unchanged cells in the style in force is cheaper written again
            // than jumped over.
            constexpr int longestBridge = 3;
            int from = painterState.cursorColumn - origin.column;
            if (painterState.cursorRow == terminalRow && from >= 0 && from < column && column - from <= longestBridge) {
                bool bridge = true;
                for (int c = from; c < column && bridge; ++c) bridge = paint.inForce(styles[c]);
                if (bridge)
                    for (int c = from; c < column; ++c) paintCell(paint, row * screenColumns + c, origin, styles[c]);
            }
            paintCell(paint, row * screenColumns + column, origin, styles[column]);
        }
    }
}

void TerminalScreen::rowStyles(int row, terminal::CellStyle* styles) const {
    terminal::paintedRow(cells + row * screenColumns, capabilities.colours, styles);
    if (capabilities.colours > 0 || fieldWidth == 0 || row != fieldRow) return;
    for (int column = fieldColumn; column < fieldColumn + fieldWidth && column < screenColumns; ++column)
        styles[column].reverse = true;
}

bool TerminalScreen::fieldRestyles(int row) const {
    bool moved = fieldRow != shownFieldRow || fieldColumn != shownFieldColumn || fieldWidth != shownFieldWidth;
    bool fieldRowNow = fieldWidth > 0 && row == fieldRow, fieldRowBefore = shownFieldWidth > 0 && row == shownFieldRow;
    return moved && capabilities.colours == 0 && (fieldRowNow || fieldRowBefore);
}

void TerminalScreen::showNotice() {
    terminal::Painter paint = painter();
    paint.clearPlain();
    std::vector<std::u32string> lines = terminal::tooSmallNotice(painterState.columns);
    for (int line = 0; line < static_cast<int>(lines.size()) && line < painterState.rows; ++line)
        paint.putText(line, 0, lines[line]);
    paint.moveTo(0, 0);
    noticeShown = true;
    shownValid = false;
}

void TerminalScreen::present() {
    if (!programMode || !terminalStarted) return;
    int cursorScreenRow = cursorRow < screenRows ? cursorRow : screenRows - 1;
    terminal::ScreenOrigin origin = terminal::screenOrigin(painterState.rows, painterState.columns,
                                                           terminal::rowToLeaveOut(cells, cursorScreenRow));
    if (!origin.fits) {
        if (!noticeShown) showNotice();
        sendFrame();
        return;
    }
    noticeShown = false;
    bool textChanged = shownValid && std::memcmp(cells, shown, sizeof shown) != 0;
    int cursorRowBefore = painterState.cursorRow;  // where the last update left the cursor
    bool everything = !shownValid || shownCodePage != shownGlyphs() || origin.row != shownOriginRow ||
                      origin.column != shownOriginColumn || origin.hiddenRow != shownHiddenRow;
    if (everything)
        for (int byte = 0; byte < 256; ++byte) glyphs[byte] = common::displayGlyph(static_cast<std::uint8_t>(byte), shownGlyphs());
    if (everything) paintEverything(origin);
    else paintChanges(origin);
    std::memcpy(shown, cells, sizeof shown);
    shownValid = true;
    shownCodePage = shownGlyphs();
    shownOriginRow = origin.row;
    shownOriginColumn = origin.column;
    shownHiddenRow = origin.hiddenRow;
    shownFieldRow = fieldRow;
    shownFieldColumn = fieldColumn;
    shownFieldWidth = fieldWidth;

    terminal::Painter paint = painter();
    paint.showCursor(terminal::cursorVisible(cursorShape));
    // Also a hidden cursor goes to its cell, for screen readers and braille displays;
    // on a row the terminal leaves out, to the nearest row it shows.
    int column = cursorColumn < screenColumns ? cursorColumn : screenColumns - 1;
    int terminalRow = origin.row + cursorScreenRow;
    if (terminalRow < 0) terminalRow = 0;
    if (terminalRow >= painterState.rows) terminalRow = painterState.rows - 1;
    int readersRow = textChanged && cursorRowBefore == terminalRow ? rowForReaders(origin, cursorScreenRow) : -1;
    if (readersRow >= 0) {
        // A reader that sees the cursor stay on its row speaks only what changed there:
        // the cursor waits on a blank row first, and comes back once the reader has
        // looked, or at once when a key comes.
        paint.moveTo(origin.row + readersRow, origin.column);
        sendFrame();
        pollfd key{fileno(input), POLLIN, 0};
        poll(&key, 1, readerLookMs);
    }
    paint.moveTo(terminalRow, origin.column + column);
    sendFrame();
}

int TerminalScreen::rowForReaders(const terminal::ScreenOrigin& origin, int cursorScreenRow) const {
    if (!linuxConsole || terminal::cursorVisible(cursorShape)) return -1;
    for (int row = screenRows - 1; row >= 0; --row)
        if (row != cursorScreenRow && row != origin.hiddenRow && terminal::rowBlank(cells, row)) return row;
    return -1;
}

void TerminalScreen::resized() {
    if (!screenActive()) return;
    takeTerminalSize();
    present();
}

void TerminalScreen::suspend() {
    if (!screenActive()) {
        terminal::stopProcess();
        return;
    }
    giveTerminalBack();
    terminal::stopProcess();
    // Continued: the terminal holds the user's modes again, as at the start.
    takeTerminal();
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
    writeAllBytes(fileno(output), screenActive() ? capabilities.bell : std::string("\a"));
}

}  // namespace platform
