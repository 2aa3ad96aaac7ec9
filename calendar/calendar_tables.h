// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Month names, weekday names and name days, in the internal code page.

#include <string_view>

namespace calendar {

extern const std::string_view monthNames[13];    // index 1..12
extern const std::string_view weekdayNames[7];   // 0 = Sunday
extern const std::string_view nameDays[13][32];  // [month 1..12][day 1..31]

}  // namespace calendar
