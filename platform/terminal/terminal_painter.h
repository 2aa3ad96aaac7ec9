// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Turns screen updates into the bytes a terminal needs, from its terminfo strings: the
// cells that changed, each reached with as few cursor moves and attribute changes as
// the painter can manage. An update is gathered in one buffer, to leave in one write.
// The painter remembers the terminal's attributes between updates, so an update never
// begins or ends by resetting what is already in force.

#include <cstdint>
#include <string>

#include "platform/charset.h"
#include "platform/terminal/terminal_paint.h"

namespace platform::terminal {

// The terminal's strings and flags that painting uses; empty strings for what it lacks.
struct TerminalCapabilities {
    std::string clearScreen;       // clear
    std::string cursorAddress;     // cup, with the row and column as parameters
    bool ansiCursorAddress = false;  // cup is ESC [ row ; column H, counted from 1
    std::string attributesOff;     // sgr0
    std::string bold, blink, reverse;
    std::string invisible;         // invis
    std::string foreground;        // setaf
    std::string background;        // setab
    std::string foregrounds[16], backgrounds[16];  // what sets each colour of a style (an ANSI number)
    std::string cursorInvisible;   // civis
    std::string cursorNormal;      // cnorm
    std::string enterScreen;       // smcup: the program's own screen
    std::string leaveScreen;       // rmcup
    std::string lineDrawingOn;     // smacs
    std::string lineDrawingOff;    // rmacs
    std::string lineDrawingMap;    // acsc: pairs of a VT100 letter and the terminal's byte
    std::string lineDrawingReady;  // enacs: makes the set that smacs shifts to the line-drawing one
    std::string bell;              // bel
    std::string pasteOn, pasteOff;  // bracketed paste (BE, BD)
    bool backColourErase = false;  // bce: clearing fills with the background in force
    bool autoMargins = false;      // am
    bool wrapsLate = false;        // xenl: writing the last column does not wrap yet
    int colours = 0;               // 16, 8, or 0 without colours (or with NO_COLOR): see styleColours
};

// The strings of the terminal whose terminfo entry is loaded (padding taken out).
TerminalCapabilities loadCapabilities();

// What the painter knows of the terminal between updates.
struct PainterState {
    int rows = 24, columns = 80;    // the terminal's size
    int cursorRow = -1, cursorColumn = -1;  // -1: not known
    bool styleKnown = false;
    CellStyle style;                // in force, when styleKnown
    bool foregroundKnown = false, backgroundKnown = false;
    bool lineDrawing = false;       // the terminal's line-drawing set is on
    int cursorVisible = -1;         // -1: not known
};

// Everything the painter has told the terminal is forgotten (after a resize, or when
// the terminal was given back and taken again): the next update starts afresh.
void forgetTerminal(PainterState& state, int rows, int columns);

struct Painter {
    const TerminalCapabilities& capabilities;
    PainterState& state;
    Charset charset;
    std::string& out;

    // The cursor to a cell of the terminal.
    void moveTo(int row, int column);
    // The attributes of the cells that follow.
    void setStyle(const CellStyle& style);
    // One glyph in the given style at a cell of the terminal.
    void putGlyph(int row, int column, char32_t glyph, const CellStyle& style);
    // Clears the whole terminal to blanks in the default style (light grey on black);
    // only where clearShowsBlack: elsewhere a clear shows the terminal's own background.
    void clearToBlack();
    // Clears the terminal in its own colours, for text that is not the program's screen.
    void clearPlain();
    // Text in the attributes in force from a cell on, cut at the terminal's edge.
    void putText(int row, int column, const std::u32string& text);
    // Shows or hides the cursor, when that is not already so.
    void showCursor(bool visible);

    // Whether the terminal already paints in this style.
    bool inForce(const CellStyle& style) const;

private:
    // sgr0: the terminal's own attributes and colours.
    void resetAttributes();
    void writeGlyphBytes(char32_t glyph);
    void setLineDrawing(bool on);
};

// True when the painter can be sure that cleared cells show black.
inline bool clearShowsBlack(const TerminalCapabilities& capabilities) {
    return capabilities.colours == 0 || capabilities.backColourErase;
}

}  // namespace platform::terminal
