// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The program: start-up in its fixed order, then the main loop, which never returns.

#include "platform/keyboard.h"

namespace shell {

[[noreturn]] void runTavra();

// Waits for the next key; 0 when the host asks the program to close.
platform::KeyCode readKey();
// Closes the year file and ends the program with exit code 0.
[[noreturn]] void exitSequence();

}  // namespace shell
