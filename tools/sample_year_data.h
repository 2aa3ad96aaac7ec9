// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Sample year data: a complete year file with a short text for every day, made from the
// calendar, in every markup code that the texts page knows.

#include <cstdint>
#include <string>

namespace tools {

// The bytes of the year file of that year and version (0 = no letter, 1..26 = A..Z).
std::string sampleYearData(std::uint16_t year, std::uint8_t version);

}  // namespace tools
