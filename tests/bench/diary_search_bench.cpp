// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The search over a full diary of 1000 lines of Czech sentences: typed without
// diacritics, typed with them, and a text that no line holds.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "common/kamenicky_literal.h"
#include "diary/day_entries.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

constexpr std::string_view sentences[] = {
    "Štědrý den u babičky, kapr a bramborový salát."_kam,
    "Ráno úklid, odpoledne procházka ke kostelu a zpět přes most."_kam,
    "Žlutý kůň úpěl ďábelské ódy, řekla paní učitelka."_kam,
    "Zaplatit nájem, koupit chléb, mléko a vajíčka."_kam,
    "Schůze výboru v sedm hodin večer v hospodě U Tří lvů."_kam,
};

void searchFullDiary(benchmark::State& state, std::string_view typed) {
    platform::VirtualPlatform vp;
    std::string file;
    for (int i = 0; i < diary::diarySlots; ++i)
        file += std::to_string(i % 28 + 1) + "." + std::to_string(i % 12 + 1) + ".2020 " +
                std::string(sentences[i % std::size(sentences)]) + "\r\n";
    vp.writeFile("DIAR.TXT", file);
    shell::resetProgramState();
    if (!diary::openDiary(vp.path("DIAR.TXT"))) state.SkipWithError("open failed");
    diary::loadDiaryIfNeeded();
    for (auto _ : state) benchmark::DoNotOptimize(diary::entriesContaining(diary::diaryStore, typed));
    diary::releaseDiary();
    shell::resetProgramState();
}
BENCHMARK_CAPTURE(searchFullDiary, withoutDiacritics, std::string_view("stedry"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchFullDiary, withDiacritics, "Štědrý"_kam)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(searchFullDiary, notFound, std::string_view("zzzz"))->Unit(benchmark::kMicrosecond);

}  // namespace
