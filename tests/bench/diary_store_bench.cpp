// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary of forty years (20 000 lines of real Czech sentences): opened up to its first
// diary page, one day step on the diary page, one change of a line past the 1000th saved
// (the whole diary written anew, with the flushes to the disk and without them) and, for
// comparison, one below it (a journal record); and the bad diaries, each opened up to its
// first diary page.

#include <benchmark/benchmark.h>

#include <string>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/program_state.h"
#include "tests/bench/czech_diary.h"

using namespace common::literals;

namespace {

// The virtual files without their flushes to the disk: what a change costs apart from
// the disk's own work.
class FilesWithoutSync : public platform::VirtualFiles {
public:
    platform::DosError sync(int) override { return 0; }
    platform::DosError syncDirectory(const std::string&) override { return 0; }
};

// The program's state anew, the diary opened and its page of a day in the middle of the
// forty years composed and shown.
void openToFirstPage(platform::VirtualPlatform& vp) {
    diary::releaseDiary();
    shell::resetProgramState();
    calendar::currentDate = calendar::CalendarDate{24, 12, 2006};
    diary::openDiary(vp.path("DIAR.TXT"));
    diary::showDiaryPage();
    screen::showPage();
}

void openFortyYearDiary(benchmark::State& state) {
    platform::VirtualPlatform vp;
    vp.screen.enterProgramMode();
    vp.writeFile("DIAR.TXT", bench::czechDiary(bench::fortyYearLines, bench::fortyYearDays));
    for (auto _ : state) openToFirstPage(vp);
    state.counters["lines"] = diary::diaryStore.count;
    state.counters["entries shown"] = diary::diaryPage.shownCount;
    diary::releaseDiary();
    shell::resetProgramState();
}
BENCHMARK(openFortyYearDiary)->Unit(benchmark::kMillisecond);

void dayStepOnTheDiaryPage(benchmark::State& state) {
    platform::VirtualPlatform vp;
    vp.screen.enterProgramMode();
    vp.writeFile("DIAR.TXT", bench::czechDiary(bench::fortyYearLines, bench::fortyYearDays));
    openToFirstPage(vp);
    for (auto _ : state) {
        calendar::nextDay();
        diary::showDiaryPage();
        screen::showPage();
    }
    diary::releaseDiary();
    shell::resetProgramState();
}
BENCHMARK(dayStepOnTheDiaryPage)->Unit(benchmark::kMicrosecond);

// One change of the line of a slot saved, again and again with two texts by turns.
void saveChange(benchmark::State& state, diary::SlotNumber slot, bool withSync) {
    platform::VirtualPlatform vp;
    FilesWithoutSync withoutSync;
    if (!withSync) {
        platform::Services services = platform::servicesOf(vp);
        services.files = &withoutSync;
        platform::install(services);
    }
    vp.writeFile("DIAR.TXT", bench::czechDiary(bench::fortyYearLines, bench::fortyYearDays));
    openToFirstPage(vp);
    const std::string_view texts[] = {"24.12.2006 Štědrý den u babičky, kapr a salát."_kam,
                                 "24.12.2006 Štědrý den doma, přijeli všichni."_kam};
    int turn = 0;
    for (auto _ : state) {
        if (!diary::updateLine(slot, texts[turn ^= 1])) state.SkipWithError("the change was not saved");
    }
    state.counters["file bytes"] = static_cast<double>(vp.readFile("DIAR.TXT").size());
    diary::releaseDiary();
    shell::resetProgramState();
}
BENCHMARK_CAPTURE(saveChange, pastThe1000thWithSync, 15000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveChange, pastThe1000thWithoutSync, 15000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveChange, belowThe1000thWithSync, 500, true)->Unit(benchmark::kMillisecond)->Iterations(200);

// ---- Bad diaries ----

std::string linesOf(int count, const std::string& front) {
    std::string file;
    for (int i = 0; i < count; ++i)
        file += front + std::string(bench::czechSentences[i % std::size(bench::czechSentences)]) + " " + std::to_string(i) + "\r\n";
    return file;
}

std::string badDiary(int which) {
    switch (which) {
        case 0: return bench::czechDiary(200000, 200000 / 3);  // 200 000 lines, some 550 years of them
        case 1: {
            // 100 MB of lines of 200 to 255 characters.
            std::string file;
            for (int i = 0; file.size() < 100u << 20; ++i) {
                std::string line = std::to_string(i % 28 + 1) + "." + std::to_string(i % 12 + 1) + ".2006 ";
                while (line.size() < 200u + i % 56) line += std::string(bench::czechSentences[(i + line.size()) % 8]) + " ";
                line.resize(200u + i % 56);
                file += line + "\r\n";
            }
            return file;
        }
        case 2: return linesOf(50000, "24.12.2006 ");  // 50 000 lines on the page's date
        case 3: {
            // Records with numbers of four digits after 1500 lines, which name no slot.
            std::string file = linesOf(1500, "1.1.2000 ");
            for (int i = 0; i < 100000; ++i) file += "[$DEL" + std::to_string(1000 + i % 9000) + "]\r\n";
            return file;
        }
        default: {
            // Every line deleted by a record.
            std::string file = linesOf(1000, "24.12.2006 ");
            for (int i = 0; i < 1000; ++i) file += "[$DEL" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + "]\r\n";
            return file;
        }
    }
}

void openBadDiary(benchmark::State& state) {
    platform::VirtualPlatform vp;
    vp.screen.enterProgramMode();
    const std::string bytes = badDiary(static_cast<int>(state.range(0)));
    vp.writeFile("DIAR.TXT", bytes);
    for (auto _ : state) openToFirstPage(vp);
    state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
    state.counters["lines"] = diary::diaryStore.count;
    state.counters["whole"] = diary::diaryStore.wholeFile ? 1 : 0;
    diary::releaseDiary();
    shell::resetProgramState();
}
BENCHMARK(openBadDiary)
    ->ArgName("diary")
    ->DenseRange(0, 4)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
