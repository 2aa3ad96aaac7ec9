// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Loading and rewriting a diary of 1000 lines of Czech text in UTF-8 against the same
// diary in Kamenický (the UTF-8 load is to stay within 1.5 times the Kamenický load).

#include <benchmark/benchmark.h>

#include <string>

#include "common/kamenicky_literal.h"
#include "diary/diary_store.h"
#include "encoding/utf8_conversion.h"
#include "files/file_access.h"
#include "platform/virtual/virtual_platform.h"

using namespace common::literals;

namespace {

// Builds one diary text in two encodings, puts it in a virtual file and times diary::load or
// diary::rewrite on it. Both forms come from kamenickyDiary, so the paired benchmarks differ only
// in the encoding of the same lines. The diary store is a global, so each benchmark initialises it
// again at its end for the next one.
constexpr diary::SlotNumber diaryLines = 1000;

// 1000 lines of about 120 characters, a dozen accented letters in each.
std::string kamenickyDiary() {
    const std::string_view sentences[] = {
        "24.12. Štědrý den: nakoupit dárky, zabalit je a večer zazpívat koledy u stromečku"_kam,
        "PO Ráno běhat kolem řeky, potom úkoly do školy a odpoledne kroužek keramiky"_kam,
        "1.1. Nový rok: přání přátelům, procházka po Petříně a teplý čaj s medem"_kam,
        "; Poznámka: ve čtvrtek zavolat babičce a připomenout jí, že přijedeme v sobotu"_kam,
    };
    std::string file;
    for (diary::SlotNumber i = 0; i < diaryLines; ++i) {
        std::string line(sentences[i % 4]);
        line += " (" + std::to_string(i) + ")";
        file += line + "\r\n";
    }
    return file;
}

// The marker line comes on top of the 1000 lines and must not count as one of them: loadDiary
// expects the same count for both encodings.
std::string utf8Diary() { return "[UTF-8]\r\n" + encoding::kamenickyToUtf8(kamenickyDiary()); }

void loadDiary(benchmark::State& state, const std::string& bytes) {
    platform::VirtualPlatform vp;
    vp.writeFile("DIAR.TXT", bytes);
    const std::string path = vp.path("DIAR.TXT");
    files::initFileAccess();
    for (auto _ : state) {
        // Each load has to begin with an empty store, so this reset is part of the measured time.
        diary::initDiaryStore();
        if (!diary::load(path) || diary::diaryStore.count != diaryLines) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(diary::diaryStore.count);
    }
    diary::initDiaryStore();
}

void rewriteDiary(benchmark::State& state, const std::string& bytes) {
    platform::VirtualPlatform vp;
    vp.writeFile("DIAR.TXT", bytes);
    files::initFileAccess();
    diary::initDiaryStore();
    if (!diary::load(vp.path("DIAR.TXT"))) state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!diary::rewrite("")) state.SkipWithError("rewrite failed");
    }
    // Compared byte for byte after the timing loop, so a rewrite that lost the marker line or
    // changed the encoding makes the benchmark fail.
    if (vp.readFile("DIAR.TXT") != bytes) state.SkipWithError("the rewrite changed the diary");
    diary::initDiaryStore();
}

void loadKamenickyDiary(benchmark::State& state) { loadDiary(state, kamenickyDiary()); }
void loadUtf8Diary(benchmark::State& state) { loadDiary(state, utf8Diary()); }
void rewriteKamenickyDiary(benchmark::State& state) { rewriteDiary(state, kamenickyDiary()); }
void rewriteUtf8Diary(benchmark::State& state) { rewriteDiary(state, utf8Diary()); }
BENCHMARK(loadKamenickyDiary)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadUtf8Diary)->Unit(benchmark::kMicrosecond);
BENCHMARK(rewriteKamenickyDiary)->Unit(benchmark::kMicrosecond);
BENCHMARK(rewriteUtf8Diary)->Unit(benchmark::kMicrosecond);

}  // namespace
