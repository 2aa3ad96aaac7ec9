#pragma once
// Dates as text.

#include "common/short_string.h"

namespace calendar {

// currentDate as day.month.year without leading zeros: 24.12.1999.
common::Text255 dateText();

}  // namespace calendar
