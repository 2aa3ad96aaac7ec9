// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Moving from day to day in a full year file: a seek and the reading of one day's text
// (about 180 bytes), served from the buffer that holds the whole file.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "texts/block_reader.h"

namespace {

void readDaysOfAFullYearFile(benchmark::State& state) {
    platform::VirtualPlatform vp;
    constexpr std::int32_t size = 65024;
    std::string bytes(size, 'x');
    for (std::int32_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    vp.writeFile("TAVRA24.TVD", bytes);
    screen::initConsoleServices();
    files::initFileAccess();
    texts::initBlockReaders();
    texts::BlockReader reader;
    texts::openReader(vp.path("TAVRA24.TVD"), reader, 1.0);
    if (files::lastIoStatus != files::ioOk) state.SkipWithError("open failed");
    std::int32_t day = 0;
    for (auto _ : state) {
        texts::seekReader(reader, day * 178);
        unsigned sum = 0;
        for (int i = 0; i < 178 && !reader.atEnd; ++i) {
            unsigned char c = 0;
            texts::readByte(reader, c);
            sum += c;
        }
        benchmark::DoNotOptimize(sum);
        day = (day + 149) % 366;
    }
    state.counters["reads"] = vp.files.calls["read"];
    texts::closeReader(reader);
}
BENCHMARK(readDaysOfAFullYearFile);

}  // namespace
