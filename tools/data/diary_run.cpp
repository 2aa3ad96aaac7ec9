// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/diary_run.h"

#include "diary/diary_page.h"
#include "screen/file_errors.h"
#include "shell/program_state.h"

namespace tools::data {

DiaryRun::DiaryRun(ToolIo& io) : files(io.files) {
    environment.executable = io.programPath;
    environment.variables = io.environment;
    clock.current.day = io.today.day;
    clock.current.month = io.today.month;
    clock.current.year = io.today.year;
    platform::install(platform::servicesOf(*this));
    platform::heap() = platform::Heap{};
    // The reset takes the program's directory from the tool's own path.
    shell::resetProgramState();
    screen::keepRunningAfterFileErrors();
}

DiaryRun::~DiaryRun() { diary::releaseDiary(); }

std::string DiaryRun::diaryPath(const std::string& named, files::MissingDirectory missing) const {
    return named.empty() ? files::defaultDiaryPath(missing) : named;
}

}  // namespace tools::data
