#include "shell/shell_state.h"

KeyCode lastKey = 0;
KeyCode previousKey = 0;
std::uint8_t textMode = 1;
bool datePageShown = false;
std::uint8_t helpStep = 0;
std::uint8_t textVersion = 0;

void initShellState() {
    lastKey = 0;
    previousKey = 0;
    textMode = 1;
    datePageShown = false;
    helpStep = 0;
    textVersion = 0;
}
