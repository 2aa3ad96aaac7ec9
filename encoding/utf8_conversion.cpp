// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "encoding/utf8_conversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/glyphs.h"
#include "common/utf8.h"
#include "encoding/encoding_tables.h"
#include "platform/charset.h"

namespace encoding {

namespace {

// Byte FFh shows as a blank; as a character it is the no-break space of code page 437,
// which keeps every byte's character apart from every other's.
constexpr char32_t noBreakSpace = 0x00A0;

// The character of each byte.
char32_t characterOf(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte == 0xFF) return noBreakSpace;
    return common::displayGlyph(byte, common::encodingKamenicky);
}

// The UTF-8 form of each byte, for writing whole lines.
struct Utf8Form {
    char bytes[3];
    std::uint8_t length;
};
using Utf8Forms = std::array<Utf8Form, 256>;

const Utf8Forms& utf8Forms() {
    static const Utf8Forms forms = [] {
        Utf8Forms all{};
        for (int byte = 0; byte < 0x100; ++byte) {
            std::string utf8;
            common::appendUtf8(utf8, characterOf(static_cast<unsigned char>(byte)));
            Utf8Form& form = all[static_cast<std::size_t>(byte)];
            form.length = static_cast<std::uint8_t>(utf8.size());
            std::memcpy(form.bytes, utf8.data(), utf8.size());
        }
        return all;
    }();
    return forms;
}

// How many of the eight bytes at `bytes` are ASCII before the first that is not.
inline std::size_t asciiBytesOfEight(const void* bytes) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes, 8);
    const std::uint64_t high = eight & 0x8080808080808080u;
    if (high == 0) return 8;
    const int before = std::endian::native == std::endian::little ? std::countr_zero(high) : std::countl_zero(high);
    return static_cast<std::size_t>(before) / 8;
}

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

// The Kamenický byte of each character below U+0800, where a diary's letters lie, found
// without a search: -1 where it has none.
constexpr char32_t directlyFound = 0x800;
using DirectTable = std::array<std::int16_t, directlyFound>;

const DirectTable& directTable() {
    static const DirectTable table = [] {
        DirectTable bytes;
        bytes.fill(-1);
        for (int byte = 0; byte < 0x100; ++byte) {
            const char32_t character = kamenickyCharacter(static_cast<unsigned char>(byte));
            if (character < directlyFound) bytes[character] = static_cast<std::int16_t>(byte);
        }
        return bytes;
    }();
    return table;
}

}  // namespace

char32_t kamenickyCharacter(unsigned char byte) { return characterOf(byte); }

int kamenickyByte(char32_t character) {
    if (character < 0x80) return static_cast<int>(character);
    if (character < directlyFound) return directTable()[character];
    const UpperHalf& table = upperHalfByCharacter();
    auto found = std::lower_bound(table.begin(), table.end(), character,
                                  [](const ByteOfCharacter& entry, char32_t c) { return entry.character < c; });
    return found != table.end() && found->character == character ? found->byte : -1;
}

std::string kamenickyToUtf8(std::string_view kamenicky) {
    const Utf8Forms& forms = utf8Forms();
    // At most three bytes a character, written in place and cut to what they took.
    std::string utf8(kamenicky.size() * 3, '\0');
    char* const out = utf8.data();
    std::size_t length = 0;
    std::size_t at = 0;
    while (at < kamenicky.size()) {
        if (kamenicky.size() - at >= 8) {
            const std::size_t ascii = asciiBytesOfEight(kamenicky.data() + at);
            std::memcpy(out + length, kamenicky.data() + at, 8);
            length += ascii;
            at += ascii;
            if (ascii == 8) continue;
        } else if (static_cast<unsigned char>(kamenicky[at]) < 0x80) {
            out[length++] = kamenicky[at++];
            continue;
        }
        const Utf8Form& form = forms[static_cast<unsigned char>(kamenicky[at++])];
        std::memcpy(out + length, form.bytes, 3);
        length += form.length;
    }
    utf8.resize(length);
    return utf8;
}

namespace {

// One character that does not begin with ASCII, at `at`: its Kamenický byte or -1, and
// the bytes it takes; a byte that begins no UTF-8 character is one of its own, "?".
struct NonAscii {
    int byte;
    std::size_t length;
};
inline NonAscii readNonAscii(const unsigned char* at, const unsigned char* end, const DirectTable& direct,
                             Utf8Reading& reading) {
    const unsigned char lead = *at;
    if (lead >= 0xC2 && lead <= 0xDF && at + 1 < end && (at[1] & 0xC0) == 0x80)
        // Two bytes, as the Czech letters take: looked up at once.
        return {direct[static_cast<std::size_t>((lead & 0x1F) << 6 | (at[1] & 0x3F))], 2};
    const platform::Utf8Character decoded =
        platform::decodeUtf8(std::string_view(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at)));
    if (decoded.length > 0) return {kamenickyByte(decoded.character), static_cast<std::size_t>(decoded.length)};
    reading.wellFormed = false;
    return {'?', 1};
}

// The loop of utf8ToKamenicky; `bounded` when the bytes may give more characters than the
// room holds. Unbounded, the room holds as many bytes as are left to read, so that eight
// may be copied where fewer are taken.
template <bool bounded>
Utf8Reading readUtf8(const unsigned char* at, const unsigned char* end, unsigned char* out, std::size_t room) {
    Utf8Reading reading;
    const DirectTable& direct = directTable();
    std::size_t characters = 0;
    const auto put = [&](int byte) {
        if (byte < 0) {
            reading.complete = false;
            byte = '?';
        }
        if (!bounded || characters < room) out[characters] = static_cast<unsigned char>(byte);
        ++characters;
    };
    while (at < end) {
        if (!bounded && end - at >= 8) {
            // Eight bytes at once: the ASCII they begin with, as most of a line is, copied,
            // then the character after it.
            const std::size_t ascii = asciiBytesOfEight(at);
            std::memcpy(out + characters, at, 8);
            characters += ascii;
            at += ascii;
            if (ascii == 8) continue;
        } else if (*at < 0x80) {
            put(*at++);
            continue;
        }
        const NonAscii next = readNonAscii(at, end, direct, reading);
        put(next.byte);
        at += next.length;
    }
    reading.characters = characters;
    if (!reading.wellFormed) reading.complete = false;
    return reading;
}

}  // namespace

Utf8Reading utf8ToKamenicky(std::string_view utf8, unsigned char* out, std::size_t room) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    // Each byte gives at most one character.
    if (utf8.size() <= room) return readUtf8<false>(bytes, bytes + utf8.size(), out, room);
    return readUtf8<true>(bytes, bytes + utf8.size(), out, room);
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
