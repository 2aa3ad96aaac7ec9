// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The global state of the program shell.

#include <cstdint>

#include "platform/keyboard.h"

namespace shell {

// Which page the date page is: the texts of the day or the diary of the day.
enum class PageMode : std::uint8_t { diary = 0, texts = 1 };

// The round of help pages that F1 steps through.
enum class HelpPage : std::uint8_t { information, keys, options, datePage };

struct ShellState {
    platform::KeyCode lastKey = 0;      // the key read in this iteration
    platform::KeyCode previousKey = 0;  // the key of the iteration before; 0 after a special page
    PageMode textMode = PageMode::texts;
    bool datePageShown = false;  // this iteration composed the date page itself
    // F1 goes on with the round while it follows the key that showed a page of it;
    // after any other key it begins again at the information page.
    HelpPage nextHelpPage = HelpPage::information;  // the page that goes on with the round
    bool helpPageJustShown = false;  // this iteration's key showed a page of the round
    bool helpRoundGoesOn = false;    // the key before this iteration's did
};

extern ShellState state;

// Puts the shell's state in its initial values.
void initShellState();

}  // namespace shell
