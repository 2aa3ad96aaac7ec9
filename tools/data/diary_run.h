// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The program's own diary code run on the real diary for the tool's diary commands: the
// store with its lock, journal and encodings on the files the tool was given, and a
// virtual screen, keyboard and streams that nothing is shown on. The services installed
// before are put back at the end, and with them the diary's lock is let go.

#include <string>

#include "files/data_locations.h"
#include "platform/virtual/virtual_platform.h"
#include "tools/data/tool.h"

namespace tools::data {

class DiaryRun {
public:
    platform::VirtualScreen screen;
    platform::VirtualStreams streams;
    platform::VirtualClock clock;
    platform::VirtualKeyboard keyboard;
    platform::VirtualSpeaker speaker;
    platform::VirtualEnvironment environment;
    platform::VirtualTerminator terminator;
    platform::Files& files;

    explicit DiaryRun(ToolIo& io);
    ~DiaryRun();
    DiaryRun(const DiaryRun&) = delete;
    DiaryRun& operator=(const DiaryRun&) = delete;

    // The diary named (as given), or the one the program uses when none is, its
    // directory made when asked for.
    std::string diaryPath(const std::string& named, files::MissingDirectory missing) const;

private:
    platform::Services previous;
    platform::Heap previousHeap;
};

}  // namespace tools::data
