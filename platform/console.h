// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Console text output: what the program writes to its standard output and standard
// error. While the program's screen is up it goes into the emulated screen as the BIOS
// teletype would write it; before and after, to the real streams in UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/code_pages.h"

namespace platform {

enum class ConsoleHandle : std::uint8_t { output = 1, error = 2 };

// The real standard output and standard error of the process.
class ConsoleStreams {
public:
    virtual ~ConsoleStreams() = default;
    virtual void writeReal(ConsoleHandle handle, std::string_view utf8) = 0;
    // The line a signal that ends the program at once (no way out can run then) writes to
    // the real standard error after the terminal is given back; empty for none.
    virtual void setFatalSignalMessage(std::string_view utf8) { (void)utf8; }
};

// Writes bytes to standard output or standard error, each passed through the console
// output hook first. This is the one way to the console, so that every writer gets the
// hook's translation.
void consoleWrite(ConsoleHandle handle, std::string_view bytes);
// Writes an error message to standard error as consoleWrite does. One written while the
// program's screen is up is also kept, to be written to the real stream again once the
// user's screen is back: what the program's screen showed goes with it, and the message
// must still be read after the program has ended. A question and its answer are no such
// message.
void consoleWriteMessage(std::string_view bytes);
// Bytes converted to UTF-8 by the glyph rule of the display code page. Control
// characters stay as they are, so that line ends and the bell reach the terminal.
std::string consoleBytesToUtf8(std::string_view bytes, common::EncodingId codePage);

// The error messages written while the program's screen was up, so that they can be
// written to the real stream again once the user's screen is back.
std::string& errorsWrittenDuringRun();

}  // namespace platform
