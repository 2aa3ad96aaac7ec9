// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Arbitrary bytes for the year-data tool: as a year file, or as the text of one day in
// an otherwise complete year (so that check composes every day's page), they get a
// report from check, never a crash, a hang or a stray access; they come back unchanged
// from dump and build; as a source, build converts them or refuses them with positions;
// as the source that new takes the days from, they are refused with a reason, or moved to
// another year as a source whose year file the program accepts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/data/skeleton.h"
#include "tools/data/source_form.h"
#include "tools/data/year_check.h"

namespace {

std::string twoDigits(int value) { return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)}; }

// A complete year of 1999 whose day texts are empty, the text standing as the day of
// the year that `which` picks.
std::string yearWithDayText(std::string_view text, std::uint8_t which) {
    static constexpr int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string data = "Úvod{&}\r\n";
    int dayOfYear = 0;
    for (int month = 1; month <= 12; ++month) {
        data += "{$" + twoDigits(month) + "}\r\n";
        for (int day = 1; day <= lengths[month]; ++day) {
            data += "{#" + twoDigits(day) + "}";
            if (dayOfYear++ == which) data += text;
            data += "{&}\r\n";
        }
    }
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string bytes = size > 1 && data[0] % 2 == 1 ? yearWithDayText(input.substr(2), data[1]) : std::string(input);

    const tools::data::CheckResult result = tools::data::checkYearFile("TAVRA99.TVD", bytes);
    const std::string report = tools::data::formatCheck("TAVRA99.TVD", bytes, result, {});
    if (report.empty()) std::abort();
    for (const tools::data::Problem& problem : result.problems)
        if (problem.offset > static_cast<std::int32_t>(bytes.size())) std::abort();

    std::string rebuilt;
    std::vector<tools::data::SourceError> errors;
    if (!tools::data::buildFromSource(tools::data::dumpSource(bytes), rebuilt, errors) || rebuilt != bytes) std::abort();

    std::string converted;
    if (!tools::data::buildFromSource(input, converted, errors) && errors.empty()) std::abort();

    // The input itself, and the source form of the year, which is a source of its days.
    static tools::data::SourceLayout layout;  // large: not on the stack
    for (const std::string& source : {std::string(input), tools::data::dumpSource(bytes)}) {
        tools::data::SourceProblem problem;
        if (!tools::data::splitSource(source, layout, problem)) {
            if (problem.message.empty()) std::abort();
            continue;
        }
        std::vector<tools::data::SourceNote> notes;
        const std::string moved = tools::data::movedSource(layout, 2028, notes);
        std::vector<tools::data::LookAlikeCount> lookAlikes;
        std::string movedYear;
        if (tools::data::buildFromSource(moved, movedYear, errors, lookAlikes) &&
            !tools::data::checkYearFile("TAVRA28.TVD", movedYear).indexComplete)
            std::abort();
    }
    return 0;
}
