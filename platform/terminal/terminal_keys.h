// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Terminal input as the key codes of the BIOS keyboard service: US-layout scan codes
// of ASCII characters, the cursor, editing and function keys with their modifiers, and
// the xterm sequences that many terminfo entries lack.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_pages.h"
#include "platform/keyboard.h"

namespace platform::terminal {

// What the terminal sent when no PC key stands for it.
constexpr KeyCode unmappedKey = keys::unknown;

enum class NamedKey : std::uint8_t { up, down, left, right, home, end, pageUp, pageDown, insert, del };
constexpr int namedKeyCount = 10;

// xterm's modifier parameter: 1 + (Shift 1) + (Alt 2) + (Ctrl 4).
constexpr int modifierNone = 1, modifierShift = 2, modifierAlt = 3, modifierCtrl = 5;

// A cursor or editing key with an xterm modifier. Shift gives the plain key's code, as
// the BIOS does; Ctrl wins over Alt.
KeyCode namedKeyCode(NamedKey key, int modifier);
// Function key F1..F12 with an xterm modifier; unmappedKey for other numbers.
KeyCode functionKeyCode(int number, int modifier);
// Function key n of ncurses in xterm's numbering: 1-12 plain, 13-24 Shift, 25-36 Ctrl,
// 37-48 Ctrl+Shift, 49-60 Alt, 61-63 Alt+Shift.
KeyCode cursesFunctionKeyCode(int n);

// The US-layout scan code of an ASCII character (0 for none).
std::uint8_t usScanCode(std::uint8_t character);
// A typed ASCII byte 0..127: printable characters with their scan code, control
// characters as the Ctrl+letter keys that produce them (Ctrl+C is 2E03h).
KeyCode asciiKeyCode(std::uint8_t character);
// Alt with the key of an ASCII character, as the enhanced keyboard service gives it:
// the key's scan code with character 0, Alt+1 .. Alt+= as 78h .. 83h, Alt+Space as
// Space; unmappedKey for control characters other than Backspace, Tab and Enter.
KeyCode altKeyCode(std::uint8_t character);
// A typed character: ASCII by asciiKeyCode, any other as its byte in the code page
// (scan code 0); -1 when the code page has no byte for it.
int typedCharacterKey(char32_t character, common::EncodingId codePage);

// The key the Linux console means when it sends a plain cursor or paging key while
// the shift state (TIOCLINUX subcode 6) holds Ctrl or Alt.
KeyCode withLinuxShiftState(KeyCode key, int shiftState);
// True for the plain cursor, paging and editing keys.
bool isPlainNamedKey(KeyCode key);

struct KeySequence {
    std::string bytes;
    KeyCode code;
};
// The sequences xterm-like terminals (and rxvt, the Linux console) send for keys,
// modified or not, the keypad in application mode included.
std::vector<KeySequence> xtermKeySequences();

struct TerminfoKey {
    const char* name;
    KeyCode code;
};
// The standard terminfo key capabilities (kcuu1, kf1 .. kf63, kcbt and the like).
std::vector<TerminfoKey> terminfoStandardKeys();
// The extended terminfo key names (kUP5 and the like) with their codes.
std::vector<TerminfoKey> terminfoExtendedKeys();

}  // namespace platform::terminal
