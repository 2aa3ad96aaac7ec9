// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The command-line options: /A once a day, /B silent, /C console encodings, /D another
// diary, /F the program's font, /V the preferred text version, /? the information page.
// Invalid arguments are listed on a warning page that is shown first.

#include <cstdint>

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

// /C: the encoding of the code letter becomes the screen's and then the keyboard's.
// False for a letter that names no encoding.
bool applyEncodingOption(std::uint8_t letter);

}  // namespace shell
