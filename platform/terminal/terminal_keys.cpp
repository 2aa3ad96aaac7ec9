#include "platform/terminal/terminal_keys.h"

#include <curses.h>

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
    if (character >= 'A' && character <= 'Z') character = static_cast<std::uint8_t>(character - 'A' + 'a');
    if ((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9'))
        return static_cast<KeyCode>(usScanCode(character) << 8);
    return unmappedKey;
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
    for (const TildeKey& k : tildeKeys)
        sequences.push_back({csi + std::to_string(k.number) + "^", namedKeyCode(k.key, modifierCtrl)});
    return sequences;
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

bool escapeSequenceComplete(std::string_view afterEscape) {
    if (afterEscape.empty()) return false;
    if (afterEscape.size() >= 16) return true;  // no key is that long: give up on it
    char first = afterEscape[0];
    if (first == 'O') return afterEscape.size() >= 2;
    if (first != '[') return true;
    if (afterEscape.size() < 2) return false;
    if (afterEscape.size() == 2 && afterEscape[1] == '[') return false;  // Linux console: ESC [ [ A
    auto last = static_cast<unsigned char>(afterEscape.back());
    return (last >= 0x40 && last <= 0x7E && afterEscape.size() > 1) || last == '$';
}

KeyCode cursesKeyCode(int cursesKey) {
    switch (cursesKey) {
        case KEY_UP: case KEY_SR: return keys::up;
        case KEY_DOWN: case KEY_SF: return keys::down;
        case KEY_LEFT: case KEY_SLEFT: return keys::left;
        case KEY_RIGHT: case KEY_SRIGHT: return keys::right;
        case KEY_HOME: case KEY_SHOME: case KEY_A1: case KEY_FIND: return keys::home;
        case KEY_END: case KEY_SEND: case KEY_C1: case KEY_SELECT: return keys::end;
        case KEY_PPAGE: case KEY_SPREVIOUS: case KEY_A3: return keys::pageUp;
        case KEY_NPAGE: case KEY_SNEXT: case KEY_C3: return keys::pageDown;
        case KEY_IC: case KEY_SIC: return keys::insert;
        case KEY_DC: case KEY_SDC: return keys::del;
        case KEY_B2: return 0x4C00;  // keypad 5
        case KEY_ENTER: return keys::enter;
        case KEY_BACKSPACE: return keys::backspace;
        case KEY_BTAB: return 0x0F00;  // Shift+Tab
        default: break;
    }
    if (cursesKey >= KEY_F(1) && cursesKey <= KEY_F(63)) return cursesFunctionKeyCode(cursesKey - KEY_F0);
    return unmappedKey;
}

}  // namespace platform::terminal
