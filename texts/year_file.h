// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The year data files: the version search, the day index, and the texts page.

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/short_string.h"
#include "screen/page_composer.h"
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

// What the year's data came to: the file's days, no file of any version, or a file that
// failed the index scan.
enum class YearData : std::uint8_t { found, notFound, damaged };

// Where the texts page of a date came from.
struct TextsPageSource {
    YearData data = YearData::notFound;
    // The version whose file was found, which the preference moves on to; the version
    // asked for when none was found.
    std::uint8_t version = 0;
};

// The texts page of a date as data: the heading apart from the frame, and the rows under
// it as the page lays them out (Kamenický bytes with their attributes).
struct TextsPage {
    YearData data = YearData::notFound;
    std::uint8_t version = 0;
    common::Text255 heading;                // the month and year: "PROSINEC 2026"
    screen::PageRow headingRow;             // the heading as it stands on the frame's line
    std::vector<screen::PageRow> rows;      // the page's rows from 1 on, as far as the page holds them
    int lineCount = 0;                      // the rows of text under the heading, also those the page cannot hold
};

// The start-up step: programDirectory, no year file open.
void initYearFiles();
// Composes the texts page of the date into the page record, its year file searched from
// the version given on. With a report, the page is the same and the report gets the
// day's tokens.
TextsPageSource composeTextsPage(screen::PageComposer& page, const calendar::CalendarDate& date, std::uint8_t version,
                                 DayTextReport* report = nullptr);
// The texts page of the date as data, from the same composition.
TextsPage textsPage(const calendar::CalendarDate& date, std::uint8_t version, DayTextReport* report = nullptr);
// Composes the texts page of currentDate from textVersion on into the page composer;
// textVersion moves on to the version found.
void showTextsPage(DayTextReport* report = nullptr);
void closeYearFile();

// The name of the year file of that year and version: "TAVRA", the year's last two
// digits, the version's letter, ".TVD".
common::ShortString<12> yearFileName(std::uint16_t year, std::uint8_t version);
// The index holds 32-bit offsets: a larger file counts as damaged and is not read through.
constexpr std::int64_t largestYearFile = INT32_MAX;
// With a report, the scan is the same and the report says where and why it stopped.
bool scanYearIndex(BlockReader& reader, std::int32_t* index, ScanReport* report = nullptr);
void readToken(BlockReader& reader, common::Text255& token);

}  // namespace texts
