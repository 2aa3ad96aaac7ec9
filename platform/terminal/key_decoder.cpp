// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/key_decoder.h"

namespace platform::terminal {

namespace {

constexpr char escape = 0x1B;
constexpr std::string_view pasteStart = "\x1b[200~";
constexpr std::string_view pasteEnd = "\x1b[201~";

constexpr bool isFinalByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || b == '$'; }
// Parameter and intermediate bytes of a control sequence ("$" ends rxvt's Shift keys).
constexpr bool isSequenceByte(unsigned char b) { return b >= 0x20 && b <= 0x3F && b != '$'; }

}  // namespace

KeyDecoder::KeyDecoder() { setSequences(xtermKeySequences()); }

void KeyDecoder::setSequences(const std::vector<KeySequence>& list) {
    sequences.clear();
    for (const KeySequence& sequence : list) sequences.emplace(sequence.bytes, sequence.code);
}

void KeyDecoder::feed(std::string_view bytes) {
    if (position > 0 && position == buffer.size()) {
        buffer.clear();
        position = 0;
    }
    buffer.append(bytes);
}

void KeyDecoder::clear() {
    buffer.clear();
    position = 0;
    mode = Mode::normal;
}

void KeyDecoder::consume(std::size_t count) {
    position += count;
    if (position >= buffer.size()) {
        buffer.clear();
        position = 0;
    } else if (position > 4096 && position * 2 > buffer.size()) {
        buffer.erase(0, position);
        position = 0;
    }
}

int KeyDecoder::waitMs() const {
    if (mode == Mode::paste) return pasteWaitMs;
    if (mode != Mode::normal) return sequenceWaitMs;
    std::string_view bytes = rest();
    if (bytes.empty()) return -1;
    if (bytes.size() == 1 && bytes[0] == escape) return escapeWaitMs;
    return sequenceWaitMs;
}

bool KeyDecoder::next(TerminalInput& input, bool quiet) {
    for (;;) {
        input = TerminalInput{};
        Step step = Step::needMore;
        switch (mode) {
            case Mode::normal: step = normalStep(input, quiet); break;
            case Mode::paste: step = pasteStep(input, quiet); break;
            case Mode::skipSequence: step = skipSequenceStep(input, quiet); break;
            case Mode::skipString: step = skipStringStep(input, quiet); break;
        }
        if (step == Step::produced) return true;
        if (step == Step::needMore) return false;
    }
}

KeyDecoder::Step KeyDecoder::produceKey(std::size_t length, KeyCode key, TerminalInput& input) {
    consume(length);
    input.key = key;
    return Step::produced;
}

// The skipping has consumed all there is: it goes on with more input, and ends as one
// unmapped key when the input has gone quiet.
KeyDecoder::Step KeyDecoder::skippedSoFar(TerminalInput& input, bool quiet) {
    if (!quiet) return Step::needMore;
    mode = Mode::normal;
    input.key = unmappedKey;
    return Step::produced;
}

KeyDecoder::Step KeyDecoder::normalStep(TerminalInput& input, bool quiet) {
    std::string_view bytes = rest();
    if (bytes.empty()) return Step::needMore;
    auto first = static_cast<unsigned char>(bytes[0]);
    if (first == escape) return escapeStep(bytes, input, quiet);
    if (first < 0x80) return produceKey(1, asciiKeyCode(first), input);
    return characterStep(bytes, input, quiet, false);
}

// A character beyond ASCII (or any character of a paste) in the terminal's character set.
KeyDecoder::Step KeyDecoder::characterStep(std::string_view bytes, TerminalInput& input, bool quiet, bool pasted) {
    auto first = static_cast<unsigned char>(bytes[0]);
    char32_t character = first;
    std::size_t length = 1;
    if (first >= 0x80 && singleByte != nullptr) {
        character = singleByte[first - 0x80];
    } else if (first >= 0x80) {
        Utf8Character decoded = decodeUtf8(bytes);
        if (decoded.length == 0 && !quiet) return Step::needMore;
        if (decoded.length <= 0) {
            consume(decoded.length == 0 ? bytes.size() : 1);  // a cut or broken character is dropped
            return Step::consumed;
        }
        character = decoded.character;
        length = static_cast<std::size_t>(decoded.length);
    }
    consume(length);
    if (character == 0) return Step::consumed;
    input.character = character;
    input.pasted = pasted;
    return Step::produced;
}

KeyDecoder::Step KeyDecoder::escapeStep(std::string_view bytes, TerminalInput& input, bool quiet) {
    if (bytes.size() == 1) return quiet ? produceKey(1, keys::escape, input) : Step::needMore;
    auto second = static_cast<unsigned char>(bytes[1]);
    switch (second) {
        case '[':
        case 'O':
            if (bytes.size() == 2) return quiet ? produceKey(2, altKeyCode(second), input) : Step::needMore;
            return controlSequence(bytes, 2, input, quiet);
        case ']':
            // An OSC string, unless nothing follows at once: then it was Alt+].
            if (bytes.size() == 2) return quiet ? produceKey(2, altKeyCode(second), input) : Step::needMore;
            consume(2);
            mode = Mode::skipString;
            return Step::consumed;
        case escape:
            // Esc twice: the first stands alone, the second begins whatever follows.
            return produceKey(1, keys::escape, input);
        default:
            break;
    }
    if (second < 0x80) return produceKey(2, altKeyCode(second), input);
    // Alt with a character beyond ASCII: no PC key gives that.
    std::size_t length = 2;
    if (singleByte == nullptr) {
        Utf8Character decoded = decodeUtf8(bytes.substr(1));
        if (decoded.length == 0 && !quiet) return Step::needMore;
        length = decoded.length > 0 ? 1 + static_cast<std::size_t>(decoded.length) : decoded.length == 0 ? bytes.size() : 2;
    }
    return produceKey(length, unmappedKey, input);
}

// A CSI or SS3 sequence from byte start on: parameter and intermediate bytes up to the
// final byte. What is known gives its key; anything else is one unknown key.
KeyDecoder::Step KeyDecoder::controlSequence(std::string_view bytes, std::size_t start, TerminalInput& input, bool quiet) {
    bool csi = bytes[1] == '[';
    auto third = static_cast<unsigned char>(bytes[start]);
    if (csi && third == '[') {
        // The Linux console's F1..F5: CSI [ and one letter.
        if (bytes.size() == 3) return quiet ? produceKey(3, unmappedKey, input) : Step::needMore;
        if (!isFinalByte(static_cast<unsigned char>(bytes[3]))) return produceKey(3, unmappedKey, input);
        start = 3;
    } else if (csi && third == 'M') {
        // An X10 mouse report: CSI M and three bytes of any value.
        if (bytes.size() < 6) return quiet ? produceKey(bytes.size(), unmappedKey, input) : Step::needMore;
        return produceKey(6, unmappedKey, input);
    }
    for (std::size_t i = start; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (isFinalByte(b)) {
            std::string_view sequence = bytes.substr(0, i + 1);
            if (sequence == pasteStart) {
                consume(sequence.size());
                mode = Mode::paste;
                return Step::consumed;
            }
            if (sequence == pasteEnd) {  // an end without a start: nothing
                consume(sequence.size());
                return Step::consumed;
            }
            auto known = sequences.find(std::string(sequence));
            return produceKey(sequence.size(), known != sequences.end() ? known->second : unmappedKey, input);
        }
        // A byte that cannot be part of the sequence cuts it off before that byte.
        if (!isSequenceByte(b)) return produceKey(i, unmappedKey, input);
        if (i + 1 >= longestKeySequence) {
            consume(i + 1);
            mode = Mode::skipSequence;
            return Step::consumed;
        }
    }
    return quiet ? produceKey(bytes.size(), unmappedKey, input) : Step::needMore;
}

// The rest of a control sequence too long to be a key.
KeyDecoder::Step KeyDecoder::skipSequenceStep(TerminalInput& input, bool quiet) {
    std::string_view bytes = rest();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (isSequenceByte(b)) continue;
        mode = Mode::normal;
        return produceKey(isFinalByte(b) ? i + 1 : i, unmappedKey, input);
    }
    consume(bytes.size());
    return skippedSoFar(input, quiet);
}

// An OSC string: up to BEL or the string terminator Esc \; an Esc followed by anything
// else ends it too and begins the next input. CAN and SUB cancel it.
KeyDecoder::Step KeyDecoder::skipStringStep(TerminalInput& input, bool quiet) {
    std::string_view bytes = rest();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x07 || b == 0x18 || b == 0x1A) {
            mode = Mode::normal;
            return produceKey(i + 1, unmappedKey, input);
        }
        if (b != escape) continue;
        if (i + 1 == bytes.size()) {
            consume(i);  // the Esc waits for what follows it
            return skippedSoFar(input, quiet);
        }
        mode = Mode::normal;
        return produceKey(bytes[i + 1] == '\\' ? i + 2 : i, unmappedKey, input);
    }
    consume(bytes.size());
    return skippedSoFar(input, quiet);
}

// Text between the paste markers: characters, line ends and tabs as spaces, no keys.
KeyDecoder::Step KeyDecoder::pasteStep(TerminalInput& input, bool quiet) {
    std::string_view bytes = rest();
    if (bytes.empty()) {
        // The end marker never came: typing counts as typing again.
        if (quiet) mode = Mode::normal;
        return Step::needMore;
    }
    std::size_t end = bytes.find(pasteEnd);
    if (end == 0) {
        consume(pasteEnd.size());
        mode = Mode::normal;
        return Step::consumed;
    }
    std::size_t limit = end == std::string_view::npos ? bytes.size() : end;
    if (end == std::string_view::npos) {
        // The beginning of the end marker waits for the rest of it.
        std::size_t lastEscape = bytes.rfind(escape);
        if (lastEscape != std::string_view::npos && pasteEnd.substr(0, bytes.size() - lastEscape) == bytes.substr(lastEscape)) {
            if (lastEscape == 0) {
                if (!quiet) return Step::needMore;
                consume(bytes.size());
                mode = Mode::normal;
                return Step::consumed;
            }
            limit = lastEscape;
        }
    }
    auto first = static_cast<unsigned char>(bytes[0]);
    if (first < 0x20 || first == 0x7F) {
        std::size_t length = first == '\r' && limit > 1 && bytes[1] == '\n' ? 2 : 1;
        consume(length);
        if (first != '\r' && first != '\n' && first != '\t') return Step::consumed;
        input.character = ' ';
        input.pasted = true;
        return Step::produced;
    }
    // A character cut by the end marker is no character.
    return characterStep(bytes.substr(0, limit), input, quiet || limit < bytes.size(), true);
}

}  // namespace platform::terminal
