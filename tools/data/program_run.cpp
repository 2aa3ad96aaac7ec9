// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/program_run.h"

#include "screen/file_errors.h"
#include "shell/program_state.h"
#include "texts/year_file.h"

namespace tools::data {

namespace {
// Where the year file lies among the files in memory; no other directory exists there.
constexpr std::string_view memoryDirectory = "/memory/";
}  // namespace

ProgramRun::ProgramRun(std::string_view yearFileBytes, std::uint16_t year, std::uint8_t version) {
    // The program lies among the files in memory, which makes that its directory.
    environment.executable = std::string(memoryDirectory) + "tavra";
    platform::install(platform::servicesOf(*this));
    platform::heap() = platform::Heap{};

    // After the reset no screen encoding is chosen: the page stays in Kamenický.
    shell::resetProgramState();
    screen::keepRunningAfterFileErrors();
    fileName = std::string(memoryDirectory) + std::string(texts::yearFileName(year, version).view());
    files.contents[fileName] = std::string(yearFileBytes);
}

ProgramRun::~ProgramRun() { texts::closeYearFile(); }

}  // namespace tools::data
