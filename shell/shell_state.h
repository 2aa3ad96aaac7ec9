#pragma once
// The global state of the program shell.

#include <cstdint>

#include "platform/keyboard.h"

namespace shell {

// Which page the date page is: the texts of the day or the diary of the day.
enum class PageMode : std::uint8_t { diary = 0, texts = 1 };

struct ShellState {
    platform::KeyCode lastKey = 0;      // the key read in this iteration
    platform::KeyCode previousKey = 0;  // the key of the iteration before; 0 after a special page
    PageMode textMode = PageMode::texts;
    bool datePageShown = false;  // this iteration composed the date page itself
    std::uint8_t helpStep = 0;   // selects the page that the next F1 shows
};

extern ShellState state;

// Puts the shell's state in its initial values.
void initShellState();

}  // namespace shell
