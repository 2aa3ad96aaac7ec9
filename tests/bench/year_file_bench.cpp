// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <benchmark/benchmark.h>

#include <string>

#include "calendar/calendar.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/shell_state.h"
#include "texts/block_reader.h"
#include "files/file_access.h"
#include "tools/sample_year_data.h"
#include "texts/year_file.h"

namespace {

void resetTextState() {
    files::initFileAccess();
    texts::initBlockReaders();
    screen::initPageComposer();
    texts::initYearFiles();
    texts::textVersion = 0;
}

// The sample year of 1999 with its preamble grown until the file holds 64 KB.
std::string yearOf64Kilobytes() {
    std::string data = tools::sampleYearData(1999, 0);
    const std::size_t target = 64 * 1024;
    if (data.size() < target) data.insert(0, std::string(target - data.size(), 'p'));
    return data;
}

void BM_ScanIndexOf64KilobyteYear(benchmark::State& state) {
    platform::VirtualPlatform vp;
    resetTextState();
    vp.writeFile("TAVRA99.TVD", yearOf64Kilobytes());
    texts::BlockReader reader;
    texts::openReader(vp.path("TAVRA99.TVD"), reader, 1.0);
    std::int32_t index[12 * 31];
    for (auto _ : state) {
        bool complete = texts::scanYearIndex(reader, index);
        benchmark::DoNotOptimize(complete);
        benchmark::DoNotOptimize(index);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * reader.fileSize);
    texts::closeReader(reader);
}
BENCHMARK(BM_ScanIndexOf64KilobyteYear);

// A texts page of a loaded year, one day after the other as the cursor keys step.
void BM_ComposeTextsPage(benchmark::State& state) {
    platform::VirtualPlatform vp;
    resetTextState();
    vp.writeFile("TAVRA99.TVD", tools::sampleYearData(1999, 0));
    calendar::currentDate = calendar::CalendarDate{1, 1, 1999};
    texts::showTextsPage();
    for (auto _ : state) {
        if (++calendar::currentDate.day > calendar::daysInMonth(calendar::currentDate.month, 1999)) {
            calendar::currentDate.day = 1;
            calendar::currentDate.month = static_cast<std::uint8_t>(calendar::currentDate.month % 12 + 1);
        }
        texts::showTextsPage();
        benchmark::DoNotOptimize(screen::composer.pageChars);
    }
    texts::closeYearFile();
}
BENCHMARK(BM_ComposeTextsPage);

// Day steps over a damaged year file of 10 MB: it is scanned once, then each page only
// looks whether the file has changed.
void BM_DayStepOnDamaged10MegabyteYear(benchmark::State& state) {
    platform::VirtualPlatform vp;
    resetTextState();
    vp.writeFile("TAVRA99.TVD", std::string(10 * 1024 * 1024, 'x'));
    calendar::currentDate = calendar::CalendarDate{1, 1, 1999};
    texts::showTextsPage();
    for (auto _ : state) {
        calendar::currentDate.day = static_cast<std::uint8_t>(calendar::currentDate.day % 28 + 1);
        texts::showTextsPage();
        benchmark::DoNotOptimize(screen::composer.pageChars);
    }
    texts::closeYearFile();
}
BENCHMARK(BM_DayStepOnDamaged10MegabyteYear);

}  // namespace
