// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The places where the program hooks itself into the console, as it did into the
// interrupt vectors of the DOS and BIOS console services: each holds a handler, or
// nullptr while nothing is hooked there. The platform passes every byte written to the
// console, every key read and every scan code of its keyboard handler through them.

#include <cstdint>

#include "platform/keyboard.h"

namespace platform {

// Gets a byte on its way to the console and returns the byte that is written.
using ConsoleOutputHook = std::uint8_t (*)(std::uint8_t byte);
// Gets a key as the keyboard delivered it and returns the key that the reader gets.
using KeyReadHook = KeyCode (*)(KeyCode key);
// Gets the scan code the keyboard handler is about to process and returns the one it
// processes.
using KeyInterceptHook = std::uint8_t (*)(std::uint8_t scanCode);

struct HookVectors {
    ConsoleOutputHook consoleOutput = nullptr;
    KeyReadHook keyRead = nullptr;
    KeyInterceptHook keyIntercept = nullptr;
};

// The vectors in use. Installing a set of services clears them.
HookVectors& hookVectors();

}  // namespace platform
