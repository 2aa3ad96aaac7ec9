// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The program's entry point on a terminal.

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/terminal/print_platform.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"
#include "shell/print_day.h"

namespace {

common::EncodingId localeSet() {
    std::setlocale(LC_CTYPE, "");
    return shell::localeEncoding(nl_langinfo(CODESET));
}

// --help and --version: the text in the locale's language (English without a catalogue
// of it) on stdout in the locale's character set, status 0.
int printText(std::string (*text)()) {
    const common::EncodingId set = localeSet();
    platform::useMessageCatalogue();
    platform::writeAllBytes(STDOUT_FILENO, shell::inLocaleCharset(text(), set));
    return 0;
}

// --print and --agenda: the days' texts and diary entries on stdout, without a terminal;
// what went wrong on stderr, in the locale's language.
int printDays(int argc, char** argv, const shell::LongRequest& request) {
    const common::EncodingId set = localeSet();
    platform::useMessageCatalogue();
    platform::installPrintPlatform(argc, argv);
    const shell::PrintedDay printed = shell::printDays(request, set);
    platform::writeAllBytes(STDOUT_FILENO, printed.output);
    platform::writeAllBytes(STDERR_FILENO, printed.error);
    return printed.status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    shell::LongRequest request = shell::findLongOption(arguments);
    if (request.option == shell::LongOption::help) return printText(shell::helpText);
    if (request.option == shell::LongOption::version) return printText(shell::versionText);
    if (request.option == shell::LongOption::print || request.option == shell::LongOption::agenda)
        return printDays(argc, argv, request);
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        platform::writeTextLine(STDERR_FILENO, "Tavra potřebuje terminál.");
        return 1;
    }
    platform::installTerminalPlatform(argc, argv);
    shell::runTavra();
}
