// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The font of a Linux virtual console: the program's font loaded with a map from
// Unicode to its glyphs, and the user's font and map put back afterwards.

#include <cstdint>

namespace platform::terminal {

// Loads 256 glyphs of 8 x height (height bytes each) into the console on fd, with the
// glyph of byte b standing for the character glyphOf(b). The user's font and map are
// kept first. False where fd is no virtual console or the console refuses.
bool loadConsoleFont(int fd, const std::uint8_t* glyphs, int height, char32_t (*glyphOf)(std::uint8_t));
// Puts the user's font and map back; nothing when none was replaced.
void restoreConsoleFont();

}  // namespace platform::terminal
