// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// `tavra --print [FROM [TO]]` and `tavra --agenda [FROM [TO]]`: the days as plain text
// lines in the locale's character set, for a login message, a cron mail or a speech
// synthesizer. --print gives each day's texts page and diary page, a form feed between
// days; --agenda one line for every diary entry of every day. Both only read the diary.

#include <string>
#include <string_view>

#include "common/code_pages.h"
#include "shell/command_line.h"

namespace shell {

constexpr int printDone = 0;
constexpr int printNotAll = 1;   // no year data for a day, or a diary that cannot be read
constexpr int printRefused = 2;  // a date, an option or the range that cannot be taken

struct PrintedDay {
    int status = printDone;
    std::string output;  // the lines, in the locale's character set
    std::string error;   // what went wrong, also in it, a line each
};

// The request of --print or --agenda: its dates in the go-to-date dialog's forms ("24.12.",
// "24.12", "24.12.2027", "15"; none for today) and the program's options, of which /V, /D
// and /C count. The locale's set is noEncoding for UTF-8. Needs the platform installed.
PrintedDay printDays(const LongRequest& request, common::EncodingId localeSet);
// --print of one day, without options.
PrintedDay printDay(std::string_view dateText, common::EncodingId localeSet);

// One page row of Kamenický bytes as text of the locale's set, trailing blanks dropped,
// each byte the character it shows on a screen in the given encoding (/C).
std::string rowInLocaleCharset(std::string_view row, common::EncodingId localeSet,
                               common::EncodingId screenEncoding = common::encodingKamenicky);

}  // namespace shell
