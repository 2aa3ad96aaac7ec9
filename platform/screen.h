// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The emulated PC text screen: 80 x 25 cells of a character byte and a text attribute,
// the cursor, and the video BIOS state the program switches into and back out of.

#include <cstdint>
#include <vector>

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

// The text video memory at B800h: 16 KB, two bytes a cell.
constexpr int videoMemoryCells = 8192;
constexpr std::uint32_t videoMemoryBytes = videoMemoryCells * 2;
// Scan lines of a VGA text screen: 25 rows of 16 lines, 50 rows of 8.
constexpr int textScanLines = 400;
constexpr int fontGlyphs = 256;

class TextScreen {
public:
    virtual ~TextScreen() = default;

    // The start of the video memory, page 0 of the program's mode: cell (row, column)
    // is cells[row * screenColumns + column]. The rest of the memory follows in moreCells.
    ScreenCell cells[screenRows * screenColumns];
    ScreenCell moreCells[videoMemoryCells - screenRows * screenColumns];
    std::uint8_t cursorRow = 0;     // the cursor of display page 0
    std::uint8_t cursorColumn = 0;
    std::uint16_t cursorShape = 0x0607;
    // The input field of the page shown, where the line editor writes: a terminal without
    // colours shows it in reverse video, as the PC's colours set it apart. Width 0: none.
    std::uint8_t fieldRow = 0, fieldColumn = 0, fieldWidth = 0;
    // The code page the display shows bytes 80h and above in.
    common::EncodingId displayCodePage = common::encodingKamenicky;
    // True between enterProgramMode and leaveProgramMode.
    bool programMode = false;

    // The video BIOS state and its data area.
    std::uint8_t videoMode = 3;
    std::uint8_t modeColumns = 80;     // 0040h:004Ah
    std::uint8_t lastRow = 24;         // 0040h:0084h
    std::uint8_t characterHeight = 16; // scan lines of a character cell
    std::uint8_t displayPage = 0;      // the active display page
    // The glyphs of a font loaded into character block 0, 16 bytes each; empty while
    // the adapter shows its own font.
    std::vector<std::uint8_t> loadedFont;
    std::uint8_t loadedFontHeight = 0;

    ScreenCell& at(int row, int column) { return cells[row * screenColumns + column]; }
    // Cell index of the whole video memory.
    ScreenCell& videoCell(int index);
    void readVideoMemory(std::uint32_t offset, std::uint8_t* bytes, std::uint32_t count);
    void writeVideoMemory(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count);

    // Interrupt 10h function 00h: sets a video mode, clears the screen and removes a
    // loaded font. The first mode set enters the program's screen.
    void setVideoMode(std::uint8_t mode);
    // Function 05h.
    void selectDisplayPage(std::uint8_t page);
    // Function 1112h, BL = 0: the adapter's 8 x 8 font in block 0, 50 rows.
    void load8x8Font();
    // Function 1100h: a user font of count glyphs from code first, bytesPerGlyph each,
    // into character block block.
    void loadUserFont(const std::uint8_t* glyphs, std::uint16_t count, std::uint16_t first, std::uint8_t block,
                      std::uint8_t bytesPerGlyph);

    // Enters the program's screen: alternate screen, raw keys, no echo; clears the cells.
    virtual void enterProgramMode() = 0;
    // Gives the user's screen, cursor and terminal modes back. Safe to call twice.
    virtual void leaveProgramMode() = 0;
    // Sends what changed since the last call to the device.
    virtual void present() = 0;
    // Rings the terminal bell.
    virtual void bell() = 0;

protected:
    // A mode was set (after the memory was cleared).
    virtual void modeWasSet(std::uint8_t /*mode*/) {}
    // The glyphs of block 0 changed: loadedFont holds the new ones, or is empty again.
    virtual void fontChanged() {}
};

}  // namespace platform
