// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/console.h"

#include "common/glyphs.h"
#include "common/utf8.h"
#include "platform/platform.h"

namespace platform {

namespace {

// Sends console bytes to the emulated screen or to the real streams. Both public writers go
// through writeToConsole, which applies the output hook and then chooses: teletype while the
// screen is in program mode, otherwise conversion to UTF-8 for the stream. teletype works on the
// shared screen and its cursor, with lineFeed and scrollUp keeping the cursor inside the rows.
void scrollUp(TextScreen& screen) {
    // Rows are copied from the top down, so each is read before it is overwritten.
    for (int row = 1; row < screenRows; ++row)
        for (int column = 0; column < screenColumns; ++column)
            screen.at(row - 1, column) = screen.at(row, column);
    // The new blank row takes its colours from the first cell of the old bottom row, which the
    // copying left in place.
    std::uint8_t attribute = screen.at(screenRows - 1, 0).attribute;
    for (int column = 0; column < screenColumns; ++column)
        screen.at(screenRows - 1, column) = ScreenCell{' ', attribute};
}

void lineFeed(TextScreen& screen) {
    if (screen.cursorRow + 1 < screenRows) ++screen.cursorRow;
    else scrollUp(screen);
}

// One byte as the BIOS teletype writes it, into the emulated screen at the cursor.
void teletype(std::uint8_t byte) {
    TextScreen& screen = platform::screen();
    switch (byte) {
        case 0:  // NUL (the silent beep) shows nothing
            return;
        case '\r':
            screen.cursorColumn = 0;
            return;
        // The column is kept, so a new line at the left edge needs "\r\n".
        case '\n':
            lineFeed(screen);
            return;
        case '\b':
            // Moves the cursor without erasing, and stops at the left edge.
            if (screen.cursorColumn > 0) --screen.cursorColumn;
            return;
        case 7:
            screen.bell();
            return;
        default:
            // Just the character changes; the cell keeps its attribute.
            screen.at(screen.cursorRow, screen.cursorColumn).character = byte;
            // The wrap happens as soon as the last column is filled, so a '\n' right after a full
            // row moves down a second time.
            if (++screen.cursorColumn >= screenColumns) {
                screen.cursorColumn = 0;
                lineFeed(screen);
            }
    }
}

void writeToConsole(ConsoleHandle handle, std::string_view text, bool keptForExit) {
    const Services& services = installed();
    std::string bytes(text);
    // The hook runs before the target is chosen, so the screen, the stream and the kept message
    // all get the same translated bytes.
    if (ConsoleOutputHook hook = hookVectors().consoleOutput; hook != nullptr)
        for (char& byte : bytes) byte = static_cast<char>(hook(static_cast<std::uint8_t>(byte)));
    if (services.screen != nullptr && services.screen->programMode) {
        for (char byte : bytes) teletype(static_cast<std::uint8_t>(byte));
        if (keptForExit) errorsWrittenDuringRun() += consoleBytesToUtf8(bytes, services.screen->displayCodePage);
        return;
    }
    common::EncodingId codePage = services.screen != nullptr ? services.screen->displayCodePage : common::encodingKamenicky;
    if (services.streams != nullptr) services.streams->writeReal(handle, consoleBytesToUtf8(bytes, codePage));
}

}  // namespace

std::string consoleBytesToUtf8(std::string_view bytes, common::EncodingId codePage) {
    std::string out;
    for (char byte : bytes) {
        auto b = static_cast<std::uint8_t>(byte);
        // NUL is dropped, as in teletype, so a hook can suppress a byte by returning 0.
        if (b == 0) continue;
        if (b < 32) out += byte;
        else common::appendUtf8(out, common::displayGlyph(b, codePage));
    }
    return out;
}

void consoleWrite(ConsoleHandle handle, std::string_view bytes) { writeToConsole(handle, bytes, false); }

void consoleWriteMessage(std::string_view bytes) { writeToConsole(ConsoleHandle::error, bytes, true); }

}  // namespace platform
