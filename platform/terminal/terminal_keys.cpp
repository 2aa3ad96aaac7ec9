// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/terminal_keys.h"

#include "common/glyphs.h"

namespace platform::terminal {

namespace {

// Per named key: plain, Ctrl and Alt codes.
struct NamedKeyCodes {
    KeyCode plain, ctrl, alt;
};
constexpr NamedKeyCodes namedKeys[namedKeyCount] = {
    {keys::up, keys::ctrlUp, 0x9800},          {keys::down, keys::ctrlDown, 0xA000},
    {keys::left, keys::ctrlLeft, 0x9B00},      {keys::right, keys::ctrlRight, 0x9D00},
    {keys::home, keys::ctrlHome, 0x9700},      {keys::end, keys::ctrlEnd, 0x9F00},
    {keys::pageUp, keys::ctrlPageUp, 0x9900},  {keys::pageDown, keys::ctrlPageDown, 0xA100},
    {keys::insert, 0x92E0, 0xA200},            {keys::del, 0x93E0, 0xA300},
};

// Scan codes of F1..F12: plain, Shift, Ctrl, Alt.
constexpr std::uint8_t functionScanCodes[4][12] = {
    {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
    {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
    {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
    {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C},
};

// US layout: scan code of each ASCII character from 32 to 126.
constexpr std::uint8_t printableScanCodes[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

constexpr int modifierBits(int modifier) { return modifier >= 1 && modifier <= 16 ? modifier - 1 : 0; }
constexpr bool hasCtrl(int modifier) { return (modifierBits(modifier) & 4) != 0; }
constexpr bool hasAlt(int modifier) { return (modifierBits(modifier) & 2) != 0; }
constexpr bool hasShift(int modifier) { return (modifierBits(modifier) & 1) != 0; }

// Final bytes of the CSI 1;m X and SS3 X forms, and the numbers of the CSI n;m ~ form.
struct LetterKey {
    char letter;
    NamedKey key;
};
constexpr LetterKey letterKeys[] = {
    {'A', NamedKey::up}, {'B', NamedKey::down}, {'C', NamedKey::right},
    {'D', NamedKey::left}, {'H', NamedKey::home}, {'F', NamedKey::end},
};
struct TildeKey {
    int number;
    NamedKey key;
};
constexpr TildeKey tildeKeys[] = {
    {1, NamedKey::home}, {7, NamedKey::home}, {4, NamedKey::end}, {8, NamedKey::end},
    {5, NamedKey::pageUp}, {6, NamedKey::pageDown}, {2, NamedKey::insert}, {3, NamedKey::del},
};
constexpr int functionTildeNumbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};

constexpr KeyCode shiftTab = 0x0F00;
constexpr KeyCode keypadCentre = 0x4C00;  // keypad 5 without NumLock
constexpr KeyCode keypadEnter = 0xE00D;

// The keypad in application mode (SS3 and a letter): the codes of the PC's keypad with
// NumLock on, the grey keys with E0h where the enhanced keyboard gives it.
struct KeypadKey {
    char final;
    KeyCode code;
};
constexpr KeypadKey keypadKeys[] = {
    {'p', 0x5230}, {'q', 0x4F31}, {'r', 0x5032}, {'s', 0x5133}, {'t', 0x4B34}, {'u', 0x4C35},
    {'v', 0x4D36}, {'w', 0x4737}, {'x', 0x4838}, {'y', 0x4939}, {'n', 0x532E}, {'j', 0x372A},
    {'k', 0x4E2B}, {'m', 0x4A2D}, {'o', 0xE02F}, {'M', keypadEnter}, {'l', 0x332C}, {'X', 0x0D3D},
};

}  // namespace

KeyCode namedKeyCode(NamedKey key, int modifier) {
    const NamedKeyCodes& codes = namedKeys[static_cast<int>(key)];
    if (hasCtrl(modifier)) return codes.ctrl;
    if (hasAlt(modifier)) return codes.alt;
    return codes.plain;
}

KeyCode functionKeyCode(int number, int modifier) {
    if (number < 1 || number > 12) return unmappedKey;
    int row = hasCtrl(modifier) ? 2 : hasAlt(modifier) ? 3 : hasShift(modifier) ? 1 : 0;
    return static_cast<KeyCode>(functionScanCodes[row][number - 1] << 8);
}

KeyCode cursesFunctionKeyCode(int n) {
    if (n < 1 || n > 63) return unmappedKey;
    static constexpr int modifiers[] = {modifierNone, modifierShift, modifierCtrl, 6, modifierAlt, 4};
    return functionKeyCode((n - 1) % 12 + 1, modifiers[(n - 1) / 12]);
}

std::uint8_t usScanCode(std::uint8_t character) {
    if (character >= 32 && character <= 126) return printableScanCodes[character - 32];
    return 0;
}

KeyCode asciiKeyCode(std::uint8_t character) {
    switch (character) {
        case 0: return 0x0300;  // Ctrl+@ (Ctrl+2)
        case 8: return keys::backspace;
        case 9: return keys::tab;
        case 10: return 0x1C0A;  // Ctrl+Enter
        case 13: return keys::enter;
        case 27: return keys::escape;
        case 28: return 0x2B1C;  // Ctrl+Backslash
        case 29: return 0x1B1D;  // Ctrl+]
        case 30: return 0x071E;  // Ctrl+^
        case 31: return 0x0C1F;  // Ctrl+_
        case 127: return keys::backspace;  // what most terminals send for Backspace
        default: break;
    }
    if (character < 27) return static_cast<KeyCode>(usScanCode(character + 'a' - 1) << 8 | character);
    if (character < 127) return static_cast<KeyCode>(usScanCode(character) << 8 | character);
    return unmappedKey;
}

KeyCode altKeyCode(std::uint8_t character) {
    switch (character) {
        case 8: case 127: return 0x0E00;  // Alt+Backspace
        case 9: return 0xA500;            // Alt+Tab
        case 13: return 0x1C00;           // Alt+Enter
        case ' ': return keys::space;     // the BIOS ignores Alt with Space
        default: break;
    }
    std::uint8_t scanCode = usScanCode(character);
    if (scanCode == 0) return unmappedKey;  // Ctrl+Alt with a letter has no code
    // The top row, 1 .. 0 - =, has codes of its own with Alt.
    if (scanCode >= 0x02 && scanCode <= 0x0D) return static_cast<KeyCode>((scanCode + 0x76) << 8);
    return static_cast<KeyCode>(scanCode << 8);
}

int typedCharacterKey(char32_t character, common::EncodingId codePage) {
    if (character < 0x80) return asciiKeyCode(static_cast<std::uint8_t>(character));
    return common::byteForCodePoint(character, codePage);
}

bool isPlainNamedKey(KeyCode key) {
    for (const NamedKeyCodes& codes : namedKeys)
        if (codes.plain == key) return true;
    return false;
}

KeyCode withLinuxShiftState(KeyCode key, int shiftState) {
    constexpr int ctrlBit = 1 << 2, altBit = 1 << 3;  // KG_CTRL, KG_ALT
    for (const NamedKeyCodes& codes : namedKeys) {
        if (codes.plain != key) continue;
        if (shiftState & ctrlBit) return codes.ctrl;
        if (shiftState & altBit) return codes.alt;
        return key;
    }
    return key;
}

std::vector<KeySequence> xtermKeySequences() {
    std::vector<KeySequence> sequences;
    const std::string csi = "\x1b[", ss3 = "\x1bO";
    for (const LetterKey& k : letterKeys) {
        sequences.push_back({csi + k.letter, namedKeyCode(k.key, modifierNone)});
        sequences.push_back({ss3 + k.letter, namedKeyCode(k.key, modifierNone)});
    }
    for (const TildeKey& k : tildeKeys) sequences.push_back({csi + std::to_string(k.number) + "~", namedKeyCode(k.key, modifierNone)});
    for (int f = 1; f <= 4; ++f) sequences.push_back({ss3 + static_cast<char>('P' + f - 1), functionKeyCode(f, modifierNone)});
    for (int f = 1; f <= 12; ++f)
        sequences.push_back({csi + std::to_string(functionTildeNumbers[f - 1]) + "~", functionKeyCode(f, modifierNone)});
    for (int m = 2; m <= 8; ++m) {
        std::string suffix = ";" + std::to_string(m);
        for (const LetterKey& k : letterKeys) sequences.push_back({csi + "1" + suffix + k.letter, namedKeyCode(k.key, m)});
        for (const TildeKey& k : tildeKeys)
            sequences.push_back({csi + std::to_string(k.number) + suffix + "~", namedKeyCode(k.key, m)});
        for (int f = 1; f <= 4; ++f)
            sequences.push_back({csi + "1" + suffix + static_cast<char>('P' + f - 1), functionKeyCode(f, m)});
        for (int f = 5; f <= 12; ++f)
            sequences.push_back({csi + std::to_string(functionTildeNumbers[f - 1]) + suffix + "~", functionKeyCode(f, m)});
    }
    // rxvt: Ctrl+arrows as SS3 a..d, Ctrl+paging keys with "^".
    const char rxvtArrows[] = "abcd";
    const NamedKey arrowOrder[] = {NamedKey::up, NamedKey::down, NamedKey::right, NamedKey::left};
    for (int i = 0; i < 4; ++i) sequences.push_back({ss3 + rxvtArrows[i], namedKeyCode(arrowOrder[i], modifierCtrl)});
    // rxvt: Shift+arrows as CSI a..d; the editing, paging and function keys end in
    // "^" with Ctrl, "$" with Shift and "@" with both.
    for (int i = 0; i < 4; ++i) sequences.push_back({csi + rxvtArrows[i], namedKeyCode(arrowOrder[i], modifierShift)});
    const struct {
        char final;
        int modifier;
    } rxvtEndings[] = {{'^', modifierCtrl}, {'$', modifierShift}, {'@', 6}};
    for (const auto& ending : rxvtEndings) {
        for (const TildeKey& k : tildeKeys)
            sequences.push_back({csi + std::to_string(k.number) + ending.final, namedKeyCode(k.key, ending.modifier)});
        for (int f = 1; f <= 12; ++f)
            sequences.push_back({csi + std::to_string(functionTildeNumbers[f - 1]) + ending.final,
                                 functionKeyCode(f, ending.modifier)});
    }
    // Older xterms and konsole: F1..F4 with a modifier as SS3 m P .. SS3 m S.
    for (int m = 2; m <= 8; ++m)
        for (int f = 1; f <= 4; ++f)
            sequences.push_back({ss3 + std::to_string(m) + static_cast<char>('P' + f - 1), functionKeyCode(f, m)});
    // The Linux console: F1..F5 as CSI [ A .. CSI [ E.
    for (int f = 1; f <= 5; ++f) sequences.push_back({csi + "[" + static_cast<char>('A' + f - 1), functionKeyCode(f, modifierNone)});
    sequences.push_back({csi + "Z", shiftTab});
    // The keypad's middle key without NumLock, and the keypad in application mode.
    for (const char* centre : {"\x1b[E", "\x1bOE", "\x1b[G"}) sequences.push_back({centre, keypadCentre});
    for (const KeypadKey& k : keypadKeys) sequences.push_back({ss3 + k.final, k.code});
    return sequences;
}

std::vector<TerminfoKey> terminfoStandardKeys() {
    static const TerminfoKey named[] = {
        {"kcuu1", keys::up},      {"kcud1", keys::down},    {"kcub1", keys::left},    {"kcuf1", keys::right},
        {"khome", keys::home},    {"kend", keys::end},      {"kpp", keys::pageUp},    {"knp", keys::pageDown},
        {"kich1", keys::insert},  {"kdch1", keys::del},     {"kri", keys::up},        {"kind", keys::down},
        {"kLFT", keys::left},     {"kRIT", keys::right},    {"kHOM", keys::home},     {"kEND", keys::end},
        {"kPRV", keys::pageUp},   {"kNXT", keys::pageDown}, {"kIC", keys::insert},    {"kDC", keys::del},
        {"kcbt", shiftTab},       {"kent", keypadEnter},    {"kb2", keypadCentre},    {"ka1", 0x4700},
        {"ka3", 0x4900},          {"kc1", 0x4F00},          {"kc3", 0x5100},
    };
    // Names are kept alive for the life of the program: tigetstr takes char*.
    static std::vector<std::string> functionNames;
    if (functionNames.empty())
        for (int n = 1; n <= 63; ++n) functionNames.push_back("kf" + std::to_string(n));
    std::vector<TerminfoKey> result(std::begin(named), std::end(named));
    for (int n = 1; n <= 63; ++n) result.push_back({functionNames[n - 1].c_str(), cursesFunctionKeyCode(n)});
    return result;
}

std::vector<TerminfoKey> terminfoExtendedKeys() {
    static const char* const bases[namedKeyCount] = {"kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC"};
    // Names are kept alive for the life of the program: tigetstr takes char*.
    static std::vector<std::string> names;
    std::vector<TerminfoKey> result;
    if (names.empty())
        for (const char* base : bases)
            for (int m = 2; m <= 8; ++m) names.push_back(std::string(base) + std::to_string(m));
    for (int k = 0; k < namedKeyCount; ++k)
        for (int m = 2; m <= 8; ++m)
            result.push_back({names[k * 7 + (m - 2)].c_str(), namedKeyCode(static_cast<NamedKey>(k), m)});
    return result;
}

}  // namespace platform::terminal
