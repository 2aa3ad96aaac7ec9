// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The commands of tavra-data: check, build, sample, show, dump and diary, with their help
// texts. The real files come in as a service, and what the tool prints is kept, so that
// the tests run the commands in the test process. Messages are in the language of the
// message catalogue in use (platform/messages.h).

#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "platform/files.h"

namespace tools::data {

struct ToolIo {
    platform::Files& files;  // the files the tool reads and writes
    calendar::CalendarDate today;
    std::string out;  // UTF-8, for the standard output
    std::string err;  // UTF-8, for the standard error
    bool outIsData = false;  // out is a page or a source, UTF-8 whatever the locale's set
};

constexpr int exitClean = 0;
constexpr int exitProblems = 1;  // problems found, or a file that could not be read or written
constexpr int exitUsage = 2;

// Runs the command line (without the program's name).
int runTool(const std::vector<std::string>& arguments, ToolIo& io);

// Shared by the commands.
// The message of wrong use, with the way to the command's help; exitUsage.
int usageError(ToolIo& io, std::string_view command, const std::string& message);
std::string errorText(platform::DosError error);
// "tavra-data: path: what", a line.
std::string fileError(const std::string& path, const std::string& what);

}  // namespace tools::data
