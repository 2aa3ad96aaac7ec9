// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// tavra-data: checks, builds, shows and dumps the year files of Tavra for the people
// who write the texts, writes the sample year, and carries the diary to and from
// iCalendar. See tavra-data --help.

#include <langinfo.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/posix/posix_files.h"
#include "shell/command_line.h"
#include "tools/data/tool.h"

namespace {

void writeOut(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The tool's own path, where the program's default diary is looked for first.
std::string ownPath(const char* invoked) {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string(invoked != nullptr ? invoked : "");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::setlocale(LC_CTYPE, "");
    const common::EncodingId localeSet = shell::localeEncoding(nl_langinfo(CODESET));
    platform::useMessageCatalogue();
    platform::PosixFiles files;
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    tools::data::ToolIo io{files,
                           calendar::CalendarDate{static_cast<std::uint8_t>(local.tm_mday),
                                                  static_cast<std::uint8_t>(local.tm_mon + 1),
                                                  static_cast<std::uint16_t>(local.tm_year + 1900)},
                           {},
                           {}};
    io.programPath = ownPath(argc > 0 ? argv[0] : nullptr);
    io.now = now;
    for (const char* name : {"HOME", "XDG_DATA_HOME"})
        if (const char* value = std::getenv(name)) io.environment[name] = value;
    const int status = tools::data::runTool(arguments, io);
    // Messages in the locale's character set; a page or a source stays UTF-8.
    writeOut(stdout, io.outIsData ? io.out : shell::inLocaleCharset(io.out, localeSet));
    std::fflush(stdout);
    writeOut(stderr, shell::inLocaleCharset(io.err, localeSet));
    return status;
}
