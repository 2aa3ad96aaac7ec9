// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// How the program ends: exit handlers run in the reverse order of their registration,
// then the process ends with its exit code. A fatal run-time error ends it the same way.

#include <string_view>

namespace platform {

using ExitHandler = void (*)();

class Terminator {
public:
    virtual ~Terminator() = default;
    [[noreturn]] virtual void terminate(int exitCode) = 0;
};

void registerExitHandler(ExitHandler handler);
void clearExitHandlers();
[[noreturn]] void endProgram(int exitCode);
// Asked by an exit handler: the program ends with this status instead (the diary's, when
// its entries could not be saved).
void overrideExitCode(int exitCode);
// A fatal run-time error: the message goes to standard error, then endProgram(code).
[[noreturn]] void runtimeError(int code, std::string_view what);

}  // namespace platform
