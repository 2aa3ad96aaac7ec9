// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/terminal_painter.h"

#include <cstdlib>

#include "common/utf8.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminfo.h"

namespace platform::terminal {

namespace {

// Turns glyphs, moves and style changes into terminal bytes appended to one buffer, while a shared
// state records what those bytes leave in force. loadCapabilities reads the terminfo strings once,
// and the painter works from that copy. putGlyph moves the cursor, brings the style into force and
// then writes the glyph; each step compares its wish with the state and sends nothing when they
// agree. The state is therefore right only while it changes together with the output. After
// anything else has touched the terminal, forgetTerminal must come first.
constexpr CellStyle defaultStyle{};

// Digits come out lowest first and are then copied backwards: 25 is stored as 5, 2 and written as
// "25". The do loop gives 0 its one digit. The number must not be negative.
void appendNumber(std::string& out, int number) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) out += digits[--count];
}

bool sameLook(const CellStyle& a, const CellStyle& b) {
    return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold && a.blink == b.blink &&
           a.reverse == b.reverse && a.invisible == b.invisible;
}

}  // namespace

TerminalCapabilities loadCapabilities() {
    TerminalCapabilities c;
    c.clearScreen = stringCapability("clear");
    c.cursorAddress = stringCapability("cup");
    // Only this exact string takes the short path in moveTo; any other spelling goes through the
    // terminfo parameters.
    c.ansiCursorAddress = c.cursorAddress == "\x1b[%i%p1%d;%p2%dH";
    c.attributesOff = stringCapability("sgr0");
    c.bold = stringCapability("bold");
    c.blink = stringCapability("blink");
    c.reverse = stringCapability("rev");
    c.foreground = stringCapability("setaf");
    c.background = stringCapability("setab");
    c.cursorInvisible = stringCapability("civis");
    c.cursorNormal = stringCapability("cnorm");
    c.enterScreen = stringCapability("smcup");
    c.leaveScreen = stringCapability("rmcup");
    c.lineDrawingOn = stringCapability("smacs");
    c.lineDrawingOff = stringCapability("rmacs");
    c.lineDrawingMap = stringCapability("acsc");
    c.lineDrawingReady = stringCapability("enacs");
    c.bell = stringCapability("bel");
    if (c.bell.empty()) c.bell.assign(1, '\a');
    c.pasteOn = stringCapability("BE");
    c.pasteOff = stringCapability("BD");
    // Terminals with an alternate screen know bracketed paste, whether or not their
    // entry says so; the others ignore the private mode.
    if (c.pasteOn.empty() && !c.enterScreen.empty()) c.pasteOn = "\x1b[?2004h";
    if (!c.pasteOn.empty() && c.pasteOff.empty()) c.pasteOff = "\x1b[?2004l";
    c.backColourErase = flagCapability("bce");
    c.autoMargins = flagCapability("am");
    c.wrapsLate = flagCapability("xenl");
    ColourFacts facts;
    facts.colours = numberCapability("colors");
    facts.rgbFlag = flagCapability("RGB");
    facts.setsColours = !c.foreground.empty() && !c.background.empty();
    if (const char* value = std::getenv("COLORTERM")) facts.colorTerm = value;
    if (const char* value = std::getenv("NO_COLOR")) facts.noColor = value;
    ColourMode mode = colourMode(facts);
    c.colours = styleColours(mode);
    // With 8 colours, slots 8 to 15 stay empty; cellStyle then keeps the foreground in 0..7 and
    // shows brightness as bold.
    for (int slot = 0; slot < c.colours; ++slot) {
        c.foregrounds[slot] = colourString(mode, slot, true, c.foreground);
        c.backgrounds[slot] = colourString(mode, slot, false, c.background);
    }
    c.invisible = stringCapability("invis");
    return c;
}

// The old style stays in the state but no longer counts, since styleKnown is false and the next
// setStyle begins with a reset. A cursorVisible of -1 matches neither 0 nor 1, so the next
// showCursor sends its string.
void forgetTerminal(PainterState& state, int rows, int columns) {
    state.rows = rows;
    state.columns = columns;
    state.cursorRow = state.cursorColumn = -1;
    state.styleKnown = false;
    state.foregroundKnown = state.backgroundKnown = false;
    state.lineDrawing = false;
    state.cursorVisible = -1;
}

// Positions count from 0, the sequence from 1: row 4, column 9 becomes "5;10". A position outside
// the terminal sends nothing and leaves the recorded cursor as it was.
void Painter::moveTo(int row, int column) {
    if (row == state.cursorRow && column == state.cursorColumn) return;
    if (row < 0 || column < 0 || row >= state.rows || column >= state.columns) return;
    if (capabilities.ansiCursorAddress) {
        // The common form, written without terminfo's interpreter.
        out += "\x1b[";
        appendNumber(out, row + 1);
        out += ';';
        appendNumber(out, column + 1);
        out += 'H';
    } else {
        out += withParameters(capabilities.cursorAddress, row, column);
    }
    state.cursorRow = row;
    state.cursorColumn = column;
}

// An equal style is not enough with colours: after a reset the state holds 7 on 0, yet the
// terminal shows its own colours until both have been sent.
bool Painter::inForce(const CellStyle& style) const {
    if (!state.styleKnown || !sameLook(state.style, style)) return false;
    return capabilities.colours == 0 || (state.foregroundKnown && state.backgroundKnown);
}

void Painter::setLineDrawing(bool on) {
    if (on == state.lineDrawing) return;
    out += on ? capabilities.lineDrawingOn : capabilities.lineDrawingOff;
    state.lineDrawing = on;
}

// The strings for bold, blink, reverse and invisible only switch on, so dropping one of them takes
// a full reset, which loses the colours too. Going from bold 7 on 0 to plain 7 on 4 sends the
// reset and both colours; from plain 7 on 0, with its colours known, only background 4.
void Painter::setStyle(const CellStyle& wanted) {
    // A reference, so it changes when resetAttributes runs; turnsOff has to be worked out before
    // that.
    const CellStyle& now = state.style;
    bool turnsOff = !state.styleKnown || (now.bold && !wanted.bold) || (now.blink && !wanted.blink) ||
                    (now.reverse && !wanted.reverse) || (now.invisible && !wanted.invisible);
    if (turnsOff) resetAttributes();
    if (wanted.bold && !state.style.bold) out += capabilities.bold;
    if (wanted.blink && !state.style.blink) out += capabilities.blink;
    if (wanted.reverse && !state.style.reverse) out += capabilities.reverse;
    if (wanted.invisible && !state.style.invisible) out += capabilities.invisible;
    if (capabilities.colours > 0) {
        if (!state.foregroundKnown || state.style.foreground != wanted.foreground)
            out += capabilities.foregrounds[wanted.foreground & 15];
        if (!state.backgroundKnown || state.style.background != wanted.background)
            out += capabilities.backgrounds[wanted.background & 15];
        state.foregroundKnown = state.backgroundKnown = true;
    }
    state.style = wanted;
}

// Tries the character set's own byte first, then the line-drawing set, then ASCII. It does not
// record the cursor's advance; putGlyph and putText do that themselves.
void Painter::writeGlyphBytes(char32_t glyph) {
    if (charset == Charset::utf8) {
        setLineDrawing(false);
        // A control code would act on the terminal instead of filling a cell, so it becomes a
        // blank.
        common::appendUtf8(out, glyph < 0x20 ? U' ' : glyph);
        return;
    }
    int byte = byteInCharset(glyph, charset);
    if (byte >= 0x20) {
        setLineDrawing(false);
        out += static_cast<char>(byte);
        return;
    }
    // The set lacks it: the terminal's line-drawing character, or a look-alike.
    Substitute substitute = substituteFor(glyph);
    const std::string& map = capabilities.lineDrawingMap;
    if (substitute.lineDrawing != 0 && !capabilities.lineDrawingOn.empty()) {
        // Steps by pairs, so an odd byte at the end is ignored. With the map "qDx3" and the letter
        // x, the second pair matches and "3" is sent.
        for (std::size_t i = 0; i + 1 < map.size(); i += 2)
            if (map[i] == substitute.lineDrawing) {
                setLineDrawing(true);
                out += map[i + 1];
                return;
            }
    }
    setLineDrawing(false);
    out += substitute.ascii;
}

void Painter::putGlyph(int row, int column, char32_t glyph, const CellStyle& style) {
    if (row < 0 || column < 0 || row >= state.rows || column >= state.columns) return;
    bool lastCell = row == state.rows - 1 && column == state.columns - 1;
    // Where writing the last cell would scroll the terminal, it is left as it is.
    if (lastCell && capabilities.autoMargins && !capabilities.wrapsLate) return;
    moveTo(row, column);
    if (!inForce(style)) setStyle(style);
    // Hidden text where the terminal cannot hide it: a blank in its place.
    writeGlyphBytes(style.invisible && capabilities.invisible.empty() ? U' ' : glyph);
    // After the last column the cursor waits to wrap, or has wrapped: not known.
    if (column + 1 < state.columns) {
        // Recording the advance lets the next cell of the row follow without a cursor sequence.
        state.cursorColumn = column + 1;
    } else {
        state.cursorRow = state.cursorColumn = -1;
    }
}

// The style goes first because a terminal with back-colour erase fills the cleared cells with the
// background then in force.
void Painter::clearToBlack() {
    if (!inForce(defaultStyle)) setStyle(defaultStyle);
    out += capabilities.clearScreen;
    // Terminfo's clear also takes the cursor to the top-left cell.
    state.cursorRow = state.cursorColumn = 0;
}

void Painter::resetAttributes() {
    // Some terminals leave the line-drawing set with sgr0, others not: leave it first.
    setLineDrawing(false);
    out += capabilities.attributesOff;
    state.style = CellStyle{};
    state.styleKnown = true;
    state.foregroundKnown = state.backgroundKnown = false;  // the terminal's own colours
}

// Unlike clearToBlack, this sends no colours before clearing. They stay marked unknown, so the
// next glyph painted on a colour terminal sends both of its own.
void Painter::clearPlain() {
    resetAttributes();
    out += capabilities.clearScreen;
    state.cursorRow = state.cursorColumn = 0;
}

void Painter::putText(int row, int column, const std::u32string& text) {
    if (row < 0 || row >= state.rows) return;
    moveTo(row, column);
    for (char32_t c : text) {
        // In 80 columns the last one written is 78, so the cursor ends at 79 at most and its place
        // stays known.
        if (column >= state.columns - 1) break;  // the last column would wrap
        writeGlyphBytes(c);
        state.cursorColumn = ++column;
    }
}

void Painter::showCursor(bool visible) {
    int wanted = visible ? 1 : 0;
    if (state.cursorVisible == wanted) return;
    out += visible ? capabilities.cursorNormal : capabilities.cursorInvisible;
    state.cursorVisible = wanted;
}

}  // namespace platform::terminal
