// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// A small program on the terminal platform for the end-to-end tests of the platform
// itself: it shows some cells, then the code of every key it reads, and does what a
// few keys ask.
//   Enter      ends with 0                 z   a second key 0 in a row ends with 5
//   b          rings the bell              c   shows the cursor at row 10, column 10
//   h          hides it at row 12, col 12  e   writes an error message, ends with 3
//   s          crashes (SIGSEGV)           t   a tone sequence (two tones, one bell)
//   k          the code page of typed characters becomes Latin2
//   d          shows the cursor on the last row, column 5, as a dialog's input row
//   p          pasted text is delivered as typed characters from now on
// With the argument "early" it first reads two keys before its screen is up and
// writes their codes to standard output.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "common/kamenicky_literal.h"
#include "platform/terminal/terminal_platform.h"

using namespace common::literals;

namespace {

void put(int row, int column, std::string_view text, std::uint8_t attribute) {
    for (char c : text) {
        if (column >= platform::screenColumns) break;
        platform::screen().at(row, column++) = platform::ScreenCell{static_cast<std::uint8_t>(c), attribute};
    }
}

void leave() { platform::screen().leaveProgramMode(); }

}  // namespace

int main(int argc, char** argv) {
    platform::installTerminalPlatform(argc, argv);
    platform::consoleWrite(platform::ConsoleHandle::output, "before\r\n");
    if (argc > 1 && std::string_view(argv[1]) == "early") {
        for (int i = 0; i < 2; ++i) {
            char line[40];
            std::snprintf(line, sizeof line, "EARLY %04X\r\n", platform::keyboard().readKey());
            platform::consoleWrite(platform::ConsoleHandle::output, line);
        }
    }
    platform::TextScreen& screen = platform::screen();
    screen.enterProgramMode();
    platform::registerExitHandler(leave);
    screen.cursorShape = platform::cursorHiddenBit;
    for (int column = 0; column < platform::screenColumns; ++column) screen.at(24, column) = {'#', 0x1F};
    put(0, 0, "PROBE", 0x1F);
    put(1, 0, "R", 0x4C);  // bright red on red
    put(1, 1, "Y", 0x1E);  // yellow on blue
    put(1, 2, "G", 0x70);  // black on light grey
    screen.at(1, 3) = {0x87, 0x07};  // a Kamenický letter
    screen.at(1, 4) = {0xC4, 0x07};  // a box-drawing byte
    screen.at(1, 5) = {0xFE, 0x07};  // the small square
    int count = 0;
    platform::KeyCode previous = 0xFFFF;
    for (;;) {
        platform::KeyCode key = platform::keyboard().readKey();
        char line[40];
        std::snprintf(line, sizeof line, "KEY %04X N %d  ", key, ++count);
        put(2, 0, line, 0x07);
        if (key == 0x1C0D) platform::endProgram(0);
        if (key == 0 && previous == 0) platform::endProgram(5);
        previous = key;
        switch (key & 0xFF) {
            case 'b':
                screen.bell();
                break;
            case 'c':
                screen.cursorShape = 0x0607;
                screen.cursorRow = 10;
                screen.cursorColumn = 10;
                break;
            case 'h':
                screen.cursorShape = platform::cursorHiddenBit;
                screen.cursorRow = 12;
                screen.cursorColumn = 12;
                break;
            case 'e':
                platform::consoleWriteMessage("CHYBA! Zkouška\r\n\a"_kam);
                platform::endProgram(3);
            case 's':
                std::raise(SIGSEGV);
                break;
            case 't':
                platform::speaker().toneOn(440);
                platform::speaker().toneOn(880);
                platform::speaker().toneOff();
                break;
            case 'k':
                platform::keyboard().inputCodePage = common::encodingLatin2;
                break;
            case 'd':
                screen.cursorShape = 0x0607;
                screen.cursorRow = 24;
                screen.cursorColumn = 5;
                break;
            case 'p':
                platform::keyboard().pasteAccepted = true;
                break;
            default:
                break;
        }
    }
}
