// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary among other calendars: `--agenda` for a year, the iCalendar export of the
// whole diary, and the import of a calendar of 5000 events, on a diary of the given
// number of lines (entries of every form, real Czech sentences, one day after another
// from 1987 on), of 1000 lines and of 20 000.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/date_text.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_store.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/print_day.h"
#include "tests/bench/czech_diary.h"
#include "tools/data/ical_export.h"
#include "tools/data/tool.h"

using namespace common::literals;

namespace {

using bench::czechDiary;

// A calendar of events on different days, all-day and timed.
std::string calendarOfEvents(int events) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    const std::int32_t first = calendar::dayNumber({1, 1, 2026});
    for (int i = 0; i < events; ++i) {
        const calendar::CalendarDate date = calendar::dateOfDayNumber(first + i / 3);
        char day[16];
        std::snprintf(day, sizeof day, "%04d%02d%02d", date.year, date.month, date.day);
        text += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTAMP:20260101T000000Z\r\n";
        text += i % 2 ? "DTSTART:" + std::string(day) + "T180000\r\n" : "DTSTART;VALUE=DATE:" + std::string(day) + "\r\n";
        text += "SUMMARY:Schůze výboru číslo " + std::to_string(i) + ", přinést zápis\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

void agendaOfAYear(benchmark::State& state) {
    platform::VirtualPlatform vp;
    vp.setToday(1, 1, 2027);
    vp.writeFile("DIAR.TXT", czechDiary(static_cast<int>(state.range(0))));
    shell::LongRequest request;
    request.option = shell::LongOption::agenda;
    request.dates = {"1.1.2027", "31.12.2027"};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const shell::PrintedDay printed = shell::printDays(request, common::noEncoding);
        bytes = printed.output.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["lines held"] = diary::diaryStore.count;
    state.counters["output bytes"] = static_cast<double>(bytes);
}
BENCHMARK(agendaOfAYear)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

tools::data::ToolIo toolIo(platform::VirtualPlatform& vp) {
    tools::data::ToolIo io{vp.files, calendar::CalendarDate{1, 1, 2026}, {}, {}};
    io.programPath = vp.path("tavra-data");
    io.now = 1'800'000'000;
    return io;
}

void exportWholeDiary(benchmark::State& state) {
    platform::VirtualPlatform vp;
    vp.writeFile("DIAR.TXT", czechDiary(static_cast<int>(state.range(0))));
    tools::data::ToolIo io = toolIo(vp);
    const std::vector<std::string> arguments{"diary", "export", "--diary", vp.path("DIAR.TXT"), "-o", vp.path("out.ics")};
    for (auto _ : state) {
        io.out.clear();
        io.err.clear();
        if (tools::data::runTool(arguments, io) != 0) state.SkipWithError("export failed");
    }
    state.counters["lines held"] = diary::diaryStore.count;
    state.counters["calendar bytes"] = static_cast<double>(vp.readFile("out.ics").size());
}
BENCHMARK(exportWholeDiary)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The calendar of the diary's lines alone: mapped to their events and written by libical,
// which is what the export does after loading the diary.
void calendarOfLines(benchmark::State& state) {
    const std::string file = czechDiary(static_cast<int>(state.range(0)));
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        lines.push_back(std::string_view(file).substr(at, end - at));
        at = end + 2;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const tools::data::DiaryExport exported = tools::data::exportedEntries(lines);
        bytes = tools::data::calendarText(exported.entries, 1'800'000'000).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["calendar bytes"] = static_cast<double>(bytes);
}
BENCHMARK(calendarOfLines)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The import of a calendar into an empty diary: 5000 events read, mapped and checked
// against the diary (--dry-run), and written through the store's journal, each line synced.
void importCalendar(benchmark::State& state) {
    platform::VirtualPlatform vp;
    const int events = static_cast<int>(state.range(0));
    const bool write = state.range(1) != 0;
    vp.writeFile("in.ics", calendarOfEvents(events));
    tools::data::ToolIo io = toolIo(vp);
    std::vector<std::string> arguments{"diary", "import", vp.path("in.ics"), "--diary", vp.path("DIAR.TXT")};
    if (!write) arguments.push_back("--dry-run");
    for (auto _ : state) {
        state.PauseTiming();
        vp.writeFile("DIAR.TXT", "");
        io.out.clear();
        io.err.clear();
        state.ResumeTiming();
        if (tools::data::runTool(arguments, io) != 0) state.SkipWithError(io.err.substr(0, 200).c_str());
    }
    state.counters["written"] = write ? 1 : 0;
}
BENCHMARK(importCalendar)->ArgNames({"events", "written"})->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
