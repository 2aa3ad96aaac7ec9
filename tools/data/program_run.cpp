#include "tools/data/program_run.h"

#include "common/code_pages.h"
#include "encoding/console_encoding.h"
#include "files/file_access.h"
#include "shell/program_state.h"
#include "texts/year_file.h"

namespace tools::data {

namespace {
// Where the year file lies among the files in memory; no other directory exists there.
constexpr std::string_view memoryDirectory = "/memory/";
}  // namespace

ProgramRun::ProgramRun(std::string_view yearFileBytes, std::uint16_t year, std::uint8_t version)
    : previous(platform::installed()), previousHeap(platform::heap()) {
    environment.executable.clear();
    platform::install(platform::servicesOf(*this));
    platform::heap() = platform::Heap{};

    shell::resetProgramState();
    files::fileErrorsFatal = false;
    encoding::screenEncoding = common::noEncoding;  // the page stays in Kamenický
    files::programDirectory = memoryDirectory;
    fileName = std::string(memoryDirectory) + std::string(texts::yearFileName(year, version).view());
    files.contents[fileName] = std::string(yearFileBytes);
}

ProgramRun::~ProgramRun() {
    texts::closeYearFile();
    platform::install(previous);
    platform::heap() = previousHeap;
}

}  // namespace tools::data
