// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The program's own year-file code, run on one year file held in memory: the virtual
// screen that the texts page is shown on, console streams that keep what the program
// writes (its beeps), and files in memory. The services installed before are put back
// at the end.

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/data/memory_files.h"
#include "tools/data/tool_services.h"

namespace tools::data {

class ProgramRun : public ToolServices {
public:
    MemoryFiles files;
    std::string fileName;  // the name under which the texts page finds the year file

    // The bytes lie in the program's directory as the file of that year and version, which
    // the texts page of a date of that year, asked for that version, finds at once.
    ProgramRun(std::string_view yearFileBytes, std::uint16_t year, std::uint8_t version);
    ~ProgramRun();
};

}  // namespace tools::data
