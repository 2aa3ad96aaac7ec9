// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Linux console fonts (PSF 1 and 2) with their Unicode table: the source of the
// program's font, read at build time and by the test that checks the font against them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tools {

struct ConsoleFont {
    std::string name;
    int height = 0;
    int width = 0;
    int bytesPerGlyph = 0;
    std::vector<std::uint8_t> glyphs;
    std::map<char32_t, int> glyphOf;  // the first glyph of each character
};

// False when the file is no console font.
bool readConsoleFont(const std::string& path, ConsoleFont& font);

// The glyph of the character in the first font that has it; nullptr when none has it.
const std::uint8_t* glyphOfCharacter(const std::vector<ConsoleFont>& fonts, char32_t c);

}  // namespace tools
