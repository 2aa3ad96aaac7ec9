// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The bytes a terminal sends, as keys. An escape sequence is taken whole whatever its
// length: the keys the decoder knows give their BIOS codes, any other sequence (mouse
// and focus reports, OSC strings, unknown CSI and SS3 sequences) is one unknown key.
// Text between the bracketed-paste markers is told apart from typing, and characters
// are decoded from the terminal's character set.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/keyboard.h"
#include "platform/charset.h"
#include "platform/terminal/terminal_keys.h"

namespace platform::terminal {

// One thing the terminal sent: a key, or a character whose byte depends on the code
// page the program reads in (every character of a paste, ASCII too).
struct TerminalInput {
    KeyCode key = 0;         // when character is 0
    char32_t character = 0;  // a typed character beyond ASCII, or a pasted one
    bool pasted = false;
};

// How long to wait for the rest of what has begun, in milliseconds: after a lone Esc
// (the key itself, or the start of a sequence), inside a sequence or a character, and
// inside a paste whose end marker has not come.
constexpr int escapeWaitMs = 25;
constexpr int sequenceWaitMs = 100;
constexpr int pasteWaitMs = 1000;

// A control sequence longer than this is no key: it is skipped to its end unstored.
constexpr std::size_t longestKeySequence = 32;

class KeyDecoder {
public:
    KeyDecoder();
    // The sequences of the terminal's keys, each beginning with Esc; where two give the
    // same bytes the first wins.
    void setSequences(const std::vector<KeySequence>& sequences);
    // The characters of bytes 80h..FFh of a single-byte character set (0 where the
    // byte is none); nullptr for UTF-8.
    void setSingleByteCharset(const char32_t* highHalf) { singleByte = highHalf; }

    void feed(std::string_view bytes);
    // The next complete input, false when there is none yet. With quiet set, nothing
    // more came within waitMs(): what has begun counts as ended.
    bool next(TerminalInput& input, bool quiet);
    // How long to wait for more before next(…, true); -1 when nothing has begun.
    int waitMs() const;
    // Forgets everything not yet decoded.
    void clear();

private:
    enum class Mode : std::uint8_t { normal, paste, skipSequence, skipString };
    enum class Step : std::uint8_t { produced, consumed, needMore };

    std::string_view rest() const { return std::string_view(buffer).substr(position); }
    void consume(std::size_t count);
    Step normalStep(TerminalInput& input, bool quiet);
    Step escapeStep(std::string_view bytes, TerminalInput& input, bool quiet);
    Step controlSequence(std::string_view bytes, std::size_t start, TerminalInput& input, bool quiet);
    Step skipSequenceStep(TerminalInput& input, bool quiet);
    Step skipStringStep(TerminalInput& input, bool quiet);
    Step pasteStep(TerminalInput& input, bool quiet);
    Step characterStep(std::string_view bytes, TerminalInput& input, bool quiet, bool pasted);
    Step produceKey(std::size_t length, KeyCode key, TerminalInput& input);
    Step skippedSoFar(TerminalInput& input, bool quiet);

    std::string buffer;
    std::size_t position = 0;
    Mode mode = Mode::normal;
    const char32_t* singleByte = nullptr;
    std::unordered_map<std::string, KeyCode> sequences;
};

}  // namespace platform::terminal
