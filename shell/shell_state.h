#pragma once
// The global state of the program shell.

#include <cstdint>

#include "platform/keyboard.h"

extern KeyCode lastKey;
extern KeyCode previousKey;
extern std::uint8_t textMode;  // 1 = texts page, 0 = diary page
extern bool datePageShown;
extern std::uint8_t helpStep;
extern std::uint8_t textVersion;  // 0 = no letter, 1..26 = A..Z

// Puts the shell's globals in their initial state.
void initShellState();
