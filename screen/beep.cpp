// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/console.h"
#include "screen/console_services.h"

namespace screen {

std::uint8_t beepChar = 7;

void beep() {
    char c = static_cast<char>(beepChar);
    platform::consoleWrite(platform::ConsoleHandle::output, std::string_view(&c, 1));
}

void silenceBeeps() { beepChar = 0; }

}  // namespace screen
