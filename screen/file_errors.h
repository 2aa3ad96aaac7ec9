// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The one reporter of failed file operations, and the question before a file is
// overwritten. The file services only return their results; the rooms that use them
// report here what the user is to learn.

#include <string_view>

#include "files/file_access.h"

namespace screen {

// Writes "CHYBA! " and the Czech message of status about the file name, with CR LF and a
// bell, to the standard error in one write, after a line break when the cursor is not in
// column 0; then, while file errors are fatal, ends the program with exit status 3 (also
// for a declined overwrite, which has no message). Does nothing once reports have stopped.
void reportFileError(files::IoStatus status, std::string_view name);

// No file error is reported from now on, for the rest of the run: the diary store asks
// for it when it loads or rewrites the diary.
void stopFileErrorReports();
// A report no longer ends the program (the year-data tool, which lists what it met).
void keepRunningAfterFileErrors();

// The question before an existing file is overwritten, "Soubor … již exitstuje! Přepsat
// (a/n) ?" on the standard error; true lets the file be overwritten.
bool mayOverwrite(std::string_view name);

// Reports on, and fatal.
void initFileErrors();

}  // namespace screen
