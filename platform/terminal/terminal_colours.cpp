// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/terminal_colours.h"

#include <array>

#include "platform/terminal/terminal_paint.h"
#include "platform/terminal/terminfo.h"

namespace platform::terminal {

namespace {

constexpr std::uint32_t vgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int red(std::uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
constexpr int green(std::uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
constexpr int blue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// The colour of a palette entry 16..255: a 6 x 6 x 6 cube, then 24 greys.
constexpr std::uint32_t paletteColour(int entry) {
    constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    if (entry >= 232) {
        auto grey = static_cast<std::uint32_t>(8 + 10 * (entry - 232));
        return grey << 16 | grey << 8 | grey;
    }
    int n = entry - 16;
    return static_cast<std::uint32_t>(levels[n / 36]) << 16 | static_cast<std::uint32_t>(levels[n / 6 % 6]) << 8 |
           static_cast<std::uint32_t>(levels[n % 6]);
}

constexpr int distance(std::uint32_t a, std::uint32_t b) {
    int r = red(a) - red(b), g = green(a) - green(b), l = blue(a) - blue(b);
    return r * r + g * g + l * l;
}

constexpr std::array<int, 16> nearestEntries() {
    std::array<int, 16> nearest{};
    for (int colour = 0; colour < 16; ++colour) {
        int best = 16;
        for (int entry = 17; entry < 256; ++entry)
            if (distance(paletteColour(entry), vgaColours[colour]) < distance(paletteColour(best), vgaColours[colour]))
                best = entry;
        nearest[static_cast<std::size_t>(colour)] = best;
    }
    return nearest;
}

constexpr std::array<int, 16> nearest = nearestEntries();

}  // namespace

ColourMode colourMode(const ColourFacts& facts) {
    // The convention: set and not empty, whatever it says.
    if (!facts.noColor.empty() || !facts.setsColours || facts.colours < 8) return ColourMode::none;
    bool direct = facts.rgbFlag || facts.colorTerm == "truecolor" || facts.colorTerm == "24bit";
    if (direct) return ColourMode::direct;
    if (facts.colours >= 256) return ColourMode::palette256;
    return facts.colours >= 16 ? ColourMode::sixteen : ColourMode::eight;
}

int styleColours(ColourMode mode) {
    switch (mode) {
        case ColourMode::none: return 0;
        case ColourMode::eight: return 8;
        default: return 16;
    }
}

std::uint32_t vgaColour(int pcColour) { return vgaColours[pcColour & 15]; }

int nearestPaletteEntry(int pcColour) { return nearest[static_cast<std::size_t>(pcColour & 15)]; }

std::string colourString(ColourMode mode, int slot, bool foreground, const std::string& setColour) {
    // The ANSI order of the slots is the PC's with red and blue changed back.
    int pcColour = ansiColour(slot & 7) + (slot & 8);
    switch (mode) {
        case ColourMode::none: return {};
        case ColourMode::eight:
        case ColourMode::sixteen: return withParameters(setColour, slot);
        case ColourMode::palette256: return withParameters(setColour, nearestPaletteEntry(pcColour));
        case ColourMode::direct: break;
    }
    // The form of ISO 8613-6 with semicolons, which every terminal that takes RGB reads;
    // a terminfo entry's own direct form sends its lowest values (black) as palette entries.
    std::uint32_t rgb = vgaColour(pcColour);
    return (foreground ? "\x1b[38;2;" : "\x1b[48;2;") + std::to_string(red(rgb)) + ';' + std::to_string(green(rgb)) +
           ';' + std::to_string(blue(rgb)) + 'm';
}

}  // namespace platform::terminal
