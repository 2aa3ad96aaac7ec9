// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The command-line options: /A once a day, /B silent, /C console encodings, /D another
// diary, /F the program's font, /V the preferred text version, /? the information page.
// Invalid arguments are listed on a warning page that is shown first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_pages.h"

namespace shell {

constexpr int alreadyRanTodayExitCode = 65;

// /F was accepted: the start-up loads the program's font after the video mode is set.
extern bool programFontRequested;

// Puts the options' state in its initial values.
void initOptions();

// Examines and applies every argument; composes the warning page, or the information
// page for /?. Ends the program itself for /A when the diary was stamped today. True
// when every argument was valid and /? was not given.
bool parseOptions();

// The options as the plain output of --print and --agenda takes them, read by the rules
// of the full-screen view (each once, in either case, "/" or "-" or a bare letter) and
// applied to nothing: the text version of /V, the diary of /D, the screen encoding of /C,
// whose letters the output shows. /A, /B, /F and /? are valid and mean nothing there.
struct PlainOptions {
    std::uint8_t version = 0;      // /V: 1..26 for A..Z; 0 without it
    std::string diaryName;         // /D: the name as given; empty without it
    common::EncodingId screenEncoding = common::encodingKamenicky;  // /C
    std::vector<std::string> invalid;  // the arguments that are no valid option, as typed
};
PlainOptions readPlainOptions(const std::vector<std::string>& arguments);

// The existing file that /D's name stands for, the program's directory first, then the
// name as given; empty when neither holds anything. Nothing is created.
std::string existingNamedDiary(std::string_view name);

// /C: the encoding of the code letter becomes the screen's and then the keyboard's.
// False for a letter that names no encoding.
bool applyEncodingOption(std::uint8_t letter);

}  // namespace shell
