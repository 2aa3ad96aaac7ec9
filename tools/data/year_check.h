// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The check of a year file, made with the program's own code: its index scan, and the
// texts page of every day of the year composed and shown on the virtual screen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"

namespace tools::data {

// What a year file's name says: "TAVRA" + two digits of the year + an optional version
// letter + ".TVD".
struct YearFileName {
    bool valid = false;        // exactly the name under which the program looks
    bool otherCase = false;    // the right name in other letter case, which the program does not find
    std::uint8_t yearDigits = 0;  // the year modulo 100
    std::uint8_t version = 0;     // 0 = no letter, 1..26 = A..Z
};

// Reads the name part of a path (the directory is passed over).
YearFileName parseYearFileName(std::string_view path);

// A year in 1901..2099 that a file of these year digits serves (the one parseDate
// would read from two digits: up to 90 in the 2000s).
std::uint16_t yearOfDigits(std::uint8_t yearDigits);

struct Problem {
    std::int32_t offset = -1;  // in the file; -1 for the name
    std::uint8_t month = 0;    // the day it belongs to; 0 none
    std::uint8_t day = 0;
    std::string message;       // Czech, UTF-8
};

struct CheckResult {
    YearFileName name;
    std::uint16_t year = 0;      // the year the days were composed for
    bool indexComplete = false;  // the program accepts the year
    int dayCount = 0;            // days of the year with a text of their own
    std::vector<Problem> problems;
    // Days of the calendar whose text shows nothing but markup and spaces, or only the
    // heading that tavra-data new gave it; in the order of the year.
    std::vector<calendar::CalendarDate> emptyDays;
};

// Checks the bytes of the file of that path (only its name is used).
CheckResult checkYearFile(std::string_view path, std::string_view bytes);

// Line and column of a file offset in the source form (lines end in CR LF), from 1.
void lineAndColumn(std::string_view bytes, std::int32_t offset, std::uint32_t& line, std::uint32_t& column);

// The report of a check: one line a problem, "shown" naming the file, then a summary;
// or "shown: ok, …" with the day count. Versions lists the year's files found next to it.
std::string formatCheck(std::string_view shown, std::string_view bytes, const CheckResult& result,
                        const std::vector<std::string>& versions);

// The warning of the days without text: "shown: 363 days without text: 3.1., 4.1., …",
// the first ten of them; empty when there are none.
std::string formatEmptyDays(std::string_view shown, const CheckResult& result);

}  // namespace tools::data
