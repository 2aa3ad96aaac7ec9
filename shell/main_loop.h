#pragma once
// The program: start-up in its fixed order, then the main loop, which never returns.

#include "platform/keyboard.h"

[[noreturn]] void runTavra();

// The parts of runTavra, for their tests.
void startUp();
// One iteration: compose the date page unless a page is pending, show it, read one key
// and dispatch it.
void mainLoopIteration();
void dispatchKey(KeyCode key);
// Waits for the next key; 0 when the host asks the program to close.
KeyCode readKey();
// Closes the year file and ends the program with exit code 0.
[[noreturn]] void exitSequence();
