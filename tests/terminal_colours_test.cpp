// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The PC's colours on terminals of every kind: which way a terminal takes them, and the
// strings that set them.

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_paint.h"

namespace {

using namespace platform::terminal;

TEST(TerminalColours, TheModeFollowsTheEntryAndTheEnvironment) {
    struct Case {
        const char* name;
        ColourFacts facts;
        ColourMode mode;
    };
    const Case cases[] = {
        {"xterm-256color", {256, false, true, "", ""}, ColourMode::palette256},
        {"xterm-16color", {16, false, true, "", ""}, ColourMode::sixteen},
        {"xterm", {8, false, true, "", ""}, ColourMode::eight},
        {"vt100", {0, false, false, "", ""}, ColourMode::none},
        {"colours without setaf", {8, false, false, "", ""}, ColourMode::none},
        {"the RGB flag", {0x1000000, true, true, "", ""}, ColourMode::direct},
        {"COLORTERM truecolor", {256, false, true, "truecolor", ""}, ColourMode::direct},
        {"COLORTERM 24bit, eight colours", {8, false, true, "24bit", ""}, ColourMode::direct},
        {"COLORTERM of another kind", {256, false, true, "yes", ""}, ColourMode::palette256},
        {"COLORTERM without colours", {0, false, false, "truecolor", ""}, ColourMode::none},
        {"NO_COLOR", {256, true, true, "truecolor", "1"}, ColourMode::none},
        {"NO_COLOR empty", {256, false, true, "", ""}, ColourMode::palette256},
    };
    for (const Case& c : cases) EXPECT_EQ(colourMode(c.facts), c.mode) << c.name;
    EXPECT_EQ(styleColours(ColourMode::direct), 16);
    EXPECT_EQ(styleColours(ColourMode::palette256), 16);
    EXPECT_EQ(styleColours(ColourMode::eight), 8);
    EXPECT_EQ(styleColours(ColourMode::none), 0);
}

// Worked out from the palette's cube (levels 0, 95, 135, 175, 215, 255) and grey ramp (8
// to 238 by 10): light grey AAAAAAh is grey 168 (248), blue 0000AAh is 0,0,175 (19).
TEST(TerminalColours, ThePaletteEntriesNearestTheVgaColours) {
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(nearestPaletteEntry(colour), expected[colour]) << colour;
    EXPECT_EQ(vgaColour(7), 0xAAAAAAu);
    EXPECT_EQ(vgaColour(6), 0xAA5500u);  // brown, not dark yellow
}

// The chosen entry, bright white (slot 15) on light grey (slot 7), in each mode.
TEST(TerminalColours, TheStringsOfEachMode) {
    const std::string setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    const std::string setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    struct Case {
        ColourMode mode;
        std::string white, grey, blue;  // foreground 15, background 7, background 4 (PC blue)
    };
    const Case cases[] = {
        {ColourMode::sixteen, "\x1b[97m", "\x1b[47m", "\x1b[44m"},
        {ColourMode::palette256, "\x1b[38;5;231m", "\x1b[48;5;248m", "\x1b[48;5;19m"},
        {ColourMode::direct, "\x1b[38;2;255;255;255m", "\x1b[48;2;170;170;170m", "\x1b[48;2;0;0;170m"},
        {ColourMode::none, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(colourString(c.mode, 15, true, setaf), c.white);
        EXPECT_EQ(colourString(c.mode, 7, false, setab), c.grey);
        EXPECT_EQ(colourString(c.mode, ansiColour(1), false, setab), c.blue);
    }
    // Black in direct colour is black, not the terminal's own first entry.
    EXPECT_EQ(colourString(ColourMode::direct, 0, false, setab), "\x1b[48;2;0;0;0m");
}

}  // namespace
