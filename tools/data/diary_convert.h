// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// tavra-data diary convert and diary show: the whole diary written anew in one encoding
// (UTF-8 or one of the eight DOS ones) through the program's own store, its lock and its
// rewrite; and the diary's lines as UTF-8 text, each with its kind, for reading without
// the program.

#include <string>
#include <vector>

#include "platform/messages.h"
#include "tools/data/tool.h"

namespace tools::data {

inline constexpr const char* diaryConvertHelp = platform::translatable(
    "Usage: tavra-data diary convert FILE --to UTF-8|K|L|W|I|8|M|S|A [--replace]\n"
    "       tavra-data diary show FILE\n"
    "\n"
    "convert  writes the whole diary anew in one encoding: the changes recorded in it\n"
    "         applied, the same entries in the same order, at most one header line at\n"
    "         the top ([UTF-8], [Latin2] ...; none for Kamenický). It is written in one\n"
    "         step through a temporary file flushed to the disk, keeping the diary's\n"
    "         owner and mode. While a running Tavra has the diary open, nothing is\n"
    "         written. The encodings: UTF-8, K Kamenický, L Latin2 (code page 852),\n"
    "         W Windows-1250, I ISO-8859-2, 8 KOI8-CS, M Macintosh Central European,\n"
    "         S code page 437, A ASCII without accents.\n"
    "         Lines it cannot carry over unchanged stop it, each named with its line,\n"
    "         and nothing is written: bytes that are not UTF-8 after a [UTF-8] header,\n"
    "         a byte order mark or a NUL byte inside a line, a line longer than a\n"
    "         diary line (255 characters), a header right after another one or at the\n"
    "         end of the file (either may be an entry written before UTF-8 diaries\n"
    "         existed), text after an end-of-file mark (Ctrl+Z).\n"
    "  --to E      the encoding to write\n"
    "  --replace   for a DOS encoding: writes \"?\" for each character it lacks;\n"
    "              without it, such characters are listed with their lines and\n"
    "              nothing is written\n"
    "\n"
    "show     writes each line of the diary as UTF-8 text with its number and its kind:\n"
    "         entry, header or change (a record that deletes or replaces an entry),\n"
    "         and what each change does.\n"
    "\n"
    "Exit status: 0 all well, 1 the diary was not converted or cannot be read,\n"
    "2 wrong use.\n");

int runDiaryConvert(const std::vector<std::string>& arguments, ToolIo& io);
int runDiaryShow(const std::vector<std::string>& arguments, ToolIo& io);

}  // namespace tools::data
