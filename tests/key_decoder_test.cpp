// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/charset.h"

using namespace platform;
using namespace platform::terminal;
namespace keys = platform::keys;

namespace {

// One decoded input as a number: a key as its code, a character with a flag above it.
constexpr std::uint32_t typedFlag = 0x1000000, pastedFlag = 0x2000000;
// Unicode ends at 10FFFFh, below both flags, so the OR loses nothing: 'a' becomes 1000061h typed
// and 2000061h pasted. Neither can equal a key code such as 1E61h, and one vector can therefore
// hold keys and characters in the order they came.
constexpr std::uint32_t typed(char32_t c) { return typedFlag | c; }
constexpr std::uint32_t pasted(char32_t c) { return pastedFlag | c; }

// A character of 0 marks the input as a key, so the key code counts only then. The pasted flag
// enters the number for characters alone.
std::uint32_t asNumber(const TerminalInput& input) {
    if (input.character == 0) return input.key;
    return (input.pasted ? pastedFlag : typedFlag) | input.character;
}

// Feeds the chunks one after the other, taking what each completes, and at the end
// lets the wait for more run out.
std::vector<std::uint32_t> decode(const std::vector<std::string>& chunks, Charset charset = Charset::utf8) {
    // A new decoder for each call keeps a half-read sequence or an open paste of one case out of
    // the next.
    KeyDecoder decoder;
    // The set must be chosen before the first byte is fed, because the same byte means different
    // characters: A9h is Š in ISO-8859-2, while CP1250 has Š at 8Ah.
    decoder.setSingleByteCharset(highHalf(charset));
    std::vector<std::uint32_t> result;
    TerminalInput input;
    // Taking input with false after each chunk means that a sequence cut at the chunk's end must
    // stay pending until the next chunk completes it.
    for (const std::string& chunk : chunks) {
        decoder.feed(chunk);
        while (decoder.next(input, false)) result.push_back(asNumber(input));
    }
    // A false answer after a timeout need not mean that the decoder is at rest: the timeout of an
    // unfinished paste yields nothing but still changes its state. Hence several quiet rounds
    // instead of stopping at the first false.
    for (int quiet = 0; quiet < 3; ++quiet)
        while (decoder.next(input, true)) result.push_back(asNumber(input));
    return result;
}

// The borders between chunks are part of a case: {esc, "[A"} and {esc + "[A"} hold the same bytes
// but arrive in two reads and in one.
struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<std::uint32_t> expected;
};

// EXPECT lets the remaining cases run after a failure, and the label tells which row failed.
void expectCases(const std::vector<Case>& cases, Charset charset = Charset::utf8) {
    for (const Case& c : cases) EXPECT_EQ(decode(c.chunks, charset), c.expected) << c.what;
}

// Being a std::string, it joins with literals by +. Written into one literal, "\x1bA" would be
// read as a single longer hex escape, since A is a hex digit too.
const std::string esc = "\x1b";

}  // namespace

// A key code has the scan code in its high byte and the character in its low byte: 'a' is 1Eh and
// 61h, and Alt with a key leaves the low byte 0. Alt+[, Alt+Shift+O and Alt+] send the same bytes
// that open longer sequences, so they become keys only when the wait runs out in decode().
TEST(KeyDecoder, KeysOfThePcKeyboard) {
    expectCases({
        {"letter", {"a"}, {0x1E61}},
        {"Esc alone", {esc}, {keys::escape}},
        {"Esc twice", {esc + esc}, {keys::escape, keys::escape}},
        {"Up, normal mode", {esc + "[A"}, {keys::up}},
        {"Up, application mode", {esc + "OA"}, {keys::up}},
        {"Ctrl+Up", {esc + "[1;5A"}, {keys::ctrlUp}},
        {"Alt+comma", {esc + ","}, {0x3300}},
        {"Alt+period", {esc + "."}, {0x3400}},
        {"Alt+1", {esc + "1"}, {0x7800}},
        {"Alt+Shift+x", {esc + "X"}, {0x2D00}},
        {"Alt+Enter", {esc + "\r"}, {0x1C00}},
        {"Alt+Backspace", {esc + "\x7f"}, {0x0E00}},
        {"Alt+[ alone", {esc + "["}, {0x1A00}},
        {"Alt+Shift+O alone", {esc + "O"}, {0x1800}},
        {"Alt+] alone", {esc + "]"}, {0x1B00}},
        {"F5", {esc + "[15~"}, {0x3F00}},
        {"F12", {esc + "[24~"}, {0x8600}},
        {"Shift+F1", {esc + "[1;2P"}, {0x5400}},
        {"Shift+F10", {esc + "[21;2~"}, {0x5D00}},
        {"Alt+F2", {esc + "[1;3Q"}, {0x6900}},
        {"Alt+F11", {esc + "[23;3~"}, {0x8B00}},
        {"Shift+Tab", {esc + "[Z"}, {0x0F00}},
        {"keypad 7 in application mode", {esc + "Ow"}, {0x4737}},
        {"keypad Enter", {esc + "OM"}, {0xE00D}},
        {"keypad *", {esc + "Oj"}, {0x372A}},
        {"Linux console F1", {esc + "[[A"}, {keys::f1}},
        {"keys in one read", {esc + "[B" + esc + "[1;5C" + "q" + esc + "OP"}, {keys::down, keys::ctrlRight, 0x1071, keys::f1}},
    });
}

TEST(KeyDecoder, WhatNoKeyStandsForIsOneUnknownKeyConsumedWhole) {
    // The length is 1 for Esc, 1 for the bracket, 37 digits and 1 for the tilde, 40 in all.
    const std::string long40 = esc + "[" + std::string(37, '9') + "~";
    ASSERT_EQ(long40.size(), 40u);
    // The trailing letters show where consumption stops. An X10 report takes exactly three bytes
    // after the M, whatever their values, so the x behind " !!" is typed again. A control byte or
    // an Esc that cuts a sequence short is not swallowed with it: 03h still arrives as 2E03h and
    // Esc [ A as Up. A paste end without a start yields nothing, not even an unknown key.
    expectCases({
        {"SGR mouse report", {esc + "[<0;40;15M"}, {keys::unknown}},
        {"two mouse reports", {esc + "[<0;40;15M" + esc + "[<0;40;15m"}, {keys::unknown, keys::unknown}},
        {"X10 mouse report", {esc + "[M !!x"}, {keys::unknown, 0x2D78}},
        {"X10 report with bytes above 127", {esc + "[M\xe0\xff\x80" "a"}, {keys::unknown, 0x1E61}},
        {"focus in, focus out", {esc + "[I" + esc + "[O"}, {keys::unknown, keys::unknown}},
        {"unknown tilde key", {esc + "[99~"}, {keys::unknown}},
        {"40 bytes", {long40 + "a"}, {keys::unknown, 0x1E61}},
        {"40 bytes in pieces", {long40.substr(0, 7), long40.substr(7, 25), long40.substr(32)}, {keys::unknown}},
        {"a thousand bytes", {esc + "[" + std::string(1000, '1') + "~" + "b"}, {keys::unknown, 0x3062}},
        {"unknown SS3", {esc + "O!"}, {keys::unknown}},
        {"OSC ended by BEL", {esc + "]11;rgb:0000/0000/0000\x07" + "a"}, {keys::unknown, 0x1E61}},
        {"OSC ended by ST", {esc + "]0;title" + esc + "\\" + "a"}, {keys::unknown, 0x1E61}},
        {"OSC cut by a sequence", {esc + "]0;ti" + esc + "[A"}, {keys::unknown, keys::up}},
        {"OSC in pieces", {esc + "]0;t", "itle", "\x07"}, {keys::unknown}},
        {"sequence cut by a control byte", {esc + "[1;\x03"}, {keys::unknown, 0x2E03}},
        {"sequence cut off by silence", {esc + "[1;5"}, {keys::unknown}},
        {"Alt with a letter beyond ASCII", {esc + "č" + "a"}, {keys::unknown, 0x1E61}},
        {"stray paste end", {esc + "[201~" + "a"}, {0x1E61}},
    });
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
    // decode() asks for input between the chunks, so a decoder that gave up early would report Esc
    // alone or an unknown key here instead of one whole result.
    expectCases({
        {"after Esc", {esc, "[A"}, {keys::up}},
        {"inside the parameters", {esc + "[1;", "5B"}, {keys::ctrlDown}},
        {"X10 report", {esc + "[M", " !", "!"}, {keys::unknown}},
        {"UTF-8 character", {"\xc4", "\x8d"}, {typed(U'č')}},
    });
}

TEST(KeyDecoder, CharactersInTheTerminalsSet) {
    // Malformed UTF-8 yields no input at all, unlike an unknown escape sequence, and decoding
    // resumes at the next good byte. The literal is split after \xff because the following a would
    // otherwise count as a hex digit.
    expectCases({
        {"UTF-8", {"čŠ€"}, {typed(U'č'), typed(U'Š'), typed(U'€')}},
        {"a broken byte is dropped", {"\xff" "a"}, {0x1E61}},
        {"a cut character is dropped", {"\xc4"}, {}},
        {"an overlong form is no character", {"\xc0\xaf" "a"}, {0x1E61}},
    });
    // Bytes 80h to 9Fh are control characters in ISO-8859-2, so 85h is dropped here, while CP1250
    // has letters in that range, such as Š at 8Ah and ž at 9Eh.
    expectCases({{"ISO-8859-2", {"\xe8\xa9\xf8"}, {typed(U'č'), typed(U'Š'), typed(U'ř')}},
                 {"a C1 control is none", {"\x85" "a"}, {0x1E61}}},
                Charset::iso88592);
    expectCases({{"CP1250", {"\xe8\x8a\x9e"}, {typed(U'č'), typed(U'Š'), typed(U'ž')}}}, Charset::cp1250);
}

TEST(KeyDecoder, BracketedPasteIsTextWithoutKeys) {
    const std::string start = esc + "[200~", end = esc + "[201~";
    // Between the markers no key codes arise. CR LF counts as one line end and gives one space,
    // and an Esc that does not begin the end marker is dropped while the "[A" behind it stays as
    // text. A marker split between reads is held back, so "[20" does not leak into the text. After
    // the marker, x is a key again.
    expectCases({
        {"text, then typing", {start + "ab" + end + "x"}, {pasted('a'), pasted('b'), 0x2D78}},
        {"line ends and tabs as spaces", {start + "a\r\nb\nc\td" + end},
         {pasted('a'), pasted(' '), pasted('b'), pasted(' '), pasted('c'), pasted(' '), pasted('d')}},
        {"escape sequences inside are no keys", {start + esc + "[A" + end}, {pasted('['), pasted('A')}},
        {"characters beyond ASCII", {start + "čř" + end}, {pasted(U'č'), pasted(U'ř')}},
        {"end marker split", {start + "ab" + esc + "[20", "1~c"}, {pasted('a'), pasted('b'), 0x2E63}},
        {"end marker after a split character", {start + "\xc4", "\x8d" + end}, {pasted(U'č')}},
        {"an end that never comes", {start + "ab"}, {pasted('a'), pasted('b')}},
    });
    // The paste is far longer than any sequence above, and none of its characters may be lost or
    // lose the pasted flag.
    std::vector<std::uint32_t> many = decode({start + std::string(10000, 'z') + end});
    EXPECT_EQ(many, std::vector<std::uint32_t>(10000, pasted('z')));
}

TEST(KeyDecoder, AfterAPasteWithoutEndTypingCountsAgain) {
    KeyDecoder decoder;
    TerminalInput input;
    decoder.feed(esc + "[200~a");
    ASSERT_TRUE(decoder.next(input, false));
    EXPECT_TRUE(input.pasted);
    // With false the decoder only reports that nothing is ready; the paste stays open and waitMs()
    // asks for the paste's own wait.
    EXPECT_FALSE(decoder.next(input, false));
    EXPECT_EQ(decoder.waitMs(), pasteWaitMs);
    // The timeout closes the paste without producing an input. From then on waitMs() is -1,
    // meaning nothing is pending, and the next b is an ordinary key.
    EXPECT_FALSE(decoder.next(input, true));
    EXPECT_EQ(decoder.waitMs(), -1);
    decoder.feed("b");
    ASSERT_TRUE(decoder.next(input, false));
    EXPECT_FALSE(input.pasted);
    EXPECT_EQ(input.key, 0x3062);
}

TEST(KeyDecoder, WaitsLongerInsideASequenceThanAfterEsc) {
    struct WaitCase {
        std::string bytes;
        int waitMs;
    };
    // A wait of -1 means that nothing is unfinished, as with no bytes or a complete letter. An Esc
    // alone may already be the whole key and gets its own wait, while a begun sequence or UTF-8
    // character gets the other.
    const WaitCase cases[] = {
        {"", -1}, {"a", -1}, {esc, escapeWaitMs}, {esc + "[1;", sequenceWaitMs}, {"\xc4", sequenceWaitMs},
        {esc + "]0;title", sequenceWaitMs}, {esc + "[" + std::string(100, '1'), sequenceWaitMs},
    };
    for (const WaitCase& c : cases) {
        KeyDecoder decoder;
        TerminalInput input;
        decoder.feed(c.bytes);
        // Complete inputs must be taken first, so that waitMs() speaks only of the unfinished
        // rest.
        while (decoder.next(input, false)) {
        }
        // The label leaves out the first byte, which is mostly an Esc that would disturb the
        // output. substr(1) on an empty string would throw, hence the 0.
        EXPECT_EQ(decoder.waitMs(), c.waitMs) << c.bytes.substr(c.bytes.empty() ? 0 : 1);
    }
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
    KeyDecoder decoder;
    // The order of the list decides: this entry stands before the xterm ones and must win over any
    // of them with the same bytes.
    std::vector<KeySequence> sequences{{esc + "[11~", keys::f2}};
    for (const KeySequence& s : xtermKeySequences()) sequences.push_back(s);
    decoder.setSequences(sequences);
    decoder.feed(esc + "[11~");
    TerminalInput input;
    ASSERT_TRUE(decoder.next(input, false));
    EXPECT_EQ(input.key, keys::f2);
}

TEST(TerminalCharset, CodesetNames) {
    struct NameCase {
        const char* codeset;
        bool known;
        Charset charset;
    };
    const NameCase cases[] = {
        {"UTF-8", true, Charset::utf8},        {"utf8", true, Charset::utf8},
        {"ISO-8859-2", true, Charset::iso88592}, {"iso88592", true, Charset::iso88592},
        {"CP1250", true, Charset::cp1250},     {"WINDOWS-1250", true, Charset::cp1250},
        {"ANSI_X3.4-1968", false, Charset::utf8}, {"ISO-8859-1", false, Charset::utf8},
    };
    for (const NameCase& c : cases) {
        Charset charset = Charset::utf8;
        EXPECT_EQ(charsetOfCodeset(c.codeset, charset), c.known) << c.codeset;
        // For an unknown name only the false result counts; the charset in those rows is a filler
        // and is not compared.
        if (c.known) {
            EXPECT_EQ(charset, c.charset) << c.codeset;
        }
    }
}

TEST(TerminalCharset, CzechLettersHaveTheirBytes) {
    struct ByteCase {
        char32_t character;
        int iso88592, cp1250;
    };
    // -1 means that the set has no byte for the character: the frame line is in neither set, and
    // the euro sign is only in CP1250. Letters such as Š differ between the sets, č does not.
    const ByteCase cases[] = {
        {U'Š', 0xA9, 0x8A}, {U'š', 0xB9, 0x9A}, {U'Ž', 0xAE, 0x8E}, {U'ž', 0xBE, 0x9E},
        {U'č', 0xE8, 0xE8}, {U'ř', 0xF8, 0xF8}, {U'ů', 0xF9, 0xF9}, {U'Ť', 0xAB, 0x8D},
        {U'á', 0xE1, 0xE1}, {U'×', 0xD7, 0xD7}, {U'A', 'A', 'A'},   {U'─', -1, -1},
        {U'€', -1, 0x80},
    };
    for (const ByteCase& c : cases) {
        EXPECT_EQ(byteInCharset(c.character, Charset::iso88592), c.iso88592) << std::uint32_t(c.character);
        EXPECT_EQ(byteInCharset(c.character, Charset::cp1250), c.cp1250) << std::uint32_t(c.character);
    }
    EXPECT_TRUE(representable(U'─', Charset::utf8));
    EXPECT_FALSE(representable(U'─', Charset::iso88592));
}

TEST(TerminalCharset, TextInASingleByteSet) {
    EXPECT_EQ(fromUtf8("Pátek Š", Charset::iso88592), "P\xe1tek \xa9");
    EXPECT_EQ(fromUtf8("Pátek Š", Charset::cp1250), "P\xe1tek \x8a");
    // What the set lacks is replaced one for one by a similar character where there is one, and a
    // malformed byte becomes a single question mark with its neighbours kept. CP1250 has the low
    // and high quotes, so there they stay as 84h and 93h.
    EXPECT_EQ(fromUtf8("┌─┐ ■ ñ", Charset::iso88592), "+-+ # n");  // look-alikes
    EXPECT_EQ(fromUtf8("a\xff" "b", Charset::iso88592), "a?b");
    EXPECT_EQ(fromUtf8("terminál „dumb“ – ‚x’", Charset::iso88592), "termin\xe1l \"dumb\" - 'x'");
    EXPECT_EQ(fromUtf8("„dumb“", Charset::cp1250), "\x84" "dumb\x93");
    EXPECT_EQ(fromUtf8("čř", Charset::utf8), "čř");
}

TEST(TerminalCharset, LineDrawingStandsInForTheFrame) {
    // The letters are those of the VT100 line drawing set, where q is the horizontal line. The
    // double corner shares j with the single one. 0 means that line drawing has nothing to offer,
    // and '?' is the ASCII answer when nothing looks alike.
    EXPECT_EQ(substituteFor(U'─').lineDrawing, 'q');
    EXPECT_EQ(substituteFor(U'│').lineDrawing, 'x');
    EXPECT_EQ(substituteFor(U'┌').lineDrawing, 'l');
    EXPECT_EQ(substituteFor(U'╝').lineDrawing, 'j');
    EXPECT_EQ(substituteFor(U'▒').lineDrawing, 'a');
    EXPECT_EQ(substituteFor(U'ñ').lineDrawing, 0);
    EXPECT_EQ(substituteFor(U'☺').ascii, '?');
}
