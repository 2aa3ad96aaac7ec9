#pragma once
// How the emulated screen maps onto a terminal: PC attributes as terminal colours,
// the place of the 80 x 25 screen in a larger terminal, and the cells that changed.

#include <cstdint>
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
    bool reverse = false;  // only without colours
    int pair = 0;  // the colour pair that gives foreground on background (0: the default)
};

// terminalColours: 16 or more, 8, or 0 for a terminal without colours.
CellStyle cellStyle(std::uint8_t attribute, int terminalColours);
// The colour pairs the terminal must have for cellStyle: its pairs are below this.
int colourPairsNeeded(int terminalColours);

// Where the screen's top-left cell lies in a terminal of the given size; fits is
// false when the terminal is smaller than the screen.
struct ScreenOrigin {
    int row = 0;
    int column = 0;
    bool fits = false;
};
ScreenOrigin screenOrigin(int terminalRows, int terminalColumns);

// Indexes of the cells that differ between what is shown and what should be.
std::vector<int> changedCells(const ScreenCell* shown, const ScreenCell* wanted, int count);

// The cursor is shown unless bit 5 of its start line is set.
constexpr bool cursorVisible(std::uint16_t cursorShape) { return (cursorShape & cursorHiddenBit) == 0; }

// The lines of the notice shown while the terminal is too small.
extern const char* const tooSmallNotice[2];

}  // namespace platform::terminal
