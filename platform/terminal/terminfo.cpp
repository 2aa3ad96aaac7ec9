// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/terminfo.h"

#include <curses.h>

namespace platform::terminal {

namespace {

// Looks up capabilities in the terminfo entry that ncurses has loaded and turns its several ways
// of saying "absent" or "wrong type" (null, a pointer of -1, negative numbers) into one empty
// string, 0 or false, with strings freed of their delays before withParameters fills them in.
bool validString(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s != '\0'; }

// Terminfo strings may ask for delays ("$<5>"), which no terminal of today needs.
std::string withoutPadding(const char* text) {
    std::string result;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end != '\0' && *end != '>') ++end;
            if (*end == '>') {
                // Leaves p on the '>', which the loop's ++p then steps over, so "a$<5>b" becomes
                // "ab". A "$<" that is never closed is kept as ordinary text.
                p = end;
                continue;
            }
        }
        result += *p;
    }
    return result;
}

}  // namespace

std::string stringCapability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return validString(value) ? withoutPadding(value) : std::string();
}

int numberCapability(const char* name) {
    int value = tigetnum(const_cast<char*>(name));
    return value > 0 ? value : 0;
}

bool flagCapability(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string withParameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    const char* result = tiparm(capability.c_str(), first, second);
    return result != nullptr ? std::string(result) : std::string();
}

}  // namespace platform::terminal
