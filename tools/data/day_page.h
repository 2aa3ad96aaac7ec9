// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The texts page of one day as the program shows it: the program's own texts page, laid
// out as data and drawn in its frame as text.

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "texts/year_file.h"

namespace tools::data {

struct DayPage {
    std::string text;          // the window's rows in UTF-8, one a line
    bool overflow = false;     // the program beeps: the page is longer than the screen
    bool yearRefused = false;  // the page says that the year's data are damaged
};

// Composes the page of that date from the bytes of the year file of that version, on the
// program's own texts page.
DayPage showDay(std::string_view yearFileBytes, std::uint8_t version, calendar::CalendarDate date);

// The page in its window as the program's screen of 80 x 25 shows it, frame included, in
// UTF-8: the rows that fit on the screen, and the frame's bottom line when it fits too.
std::string framedPage(const texts::TextsPage& page);

}  // namespace tools::data
