#pragma once
// Dates as text.

#include "platform/short_string.h"

// currentDate as day.month.year without leading zeros: 24.12.1999.
Text255 dateText();
