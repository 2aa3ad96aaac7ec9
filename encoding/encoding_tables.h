// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The eight Czech encodings: the bytes of the 44 accented letters and the section sign
// in each of them, translation maps between them, and accent-aware upper-casing.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/code_pages.h"
#include "common/short_string.h"

namespace encoding {

// Code letters in EncodingId order.
extern const std::string_view encodingLetters;
// Names as written into diary headers, in the internal code page.
extern const std::string_view encodingNames[common::encodingCount];

void buildMap(common::TranslationMap& map, common::EncodingId from, common::EncodingId to);
void applyMap(unsigned char* bytes, const common::TranslationMap& map, std::uint16_t count);
// A text converted from one encoding to another (the one conversion helper); either may
// also be UTF-8 (a UTF-8 text cut to 255 bytes).
common::Text255 convertedText(std::string_view text, common::EncodingId from, common::EncodingId to);
std::string convertedBytes(std::string_view bytes, common::EncodingId from, common::EncodingId to);
common::EncodingId encodingFromLetter(unsigned char letter);
unsigned char upcaseChar(unsigned char c, common::EncodingId encoding);
common::Text255 upcaseText(std::string_view text, common::EncodingId encoding);

}  // namespace encoding
