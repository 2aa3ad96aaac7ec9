#pragma once
// The three help pages: the keys, the options, and the information about the program.
// Each begins a new page in the composer and leaves it pending for the main loop.

namespace shell {

void showKeysPage();
void showOptionsPage();
// Also sets helpStep to 0; its callers add 1 afterwards.
void showInfoPage();

}  // namespace shell
