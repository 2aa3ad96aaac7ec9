// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Keys as the BIOS enhanced keyboard service gives them: low byte the character,
// high byte the scan code. Grey cursor and editing keys keep E0h as their character.

#include <cstdint>

#include "common/code_pages.h"

namespace platform {

using KeyCode = std::uint16_t;

constexpr bool isExtendedKey(KeyCode key) {
    std::uint8_t character = key & 0xFF;
    return character == 0 || (character == 0xE0 && (key >> 8) != 0);
}
constexpr std::uint8_t scanCodeOf(KeyCode key) { return static_cast<std::uint8_t>(key >> 8); }
constexpr std::uint8_t characterOf(KeyCode key) { return static_cast<std::uint8_t>(key & 0xFF); }

namespace keys {
constexpr KeyCode escape = 0x011B, enter = 0x1C0D, tab = 0x0F09, backspace = 0x0E08, space = 0x3920;
constexpr KeyCode f1 = 0x3B00, f2 = 0x3C00, f3 = 0x3D00, f4 = 0x3E00, ctrlF1 = 0x5E00;
constexpr KeyCode up = 0x48E0, down = 0x50E0, left = 0x4BE0, right = 0x4DE0;
constexpr KeyCode home = 0x47E0, end = 0x4FE0, pageUp = 0x49E0, pageDown = 0x51E0;
constexpr KeyCode insert = 0x52E0, del = 0x53E0;
constexpr KeyCode ctrlUp = 0x8DE0, ctrlDown = 0x91E0, ctrlLeft = 0x73E0, ctrlRight = 0x74E0;
constexpr KeyCode ctrlHome = 0x77E0, ctrlEnd = 0x75E0, ctrlPageUp = 0x84E0, ctrlPageDown = 0x76E0;
// What the terminal sent when no PC key stands for it (a mouse or focus report, an
// unknown escape sequence): an unmapped key that never counts as the same key twice.
constexpr KeyCode unknown = 0xFF00;
}  // namespace keys

class Keyboard {
public:
    virtual ~Keyboard() = default;

    // The code page typed non-ASCII characters are delivered in.
    common::EncodingId inputCodePage = common::encodingKamenicky;
    // Whether text the user pastes reaches the reader as typed characters (the line
    // editor sets it while it runs); otherwise a paste is thrown away.
    bool pasteAccepted = false;
    // The BIOS shift flags: bits 0-3 Right Shift, Left Shift, Ctrl and Alt held, bits 4-7
    // the lock states.
    std::uint8_t shiftFlags = 0;

    // True when a key is waiting (or the host has asked to close). Never blocks.
    virtual bool keyWaiting() = 0;
    // Waits for the next key without using the processor and passes it through the key
    // read hook; 0 once the host has asked the program to close, and from then on at
    // every call.
    KeyCode readKey();
    // The host (SIGHUP, SIGTERM) has asked the program to close.
    virtual bool closeRequested() = 0;

    // The DOS keyboard driver KEYB: whether it is installed, and its layout (true for
    // the national one, false for US).
    virtual bool keybInstalled() { return false; }
    virtual bool keybNationalLayout() { return false; }
    virtual void setKeybNationalLayout(bool national) { (void)national; }
    // Whether there is a keyboard hardware handler that software can invoke.
    virtual bool hasKeyboardHandler() { return false; }
    // Invokes it: it takes the scan code the keyboard controller holds, offers it to the
    // key intercept hook, and has the keyboard driver turn the result into a key.
    virtual void invokeKeyboardHandler() {}

protected:
    // The next key as the host delivers it, as readKey describes.
    virtual KeyCode nextKey() = 0;
};

}  // namespace platform
