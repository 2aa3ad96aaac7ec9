#pragma once
// The emulated PC text screen: 80 x 25 cells of a character byte and a text attribute,
// the cursor, and the video state the program switches into and back out of.

#include <cstdint>

#include "common/code_pages.h"

namespace platform {

constexpr int screenColumns = 80;
constexpr int screenRows = 25;

struct ScreenCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 7;
};

// Cursor shape bit that hides the cursor (bit 5 of the start scan line).
constexpr std::uint16_t cursorHiddenBit = 0x2000;

class TextScreen {
public:
    virtual ~TextScreen() = default;

    // The video memory: cell (row, column) is cells[row * screenColumns + column].
    ScreenCell cells[screenRows * screenColumns];
    std::uint8_t cursorRow = 0;
    std::uint8_t cursorColumn = 0;
    std::uint16_t cursorShape = 0x0607;
    // The code page the display shows bytes 80h and above in.
    common::EncodingId displayCodePage = common::encodingKamenicky;
    // True between enterProgramMode and leaveProgramMode.
    bool programMode = false;

    ScreenCell& at(int row, int column) { return cells[row * screenColumns + column]; }

    // Enters the program's screen: alternate screen, raw keys, no echo; clears the cells.
    virtual void enterProgramMode() = 0;
    // Gives the user's screen, cursor and terminal modes back. Safe to call twice.
    virtual void leaveProgramMode() = 0;
    // Sends what changed since the last call to the device.
    virtual void present() = 0;
    // Rings the terminal bell.
    virtual void bell() = 0;
};

}  // namespace platform
