// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "encoding/utf8_conversion.h"

#include <algorithm>
#include <array>

#include "common/glyphs.h"
#include "common/utf8.h"
#include "encoding/encoding_tables.h"
#include "platform/charset.h"

namespace encoding {

namespace {

// Byte FFh shows as a blank; as a character it is the no-break space of code page 437,
// which keeps every byte's character apart from every other's.
constexpr char32_t noBreakSpace = 0x00A0;

struct ByteOfCharacter {
    char32_t character;
    unsigned char byte;
};
using UpperHalf = std::array<ByteOfCharacter, 128>;

// The characters of bytes 80h..FFh, sorted for the search.
const UpperHalf& upperHalfByCharacter() {
    static const UpperHalf table = [] {
        UpperHalf sorted{};
        for (int byte = 0x80; byte < 0x100; ++byte)
            sorted[static_cast<std::size_t>(byte - 0x80)] = {kamenickyCharacter(static_cast<unsigned char>(byte)),
                                                            static_cast<unsigned char>(byte)};
        std::sort(sorted.begin(), sorted.end(),
                  [](const ByteOfCharacter& a, const ByteOfCharacter& b) { return a.character < b.character; });
        return sorted;
    }();
    return table;
}

}  // namespace

char32_t kamenickyCharacter(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte == 0xFF) return noBreakSpace;
    return common::displayGlyph(byte, common::encodingKamenicky);
}

int kamenickyByte(char32_t character) {
    if (character < 0x80) return static_cast<int>(character);
    const UpperHalf& table = upperHalfByCharacter();
    auto found = std::lower_bound(table.begin(), table.end(), character,
                                  [](const ByteOfCharacter& entry, char32_t c) { return entry.character < c; });
    return found != table.end() && found->character == character ? found->byte : -1;
}

std::string kamenickyToUtf8(std::string_view kamenicky) {
    std::string utf8;
    utf8.reserve(kamenicky.size() * 2);
    for (char c : kamenicky) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) utf8 += c;
        else common::appendUtf8(utf8, kamenickyCharacter(byte));
    }
    return utf8;
}

Utf8Reading utf8ToKamenicky(std::string_view utf8, unsigned char* out, std::size_t room) {
    Utf8Reading reading;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        int byte = lead;
        std::size_t length = 1;
        if (lead >= 0x80) {
            const platform::Utf8Character decoded = platform::decodeUtf8(utf8.substr(at));
            if (decoded.length <= 0) {
                reading.wellFormed = false;
                reading.complete = false;
                byte = '?';
            } else {
                length = static_cast<std::size_t>(decoded.length);
                byte = kamenickyByte(decoded.character);
                if (byte < 0) {
                    reading.complete = false;
                    byte = '?';
                }
            }
        }
        if (reading.characters < room) out[reading.characters] = static_cast<unsigned char>(byte);
        ++reading.characters;
        at += length;
    }
    return reading;
}

std::string utf8ToKamenicky(std::string_view utf8) {
    std::string text(utf8.size(), '\0');
    const Utf8Reading reading = utf8ToKamenicky(utf8, reinterpret_cast<unsigned char*>(text.data()), text.size());
    text.resize(reading.characters);
    return text;
}

bool holdsCharacter(common::EncodingId encoding, unsigned char kamenicky) {
    if (encoding == common::encodingUtf8 || encoding == common::encodingKamenicky) return true;
    const std::string one(1, static_cast<char>(kamenicky));
    return convertedBytes(convertedBytes(one, common::encodingKamenicky, encoding), encoding, common::encodingKamenicky) == one;
}

}  // namespace encoding
