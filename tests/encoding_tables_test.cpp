// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "encoding/encoding_tables.h"
#include "encoding/utf8_conversion.h"
#include "common/glyphs.h"
#include "common/kamenicky_literal.h"

using namespace common::literals;

namespace {

// Checks the byte tables that translate Czech letters between single-byte encodings, and the
// conversions between those bytes, Unicode characters and UTF-8. Encodings are mostly given by
// number, with 0 for Kamenický, the code page through which the conversions here pass. A map is
// first filled by buildMap for one direction and then indexed by byte or handed to applyMap. The
// tests share no state, so they can run in any order. Expected values are written out as bytes or
// characters, so a changed table entry shows up as a wrong letter.
TEST(EncodingTables, RowsHaveNoRepeatedHighBytesAndAsciiRowsStayAscii) {
    for (int e = 0; e < common::encodingCount; ++e) {
        for (int p = 0; p < common::alphabetSize; ++p) {
            // Bytes below 0x80 are skipped because an encoding that lacks a letter may put a plain
            // ASCII character in its place, and several letters can then share one.
            if (common::encodingAlphabets[e][p] < 0x80) continue;
            for (int q = p + 1; q < common::alphabetSize; ++q) EXPECT_NE(common::encodingAlphabets[e][p], common::encodingAlphabets[e][q]) << e;
        }
    }
    for (int p = 0; p < common::alphabetSize; ++p) EXPECT_LT(common::encodingAlphabets[common::encodingAscii7][p], 0x80);
}

// Holds one byte to translate between two encodings and the byte that must come out.
struct MapCase {
    common::EncodingId from, to;
    std::uint8_t byte, expected;
};

TEST(EncodingTables, BuildMapTranslatesOnlyLetterBytes) {
    // A byte that is no letter in the source encoding passes unchanged: 0x87 is č in Kamenický and
    // becomes 0x9F in encoding 1, but from encoding 1 to 0 the same 0x87 stays 0x87. Missing
    // letters get a substitute, so 0x8F becomes 0x41 in encoding 6, and 0xAD, which is §, becomes
    // a space in encoding 7.
    const MapCase cases[] = {
        {0, 1, 0x87, 0x9F}, {0, 1, 0x80, 0xAC}, {0, 1, 0x41, 0x41}, {0, 1, 0xB0, 0xB0},
        {1, 0, 0x9F, 0x87}, {1, 0, 0x87, 0x87}, {0, 7, 0x87, 0x63}, {0, 7, 0xAD, 0x20},
        {0, 6, 0xA0, 0xA0}, {0, 6, 0x8F, 0x41}, {0, 4, 0xAD, 0x83}, {2, 3, 0x9A, 0xB9},
    };
    for (const MapCase& c : cases) {
        common::TranslationMap map;
        encoding::buildMap(map, c.from, c.to);
        // The casts make the stream print numbers, since a std::uint8_t would come out as a raw
        // character.
        EXPECT_EQ(map[c.byte], c.expected) << int(c.from) << "->" << int(c.to) << " byte " << int(c.byte);
    }
}

TEST(EncodingTables, MapsFromAsciiAndToTheSameEncodingAreTheIdentity) {
    // The pair {6, 0} shows that folding works one way: 0x8F becomes 0x41 from 0 to 6, but 0x41
    // stays 0x41 from 6 to 0.
    for (auto [from, to] : {std::pair{7, 0}, {3, 3}, {6, 0}}) {
        common::TranslationMap map;
        encoding::buildMap(map, static_cast<common::EncodingId>(from), static_cast<common::EncodingId>(to));
        for (int b = 0; b < 256; ++b) EXPECT_EQ(map[b], b) << from << "->" << to;
    }
}

TEST(EncodingTables, RoundTripThroughEveryFullEncodingKeepsEveryLetter) {
    // Encodings that fold letters cannot pass this test. Through encoding 6, 0x8F would go to 0x41
    // and come back as 0x41.
    for (common::EncodingId e = 1; e <= common::encodingMacintoshCe; ++e) {
        common::TranslationMap there, back;
        encoding::buildMap(there, 0, e);
        encoding::buildMap(back, e, 0);
        for (int p = 0; p < common::alphabetSize; ++p) {
            std::uint8_t b = common::encodingAlphabets[0][p];
            EXPECT_EQ(back[there[b]], b) << int(e) << " position " << p;
        }
    }
}

TEST(EncodingTables, ApplyMapTranslatesInPlace) {
    common::TranslationMap map;
    encoding::buildMap(map, 0, 1);
    unsigned char text[] = {0x87, 'a', 0x80};
    // The last argument is the number of bytes to translate, so a length of 0 must leave the text
    // as it was.
    encoding::applyMap(text, map, 0);
    EXPECT_EQ(text[0], 0x87);
    encoding::applyMap(text, map, 3);
    EXPECT_EQ(text[0], 0x9F);
    EXPECT_EQ(text[1], 'a');
    EXPECT_EQ(text[2], 0xAC);
}

TEST(EncodingTables, EncodingFromLetter) {
    EXPECT_EQ(encoding::encodingFromLetter('k'), 0);
    EXPECT_EQ(encoding::encodingFromLetter('K'), 0);
    EXPECT_EQ(encoding::encodingFromLetter('8'), 4);
    EXPECT_EQ(encoding::encodingFromLetter('a'), 7);
    EXPECT_EQ(encoding::encodingFromLetter('X'), common::noEncoding);
    // A zero byte counts as an unknown letter and gives noEncoding, just as 'X' does.
    EXPECT_EQ(encoding::encodingFromLetter(0), common::noEncoding);
}

TEST(EncodingTables, UpcaseChar) {
    EXPECT_EQ(encoding::upcaseChar(0xA0, 0), 0x8F);
    EXPECT_EQ(encoding::upcaseChar(0x8F, 0), 0x8F);
    EXPECT_EQ(encoding::upcaseChar(0xAD, 0), 0xAD);
    EXPECT_EQ(encoding::upcaseChar('q', 5), 'Q');
    // Encoding 6 holds the small letter 0xA0 but not its capital, so the result is the base letter
    // 0x41, the same substitute that buildMap gives.
    EXPECT_EQ(encoding::upcaseChar(0xA0, 6), 0x41);
    EXPECT_EQ(encoding::upcaseChar(0x91, 0), 0x92);  // ž to Ž, the last letter pair
    EXPECT_EQ(encoding::upcaseChar(0xE1, 7), 0xE1);
}

TEST(EncodingTables, UpcaseTextOfCzechWord) {
    // Both sides are Kamenický bytes; a plain UTF-8 literal would have two bytes for an accented
    // letter and could not match.
    EXPECT_EQ(encoding::upcaseText("příliš"_kam, 0).view(), "PŘÍLIŠ"_kam);
    EXPECT_EQ(encoding::upcaseText("", 0).size(), 0u);
}

TEST(KamenickyLiteral, ConvertsLettersAndSymbols) {
    EXPECT_EQ("Čč§"_kam, "\x80\x87\xAD");
    EXPECT_EQ("─┌█■"_kam, "\xC4\xDA\xDB\xFE");
    EXPECT_EQ("abc"_kam, "abc");
    EXPECT_EQ(""_kam.size(), 0u);
}

TEST(Glyphs, DisplayCodePageDecidesLetters) {
    EXPECT_EQ(common::displayGlyph(0x87, common::encodingKamenicky), U'č');
    EXPECT_EQ(common::displayGlyph(0x9F, common::encodingLatin2), U'č');
    EXPECT_EQ(common::displayGlyph(0x87, common::encodingLatin2), U'ç');  // no letter of Latin2: code page 437
    EXPECT_EQ(common::displayGlyph(0xC4, common::encodingKamenicky), U'─');
    EXPECT_EQ(common::displayGlyph(254, common::encodingWindows1250), U'■');
    EXPECT_EQ(common::displayGlyph(0, common::encodingKamenicky), U' ');
    EXPECT_EQ(common::displayGlyph(1, common::encodingKamenicky), U'☺');
    EXPECT_EQ(common::displayGlyph('A', common::encodingAscii7), U'A');
}

// A letter missing from the code page falls back to its base letter, while a character with no
// substitute gives -1. The result must therefore be kept in a type wider than a byte until it has
// been compared with -1.
TEST(Glyphs, ByteForCodePointUsesBaseLettersWhereTheCodePageLacksThem) {
    EXPECT_EQ(common::byteForCodePoint(U'č', common::encodingKamenicky), 0x87);
    EXPECT_EQ(common::byteForCodePoint(U'č', common::encodingLatin2), 0x9F);
    EXPECT_EQ(common::byteForCodePoint(U'č', common::encodingStandard437), 'c');
    EXPECT_EQ(common::byteForCodePoint(U'x', common::encodingLatin2), 'x');
    EXPECT_EQ(common::byteForCodePoint(U'€', common::encodingKamenicky), -1);
}

// ---- Kamenický and UTF-8 ----

TEST(Utf8Conversion, EveryKamenickyByteIsACharacterOfItsOwnAndComesBack) {
    // A set drops duplicates, so its final size of 256 proves that no two bytes share a character.
    std::set<char32_t> characters;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = encoding::kamenickyToUtf8(one);
        characters.insert(encoding::kamenickyCharacter(static_cast<unsigned char>(byte)));
        EXPECT_EQ(encoding::utf8ToKamenicky(utf8), one) << byte;
        unsigned char back = 0;
        // This overload writes into a buffer with room for one byte, and must count exactly one
        // character even where the UTF-8 form is several bytes long.
        const encoding::Utf8Reading reading = encoding::utf8ToKamenicky(utf8, &back, 1);
        EXPECT_TRUE(reading.complete) << byte;
        EXPECT_EQ(reading.characters, 1u) << byte;
    }
    EXPECT_EQ(characters.size(), 256u);
    EXPECT_EQ(encoding::kamenickyToUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy §"_kam), "Příliš žluťoučký kůň úpěl ďábelské ódy §");
    // Byte 0x01 stays a control character here, whereas displayGlyph turns it into a face for the
    // screen.
    EXPECT_EQ(encoding::kamenickyToUtf8("\xB0\xC4\xE1\xFF\x01"), "░─ß\u00A0\x01");
}

// The two flags differ: wellFormed speaks of the UTF-8 itself, complete of whether the text
// survived without a substitute. The euro sign is well formed but not complete.
TEST(Utf8Conversion, WhatKamenickyCannotHoldReadsAsAQuestionMark) {
    struct Case {
        std::string utf8;
        std::string kamenicky;
        bool wellFormed;
        bool complete;
    };
    // A valid character that cannot be held costs one question mark, whatever its length, so the
    // three bytes of the byte order mark give one. Malformed input costs one for each bad byte, so
    // the three-byte surrogate gives three. Some literals are split because a hex escape would
    // otherwise swallow a following letter such as the "e" of "erven".
    const Case cases[] = {
        {"Štědrý den", std::string("Štědrý den"_kam), true, true},
        {"cena 5 €, „uvozovky“", "cena 5 ?, ?uvozovky?", true, false},  // characters it lacks
        {"k\xF9\xF2", "k??", false, false},                             // Windows-1250 letters
        {"\xE8" "erven\xFD", "?erven?", false, false},                     // ISO-8859-2 letters
        {"a\xC0\xAF" "b", "a??b", false, false},                           // an overlong "/"
        {"a\xE2\x82", "a??", false, false},                             // cut at the end
        {"a\xE2\x82z", "a??z", false, false},                           // cut in the middle
        {"\xED\xA0\x80", "???", false, false},                           // a surrogate
        {"x\xEF\xBB\xBFy", "x?y", true, false},                         // a byte order mark
        {std::string("a\0b", 3), std::string("a\0b", 3), true, true},     // NUL is a character
        {"", "", true, true},
    };
    for (const Case& c : cases) {
        unsigned char out[64] = {};
        const encoding::Utf8Reading reading = encoding::utf8ToKamenicky(c.utf8, out, sizeof out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), reading.characters), c.kamenicky) << c.utf8;
        EXPECT_EQ(reading.wellFormed, c.wellFormed) << c.utf8;
        EXPECT_EQ(reading.complete, c.complete) << c.utf8;
    }
    // Characters beyond the room given are counted, not written.
    unsigned char room[3] = {'-', '-', '-'};
    // The count is 6 although there is room for 2, so a caller can tell that the text was cut. The
    // third byte must keep its '-'.
    EXPECT_EQ(encoding::utf8ToKamenicky("žížala", room, 2).characters, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(room), 3), std::string("ží"_kam) + "-");
}

// The last check asks for 200 letters of two UTF-8 bytes, 400 bytes in all, and gets 255.
TEST(Utf8Conversion, TheOneConversionHelperGoesThroughTheInternalCodePage) {
    EXPECT_EQ(encoding::convertedBytes("kůň", common::encodingUtf8, common::encodingLatin2), "k\x85\xE5");
    EXPECT_EQ(encoding::convertedBytes("k\x85\xE5", common::encodingLatin2, common::encodingUtf8), "kůň");
    EXPECT_EQ(encoding::convertedBytes("kůň", common::encodingUtf8, common::encodingUtf8), "kůň");
    // A Text255 of UTF-8 holds 255 bytes.
    EXPECT_EQ(encoding::convertedText(std::string(200, '\xA0'), common::encodingKamenicky, common::encodingUtf8).size(), 255u);
}

TEST(Utf8Conversion, AnEncodingHoldsACharacterThatComesBackFromIt) {
    struct Case {
        common::EncodingId encoding;
        unsigned char kamenicky;
        bool held;
    };
    // A substitute does not count as holding the character: á becomes a plain letter in ASCII and
    // does not come back. Byte 0xB0 is no letter, passes through the maps unchanged and so is held
    // by Windows-1250.
    const Case cases[] = {
        {common::encodingLatin2, 0x87, true},       {common::encodingStandard437, 0x87, false},  // č
        {common::encodingStandard437, 0xA0, true},  {common::encodingAscii7, 0xA0, false},       // á
        {common::encodingAscii7, 0xAD, false},      {common::encodingWindows1250, 0xB0, true},   // §, ░
        {common::encodingAscii7, 'x', true},        {common::encodingUtf8, 0xFF, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encoding::holdsCharacter(c.encoding, c.kamenicky), c.held) << int(c.encoding) << " " << int(c.kamenicky);
}

}  // namespace
