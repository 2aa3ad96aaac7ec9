// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The strings, numbers and flags of the terminfo entry loaded for the terminal, read
// through ncurses' terminfo library: what the painter, the keys and the type check take.

#include <string>

namespace platform::terminal {

// A string of the loaded entry (padding taken out), or "" when it has none.
std::string stringCapability(const char* name);
// A number of the loaded entry, or 0 when it has none.
int numberCapability(const char* name);
// A flag of the loaded entry; false when it has none.
bool flagCapability(const char* name);
// A string capability with its parameters, or "" when it yields nothing.
std::string withParameters(const std::string& capability, int first, int second = 0);

}  // namespace platform::terminal
