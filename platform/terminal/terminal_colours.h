// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The PC's sixteen colours on a terminal: how the terminal takes colours, and the string
// that sets each PC colour there, so that the frame, the window and the chosen entry look
// as on a PC whatever colours the terminal's theme gives its own palette entries.

#include <cstdint>
#include <string>

namespace platform::terminal {

enum class ColourMode : std::uint8_t {
    none,        // no colours, or NO_COLOR: the terminal's own, with bold and reverse
    eight,       // the terminal's eight entries, bright as bold
    sixteen,     // the terminal's sixteen entries
    palette256,  // the entries of the 256-colour palette nearest the VGA colours
    direct,      // the VGA colours themselves, as RGB
};

// What decides the mode: the terminfo entry's colors number, its RGB flag and whether it
// sets colours at all (setaf and setab), and the variables COLORTERM and NO_COLOR.
struct ColourFacts {
    int colours = 0;
    bool rgbFlag = false;
    bool setsColours = false;
    std::string colorTerm;
    std::string noColor;
};
ColourMode colourMode(const ColourFacts& facts);

// The colours a cell's style is worked out for: 16, 8, or 0 without colours. The 256-
// colour and direct modes take the sixteen colours' style and paint it otherwise.
int styleColours(ColourMode mode);

// The VGA colour of a PC colour 0..15, 0xRRGGBB.
std::uint32_t vgaColour(int pcColour);
// The entry of the 256-colour palette (its cube and grey ramp, 16..255, which themes
// leave alone) nearest a PC colour's VGA colour.
int nearestPaletteEntry(int pcColour);

// The string that sets the foreground (or the background) to the colour a style calls
// slot (an ANSI number, 8..15 the bright ones); setColour is terminfo's setaf (or setab).
std::string colourString(ColourMode mode, int slot, bool foreground, const std::string& setColour);

}  // namespace platform::terminal
