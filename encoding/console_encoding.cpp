// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "encoding/console_encoding.h"

#include <string>

#include "encoding/console_encoding_internal.h"
#include "encoding/encoding_tables.h"
#include "platform/platform.h"

namespace encoding {

EncodingId screenEncoding = common::noEncoding;
EncodingId keyboardEncoding = common::noEncoding;
TranslationMap screenMap = {};
TranslationMap keyboardMap = {};
bool screenHookInstalled = false;
bool keyboardHookInstalled = false;
EncodingId probeResult = common::noEncoding;

namespace {

// The vectors that were in place before the hooks, kept from installation to exit.
platform::ConsoleOutputHook previousConsoleOutput = nullptr;
platform::KeyReadHook previousKeyRead = nullptr;
platform::KeyInterceptHook previousKeyIntercept = nullptr;  // only during the probe

constexpr std::size_t czValueLength = 6;

// Scan code of the key "2" of the top row, and the characters its Czech layout gives
// (ě) in the two code pages that the probe recognises.
constexpr std::uint8_t probeScanCode = 0x03;
constexpr std::uint8_t probeKamenicky = 0x88;
constexpr std::uint8_t probeLatin2 = 0xD8;

// The low four bits of the shift flags: Right Shift, Left Shift, Ctrl, Alt.
constexpr std::uint8_t shiftKeyBits = 0x0F;

// The scan code the enhanced keyboard's grey keys have beside the character E0h.
constexpr std::uint8_t greyKeyCharacter = 0xE0;

struct DisplayCodePage {
    int codePage;
    EncodingId encoding;
};
// Code page 1250 is taken for ISO-8859-2, whose letters are those that a display set
// to 1250 shows at the same bytes.
constexpr DisplayCodePage displayCodePages[] = {
    {852, common::encodingLatin2},
    {895, common::encodingKamenicky},
    {1250, common::encodingIso8859_2},
};

bool isEncoding(EncodingId encoding) { return encoding < common::encodingCount; }

bool keyboardTranslated(EncodingId encoding) {
    return encoding != common::encodingKamenicky && encoding != common::encodingMacintoshCe &&
           encoding != common::encodingStandard437;
}

void restoreConsoleOutputVector() { platform::hookVectors().consoleOutput = previousConsoleOutput; }

void restoreKeyReadVector() { platform::hookVectors().keyRead = previousKeyRead; }

EncodingId displayDriverChoice() {
    int codePage = platform::environment().displayCodePage();
    for (const DisplayCodePage& known : displayCodePages)
        if (known.codePage == codePage) return known.encoding;
    return common::noEncoding;
}

EncodingId letterChoice(const std::string& value) {
    std::uint8_t letter = internal::codeLetter(value);
    return letter != 0 ? encodingFromLetter(letter) : common::noEncoding;
}

EncodingId probeChoice() { return probeKeybLayout() ? probeResult : common::noEncoding; }

bool letterDecides(const std::string& value) { return value.find('!') != std::string::npos; }

}  // namespace

namespace internal {

std::uint8_t screenHook(std::uint8_t byte) {
    byte = screenMap[byte];
    return previousConsoleOutput != nullptr ? previousConsoleOutput(byte) : byte;
}

platform::KeyCode keyboardHook(platform::KeyCode key) {
    if (previousKeyRead != nullptr) key = previousKeyRead(key);
    std::uint8_t character = platform::characterOf(key);
    // E0h beside a scan code marks a grey key; E0h typed with Alt and the keypad (scan
    // code 0) is a character like any other.
    if (character == greyKeyCharacter && platform::scanCodeOf(key) != 0) return key;
    return static_cast<platform::KeyCode>((key & 0xFF00) | keyboardMap[character]);
}

std::uint8_t keyIntercept(std::uint8_t scanCode) {
    (void)scanCode;
    return previousKeyIntercept != nullptr ? previousKeyIntercept(probeScanCode) : probeScanCode;
}

std::string czValue() {
    platform::Environment& environment = platform::environment();
    std::string value = environment.variable("CZ").substr(0, czValueLength);
    // DOS keeps "SET CZ =L" as a variable whose name ends in a space.
    if (value.empty()) value = environment.variable("CZ ").substr(0, czValueLength);
    return value;
}

std::uint8_t codeLetter(const std::string& value) {
    if (value.empty()) return 0;
    if (value[0] != ' ') return static_cast<std::uint8_t>(value[0]);
    return value.size() > 1 ? static_cast<std::uint8_t>(value[1]) : 0;
}

}  // namespace internal

void initConsoleEncoding() {
    screenEncoding = common::noEncoding;
    keyboardEncoding = common::noEncoding;
    screenHookInstalled = false;
    keyboardHookInstalled = false;
    probeResult = common::noEncoding;
    previousConsoleOutput = nullptr;
    previousKeyRead = nullptr;
    previousKeyIntercept = nullptr;
}

void setScreenEncoding(EncodingId encoding) {
    platform::HookVectors& vectors = platform::hookVectors();
    if (!(screenEncoding == common::encodingKamenicky && encoding == common::encodingKamenicky)) {
        screenEncoding = encoding;
        buildMap(screenMap, common::encodingKamenicky, encoding);
        if (!screenHookInstalled) {
            previousConsoleOutput = vectors.consoleOutput;
            platform::registerExitHandler(restoreConsoleOutputVector);
            screenHookInstalled = true;
        }
        vectors.consoleOutput = internal::screenHook;
        // The emulated display shows exactly the code page the program writes in.
        platform::screen().displayCodePage = encoding;
    }
    if (screenEncoding == common::encodingKamenicky && screenHookInstalled)
        vectors.consoleOutput = previousConsoleOutput;
}

void setKeyboardEncoding(EncodingId encoding) {
    platform::HookVectors& vectors = platform::hookVectors();
    if (!(keyboardEncoding == common::encodingKamenicky && encoding == common::encodingKamenicky)) {
        keyboardEncoding = encoding;
        buildMap(keyboardMap, encoding, common::encodingKamenicky);
        if (!keyboardHookInstalled) {
            previousKeyRead = vectors.keyRead;
            platform::registerExitHandler(restoreKeyReadVector);
            keyboardHookInstalled = true;
        }
        vectors.keyRead = internal::keyboardHook;
    }
    bool translated = keyboardTranslated(keyboardEncoding);
    if (!translated && keyboardHookInstalled) vectors.keyRead = previousKeyRead;
    // Typed characters come as the bytes that the translation, when on, expects.
    platform::keyboard().inputCodePage = translated ? keyboardEncoding : common::encodingKamenicky;
}

void detectScreenEncoding() {
    std::string value = internal::czValue();
    EncodingId choice = common::noEncoding;
    if (!letterDecides(value)) choice = displayDriverChoice();
    if (!isEncoding(choice)) choice = letterChoice(value);
    if (!isEncoding(choice)) choice = probeChoice();
    if (isEncoding(choice)) setScreenEncoding(choice);
}

void detectKeyboardEncoding() {
    std::string value = internal::czValue();
    EncodingId choice = common::noEncoding;
    if (!letterDecides(value)) choice = probeChoice();
    if (!isEncoding(choice)) choice = letterChoice(value);
    if (!isEncoding(choice)) choice = displayDriverChoice();
    if (isEncoding(choice)) setKeyboardEncoding(choice);
}

bool probeKeybLayout() {
    probeResult = common::noEncoding;
    platform::Keyboard& keyboard = platform::keyboard();
    // Without a keyboard handler to give the key to, the probe can learn nothing, and
    // the keys typed ahead are kept.
    if (!keyboard.hasKeyboardHandler()) return false;

    bool keyb = keyboard.keybInstalled();
    bool wasUsLayout = false;
    if (keyb) {
        wasUsLayout = !keyboard.keybNationalLayout();
        keyboard.setKeybNationalLayout(true);
    }
    std::uint8_t savedShiftFlags = keyboard.shiftFlags;
    keyboard.shiftFlags = static_cast<std::uint8_t>(savedShiftFlags & ~shiftKeyBits);
    platform::HookVectors& vectors = platform::hookVectors();
    previousKeyIntercept = vectors.keyIntercept;
    vectors.keyIntercept = internal::keyIntercept;

    // A host that asks to close keeps a key "waiting" for ever.
    while (keyboard.keyWaiting() && !keyboard.closeRequested()) keyboard.readKey();
    keyboard.invokeKeyboardHandler();
    std::uint8_t character = 0;
    if (keyboard.keyWaiting()) character = platform::characterOf(keyboard.readKey());

    vectors.keyIntercept = previousKeyIntercept;
    previousKeyIntercept = nullptr;
    keyboard.shiftFlags = savedShiftFlags;
    if (keyb && wasUsLayout) keyboard.setKeybNationalLayout(false);

    if (character == probeKamenicky) probeResult = common::encodingKamenicky;
    else if (character == probeLatin2) probeResult = common::encodingLatin2;
    return isEncoding(probeResult);
}

}  // namespace encoding
