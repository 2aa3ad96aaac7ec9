// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The Linux virtual console: whether a descriptor is one, and its font (the program's font
// loaded with a map from Unicode to its glyphs, the user's font and map put back afterwards).

#include <cstdint>

namespace platform::terminal {

// Whether fd is a Linux virtual console (its keyboard answers KDGKBTYPE).
bool isVirtualConsole(int fd);

// Loads 256 glyphs of 8 x height (height bytes each) into the console on fd, with the
// glyph of byte b standing for the character glyphOf(b). The user's font and map are
// kept first. False where fd is no virtual console or the console refuses.
bool loadConsoleFont(int fd, const std::uint8_t* glyphs, int height, char32_t (*glyphOf)(std::uint8_t));
// Puts the user's font and map back; nothing when none was replaced.
void restoreConsoleFont();

}  // namespace platform::terminal
