// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Texts of the program written in UTF-8 in the source and stored in the internal code
// page (Kamenický): "NÁPOVĚDA"_kam is a std::string_view of Kamenický bytes, converted
// while compiling. A character the code page cannot show stops the build.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/code_page_437.h"
#include "common/code_pages.h"

namespace common::kamenicky_literal {


void characterWithoutKamenickyByte();  // never defined: calling it in a constant expression fails

constexpr std::uint8_t byteOf(char32_t c) {
    if (c < 0x80) return static_cast<std::uint8_t>(c);
    for (int p = 0; p < alphabetSize; ++p)
        if (alphabetCodePoints[p] == c) return encodingAlphabets[encodingKamenicky][p];
    // From B0h on Kamenický has the glyphs of code page 437.
    for (int b = 0xB0; b < 0x100; ++b)
        if (codePage437High[b - 0x80] == c) return static_cast<std::uint8_t>(b);
    characterWithoutKamenickyByte();
    return 0;
}

template <std::size_t N>
struct Utf8Source {
    char chars[N] = {};
    constexpr Utf8Source(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
};

template <std::size_t N>
struct Converted {
    char bytes[N] = {};
    std::size_t length = 0;
};

template <std::size_t N>
constexpr Converted<N> convert(const Utf8Source<N>& source) {
    Converted<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {  // the last char is the terminating zero
        auto lead = static_cast<unsigned char>(source.chars[i]);
        char32_t c = 0;
        std::size_t extra = 0;
        if (lead < 0x80) c = lead;
        else if ((lead & 0xE0) == 0xC0) { c = lead & 0x1F; extra = 1; }
        else if ((lead & 0xF0) == 0xE0) { c = lead & 0x0F; extra = 2; }
        else { c = lead & 0x07; extra = 3; }
        for (std::size_t k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(source.chars[i + k]) & 0x3F);
        i += extra + 1;
        out.bytes[out.length++] = static_cast<char>(byteOf(c));
    }
    return out;
}

template <Utf8Source S>
struct Storage {
    static constexpr Converted<sizeof(S.chars)> value = convert(S);
};

}  // namespace common::kamenicky_literal

namespace common::literals {

template <kamenicky_literal::Utf8Source S>
constexpr std::string_view operator""_kam() {
    using Stored = kamenicky_literal::Storage<S>;
    return std::string_view(Stored::value.bytes, Stored::value.length);
}

}  // namespace common::literals
