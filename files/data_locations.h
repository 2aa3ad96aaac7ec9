// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Where the program's files live: the year files are looked for next to the program, then
// in the user's and the system's data directories (XDG), then among the sample data next
// to the program; the diary is DIAR.TXT next to the program when one is there, otherwise
// in the user's data directory.

#include <string>
#include <string_view>
#include <vector>

namespace files {

// The directory of the sample year files that the build writes next to the program.
constexpr std::string_view sampleDataDirectory = "sample-data/";
constexpr std::string_view defaultDiaryName = "DIAR.TXT";

// The directories searched for year files, in order, each ending in "/":
// the program's directory, $XDG_DATA_HOME/tavra (default ~/.local/share/tavra), each
// directory of $XDG_DATA_DIRS followed by /tavra (default /usr/local/share:/usr/share),
// and the sample data next to the program. Relative paths in the variables are ignored.
std::vector<std::string> yearFileDirectories();

// The user's data directory of the program, ending in "/"; empty when neither
// $XDG_DATA_HOME nor $HOME is set.
std::string userDataDirectory();

// The diary used when none is named: DIAR.TXT in the program's directory when that name
// is there (a symbolic link that leads nowhere included), otherwise DIAR.TXT in the user's
// data directory, which is created (mode 0700, with its parents) when missing and asked
// for. Without a user data directory, or when it cannot be made, the program's directory.
enum class MissingDirectory { create, leave };
std::string defaultDiaryPath(MissingDirectory missing = MissingDirectory::create);

// Where a rescue copy of the diary may go, in order, each ending in "/" (or empty for the
// current directory): the diary's own directory, the user's data directory (created,
// mode 0700, when missing) and $HOME.
std::vector<std::string> rescueDirectories(std::string_view diaryPath);

}  // namespace files
