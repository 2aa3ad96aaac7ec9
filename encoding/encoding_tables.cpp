// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "encoding/encoding_tables.h"

#include "common/kamenicky_literal.h"
#include "encoding/utf8_conversion.h"

namespace encoding {

using namespace common::literals;

// Converts text between the Czech encodings through tables in which a letter has the same index in
// each encoding's row. buildMap turns two rows into a 256-byte map, which convertedText and
// convertedBytes apply; UTF-8 takes the way through Kamenický instead. The letters here must keep
// the order of EncodingId, because encodingFromLetter casts a position straight to the id.
const std::string_view encodingLetters = "KLWI8MSA";

const std::string_view encodingNames[common::encodingCount] = {
    "Kamenických"_kam, "Latin2", "Windows-1250", "ISO-8859-2",
    "KOI8CS",          "MacintoshCE", "Standard437", "ASCII7",
};

// Both ids index encodingAlphabets unchecked, so UTF-8 has to be dealt with before the call.
// Source bytes below 80h, and higher ones outside the source alphabet, map to themselves.
void buildMap(common::TranslationMap& map, common::EncodingId from, common::EncodingId to) {
    for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>(b);
    if (from == to) return;
    for (int p = 0; p < common::alphabetSize; ++p) {
        std::uint8_t source = common::encodingAlphabets[from][p];
        if (source >= 0x80) map[source] = common::encodingAlphabets[to][p];
    }
}

void applyMap(unsigned char* bytes, const common::TranslationMap& map, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) bytes[i] = map[bytes[i]];
}

common::Text255 convertedText(std::string_view text, common::EncodingId from, common::EncodingId to) {
    if (from == common::encodingUtf8 || to == common::encodingUtf8) return common::Text255(convertedBytes(text, from, to));
    common::Text255 result(text);
    if (from == to) return result;
    common::TranslationMap map;
    buildMap(map, from, to);
    applyMap(result.data, map, result.length);
    return result;
}

std::string convertedBytes(std::string_view bytes, common::EncodingId from, common::EncodingId to) {
    if (from == to) return std::string(bytes);
    // UTF-8 goes through the internal code page.
    if (from == common::encodingUtf8) return convertedBytes(utf8ToKamenicky(bytes), common::encodingKamenicky, to);
    // The inner call brings the bytes to Kamenický; when they are Kamenický already it returns
    // them at once, which ends the recursion.
    if (to == common::encodingUtf8) return kamenickyToUtf8(convertedBytes(bytes, from, common::encodingKamenicky));
    std::string result(bytes);
    common::TranslationMap map;
    buildMap(map, from, to);
    for (char& c : result) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
    return result;
}

common::EncodingId encodingFromLetter(unsigned char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<unsigned char>(letter - 'a' + 'A');
    std::size_t place = encodingLetters.find(static_cast<char>(letter));
    // 'l' is raised to 'L', found at place 1 and so gives id 1; a character outside the list gives
    // noEncoding.
    return place == std::string_view::npos ? common::noEncoding : static_cast<common::EncodingId>(place);
}

unsigned char upcaseChar(unsigned char c, common::EncodingId encoding) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    // A lower-case letter is followed by its capital: a match at p = 2 gives entry 3, one at p = 3
    // returns c itself. The last entry has no partner, and p + 1 would leave the row there.
    for (int p = 0; p < common::alphabetSize; ++p) {
        if (common::encodingAlphabets[encoding][p] != c) continue;
        // Index p is table position p + 1: lower-case letters stand at even indexes.
        bool lowerCase = p % 2 == 0 && p < common::alphabetSize - 1;
        return lowerCase ? common::encodingAlphabets[encoding][p + 1] : c;
    }
    return c;
}

common::Text255 upcaseText(std::string_view text, common::EncodingId encoding) {
    common::Text255 result(text);
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = upcaseChar(result[i], encoding);
    return result;
}

}  // namespace encoding
