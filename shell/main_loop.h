#pragma once
// The program: start-up in its fixed order, then the main loop, which never returns.

[[noreturn]] void runTavra();
