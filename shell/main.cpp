// The program's entry point on a terminal.

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/terminal/terminal_platform.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"

namespace {

// --help and --version: the text on stdout in the locale's character set, status 0.
int printText(const std::string& utf8) {
    std::setlocale(LC_ALL, "");
    common::EncodingId localeSet = shell::localeEncoding(nl_langinfo(CODESET));
    platform::writeAllBytes(STDOUT_FILENO, shell::inLocaleCharset(utf8, localeSet));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    shell::LongRequest request = shell::findLongOption(arguments);
    if (request.option == shell::LongOption::help) return printText(shell::helpText());
    if (request.option == shell::LongOption::version) return printText(shell::versionText());
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        platform::writeAllBytes(STDERR_FILENO, "Tavra potřebuje terminál.\n");
        return 1;
    }
    platform::installTerminalPlatform(argc, argv);
    shell::runTavra();
}
