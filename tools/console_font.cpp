// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/console_font.h"

#include <fstream>
#include <iterator>

namespace tools {

namespace {

// Loads a PSF console font and finds the bitmap of a character in it. readConsoleFont takes the
// whole file into memory, tells the two formats apart by their first bytes and copies the glyph
// bitmaps as one block. The table reader for that format starts at the byte after the bitmaps and
// fills glyphOf, which glyphOfCharacter later turns into a place in that block.
std::uint32_t little32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PSF 2 keeps its table in UTF-8: each glyph's characters, then FEh and sequences, then FFh.
void readUtf8Table(ConsoleFont& font, const std::vector<std::uint8_t>& d, std::size_t at, int count) {
    for (int glyph = 0; glyph < count && at < d.size(); ++glyph) {
        bool inSequence = false;
        while (at < d.size() && d[at] != 0xFF) {
            std::uint8_t lead = d[at];
            // Characters after this mark are still decoded, to step over their bytes, but not
            // stored: glyphOf is keyed by single characters.
            if (lead == 0xFE) {
                inSequence = true;
                ++at;
                continue;
            }
            // The lead byte E2h gives extra 2 and mask 0Fh, so c starts as 2; 94h and 80h then
            // make it 94h and 2500h.
            int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
            char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
            for (int k = 1; k <= extra && at + k < d.size(); ++k) c = c << 6 | (d[at + k] & 0x3F);
            at += extra + 1;
            if (!inSequence) font.glyphOf.emplace(c, glyph);
        }
        // Passes the FFh; a glyph with no characters still has one, which keeps the glyph numbers
        // in step.
        ++at;
    }
}

// PSF 1 keeps its table in 16-bit units: characters, FFFEh and sequences, FFFFh.
void readUcs2Table(ConsoleFont& font, const std::vector<std::uint8_t>& d, std::size_t at, int count) {
    for (int glyph = 0; glyph < count && at + 1 < d.size(); ++glyph) {
        bool inSequence = false;
        for (; at + 1 < d.size(); at += 2) {
            char32_t unit = d[at] | d[at + 1] << 8;
            if (unit == 0xFFFF) break;
            if (unit == 0xFFFE) inSequence = true;
            else if (!inSequence) font.glyphOf.emplace(unit, glyph);
        }
        at += 2;
    }
}

}  // namespace

// A file that cannot be opened reads as empty and fails both size checks. After false, font may be
// partly filled.
bool readConsoleFont(const std::string& path, ConsoleFont& font) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    font.name = path;
    if (d.size() >= 32 && little32(d, 0) == 0x864AB572u) {
        std::uint32_t header = little32(d, 8), flags = little32(d, 12), count = little32(d, 16);
        font.bytesPerGlyph = static_cast<int>(little32(d, 20));
        font.height = static_cast<int>(little32(d, 24));
        font.width = static_cast<int>(little32(d, 28));
        std::size_t end = header + static_cast<std::size_t>(count) * font.bytesPerGlyph;
        if (end > d.size()) return false;
        font.glyphs.assign(d.begin() + header, d.begin() + static_cast<std::ptrdiff_t>(end));
        if (flags & 1) readUtf8Table(font, d, end, static_cast<int>(count));
        return true;
    }
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        int count = (d[2] & 1) ? 512 : 256;
        // Rows are 8 pixels wide, one byte each, so height is also the glyph's size: 256 glyphs of
        // height 16 end at 4 + 4096 = 4100.
        font.height = font.bytesPerGlyph = d[3];
        font.width = 8;
        std::size_t end = 4 + static_cast<std::size_t>(count) * font.height;
        if (end > d.size()) return false;
        font.glyphs.assign(d.begin() + 4, d.begin() + static_cast<std::ptrdiff_t>(end));
        if (d[2] & 2) readUcs2Table(font, d, end, count);
        return true;
    }
    return false;
}

// Earlier fonts win. The pointer leads into that font's glyphs and holds only while they stay
// unchanged; null when no font has the character.
const std::uint8_t* glyphOfCharacter(const std::vector<ConsoleFont>& fonts, char32_t c) {
    for (const ConsoleFont& font : fonts) {
        auto found = font.glyphOf.find(c);
        if (found != font.glyphOf.end())
            return font.glyphs.data() + static_cast<std::size_t>(found->second) * font.bytesPerGlyph;
    }
    return nullptr;
}

}  // namespace tools
