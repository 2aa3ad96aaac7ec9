// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// What tavra-data help markup prints, and the manual page's section of the same name
// says: every markup code of the year files, what it does on the page, how a day ends,
// what becomes of line ends, and an example that builds and shows as it says.

namespace tools::data {

// English, marked for the catalogue; translated where it is shown.
extern const char* const markupHelp;

}  // namespace tools::data
