// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// How the emulated screen maps onto a terminal: PC attributes as terminal colours,
// the place of the 80 x 25 screen in a larger terminal, and the cells that changed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace platform::terminal {

// The ANSI number of a PC colour 0..7 (red and blue change places).
constexpr int ansiColour(int pcColour) {
    constexpr int table[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return table[pcColour & 7];
}

// A cell's look in terminal terms. Colours are ANSI numbers; with 16 colours the
// foreground may be 8..15, with 8 it stays 0..7 and brightness becomes bold.
struct CellStyle {
    int foreground = 7;
    int background = 0;
    bool bold = false;
    bool blink = false;
    bool invisible = false;  // only without colours: text in its own background's colour
    bool reverse = false;  // only without colours
};

// terminalColours: 16 or more, 8, or 0 for a terminal without colours.
CellStyle cellStyle(std::uint8_t attribute, int terminalColours);

// A row of the screen that shows nothing: only spaces or NUL bytes, all of one attribute.
bool rowBlank(const ScreenCell* cells, int row);
// The row a terminal of exactly 24 rows leaves out: the bottom row when it is blank,
// else the top row when that is blank, else the bottom row unless the cursor stands
// on it, in which case the top row.
int rowToLeaveOut(const ScreenCell* cells, int cursorRow);

// Where the screen lies in a terminal of the given size: the terminal row and column of
// the screen's top-left cell (row -1 when the top row is left out), and the screen row
// the terminal does not show (-1 when it shows all). fits is false when the terminal is
// smaller than 80 x 24. hiddenRow is the row a 24-row terminal leaves out.
struct ScreenOrigin {
    int row = 0;
    int column = 0;
    bool fits = false;
    int hiddenRow = -1;
};
ScreenOrigin screenOrigin(int terminalRows, int terminalColumns, int hiddenRow);

// The style a cell is painted in. Light grey on black is the default style, which a
// terminal with back-colour erase can clear instead of having it written cell by cell. A blank (space or NUL) on
// black without blink looks the same in any foreground colour: it goes on in the style
// of the text on black to its left, so that the spaces between words need no colour
// change, and is painted in the default style where no such text precedes it (most of the
// screen outside the page's window).
CellStyle paintedStyle(const ScreenCell* row, int column, int terminalColours);
// The same for a whole row of screenColumns cells at once.
void paintedRow(const ScreenCell* row, int terminalColours, CellStyle* styles);
// A cell that a cleared terminal already shows: a blank in the default style.
bool showsAsCleared(const ScreenCell& cell, const CellStyle& style);


// The cursor is shown unless bit 5 of its start line is set.
constexpr bool cursorVisible(std::uint16_t cursorShape) { return (cursorShape & cursorHiddenBit) == 0; }

// The notice shown while the terminal is too small: a Czech sentence, then an English
// one, each on lines of at most width characters (broken between words).
std::vector<std::u32string> tooSmallNotice(int width);

}  // namespace platform::terminal
