// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The character sets of the terminal and of the plain output: the locale's when that is
// UTF-8, ISO-8859-2 or CP1250, otherwise UTF-8. Characters a single-byte set lacks are
// shown by a line-drawing character of the terminal or an ASCII look-alike.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class Charset : std::uint8_t { utf8, iso88592, cp1250 };

// The set a codeset name stands for (as nl_langinfo(CODESET) gives it, in any case and
// with or without dashes); false for any other codeset, the C locale's ASCII included.
bool charsetOfCodeset(std::string_view codeset, Charset& charset);

// The characters of bytes 80h..FFh of a single-byte set (0 where a byte is none, or a
// C1 control); nullptr for UTF-8.
const char32_t* highHalf(Charset charset);
// The byte of a character in a single-byte set; -1 when the set lacks it. For UTF-8,
// ASCII only.
int byteInCharset(char32_t character, Charset charset);
// Whether the terminal can show the character in the set.
bool representable(char32_t character, Charset charset);

// What stands in for a character the set lacks: the letter of the terminal's
// line-drawing set (VT100: 'q' is ─, 'l' is ┌; 0 when none) and an ASCII look-alike.
struct Substitute {
    char lineDrawing = 0;
    char ascii = '?';
};
Substitute substituteFor(char32_t character);

// UTF-8 text in the set; characters it lacks by their ASCII look-alike, bytes that are
// no UTF-8 as "?".
std::string fromUtf8(std::string_view utf8, Charset charset);

// The UTF-8 character bytes begin with: length 0 when the bytes end before it does,
// -1 when they are no UTF-8 (overlong forms and surrogates included).
struct Utf8Character {
    int length = 0;
    char32_t character = 0;
};
Utf8Character decodeUtf8(std::string_view bytes);
// Whether the bytes are UTF-8 throughout, their last character whole.
bool isUtf8(std::string_view bytes);

}  // namespace platform
