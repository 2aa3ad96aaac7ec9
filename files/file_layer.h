// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Whole-file steps on top of the DOS text files: where appending to a text file starts,
// cutting a file back to a length, and replacing a file by a new one in one step.

#include <cstdint>
#include <string>

#include "files/file_access.h"

namespace files {

// Where appending starts: the file is cut at its first Ctrl+Z, and `end` is its length
// then. `needsLineEnd` tells that the last line has no line end, so that a line appended
// directly would join it.
struct AppendPoint {
    std::int64_t end = 0;
    bool needsLineEnd = false;
};
bool prepareTextForAppend(const std::string& path, AppendPoint& point);

// True when the file holds a Ctrl+Z followed by anything but more Ctrl+Z bytes: text that
// a DOS text file hides, and that cutting the file at its end mark would destroy.
bool hasBytesAfterEndMark(const std::string& path);

// Takes a file back to the given length (after a write that failed midway).
bool cutFile(const std::string& path, std::int64_t length);

// Sets a file's DOS date (high 16 bits) and time (low 16 bits).
bool setFileDateTime(const std::string& path, std::uint32_t dateTime);
// A file's DOS date, read without opening it; 0 when it cannot be read.
std::uint16_t fileDosDate(const std::string& path);

// A file that the program keeps open for its whole run, holding an advisory lock on it
// so that a second program on the same file can tell that it is in use.
enum class HeldFile : std::uint8_t {
    writable,         // opened for reading and writing; the lock is held unless the file
                      // system has no locks
    created,          // it was missing and has been created empty; the lock is held
    readOnly,         // it exists but refuses writing
    lockedElsewhere,  // it may be written, but another open of it holds the lock
    unusable,         // nothing usable is there: a directory, a FIFO or device, a missing
                      // directory, a file that cannot be read; nothing was created
};
// Opens or creates the file; `handle` is the open file that holds the lock, or -1.
HeldFile holdFile(const std::string& path, int& handle);
// Closes the file that holds the lock, which lets go of it.
void releaseHeldFile(int& handle);

// A file being replaced: the new text goes to a temporary file next to the target, which
// then takes the target's place in one rename, so that at any moment the target on the
// disk is either the old file or the new one, whole.
struct Replacement {
    std::string target;     // the file that is replaced; a symbolic link is followed
    std::string temporary;  // the new file, until it takes the target's place
    bool targetExists = false;
    std::uint32_t targetMode = 0;
    TextFile file;
};

// Finds the file that `path` names in the end (a link stays a link) and checks that it
// may be replaced: an existing file must be writable, as a DOS create would demand.
bool prepareReplacement(const std::string& path, Replacement& replacement);
// Creates the temporary file in the target's directory under a name of its own (never an
// existing file or a link there), with the target's permissions, for writing lines.
bool beginReplacement(Replacement& replacement, std::uint16_t bufferSize);
// Flushes the new file to the disk and renames it over the target; on any failure the
// temporary file is removed and the target stays as it was.
bool commitReplacement(Replacement& replacement);
// Gives up the replacement: the temporary file is closed and removed.
void abandonReplacement(Replacement& replacement);

}  // namespace files
