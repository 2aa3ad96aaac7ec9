// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Any bytes from the terminal, in any pieces, with pauses anywhere, in each of the three
// character sets: the decoder never takes more than a byte an input, gives only keys or
// real characters (a paste no control characters), and once the pauses have run out it
// holds nothing back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/key_decoder.h"
#include "platform/charset.h"

namespace {

using namespace platform;
using namespace platform::terminal;

void check(bool condition) {
    if (!condition) std::abort();
}

void checkInput(const TerminalInput& input) {
    if (input.character == 0) {
        check(!input.pasted);
        return;
    }
    check(input.key == 0);
    check(input.character <= 0x10FFFF && (input.character < 0xD800 || input.character > 0xDFFF));
    if (input.pasted) check(input.character >= 0x20 && input.character != 0x7F);
    else check(input.character >= 0x80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr Charset charsets[] = {Charset::utf8, Charset::iso88592, Charset::cp1250};
    KeyDecoder decoder;
    decoder.setSingleByteCharset(highHalf(charsets[data[0] % 3]));
    std::size_t fed = 0, produced = 0;
    TerminalInput input;
    auto drain = [&](bool quiet) {
        while (decoder.next(input, quiet)) {
            checkInput(input);
            check(++produced <= fed);
        }
    };
    // Each piece: a byte of length (low 4 bits + 1) and whether a pause follows (bit 4).
    std::size_t at = 1;
    while (at < size) {
        std::uint8_t control = data[at++];
        std::size_t length = (control & 0x0F) + 1u;
        if (length > size - at) length = size - at;
        decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at), length));
        fed += length;
        at += length;
        drain(false);
        if ((control & 0x10) != 0) drain(true);
    }
    for (int pause = 0; pause < 3; ++pause) drain(true);
    check(decoder.waitMs() == -1);
    return 0;
}
