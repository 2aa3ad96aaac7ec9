// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/terminal/terminal_keys.h"

using namespace platform::terminal;

namespace {

// Turns the listed sequences into a lookup by bytes. emplace keeps the first entry for a key and
// drops later ones, so a repeated sequence would go unnoticed here; NoSequenceIsListedTwice covers
// that.
std::map<std::string, platform::KeyCode> sequenceTable() {
    std::map<std::string, platform::KeyCode> table;
    for (const KeySequence& s : xtermKeySequences()) table.emplace(s.bytes, s.code);
    return table;
}

}  // namespace

// In the xterm form the number after the semicolon is one plus the modifiers held: Shift 1, Alt 2,
// Ctrl 4. So ESC [ 1 ; 5 A is Ctrl+Up (1 + 4), and ESC [ 1 ; 6 B is Ctrl+Shift+Down, which is
// expected to give the plain Ctrl code.
TEST(TerminalKeys, XtermSequencesGiveTheBiosCodes) {
    std::map<std::string, platform::KeyCode> table = sequenceTable();
    struct Case {
        const char* bytes;
        platform::KeyCode code;
    };
    // One key may arrive in several spellings, each needing its own entry: F1 comes as ESC O P or
    // ESC [ [ A. Keypad digits share the character of the main row but not the scan code, so
    // keypad 0 is 0x5230 where the main 0 is 0x0B30; keypad Enter and / have 0xE0 in the high byte
    // instead.
    const Case cases[] = {
        {"\x1b[1;5A", platform::keys::ctrlUp},       {"\x1b[1;5B", platform::keys::ctrlDown},
        {"\x1b[1;5D", platform::keys::ctrlLeft},     {"\x1b[1;5C", platform::keys::ctrlRight},
        {"\x1b[1;5H", platform::keys::ctrlHome},     {"\x1b[1;5F", platform::keys::ctrlEnd},
        {"\x1b[5;5~", platform::keys::ctrlPageUp},   {"\x1b[6;5~", platform::keys::ctrlPageDown},
        {"\x1b[1;5P", platform::keys::ctrlF1},       {"\x1bOP", platform::keys::f1},
        {"\x1bOS", platform::keys::f4},              {"\x1b[A", platform::keys::up},
        {"\x1bOB", platform::keys::down},            {"\x1b[5~", platform::keys::pageUp},
        {"\x1b[6~", platform::keys::pageDown},       {"\x1b[2~", platform::keys::insert},
        {"\x1b[3~", platform::keys::del},            {"\x1b[1~", platform::keys::home},
        {"\x1b[4~", platform::keys::end},            {"\x1b[1;2A", platform::keys::up},  // Shift keeps the plain code
        {"\x1b[1;6B", platform::keys::ctrlDown},     {"\x1b[1;3A", 0x9800},  // Alt+Up
        {"\x1bOa", platform::keys::ctrlUp},          {"\x1b[6^", platform::keys::ctrlPageDown},
        {"\x1b[15~", 0x3F00},              {"\x1b[24;5~", 0x8A00},  // F5, Ctrl+F12
        {"\x1b[24~", 0x8600},              {"\x1b[15;2~", 0x5800},  // F12, Shift+F5
        {"\x1b[1;2P", 0x5400},             {"\x1b[1;3S", 0x6B00},   // Shift+F1, Alt+F4
        {"\x1b[24;3~", 0x8C00},            {"\x1b[Z", 0x0F00},      // Alt+F12, Shift+Tab
        {"\x1bO2P", 0x5400},               {"\x1b[[A", platform::keys::f1},   // konsole, Linux console
        {"\x1bOp", 0x5230},                {"\x1bOy", 0x4939},      // keypad 0, 9
        {"\x1bOM", 0xE00D},                {"\x1bOk", 0x4E2B},      // keypad Enter, +
        {"\x1bOo", 0xE02F},                {"\x1b[E", 0x4C00},      // keypad /, 5
        {"\x1b[a", platform::keys::up}, {"\x1b[2$", platform::keys::insert},  // rxvt Shift+Up, Shift+Insert
        {"\x1b[11^", platform::keys::ctrlF1},
    };
    for (const Case& c : cases) {
        auto found = table.find(c.bytes);
        // Must be an ASSERT: a missing sequence leaves found at end(), which the next line may not
        // dereference. The message starts at the second byte, so that a failure does not print a
        // live escape sequence to the terminal.
        ASSERT_NE(found, table.end()) << c.bytes + 1;
        EXPECT_EQ(found->second, c.code) << c.bytes + 1;
    }
}

TEST(TerminalKeys, NoSequenceIsListedTwice) {
    std::set<std::string> seen;
    // insert reports false in second when the bytes are already in the set, which is how a repeat
    // shows up.
    for (const KeySequence& s : xtermKeySequences()) EXPECT_TRUE(seen.insert(s.bytes).second) << s.bytes.substr(1);
}

// The digit ending these names is the same modifier number as in the xterm sequences: 5 for Ctrl,
// 2 for Shift. A name missing from the table makes at() throw, which fails the test there and
// skips the remaining checks.
TEST(TerminalKeys, TerminfoExtendedNames) {
    std::map<std::string, platform::KeyCode> table;
    for (const TerminfoKey& k : terminfoExtendedKeys()) table.emplace(k.name, k.code);
    EXPECT_EQ(table.at("kUP5"), platform::keys::ctrlUp);
    EXPECT_EQ(table.at("kDN5"), platform::keys::ctrlDown);
    EXPECT_EQ(table.at("kLFT5"), platform::keys::ctrlLeft);
    EXPECT_EQ(table.at("kRIT5"), platform::keys::ctrlRight);
    EXPECT_EQ(table.at("kNXT5"), platform::keys::ctrlPageDown);
    EXPECT_EQ(table.at("kPRV5"), platform::keys::ctrlPageUp);
    EXPECT_EQ(table.at("kHOM5"), platform::keys::ctrlHome);
    EXPECT_EQ(table.at("kEND5"), platform::keys::ctrlEnd);
    EXPECT_EQ(table.at("kUP2"), platform::keys::up);
    // Ctrl+Delete, whose low byte is 0xE0, not zero as in the Alt codes.
    EXPECT_EQ(table.at("kDC5"), 0x93E0);
}

// A code holds the scan code in its high byte and the character in its low byte: 'a' is 0x1E61,
// scan code 0x1E and character 0x61. Characters typed with the same US key share the high byte, as
// '1' (0x0231) and '!' (0x0221) do.
TEST(TerminalKeys, AsciiCarriesUsScanCodes) {
    struct Case {
        std::uint8_t character;
        platform::KeyCode code;
    };
    const Case cases[] = {
        {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'q', 0x1071}, {'m', 0x326D}, {'1', 0x0231},
        {'0', 0x0B30}, {'!', 0x0221}, {'@', 0x0340}, {'-', 0x0C2D}, {'=', 0x0D3D}, {'[', 0x1A5B},
        {';', 0x273B}, {'\'', 0x2827}, {'"', 0x2822}, {'`', 0x2960}, {'~', 0x297E}, {'\\', 0x2B5C},
        {'|', 0x2B7C}, {',', 0x332C}, {'.', 0x342E}, {'/', 0x352F}, {'?', 0x353F}, {' ', platform::keys::space},
    };
    for (const Case& c : cases) EXPECT_EQ(asciiKeyCode(c.character), c.code) << c.character;
}

TEST(TerminalKeys, ControlCharactersAreCtrlKeysNotSignals) {
    EXPECT_EQ(asciiKeyCode(3), 0x2E03);   // Ctrl+C
    EXPECT_EQ(asciiKeyCode(26), 0x2C1A);  // Ctrl+Z
    EXPECT_EQ(asciiKeyCode(1), 0x1E01);   // Ctrl+A
    EXPECT_EQ(asciiKeyCode(13), platform::keys::enter);
    EXPECT_EQ(asciiKeyCode(27), platform::keys::escape);
    EXPECT_EQ(asciiKeyCode(9), platform::keys::tab);
    // Terminals differ in which of these two bytes Backspace sends, so both must give the same
    // key.
    EXPECT_EQ(asciiKeyCode(127), platform::keys::backspace);
    EXPECT_EQ(asciiKeyCode(8), platform::keys::backspace);
}

// Numbers run in blocks of twelve, one block for each modifier combination: 1 to 12 plain, 13 to
// 24 Shift, 25 to 36 Ctrl, 49 to 60 Alt. Thus 25 = 2 × 12 + 1 is Ctrl+F1.
TEST(TerminalKeys, FunctionKeysInXtermNumbering) {
    EXPECT_EQ(cursesFunctionKeyCode(1), platform::keys::f1);
    EXPECT_EQ(cursesFunctionKeyCode(4), platform::keys::f4);
    EXPECT_EQ(cursesFunctionKeyCode(25), platform::keys::ctrlF1);
    EXPECT_EQ(cursesFunctionKeyCode(13), 0x5400);  // Shift+F1
    EXPECT_EQ(cursesFunctionKeyCode(49), 0x6800);  // Alt+F1
    EXPECT_EQ(cursesFunctionKeyCode(12), 0x8600);  // F12
    // One past the highest number, 63, and below one the lowest, 1: both give unmappedKey.
    EXPECT_EQ(cursesFunctionKeyCode(64), unmappedKey);
    EXPECT_EQ(cursesFunctionKeyCode(0), unmappedKey);
}

// A character outside ASCII is expected as its bare code page byte, with no scan code; -1 means
// that it has no byte to deliver.
TEST(TerminalKeys, NonAsciiCharactersAsBytesOfTheInputCodePage) {
    EXPECT_EQ(typedCharacterKey(U'č', common::encodingKamenicky), 0x87);
    EXPECT_EQ(typedCharacterKey(U'Č', common::encodingLatin2), 0xAC);
    EXPECT_EQ(typedCharacterKey(U'ř', common::encodingAscii7), 'r');  // the base letter
    EXPECT_EQ(typedCharacterKey(U'€', common::encodingKamenicky), -1);  // not delivered
    // An ASCII character keeps its scan code whatever the code page: 0x2D above 'x' (0x78).
    EXPECT_EQ(typedCharacterKey(U'x', common::encodingLatin2), 0x2D78);
}

TEST(TerminalKeys, LinuxConsoleShiftState) {
    // Bit positions of the Linux keyboard driver's shift state; bit 1, skipped here, is AltGr.
    constexpr int ctrl = 1 << 2, alt = 1 << 3, shift = 1;
    EXPECT_EQ(withLinuxShiftState(platform::keys::up, ctrl), platform::keys::ctrlUp);
    EXPECT_EQ(withLinuxShiftState(platform::keys::pageDown, ctrl), platform::keys::ctrlPageDown);
    // Ctrl decides even with Shift held, while Shift alone, two lines below, changes nothing.
    EXPECT_EQ(withLinuxShiftState(platform::keys::home, ctrl | shift), platform::keys::ctrlHome);
    EXPECT_EQ(withLinuxShiftState(platform::keys::left, alt), 0x9B00);
    EXPECT_EQ(withLinuxShiftState(platform::keys::right, shift), platform::keys::right);
    EXPECT_EQ(withLinuxShiftState(platform::keys::f1, ctrl), platform::keys::f1);  // only cursor and paging keys
    EXPECT_TRUE(isPlainNamedKey(platform::keys::del));
    EXPECT_FALSE(isPlainNamedKey(platform::keys::ctrlUp));
}

// Alt codes follow the key and not the character, so both characters of a key give one code and
// the low byte is zero: 'x' and 'X' are 0x2D00. The digit row does not use its ordinary scan
// codes: '1' is 0x7800, not 0x0200, and the row runs on to '=' at 0x8300. Space keeps its plain
// code.
TEST(TerminalKeys, AltWithAnyKeyOfTheMainBlockAsTheEnhancedKeyboardGivesIt) {
    struct Case {
        std::uint8_t character;
        platform::KeyCode code;
    };
    const Case cases[] = {
        {'x', 0x2D00}, {'X', 0x2D00}, {'a', 0x1E00}, {'1', 0x7800}, {'!', 0x7800}, {'0', 0x8100},
        {'-', 0x8200}, {'_', 0x8200}, {'=', 0x8300}, {'+', 0x8300}, {',', 0x3300}, {'<', 0x3300},
        {'.', 0x3400}, {'/', 0x3500}, {';', 0x2700}, {'\'', 0x2800}, {'`', 0x2900}, {'\\', 0x2B00},
        {'[', 0x1A00}, {']', 0x1B00}, {' ', platform::keys::space}, {'\r', 0x1C00}, {'\t', 0xA500},
        {0x7F, 0x0E00}, {0x08, 0x0E00}, {0x01, unmappedKey},  // Ctrl+Alt+A: no code
    };
    // Printed as a number, since some of the characters are control bytes.
    for (const Case& c : cases) EXPECT_EQ(altKeyCode(c.character), c.code) << int(c.character);
}

TEST(TerminalKeys, TerminfoStandardNames) {
    std::map<std::string, platform::KeyCode> table;
    for (const TerminfoKey& k : terminfoStandardKeys()) table.emplace(k.name, k.code);
    EXPECT_EQ(table.at("kcuu1"), platform::keys::up);
    EXPECT_EQ(table.at("knp"), platform::keys::pageDown);
    EXPECT_EQ(table.at("kcbt"), 0x0F00);  // Shift+Tab
    EXPECT_EQ(table.at("kf5"), 0x3F00);
    EXPECT_EQ(table.at("kf13"), 0x5400);  // Shift+F1
    // 63 = 5 × 12 + 3: F3 in the block after Alt's, hence the modifier one above modifierAlt.
    EXPECT_EQ(table.at("kf63"), functionKeyCode(3, modifierAlt + 1));
}
