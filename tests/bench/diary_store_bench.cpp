// Loading and rewriting a full diary: 1000 lines of 255 characters.

#include <benchmark/benchmark.h>

#include <string>

#include "diary/diary_store.h"
#include "platform/virtual/virtual_platform.h"
#include "files/file_access.h"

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

}  // namespace
