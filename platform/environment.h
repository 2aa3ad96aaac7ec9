// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The program's environment, command line and own path, and the answer of the DOS
// display driver (which a POSIX host does not have).

#include <string>
#include <vector>

namespace platform {

class Environment {
public:
    virtual ~Environment() = default;
    // The value of an environment variable; empty when it is not set.
    virtual std::string variable(const std::string& name) = 0;
    // Command-line arguments after the program name.
    virtual std::vector<std::string> arguments() = 0;
    // The full path of the running executable.
    virtual std::string programPath() = 0;
    // The active code page of DISPLAY.SYS; 0 when it is not installed.
    virtual int displayCodePage() = 0;
};

}  // namespace platform
