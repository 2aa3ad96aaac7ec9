// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/screen.h"

#include <algorithm>

namespace platform {

namespace {

// Applies video BIOS calls and raw memory access to the emulated text screen. Byte offsets become
// cell indexes, which videoCell maps onto the two arrays that together form the video memory. Mode
// and font calls update the shared geometry fields first and then call the modeWasSet and
// fontChanged hooks, so an override sees the finished state.
constexpr int firstCells = screenRows * screenColumns;

// Columns of the text modes; other modes report 80 as most graphics modes do.
std::uint8_t columnsOfMode(std::uint8_t mode) {
    mode &= 0x7F;  // bit 7 asks the BIOS not to clear the memory
    return mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 0x0D || mode == 0x13 ? 40 : 80;
}

}  // namespace

ScreenCell& TextScreen::videoCell(int index) {
    // With 2000 first cells, index 1999 is the last of cells and 2000 is moreCells[0]; the index
    // is not checked here.
    return index < firstCells ? cells[index] : moreCells[index - firstCells];
}

void TextScreen::readVideoMemory(std::uint32_t offset, std::uint8_t* bytes, std::uint32_t count) {
    // A read past the end of video memory stops early and leaves the rest of the buffer untouched.
    for (std::uint32_t i = 0; i < count && offset + i < videoMemoryBytes; ++i) {
        ScreenCell& cell = videoCell(static_cast<int>((offset + i) / 2));
        bytes[i] = (offset + i) % 2 == 0 ? cell.character : cell.attribute;
    }
}

void TextScreen::writeVideoMemory(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count && offset + i < videoMemoryBytes; ++i) {
        // Even offsets hold characters, odd ones attributes: offset 4001 is the attribute of cell
        // 2000.
        ScreenCell& cell = videoCell(static_cast<int>((offset + i) / 2));
        ((offset + i) % 2 == 0 ? cell.character : cell.attribute) = bytes[i];
    }
}

void TextScreen::setVideoMode(std::uint8_t mode) {
    // Taken before the font is cleared below, so that fontChanged runs only if a font was really
    // removed.
    bool hadFont = !loadedFont.empty();
    if (!programMode) enterProgramMode();
    videoMode = static_cast<std::uint8_t>(mode & 0x7F);
    modeColumns = columnsOfMode(mode);
    lastRow = screenRows - 1;
    characterHeight = 16;
    displayPage = 0;
    cursorRow = 0;
    cursorColumn = 0;
    cursorShape = 0x0607;
    if ((mode & 0x80) == 0)
        for (int i = 0; i < videoMemoryCells; ++i) videoCell(i) = ScreenCell{' ', 7};
    loadedFont.clear();
    loadedFontHeight = 0;
    modeWasSet(videoMode);
    if (hadFont) fontChanged();
}

void TextScreen::selectDisplayPage(std::uint8_t page) { displayPage = page; }

void TextScreen::load8x8Font() {
    bool hadFont = !loadedFont.empty();
    characterHeight = 8;
    lastRow = textScanLines / 8 - 1;
    loadedFont.clear();
    loadedFontHeight = 0;
    if (hadFont) fontChanged();
}

void TextScreen::loadUserFont(const std::uint8_t* glyphs, std::uint16_t count, std::uint16_t first, std::uint8_t block,
                              std::uint8_t bytesPerGlyph) {
    // Only block 0 is shown; glyphs of other blocks, or beyond code 255, go nowhere.
    if (block != 0 || bytesPerGlyph == 0 || bytesPerGlyph > 32) return;
    // A font of the same height keeps its other glyphs, so partial loads add up; a new height
    // starts from blank glyphs.
    if (loadedFont.empty() || loadedFontHeight != bytesPerGlyph) {
        loadedFont.assign(static_cast<std::size_t>(fontGlyphs) * bytesPerGlyph, 0);
        loadedFontHeight = bytesPerGlyph;
    }
    for (int i = 0; i < count && first + i < fontGlyphs; ++i)
        std::copy(glyphs + i * bytesPerGlyph, glyphs + (i + 1) * bytesPerGlyph,
                  loadedFont.begin() + (first + i) * bytesPerGlyph);
    characterHeight = bytesPerGlyph;
    // The cap keeps the row in a byte: height 14 gives 27, height 1 gives 255 instead of 399.
    lastRow = static_cast<std::uint8_t>(std::min(textScanLines / bytesPerGlyph, 256) - 1);
    fontChanged();
}

}  // namespace platform
