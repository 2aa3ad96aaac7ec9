// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Kamenický and UTF-8, for the diary's UTF-8 lines. Every Kamenický byte is one Unicode
// character (ASCII and the control bytes as themselves, the upper half as its letters and
// the code page 437 glyphs), so Kamenický text always has a UTF-8 form and gives it back
// unchanged; UTF-8 text has a Kamenický form only as far as it holds those characters.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/code_pages.h"

namespace encoding {

// The Unicode character of a Kamenický byte.
char32_t kamenickyCharacter(unsigned char byte);
// The Kamenický byte of a character; -1 when Kamenický lacks it.
int kamenickyByte(char32_t character);
std::string kamenickyToUtf8(std::string_view kamenicky);

// What the Kamenický form of UTF-8 bytes holds.
struct Utf8Reading {
    std::size_t characters = 0;  // characters of the Kamenický form, also beyond the room given
    bool wellFormed = true;      // every byte belongs to a UTF-8 character
    bool complete = true;        // well formed, and Kamenický has every character
};
// The bytes' Kamenický form, at most `room` characters of it into `out`: "?" for a
// character Kamenický lacks and for each byte that is no UTF-8 (an overlong or cut
// sequence, a Latin-2 letter). When the reading is complete, kamenickyToUtf8 of the
// form gives the bytes back.
Utf8Reading utf8ToKamenicky(std::string_view utf8, unsigned char* out, std::size_t room);
std::string utf8ToKamenicky(std::string_view utf8);

// Whether an encoding has a Kamenický character: converted there and back, it is itself.
// UTF-8 has them all.
bool holdsCharacter(common::EncodingId encoding, unsigned char kamenicky);

}  // namespace encoding
