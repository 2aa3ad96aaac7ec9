// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Writes a sample year data file: make_year_data <year> <output-directory> [version-letter]
// The file gets the name under which the program looks for it (TAVRA24.TVD, TAVRA24A.TVD).

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/posix/posix_files.h"
#include "tools/sample_year_data.h"
#include "texts/year_file.h"

namespace tools {

namespace {

// Turns the command line into one sample year file on disk. The year and the optional letter are
// checked first, then the path is built, the whole text is composed in memory by sampleYearData
// and written in one call. Wrong arguments end with exit code 2 before any file is touched, a file
// error with 1.
int usage() {
    std::cerr << "usage: make_year_data <year 1901-2099> <output-directory> [version-letter A-Z]\n";
    return 2;
}

// The text is limited to four digits before atoi sees it, so signs, spaces and overflow cannot
// occur. year is set only on success.
bool parseYear(const std::string& text, std::uint16_t& year) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int value = std::atoi(text.c_str());
    if (value < 1901 || value > 2099) return false;
    year = static_cast<std::uint16_t>(value);
    return true;
}

// Either case is accepted and gives 1 to 26: "c" becomes "C", 67 - 64 = 3. The caller's 0 stands
// for a file without a letter.
bool parseVersion(const std::string& text, std::uint8_t& version) {
    if (text.size() != 1) return false;
    char letter = text[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return false;
    version = static_cast<std::uint8_t>(letter - 64);
    return true;
}

}  // namespace

int makeYearData(int argc, char** argv) {
    if (argc < 3 || argc > 4) return usage();
    std::uint16_t year = 0;
    std::uint8_t version = 0;
    if (!parseYear(argv[1], year)) return usage();
    if (argc == 4 && !parseVersion(argv[3], version)) return usage();

    std::string path = argv[2];
    if (path.back() != '/') path += '/';
    path += std::string(texts::yearFileName(year, version).view());

    std::string data = sampleYearData(year, version);
    platform::PosixFiles files;
    int handle = -1;
    std::uint32_t written = 0;
    platform::DosError error = files.open(path, platform::OpenMode::create, handle);
    if (error == 0) {
        error = files.write(handle, data.data(), static_cast<std::uint32_t>(data.size()), written);
        platform::DosError closed = files.close(handle);
        // The file is closed even after a failed write, and the earlier error is the one reported.
        if (error == 0) error = closed;
    }
    if (error != 0) {
        std::cerr << "make_year_data: cannot write " << path << " (DOS error " << int(error) << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace tools

int main(int argc, char** argv) { return tools::makeYearData(argc, argv); }
