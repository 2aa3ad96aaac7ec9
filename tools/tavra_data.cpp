// tavra-data: checks, builds, shows and dumps the year files of Tavra for the people
// who write the texts. See tavra-data --help.

#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "tools/data/tool.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    platform::PosixFiles files;
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    tools::data::ToolIo io{files,
                           calendar::CalendarDate{static_cast<std::uint8_t>(local.tm_mday),
                                                  static_cast<std::uint8_t>(local.tm_mon + 1),
                                                  static_cast<std::uint16_t>(local.tm_year + 1900)},
                           {},
                           {}};
    const int status = tools::data::runTool(arguments, io);
    std::fwrite(io.out.data(), 1, io.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(io.err.data(), 1, io.err.size(), stderr);
    return status;
}
