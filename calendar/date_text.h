// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Dates as text.

#include "calendar/calendar.h"
#include "common/short_string.h"

namespace calendar {

// A date as day.month.year without leading zeros: 24.12.1999.
common::Text255 dateText(const CalendarDate& date);
// currentDate as such a text.
common::Text255 dateText();

}  // namespace calendar
