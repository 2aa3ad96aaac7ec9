// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// What each byte looks like: code page 437 glyphs, with the accented letters of a
// Czech code page taking the place of its letter bytes.

#include <cstdint>

#include "common/code_pages.h"

namespace common {

// The code page 437 glyph of a byte; 0 shows as a blank.
char32_t codePage437Glyph(std::uint8_t byte);
// The character a byte shows on a display set to the given code page: one of its 45
// letter bytes shows as that letter, every other byte as its code page 437 glyph.
char32_t displayGlyph(std::uint8_t byte, EncodingId displayCodePage);
// The byte that stands for a Unicode character in a code page: its letter byte, the
// base letter the alphabet row gives where the code page lacks it, ASCII as itself, or
// a code page 437 symbol at a byte the code page does not use for a letter. -1 if none.
int byteForCodePoint(char32_t codePoint, EncodingId codePage);

}  // namespace common
