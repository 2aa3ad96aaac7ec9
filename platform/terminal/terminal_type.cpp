// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Whether the terminal type can show the program's screen, from its terminfo entry
// alone: nothing is written to the terminal.

// Before term.h, whose macros (bell, lines, columns …) would rename its members.
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace platform {

namespace {

std::string loadedType;

}  // namespace

bool loadTerminalType(const std::string& type) {
    if (cur_term != nullptr && type == loadedType) return true;
    TERMINAL* previous = cur_term;
    int error = 0;
    if (setupterm(type.c_str(), STDOUT_FILENO, &error) != OK) {
        if (cur_term != previous) set_curterm(previous);
        return false;
    }
    if (previous != nullptr && previous != cur_term) del_curterm(previous);
    loadedType = type;
    return true;
}

std::string unusableTerminal(const std::string& type, std::string& resolved) {
    // An unknown type still gets a screen that most terminals understand.
    std::vector<std::string> candidates;
    if (!type.empty()) candidates.push_back(type);
    candidates.insert(candidates.end(), {"xterm", "vt100"});
    for (const std::string& candidate : candidates) {
        if (!loadTerminalType(candidate)) continue;
        if (terminal::stringCapability("cup").empty())
            return "Tavra potřebuje terminál, který umí umístit kurzor; terminál „" + candidate + "“ to neumí.";
        resolved = candidate;
        return {};
    }
    return "Tavra nezná typ terminálu „" + type + "“.";
}

}  // namespace platform
