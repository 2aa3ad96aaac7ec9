#pragma once
// The year data files: the version search, the day index, and the texts page.

#include <cstdint>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "texts/block_reader.h"

namespace texts {

constexpr std::uint16_t yearNotFound = 3000;
constexpr std::uint16_t yearDamaged = 3001;
constexpr int versionCount = 27;  // 0 = no letter, 1..26 = A..Z

struct YearFileState {
    BlockReader yearReader;
    std::int32_t yearIndex[12 * 31] = {};
    std::uint16_t loadedYear = yearNotFound;
    std::uint8_t loadedVersion = 255;
    unsigned char tokenLookahead = 0;
    // The file last opened for its index, as it was then, and the year it was opened for.
    // Its days are read, or its damage is remembered, only while the file under its name
    // is still that one; a file that has changed is scanned afresh.
    std::string scannedPath;
    files::FileIdentity scannedIdentity;
    std::uint16_t scannedYear = 0;
    // Where the last search for a year file looked, for the "not found" page.
    std::vector<std::string> searchedDirectories;
};

extern YearFileState yearFiles;
// The preferred text version: 0 = no letter, 1..26 = A..Z (option /V, Tab).
extern std::uint8_t textVersion;

// The start-up step: programDirectory, no year file open.
void initYearFiles();
void showTextsPage();
void closeYearFile();

common::ShortString<12> yearFileName(std::uint8_t version);
// The index holds 32-bit offsets: a larger file counts as damaged and is not read through.
constexpr std::int64_t largestYearFile = INT32_MAX;
bool scanYearIndex(BlockReader& reader, std::int32_t* index);
void readToken(BlockReader& reader, common::Text255& token);

}  // namespace texts
