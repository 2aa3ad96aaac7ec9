// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Small console services: key reads by character, the yes/no question, error output,
// number texts, cursor moves, tones, delays, and the beep that answers user errors.

#include <cstdint>
#include <string_view>

#include "common/short_string.h"

namespace screen {

// 7 (BEL), or 0 (silent) after option /B.
extern std::uint8_t beepChar;
// Writes beepChar to the standard output at once.
void beep();
// Makes the beep silent: beepChar 0 (option /B).
void silenceBeeps();

extern std::uint8_t pendingScanCode;

// Puts this module's state in its initial values (beepChar 7, nothing pending).
void initConsoleServices();

bool keyPressed();
std::uint8_t readChar();
bool askYesNo(std::string_view question);
void writeError(std::string_view text);
// An error message on the standard error, which is written again after the program's
// screen is gone, so that it can still be read after the end.
void writeErrorMessage(std::string_view text);
std::uint8_t lineBreakIfNeeded();

common::Text255 numberText(std::int32_t value);
common::Text255 zeroPaddedText(std::int32_t value, std::uint8_t width);
common::Text255 textFromZeroTerminated(const unsigned char* bytes);
common::Text255 upcaseAscii(std::string_view text);

std::uint16_t cursorPosition();  // row in the high byte, column in the low byte
void setCursorPosition(std::uint16_t position);
void moveCursor(std::uint16_t position, std::int16_t delta);

void toneOn(std::uint16_t frequency);
void toneOff();
// Sleeps on the host's clock.
void delayMs(std::uint16_t milliseconds);

}  // namespace screen
