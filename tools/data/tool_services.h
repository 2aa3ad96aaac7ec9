// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// What a run of the program's own code inside the tool is given besides its files: a
// virtual screen, keyboard, clock, speaker, environment and streams that keep what the
// program would show or write, and the services and heap installed before, which are put
// back when the run ends. A run adds its files and installs the set.

#include "platform/virtual/virtual_platform.h"

namespace tools::data {

class ToolServices {
public:
    platform::VirtualScreen screen;
    platform::VirtualStreams streams;
    platform::VirtualClock clock;
    platform::VirtualKeyboard keyboard;
    platform::VirtualSpeaker speaker;
    platform::VirtualEnvironment environment;
    platform::VirtualTerminator terminator;

    ToolServices(const ToolServices&) = delete;
    ToolServices& operator=(const ToolServices&) = delete;

protected:
    ToolServices() : previous(platform::installed()), previousHeap(platform::heap()) {}
    ~ToolServices() {
        platform::install(previous);
        platform::heap() = previousHeap;
    }

private:
    platform::Services previous;
    platform::Heap previousHeap;
};

}  // namespace tools::data
