// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "screen/console_services.h"

#include "platform/platform.h"

namespace screen {

std::uint8_t pendingScanCode = 0;

namespace {

constexpr int lastScreenRow = platform::screenRows - 1;

constexpr std::string_view yesCharacters = "+1AYay";

}  // namespace

void initConsoleServices() {
    beepChar = 7;
    pendingScanCode = 0;
}

bool keyPressed() { return platform::keyboard().keyWaiting(); }

std::uint8_t readChar() {
    if (pendingScanCode != 0) {
        std::uint8_t scanCode = pendingScanCode;
        pendingScanCode = 0;
        return scanCode;
    }
    platform::KeyCode key = platform::keyboard().readKey();
    std::uint8_t character = platform::characterOf(key);
    // The grey cursor and editing keys carry E0h; they are extended keys all the same.
    if (character == 0xE0 && platform::scanCodeOf(key) != 0) character = 0;
    if (character == 0) pendingScanCode = platform::scanCodeOf(key);
    return character;
}

bool askYesNo(std::string_view question) {
    common::Text255 prompt(question);
    prompt += " (a/n) ?\b";
    writeError(prompt);

    std::uint8_t answer = readChar();
    // An extended key is taken whole, so that its scan code does not answer a later read.
    // A key of character 0 and scan code 0 has nothing pending and is not followed up.
    if (answer == 0 && pendingScanCode != 0) readChar();
    bool yes = answer != 0 && yesCharacters.find(static_cast<char>(answer)) != std::string_view::npos;

    writeError(yes ? "ano\r\n" : "ne\r\n");
    return yes;
}

void writeError(std::string_view text) { platform::consoleWrite(platform::ConsoleHandle::error, text); }

void writeErrorMessage(std::string_view text) { platform::consoleWriteMessage(text); }

std::uint8_t lineBreakIfNeeded() {
    std::uint8_t column = platform::screen().cursorColumn;
    if (column != 0) platform::consoleWrite(platform::ConsoleHandle::output, "\r\n");
    return column;
}

common::Text255 numberText(std::int32_t value) {
    char digits[12];
    int count = 0;
    // Works on the magnitude as unsigned, so that the most negative value has one too.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    common::Text255 text;
    if (value < 0) text += '-';
    while (count > 0) text += static_cast<unsigned char>(digits[--count]);
    return text;
}

common::Text255 zeroPaddedText(std::int32_t value, std::uint8_t width) {
    common::Text255 digits = numberText(value);
    common::Text255 text;
    for (std::size_t n = digits.size(); n < width; ++n) text += '0';
    text.append(digits);
    return text;
}

common::Text255 textFromZeroTerminated(const unsigned char* bytes) {
    common::Text255 text;
    for (std::size_t i = 0; i < common::Text255::capacity && bytes[i] != 0; ++i) text += bytes[i];
    return text;
}

common::Text255 upcaseAscii(std::string_view text) {
    common::Text255 result(text);
    for (std::size_t i = 0; i < result.size(); ++i)
        if (result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<unsigned char>(result[i] - 'a' + 'A');
    return result;
}

std::uint16_t cursorPosition() {
    const platform::TextScreen& screen = platform::screen();
    return static_cast<std::uint16_t>(screen.cursorRow << 8 | screen.cursorColumn);
}

void setCursorPosition(std::uint16_t position) {
    // The teletype writes at the cursor, so it never leaves the screen.
    int row = position >> 8, column = position & 0xFF;
    platform::TextScreen& screen = platform::screen();
    screen.cursorRow = static_cast<std::uint8_t>(row < platform::screenRows ? row : lastScreenRow);
    screen.cursorColumn = static_cast<std::uint8_t>(column < platform::screenColumns ? column : platform::screenColumns - 1);
}

void moveCursor(std::uint16_t position, std::int16_t delta) {
    const int columns = platform::screenColumns;
    int column = (position & 0xFF) + delta % columns;
    int row = (position >> 8) + delta / columns;
    if (column < 0) {
        column += columns;
        --row;
    } else if (column >= columns) {
        column -= columns;
        ++row;
    }
    if (row > lastScreenRow) row = lastScreenRow;
    if (row < 0) row = 0;  // a row above the screen has no 8-bit form
    setCursorPosition(static_cast<std::uint16_t>(row << 8 | column));
}

void toneOn(std::uint16_t frequency) { platform::speaker().toneOn(frequency); }

void toneOff() { platform::speaker().toneOff(); }

void delayMs(std::uint16_t milliseconds) {
    if (milliseconds == 0) return;
    platform::clock().sleepMs(milliseconds);
}

}  // namespace screen
