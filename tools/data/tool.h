// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The commands of tavra-data: check, build, sample, show, dump and diary, with their help
// texts. The real files come in as a service, and what the tool prints is kept, so that
// the tests run the commands in the test process. Messages are in the language of the
// message catalogue in use (platform/messages.h).

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace tools::data {

struct ToolIo {
    platform::Files& files;  // the files the tool reads and writes
    calendar::CalendarDate today;
    std::string out;  // UTF-8, for the standard output
    std::string err;  // UTF-8, for the standard error
    bool outIsData = false;  // out is a page, a source or a calendar, UTF-8 whatever the locale's set
    // Where the diary commands find the default diary, as the program does: beside the
    // tool's own path, else in the user's data directory that the variables name (HOME,
    // XDG_DATA_HOME).
    std::string programPath{};
    std::map<std::string, std::string> environment{};
    std::time_t now = 0;  // what an export is stamped with
};

constexpr int exitClean = 0;
constexpr int exitProblems = 1;  // problems found, or a file that could not be read or written
constexpr int exitUsage = 2;

// Runs the command line (without the program's name).
int runTool(const std::vector<std::string>& arguments, ToolIo& io);

// Shared by the commands.
// Far more than any year of texts; the whole file is held in memory.
constexpr std::int64_t largestYearFile = 64 * 1024 * 1024;
// The message of wrong use, with the way to the command's help; exitUsage.
int usageError(ToolIo& io, std::string_view command, const std::string& message);
std::string errorText(platform::DosError error);
// "tavra-data: path: what", a line.
std::string fileError(const std::string& path, const std::string& what);
// The whole of a regular file, at most `largest` bytes; false with the message otherwise
// (`tooLarge`, English, with "%s" for the size).
inline constexpr const char* yearFileTooLarge = platform::translatable("is too large for a year file (%s bytes)");
bool readWholeFile(ToolIo& io, const std::string& path, std::string& bytes, std::int64_t largest = largestYearFile,
                   const char* tooLarge = yearFileTooLarge);
std::string directoryPart(const std::string& path);
std::string joinPath(const std::string& directory, const std::string& name);
// Writes the bytes as directory/name in one step: a temporary file of a name of its own
// beside it, flushed to the disk, renamed over the name; after a failure nothing changed.
bool writeAtomically(ToolIo& io, const std::string& directory, const std::string& name, std::string_view bytes);

// An option a command takes: one with a value ("--name value" or "--name=value") or a
// flag. `missingValue` is the message (English) for a value left out; without one, a
// general message names the option.
struct OptionRule {
    std::string_view name;
    std::string* value = nullptr;  // none: a flag
    bool* flag = nullptr;
    const char* missingValue = nullptr;
};
// Reads the arguments by the rules; the rest, and everything after "--", are operands.
// False with the message of wrong use for an unknown option or a missing value.
bool readOptions(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules,
                 std::vector<std::string>& operands, std::string& problem);

}  // namespace tools::data
