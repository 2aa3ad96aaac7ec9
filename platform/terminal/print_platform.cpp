// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/print_platform.h"

#include "platform/platform.h"
#include "platform/terminal/terminal_platform.h"

namespace platform {

namespace {

// Bundles a screen, keyboard and speaker that do no input or output with the terminal's own clock,
// environment, streams and files, and installs them as the program's services. The keyboard
// reports both a waiting key and a close request at once, so code that polls for a key goes
// straight on, and the key it then reads is 0.
class MemoryScreen : public TextScreen {
public:
    void enterProgramMode() override { programMode = true; }
    void leaveProgramMode() override { programMode = false; }
    void present() override {}
    void bell() override {}
};

class NoKeyboard : public Keyboard {
public:
    bool keyWaiting() override { return true; }
    bool closeRequested() override { return true; }

protected:
    KeyCode nextKey() override { return 0; }
};

class SilentSpeaker : public Speaker {
public:
    void toneOn(std::uint16_t) override {}
    void toneOff() override {}
};

struct PrintPlatform {
    MemoryScreen screen;
    NoKeyboard keyboard;
    TerminalClock clock;
    SilentSpeaker speaker;
    TerminalEnvironment environment;
    TerminalStreams streams;
    TerminalTerminator terminator;
    PosixFiles files;
};

}  // namespace

void installPrintPlatform(int argc, char** argv) {
    static PrintPlatform platform;
    // Leaves out the program's name: with argc 3 the arguments 1 and 2 are kept, and with argc 0
    // the range is empty.
    platform.environment.commandLine.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    install(servicesOf(platform));
}

}  // namespace platform
