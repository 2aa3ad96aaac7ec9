// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Loading and rewriting a full diary of 1000 lines of 255 characters, and the diary page of a full diary.

#include <benchmark/benchmark.h>

#include <string>

#include "calendar/calendar.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/virtual/virtual_platform.h"
#include "files/file_access.h"
#include "screen/page_composer.h"
#include "shell/program_state.h"

namespace {

std::string fullDiary() {
    std::string file;
    for (int i = 0; i < diary::diarySlots; ++i) {
        std::string line = std::to_string(i) + ". ";
        // Accented letters, so that the Latin2 half is really converted.
        while (line.size() < 255) line += (line.size() % 7 == 0) ? '\x87' : static_cast<char>('a' + line.size() % 26);
        if (i == diary::diarySlots / 2) file += "[Latin2]\r\n";
        file += line + "\r\n";
    }
    return file;
}

void loadFullDiary(benchmark::State& state) {
    platform::VirtualPlatform vp;
    vp.writeFile("DIAR.TXT", fullDiary());
    const std::string path = vp.path("DIAR.TXT");
    files::initFileAccess();
    for (auto _ : state) {
        diary::initDiaryStore();
        if (!diary::load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(diary::diaryStore.count);
    }
    diary::initDiaryStore();
}
BENCHMARK(loadFullDiary)->Unit(benchmark::kMicrosecond);

void rewriteFullDiary(benchmark::State& state) {
    platform::VirtualPlatform vp;
    vp.writeFile("DIAR.TXT", fullDiary());
    files::initFileAccess();
    diary::initDiaryStore();
    if (!diary::load(vp.path("DIAR.TXT"))) state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!diary::rewrite("")) state.SkipWithError("rewrite failed");
    }
    diary::initDiaryStore();
}
BENCHMARK(rewriteFullDiary)->Unit(benchmark::kMicrosecond);

// The diary page of a full diary, one day after the other as the cursor keys step: every
// line of the diary is looked at for each day.
void composeDiaryPageOfFullDiary(benchmark::State& state) {
    platform::VirtualPlatform vp;
    std::string file;
    const char* fronts[] = {"24.12.1999 ", "24.12 ", "24 ", "PA ", "po ", "", "; ", "1.1 "};
    for (int i = 0; i < diary::diarySlots; ++i) file += std::string(fronts[i % 8]) + "záznam číslo " + std::to_string(i) + "\r\n";
    vp.writeFile("DIAR.TXT", file);
    shell::resetProgramState();
    if (!diary::openDiary(vp.path("DIAR.TXT"))) state.SkipWithError("open failed");
    calendar::currentDate = calendar::CalendarDate{1, 1, 1999};
    diary::showDiaryPage();
    for (auto _ : state) {
        calendar::nextDay();
        diary::showDiaryPage();
        benchmark::DoNotOptimize(screen::composer.pageChars);
    }
    diary::releaseDiary();
    shell::resetProgramState();
}
BENCHMARK(composeDiaryPageOfFullDiary)->Unit(benchmark::kMicrosecond);

}  // namespace
