// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The user's video state and screen, kept at start and put back at exit; the program's
// own video mode, and its own font whose glyphs follow the Kamenický code page.

#include <cstdint>

namespace screen {

constexpr std::uint8_t programVideoMode = 3;  // 80 x 25 colour text
constexpr int programFontBytes = 4096;        // 256 glyphs of 16 scan lines
constexpr std::uint8_t programFontHeight = 16;

// Glyph c at offset 16 * c, scan lines from the top, bit 7 the leftmost pixel.
extern const std::uint8_t programFont[programFontBytes];

struct VideoState {
    std::uint8_t startMode = 0;           // the user's video mode
    std::uint8_t startPage = 0;           // the user's active display page
    std::uint8_t startFontHeight = 0;     // scan lines of the user's characters (8: 43/50 rows)
    std::uint16_t startCursorShape = 0;   // start line in the high byte, end line in the low
    std::uint8_t* savedScreen = nullptr;  // copy of the user's text screen, or none
    std::uint16_t savedScreenSize = 0;    // rows x columns x 2 of the user's screen
    std::uint16_t savedCursor = 0;        // page 0 cursor: row high, column low
    bool fontLoaded = false;              // the program's font was loaded
};

extern VideoState videoState;

// Keeps a copy of the user's screen and cursor position; a second call copies the
// screen again into the same block.
void saveScreen();
// Records the user's video state, sets programVideoMode and the composer's geometry,
// and puts restoreVideoAtExit into the exit chain.
void initVideo();
// Loads programFont into character block 0.
void loadProgramFont();
// The exit handler: mode, 8 x 8 font, page, cursor shape, then the saved screen.
void restoreVideoAtExit();

// Puts the state in its initial values; a copy left from an earlier start is released.
void initVideoState();

}  // namespace screen
