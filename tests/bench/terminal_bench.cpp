// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// What the terminal receives for a day step: after a page is painted, the next present()
// must send only the cells that changed, not a repaint of the screen.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/terminal_platform.h"

namespace {

void put(platform::TextScreen& screen, int row, int column, std::string_view text, std::uint8_t attribute) {
    for (char c : text) screen.at(row, column++) = {static_cast<std::uint8_t>(c), attribute};
}

// A texts page much like the program's: a framed blue window with a heading and lines.
void paintPage(platform::TextScreen& screen, int day) {
    for (platform::ScreenCell& cell : screen.cells) cell = {' ', 15};
    const int top = 6, bottom = 18, left = 8, right = 71;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) screen.at(row, column) = {' ', 31};
    for (int column = left + 1; column < right; ++column) screen.at(top, column).character = 0xC4;
    for (int column = left + 1; column < right; ++column) screen.at(bottom, column).character = 0xC4;
    for (int row = top + 1; row < bottom; ++row) screen.at(row, left).character = screen.at(row, right).character = 0xB3;
    screen.at(top, left).character = 0xDA;
    screen.at(top, right).character = 0xBF;
    screen.at(bottom, left).character = 0xC0;
    screen.at(bottom, right).character = 0xD9;
    put(screen, top, 55, " PROSINEC 1999 ", 23);
    char date[32];
    std::snprintf(date, sizeof date, "%d. prosince", day);
    put(screen, top + 1, 10, date, 30);
    const char* texts[2][3] = {
        {"Hospodin je muj pastyr, nebudu mit nedostatek.", "Na zelenych pastvinach mi dava lehnout,",
         "vodi mne k vodam, kde si odpocinu."},
        {"Blahoslaveni tisi, nebot oni dostanou zemi.", "Blahoslaveni, kdo hladovi a zizni po",
         "spravedlnosti, nebot oni budou nasyceni."},
    };
    for (int line = 0; line < 3; ++line) put(screen, top + 3 + line, 10, texts[day % 2][line], 31);
    screen.cursorShape = platform::cursorHiddenBit;
}

long bytesWritten(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

void DayStepBytes(benchmark::State& state) {
    // One screen for the whole run, on a temporary file as its terminal.
    static std::FILE* output = std::tmpfile();
    static long firstPage = 0;
    static platform::TerminalScreen* screen = [] {
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        auto* terminal = new platform::TerminalScreen;
        terminal->output = output;
        terminal->input = std::fopen("/dev/null", "r");
        terminal->terminalType = "xterm-256color";
        terminal->enterProgramMode();
        paintPage(*terminal, 23);
        long before = bytesWritten(output);
        terminal->present();
        firstPage = bytesWritten(output) - before;
        return terminal;
    }();
    int day = 24;
    long before = 0, step = 0;
    for (auto _ : state) {
        paintPage(*screen, ++day);
        before = bytesWritten(output);
        screen->present();
        step = bytesWritten(output) - before;
    }
    state.counters["day_step_bytes"] = static_cast<double>(step);
    state.counters["first_page_bytes"] = static_cast<double>(firstPage);
}
BENCHMARK(DayStepBytes);

}  // namespace
