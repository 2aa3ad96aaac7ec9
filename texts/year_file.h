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
// Makes a version (0..26) the preferred one.
void preferTextVersion(std::uint8_t version);
// Makes the version after the preferred one preferred, from Z round to no letter.
void nextTextVersion();

// Why the index scan stopped, and where: what a tool tells the author of a year file.
enum class ScanStop : std::uint8_t { complete, endOfFile, monthOutOfOrder, dayOutOfOrder, dayBeforeMonth };

struct ScanReport {
    ScanStop stop = ScanStop::endOfFile;
    std::int32_t offset = 0;             // the brace of the marker it stopped at, or the end of the file
    std::uint8_t month = 0;              // the scan's counters at the stop
    std::uint8_t day = 0;
    std::int32_t monthOffsets[14] = {};  // the brace of each month marker 1..13 passed; -1 none
};

// How the texts page used one token of a day's text.
enum class TokenUse : std::uint8_t { text, markup, ignoredMarkup, end };

struct DayToken {
    std::int32_t offset = 0;  // file offset of its first byte
    common::Text255 token;
    TokenUse use = TokenUse::text;
    std::uint8_t line = 0;  // the composer's line and column after the token
    std::uint8_t column = 0;
};

// The tokens of the day's text that the texts page composed, in order.
struct DayTextReport {
    std::vector<DayToken> tokens;
    std::int32_t end = 0;  // the offset after the last token read
};

// The start-up step: programDirectory, no year file open.
void initYearFiles();
// With a report, the page is the same and the report gets the day's tokens.
void showTextsPage(DayTextReport* report = nullptr);
void closeYearFile();

// The name of the file of a year in a version: "TAVRA", the year's last two digits, the
// version's letter, ".TVD".
common::ShortString<12> yearFileName(std::uint16_t year, std::uint8_t version);
// The index holds 32-bit offsets: a larger file counts as damaged and is not read through.
constexpr std::int64_t largestYearFile = INT32_MAX;
// With a report, the scan is the same and the report says where and why it stopped.
bool scanYearIndex(BlockReader& reader, std::int32_t* index, ScanReport* report = nullptr);
void readToken(BlockReader& reader, common::Text255& token);

}  // namespace texts
