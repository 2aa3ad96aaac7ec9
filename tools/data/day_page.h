#pragma once
// The texts page of one day as the program shows it, read back from the virtual screen.

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "platform/screen.h"

namespace tools::data {

struct DayPage {
    std::string text;          // the window's rows in UTF-8, one a line
    bool overflow = false;     // the program beeps: the page is longer than the screen
    bool yearRefused = false;  // the page says that the year's data are damaged
};

// Composes and shows the page of that date from the bytes of the year file of that
// version, on the program's own texts page and page composer.
DayPage showDay(std::string_view yearFileBytes, std::uint8_t version, calendar::CalendarDate date);

// The rows of the screen that the page's window covers, in UTF-8, with the frame.
std::string windowText(const platform::TextScreen& screen);

}  // namespace tools::data
