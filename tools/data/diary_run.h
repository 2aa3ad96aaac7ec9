// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The program's own diary code run on the real diary for the tool's diary commands: the
// store with its lock, journal and encodings on the files the tool was given, and a
// virtual screen, keyboard and streams that nothing is shown on. The services installed
// before are put back at the end, and with them the diary's lock is let go.

#include <string>

#include "files/data_locations.h"
#include "tools/data/tool.h"
#include "tools/data/tool_services.h"

namespace tools::data {

class DiaryRun : public ToolServices {
public:
    platform::Files& files;

    explicit DiaryRun(ToolIo& io);
    ~DiaryRun();

    // The diary named (as given), or the one the program uses when none is, its
    // directory made when asked for.
    std::string diaryPath(const std::string& named, files::MissingDirectory missing) const;
};

}  // namespace tools::data
