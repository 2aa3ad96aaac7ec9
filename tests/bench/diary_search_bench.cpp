// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// F3 over the whole diary of forty years (20 000 lines of real Czech sentences), its result
// page composed: typed without diacritics, typed with them, and a text that no line holds.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "common/attributes.h"
#include "common/kamenicky_literal.h"
#include "diary/day_entries.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/program_state.h"
#include "tests/bench/czech_diary.h"

using namespace common::literals;

namespace {

void searchWholeDiary(benchmark::State& state, std::string_view typed) {
    platform::VirtualPlatform vp;
    vp.writeFile("DIAR.TXT", bench::czechDiary(bench::fortyYearLines, bench::fortyYearDays));
    shell::resetProgramState();
    if (!diary::openDiary(vp.path("DIAR.TXT"))) state.SkipWithError("open failed");
    diary::loadDiaryIfNeeded();
    std::size_t found = 0;
    for (auto _ : state) {
        diary::diaryPage.shownCount = 0;
        screen::beginPage(typed, common::attribute::heading, screen::Alignment::left);
        const std::vector<diary::DiaryEntry> entries = diary::entriesContaining(diary::diaryStore, typed);
        diary::showEntries(entries, "Nenalezeno!");
        found = entries.size();
    }
    state.counters["lines"] = diary::diaryStore.count;
    state.counters["found"] = static_cast<double>(found);
    diary::releaseDiary();
    shell::resetProgramState();
}
BENCHMARK_CAPTURE(searchWholeDiary, withoutDiacritics, std::string_view("zizkovi"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchWholeDiary, withDiacritics, "Žižkovi"_kam)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchWholeDiary, notFound, std::string_view("zzzz"))->Unit(benchmark::kMillisecond);

}  // namespace
