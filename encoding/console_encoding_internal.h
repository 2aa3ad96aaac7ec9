// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The hooks of the console encodings and the reading of CZ, open to the tests.

#include <cstdint>
#include <string>

#include "platform/keyboard.h"

namespace encoding::internal {

// The console output hook: the byte through screenMap, then to the previous hook.
std::uint8_t screenHook(std::uint8_t byte);
// The key read hook: the key from the previous hook, its character through keyboardMap
// unless it is the E0h of a grey key.
platform::KeyCode keyboardHook(platform::KeyCode key);
// The keyboard intercept of the probe: every scan code becomes that of the key "2".
std::uint8_t keyIntercept(std::uint8_t scanCode);

// CZ cut to 6 characters, or "CZ " (DOS's name for "SET CZ =...") when CZ is empty.
std::string czValue();
// The code letter of a CZ value: its first character, its second after a leading
// space; 0 for none.
std::uint8_t codeLetter(const std::string& value);

}  // namespace encoding::internal
