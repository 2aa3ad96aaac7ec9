// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "common/glyphs.h"

#include "common/code_page_437.h"

namespace common {

namespace {

// Translates between the bytes of a code page and Unicode characters. Both directions try the
// letters first, where position p in a row of encodingAlphabets matches position p in
// alphabetCodePoints, and then fall back on the code page 437 glyphs. isLetterByte guards that
// fallback on the way to a byte: a symbol is not given a byte that the code page uses for a
// letter. It indexes its row unchecked, so the code page must be below encodingCount.
bool isLetterByte(std::uint8_t byte, EncodingId codePage) {
    for (int p = 0; p < alphabetSize; ++p)
        if (encodingAlphabets[codePage][p] == byte) return true;
    return false;
}

}  // namespace

char32_t codePage437Glyph(std::uint8_t byte) {
    if (byte < 32) return codePage437Low[byte];
    // The one byte outside ASCII text that neither glyph table covers.
    if (byte == 0x7F) return U'⌂';
    if (byte < 0x80) return byte;
    return codePage437High[byte - 0x80];
}

char32_t displayGlyph(std::uint8_t byte, EncodingId displayCodePage) {
    // ASCII bytes skip the search because a row can hold a plain base letter in place of an
    // accented one it lacks; that byte would otherwise show as the accented letter. An unknown
    // code page shows pure code page 437.
    if (byte >= 0x80 && displayCodePage < encodingCount) {
        for (int p = 0; p < alphabetSize; ++p)
            if (encodingAlphabets[displayCodePage][p] == byte) return alphabetCodePoints[p];
    }
    return codePage437Glyph(byte);
}

int byteForCodePoint(char32_t codePoint, EncodingId codePage) {
    // Control codes also come back as themselves. Their symbols are not searched for below, so
    // U'☺' gives -1 although byte 1 shows it.
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    // Must come before both searches, which use the code page as a row index.
    if (codePage >= encodingCount) codePage = encodingKamenicky;
    for (int p = 0; p < alphabetSize; ++p)
        if (alphabetCodePoints[p] == codePoint) return encodingAlphabets[codePage][p];
    // U'█' is entry 91 of the table and so gives DBh, provided the code page has no letter at that
    // byte.
    for (int b = 0x80; b < 0x100; ++b)
        if (codePage437High[b - 0x80] == codePoint && !isLetterByte(static_cast<std::uint8_t>(b), codePage))
            return b;
    return -1;
}

}  // namespace common
