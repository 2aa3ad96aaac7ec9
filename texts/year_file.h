#pragma once
// The year data files: the version search, the day index, and the texts page.

#include <cstdint>

#include "platform/short_string.h"
#include "texts/block_reader.h"

constexpr std::uint16_t yearNotFound = 3000;
constexpr std::uint16_t yearDamaged = 3001;
constexpr int versionCount = 27;  // 0 = no letter, 1..26 = A..Z

struct YearFileState {
    BlockReader yearReader;
    std::int32_t yearIndex[12 * 31] = {};
    std::uint16_t loadedYear = yearNotFound;
    std::uint8_t loadedVersion = 255;
    unsigned char tokenLookahead = 0;
};

extern YearFileState yearFiles;

// The start-up step: programDirectory, no year file open.
void initYearFiles();
void showTextsPage();
void closeYearFile();

ShortString<12> yearFileName(std::uint8_t version);
bool scanYearIndex(BlockReader& reader, std::int32_t* index);
void readToken(BlockReader& reader, Text255& token);
