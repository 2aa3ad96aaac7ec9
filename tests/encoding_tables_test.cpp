#include <gtest/gtest.h>

#include "encoding/encoding_tables.h"
#include "encoding/glyphs.h"
#include "encoding/kamenicky_literal.h"

namespace {

TEST(EncodingTables, RowsHaveNoRepeatedHighBytesAndAsciiRowsStayAscii) {
    for (int e = 0; e < encodingCount; ++e) {
        for (int p = 0; p < alphabetSize; ++p) {
            if (encodingAlphabets[e][p] < 0x80) continue;
            for (int q = p + 1; q < alphabetSize; ++q) EXPECT_NE(encodingAlphabets[e][p], encodingAlphabets[e][q]) << e;
        }
    }
    for (int p = 0; p < alphabetSize; ++p) EXPECT_LT(encodingAlphabets[encodingAscii7][p], 0x80);
}

struct MapCase {
    EncodingId from, to;
    std::uint8_t byte, expected;
};

TEST(EncodingTables, BuildMapTranslatesOnlyLetterBytes) {
    const MapCase cases[] = {
        {0, 1, 0x87, 0x9F}, {0, 1, 0x80, 0xAC}, {0, 1, 0x41, 0x41}, {0, 1, 0xB0, 0xB0},
        {1, 0, 0x9F, 0x87}, {1, 0, 0x87, 0x87}, {0, 7, 0x87, 0x63}, {0, 7, 0xAD, 0x20},
        {0, 6, 0xA0, 0xA0}, {0, 6, 0x8F, 0x41}, {0, 4, 0xAD, 0x83}, {2, 3, 0x9A, 0xB9},
    };
    for (const MapCase& c : cases) {
        TranslationMap map;
        buildMap(map, c.from, c.to);
        EXPECT_EQ(map[c.byte], c.expected) << int(c.from) << "->" << int(c.to) << " byte " << int(c.byte);
    }
}

TEST(EncodingTables, MapsFromAsciiAndToTheSameEncodingAreTheIdentity) {
    for (auto [from, to] : {std::pair{7, 0}, {3, 3}, {6, 0}}) {
        TranslationMap map;
        buildMap(map, static_cast<EncodingId>(from), static_cast<EncodingId>(to));
        for (int b = 0; b < 256; ++b) EXPECT_EQ(map[b], b) << from << "->" << to;
    }
}

TEST(EncodingTables, RoundTripThroughEveryFullEncodingKeepsEveryLetter) {
    for (EncodingId e = 1; e <= encodingMacintoshCe; ++e) {
        TranslationMap there, back;
        buildMap(there, 0, e);
        buildMap(back, e, 0);
        for (int p = 0; p < alphabetSize; ++p) {
            std::uint8_t b = encodingAlphabets[0][p];
            EXPECT_EQ(back[there[b]], b) << int(e) << " position " << p;
        }
    }
}

TEST(EncodingTables, ApplyMapTranslatesInPlace) {
    TranslationMap map;
    buildMap(map, 0, 1);
    unsigned char text[] = {0x87, 'a', 0x80};
    applyMap(text, map, 0);
    EXPECT_EQ(text[0], 0x87);
    applyMap(text, map, 3);
    EXPECT_EQ(text[0], 0x9F);
    EXPECT_EQ(text[1], 'a');
    EXPECT_EQ(text[2], 0xAC);
}

TEST(EncodingTables, EncodingFromLetter) {
    EXPECT_EQ(encodingFromLetter('k'), 0);
    EXPECT_EQ(encodingFromLetter('K'), 0);
    EXPECT_EQ(encodingFromLetter('8'), 4);
    EXPECT_EQ(encodingFromLetter('a'), 7);
    EXPECT_EQ(encodingFromLetter('X'), noEncoding);
    EXPECT_EQ(encodingFromLetter(0), noEncoding);
}

TEST(EncodingTables, UpcaseChar) {
    EXPECT_EQ(upcaseChar(0xA0, 0), 0x8F);
    EXPECT_EQ(upcaseChar(0x8F, 0), 0x8F);
    EXPECT_EQ(upcaseChar(0xAD, 0), 0xAD);
    EXPECT_EQ(upcaseChar('q', 5), 'Q');
    EXPECT_EQ(upcaseChar(0xA0, 6), 0x41);
    EXPECT_EQ(upcaseChar(0x91, 0), 0x92);  // ž to Ž, the last letter pair
    EXPECT_EQ(upcaseChar(0xE1, 7), 0xE1);
}

TEST(EncodingTables, UpcaseTextOfCzechWord) {
    EXPECT_EQ(upcaseText("příliš"_kam, 0).view(), "PŘÍLIŠ"_kam);
    EXPECT_EQ(upcaseText("", 0).size(), 0u);
}

TEST(KamenickyLiteral, ConvertsLettersAndSymbols) {
    EXPECT_EQ("Čč§"_kam, "\x80\x87\xAD");
    EXPECT_EQ("─┌█■"_kam, "\xC4\xDA\xDB\xFE");
    EXPECT_EQ("abc"_kam, "abc");
    EXPECT_EQ(""_kam.size(), 0u);
}

TEST(Glyphs, DisplayCodePageDecidesLetters) {
    EXPECT_EQ(displayGlyph(0x87, encodingKamenicky), U'č');
    EXPECT_EQ(displayGlyph(0x9F, encodingLatin2), U'č');
    EXPECT_EQ(displayGlyph(0x87, encodingLatin2), U'ç');  // no letter of Latin2: code page 437
    EXPECT_EQ(displayGlyph(0xC4, encodingKamenicky), U'─');
    EXPECT_EQ(displayGlyph(254, encodingWindows1250), U'■');
    EXPECT_EQ(displayGlyph(0, encodingKamenicky), U' ');
    EXPECT_EQ(displayGlyph(1, encodingKamenicky), U'☺');
    EXPECT_EQ(displayGlyph('A', encodingAscii7), U'A');
}

TEST(Glyphs, ByteForCodePointUsesBaseLettersWhereTheCodePageLacksThem) {
    EXPECT_EQ(byteForCodePoint(U'č', encodingKamenicky), 0x87);
    EXPECT_EQ(byteForCodePoint(U'č', encodingLatin2), 0x9F);
    EXPECT_EQ(byteForCodePoint(U'č', encodingStandard437), 'c');
    EXPECT_EQ(byteForCodePoint(U'x', encodingLatin2), 'x');
    EXPECT_EQ(byteForCodePoint(U'€', encodingKamenicky), -1);
}

}  // namespace
