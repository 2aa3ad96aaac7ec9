// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// `tavra --print [date]`: the texts page and the diary entries of a day as plain text
// lines, for a login message, a cron mail or a speech synthesizer. It never writes the
// diary.

#include <string>
#include <string_view>

#include "common/code_pages.h"

namespace shell {

struct PrintedDay {
    int status = 0;      // 0, or 2 when the date cannot be read
    std::string output;  // the lines, in the locale's character set
    std::string error;   // one line when the status is not 0
};

// The day of dateText (the go-to-date dialog's form, "24.12" or "24.12.2027"; empty for
// today). The locale's set is noEncoding for UTF-8. Needs the platform installed.
PrintedDay printDay(std::string_view dateText, common::EncodingId localeSet);

// One page row of Kamenický bytes as text of the locale's set, trailing blanks dropped.
std::string rowInLocaleCharset(std::string_view row, common::EncodingId localeSet);

}  // namespace shell
