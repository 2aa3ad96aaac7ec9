// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "texts/year_file.h"

#include "common/attributes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "common/kamenicky_literal.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"
#include "files/data_locations.h"
#include "files/file_access.h"
#include "platform/platform.h"

namespace texts {

using namespace common::literals;

YearFileState yearFiles;

namespace {

constexpr int indexSize = 12 * 31;
// A token longer than this ends at its next space as well as at a brace.
constexpr std::size_t longTokenLength = 200;

int indexEntry(int month, int day) { return (month - 1) * 31 + (day - 1); }

std::string yearFilePath(const std::string& directory, std::uint16_t year, std::uint8_t version) {
    return directory + std::string(yearFileName(year, version).view());
}

bool isDirectory(const std::string& path) {
    bool directory = false;
    return platform::files().isDirectory(path, directory) == 0 && directory;
}

// The whole version search in one directory, from the preferred version on: the version
// found, or -1.
int findVersionIn(const std::string& directory, std::uint16_t year, std::uint8_t preferred) {
    if (!isDirectory(directory)) return -1;
    for (int tried = 0; tried < versionCount; ++tried) {
        int version = (preferred + tried) % versionCount;
        if (files::fileStatus(yearFilePath(directory, year, static_cast<std::uint8_t>(version))) == files::ioOk) return version;
    }
    return -1;
}

// The scan walks the reader's block with a pointer of its own, as it would walk an array.
// When the block is used up the reader passes over it and reads the next one at once, as
// it does after its last byte is read, so that the reader's atEnd is always up to date.
struct ScanCursor {
    BlockReader& reader;
    const unsigned char* start = nullptr;  // the first byte of the block not yet passed over
    const unsigned char* at = nullptr;     // the next byte
    const unsigned char* end = nullptr;
};

void loadBlock(ScanCursor& cursor) {
    std::span<const unsigned char> bytes = bufferedBytes(cursor.reader);
    cursor.start = cursor.at = bytes.data();
    cursor.end = cursor.at + bytes.size();
}

void nextBlock(ScanCursor& cursor) {
    skipBytes(cursor.reader, static_cast<std::size_t>(cursor.end - cursor.start));
    loadBlock(cursor);
}

// Moves the reader to the cursor's byte, for whoever reads on after the scan.
void settle(ScanCursor& cursor) {
    skipBytes(cursor.reader, static_cast<std::size_t>(cursor.at - cursor.start));
    loadBlock(cursor);
}

// The next byte, as readByte gives it: the end-of-file character at the end.
inline unsigned char takeByte(ScanCursor& cursor) {
    if (cursor.at == cursor.end) return common::ctrlZ;
    unsigned char c = *cursor.at++;
    if (cursor.at == cursor.end) nextBlock(cursor);
    return c;
}

// The file offset of the next byte.
std::int64_t offsetOf(const ScanCursor& cursor) {
    return cursor.reader.blockStart + cursor.reader.position + (cursor.at - cursor.start);
}

// The two bytes after "{$" or "{#" as a number, read without a check that they are
// digits; c is left holding the second byte.
int markerNumber(ScanCursor& cursor, unsigned char& c) {
    c = takeByte(cursor);
    int value = (c - 48) * 10;
    c = takeByte(cursor);
    return value + (c - 48);
}

// Reads up to and including the next "{"; returns the last byte read: the brace, or the
// file's last byte when no brace is left.
unsigned char skipToBrace(ScanCursor& cursor) {
    unsigned char last = 0;
    while (cursor.at != cursor.end) {
        // Braces mostly come close together (markup codes): the next few bytes are looked
        // at one by one, a longer run of text is searched with memchr.
        const unsigned char* near = cursor.at + std::min<std::ptrdiff_t>(cursor.end - cursor.at, 32);
        const unsigned char* brace = cursor.at;
        while (brace < near && *brace != '{') ++brace;
        if (brace == near && near < cursor.end) {
            const void* found = std::memchr(near, '{', static_cast<std::size_t>(cursor.end - near));
            brace = found != nullptr ? static_cast<const unsigned char*>(found) : cursor.end;
        }
        if (brace < cursor.end) {
            cursor.at = brace + 1;
            if (cursor.at == cursor.end) nextBlock(cursor);
            return '{';
        }
        last = cursor.end[-1];
        cursor.at = cursor.end;
        nextBlock(cursor);
    }
    return last;
}

void forgetYearIndex() {
    std::fill(yearFiles.yearIndex, yearFiles.yearIndex + indexSize, 0);
}

void forgetScannedFile() {
    yearFiles.scannedPath.clear();
    yearFiles.scannedIdentity = {};
    yearFiles.scannedYear = 0;
}

// The year and version asked for are those of the file opened last, and the file under
// its name has not changed since: its index still holds, or it is still damaged.
bool scannedFileCurrent(std::uint16_t year, std::uint8_t version) {
    const YearFileState& state = yearFiles;
    if (state.scannedYear != year || version != state.loadedVersion) return false;
    if (state.loadedYear != year && state.loadedYear != yearDamaged) return false;
    files::FileIdentity now;
    return files::currentFileIdentity(state.scannedPath, now) && now == state.scannedIdentity;
}

// Finds the file of the year from the preferred version on, opens it and builds its index.
// The version found, which the preference moves on to; the preferred one when none is.
std::uint8_t loadYear(std::uint16_t year, std::uint8_t preferred) {
    YearFileState& state = yearFiles;
    if (state.yearReader.file.open) closeReader(state.yearReader);
    forgetScannedFile();

    state.searchedDirectories = files::yearFileDirectories();
    std::string path;
    std::uint8_t found = preferred;
    for (const std::string& directory : state.searchedDirectories) {
        int version = findVersionIn(directory, year, preferred);
        if (version < 0) continue;
        found = static_cast<std::uint8_t>(version);
        path = yearFilePath(directory, year, found);
        break;
    }
    if (path.empty()) {
        forgetYearIndex();
        state.loadedYear = yearNotFound;
        return found;
    }
    state.loadedVersion = found;
    openReader(path, state.yearReader, 1.0);
    // A failed first read leaves lastIoStatus set although the file is open (when file
    // errors are not reported): such a reader stands at its end and is scanned as a
    // damaged file, so that it is closed again.
    if (!state.yearReader.file.open) {
        forgetYearIndex();
        state.loadedYear = yearNotFound;
        return found;
    }
    // The identity of the file as opened: what the scan reads, unless it changes meanwhile.
    state.scannedPath = path;
    state.scannedIdentity = files::binaryFileIdentity(state.yearReader.file);
    state.scannedYear = year;
    if (scanYearIndex(state.yearReader, state.yearIndex)) {
        state.loadedYear = year;
    } else {
        // A read error is no lasting damage: such a file is tried again on the next page.
        if (files::lastIoStatus != files::ioOk) forgetScannedFile();
        closeReader(state.yearReader);
        state.loadedYear = yearDamaged;
    }
    return found;
}

// A path shortened from the left to fit the page's row: "..." and its end.
common::Text255 fittedPath(const std::string& path) {
    if (path.size() <= static_cast<std::size_t>(screen::pageColumns)) return common::Text255(path);
    common::Text255 shown("...");
    shown += std::string_view(path).substr(path.size() - (screen::pageColumns - 3));
    return shown;
}

// The command that writes a sample year of the year where the program finds it, in one
// row of the page: the user's data directory ("~" for the home directory), else the first
// one searched.
std::string sampleYearHint(std::uint16_t year, const std::vector<std::string>& directories) {
    std::string directory = files::userDataDirectory();
    if (directory.empty() && !directories.empty()) directory = directories.front();
    const std::string home = platform::environment().variable("HOME");
    if (home.size() > 1 && directory.starts_with(home + "/")) directory = "~" + directory.substr(home.size());
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return "tavra-data sample --year " + std::to_string(year) + " -o " + directory;
}

// Below the "not found" message: where the year file was looked for, one directory a row.
void showSearchedDirectories(screen::PageComposer& page, std::uint16_t year, const std::vector<std::string>& directories) {
    screen::newLine(page);
    screen::newLine(page);
    screen::addText(page, "Hledáno v adresářích:"_kam);
    screen::newLine(page);
    for (const std::string& directory : directories) {
        common::Text255 row = fittedPath(directory);
        // A hard space keeps a path with spaces on one row.
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i] == ' ') row[i] = screen::hardSpace;
        screen::addText(page, row);
        screen::newLine(page);
    }
    screen::newLine(page);
    screen::addText(page, common::Text255(sampleYearHint(year, directories)));
}

enum class MarkupAction : std::uint8_t { applied, ignored, endOfText };

// Acts on a markup token by the letter after its brace.
MarkupAction applyMarkup(screen::PageComposer& page, unsigned char code) {
    switch (code) {
    case 'S':
    case 'N':
        screen::pushColour(page, common::attribute::emphasis);
        screen::pushAlignment(page, screen::Alignment::centre);
        break;
    case 's':
    case 'n':
    case 'o':
        screen::popColour(page);
        screen::popAlignment(page);
        screen::newLine(page);
        break;
    case 'O':
        screen::pushColour(page, common::attribute::plain);
        screen::pushAlignment(page, screen::Alignment::right);
        break;
    case 'P':
        screen::pushColour(page, common::attribute::plain);
        screen::pushAlignment(page, screen::Alignment::indent);
        screen::newLine(page);
        break;
    case 'p':
        screen::popColour(page);
        screen::popAlignment(page);
        break;
    case 'D':
        screen::pushColour(page, common::attribute::emphasis);
        break;
    case 'd':
        screen::popColour(page);
        screen::newLine(page);
        break;
    case 'H':
        screen::pushColour(page, common::attribute::plain);
        break;
    case 'h':
        screen::popColour(page);
        break;
    case 'T':
        screen::pushAlignment(page, screen::Alignment::justify);
        break;
    case 't':
        screen::popAlignment(page);
        break;
    case '\\':
        screen::newLine(page);
        break;
    case '#':
    case '$':
    case '&':
        return MarkupAction::endOfText;
    default:
        return MarkupAction::ignored;
    }
    return MarkupAction::applied;
}

// The month and year of the page's heading: "LEDEN 1999".
common::Text255 headingOf(const calendar::CalendarDate& date) {
    common::Text255 heading(calendar::monthNames[date.month]);
    heading += " ";
    heading += screen::numberText(date.year);
    return heading;
}

std::int32_t readerOffset(const BlockReader& reader) { return reader.blockStart + reader.position; }

void recordToken(DayTextReport& report, const screen::PageComposer& page, std::int32_t offset, const common::Text255& token,
                 TokenUse use) {
    report.tokens.push_back(DayToken{offset, token, use, page.currentLine, page.currentColumn});
}

}  // namespace

std::uint8_t textVersion = 0;

void initYearFiles() {
    textVersion = 0;
    files::initProgramDirectory();
    yearFiles.yearReader = BlockReader{};
    forgetYearIndex();
    yearFiles.loadedYear = yearNotFound;
    yearFiles.loadedVersion = 255;
    yearFiles.tokenLookahead = 0;
    forgetScannedFile();
}

void preferTextVersion(std::uint8_t version) { textVersion = version; }

void nextTextVersion() { textVersion = static_cast<std::uint8_t>((textVersion + 1) % versionCount); }

common::ShortString<12> yearFileName(std::uint16_t year, std::uint8_t version) {
    common::Text255 name("TAVRA");
    name += screen::zeroPaddedText(year % 100, 2);
    if (version >= 1 && version <= 26) name += static_cast<unsigned char>(64 + version);
    name += ".TVD";
    return common::ShortString<12>(name);
}


bool scanYearIndex(BlockReader& reader, std::int32_t* index, ScanReport* report) {
    std::fill(index, index + indexSize, 0);
    if (reader.fileSize > largestYearFile) return false;
    seekReader(reader, 0);
    ScanCursor cursor{reader};
    loadBlock(cursor);
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    unsigned char c = 0;
    ScanStop stop = ScanStop::endOfFile;
    std::int32_t brace = 0;
    if (report != nullptr) std::fill(std::begin(report->monthOffsets), std::end(report->monthOffsets), -1);
    for (;;) {
        if (c != '{') c = skipToBrace(cursor);
        if (reader.atEnd) break;
        brace = static_cast<std::int32_t>(offsetOf(cursor) - 1);
        c = takeByte(cursor);
        if (c == '$') {
            ++month;
            day = 0;
            if (report != nullptr && month < std::size(report->monthOffsets)) report->monthOffsets[month] = brace;
            if (markerNumber(cursor, c) != month) {
                stop = ScanStop::monthOutOfOrder;
                break;
            }
        } else if (c == '#') {
            if (month == 0) {
                stop = ScanStop::dayBeforeMonth;
                break;
            }
            ++day;
            if (markerNumber(cursor, c) != day) {
                stop = ScanStop::dayOutOfOrder;
                break;
            }
            // The text begins after the marker's closing byte. The counters are 8-bit, so a
            // long run of markers can wrap them: only real days are stored.
            if (day >= 1 && day <= 31 && month >= 1 && month <= 12)
                index[indexEntry(month, day)] = static_cast<std::int32_t>(offsetOf(cursor) + 1);
        }
        if (reader.atEnd) break;
        if (month == 12 && day == 31) break;
    }
    settle(cursor);
    const bool complete = month == 12 && day == 31;
    if (report != nullptr) {
        report->stop = complete ? ScanStop::complete : stop;
        report->offset = stop == ScanStop::endOfFile ? readerOffset(reader) : brace;
        report->month = month;
        report->day = day;
    }
    return complete;
}

void readToken(BlockReader& reader, common::Text255& token) {
    unsigned char& lookahead = yearFiles.tokenLookahead;
    token.clear();
    if (lookahead == '{') token += '{';
    while (!reader.atEnd) {
        std::span<const unsigned char> bytes = bufferedBytes(reader);
        std::size_t taken = 0;
        bool complete = false;
        while (taken < bytes.size()) {
            // A run that neither a brace nor the long-token space can end goes in at once.
            std::size_t room = token.size() < longTokenLength ? longTokenLength - token.size() : 0;
            std::size_t most = std::min(room, bytes.size() - taken);
            const unsigned char* run = bytes.data() + taken;
            std::size_t length = 0;
            while (length < most && run[length] != '{' && run[length] != '}') ++length;
            token.append(std::string_view(reinterpret_cast<const char*>(run), length));
            taken += length;
            if (taken == bytes.size()) break;
            unsigned char c = bytes[taken++];
            if (c == '{' && !token.empty()) {  // the brace begins the next token
                complete = true;
                break;
            }
            token += c;  // bytes beyond 255 are dropped
            if ((token.size() > longTokenLength && c == ' ') || c == '}') {
                complete = true;
                break;
            }
        }
        lookahead = bytes[taken - 1];
        skipBytes(reader, taken);
        if (complete) return;
    }
}

TextsPageSource composeTextsPage(screen::PageComposer& page, const calendar::CalendarDate& date, std::uint8_t version,
                                 DayTextReport* report) {
    YearFileState& state = yearFiles;
    const std::uint16_t year = date.year;
    TextsPageSource source{YearData::found, version};

    screen::beginPage(page, headingOf(date), common::attribute::heading, screen::Alignment::right);

    if (!scannedFileCurrent(year, version)) source.version = loadYear(year, version);
    if (year != state.loadedYear) {
        common::Text255 text("Data pro rok ");
        text += screen::numberText(year);
        text += " ";
        screen::addText(page, text);
        if (state.loadedYear != yearNotFound) {
            screen::addText(page, "jsou poškozena!"_kam);
            source.data = YearData::damaged;
            return source;
        }
        screen::addText(page, "nebyla nalezena!"_kam);
        showSearchedDirectories(page, year, state.searchedDirectories);
        source.data = YearData::notFound;
        return source;
    }

    const std::int32_t dayStart = state.yearIndex[indexEntry(date.month, date.day)];
    seekReader(state.yearReader, dayStart);
    common::Text255 token;
    while (!state.yearReader.atEnd) {
        // A brace read ahead begins this token; one left over from before the seek is
        // counted at the day's start.
        const std::int32_t start = std::max(dayStart, readerOffset(state.yearReader) - (state.tokenLookahead == '{' ? 1 : 0));
        readToken(state.yearReader, token);
        if (token.empty()) continue;
        if (token[0] != '{') {
            screen::addText(page, token);
            if (report != nullptr) recordToken(*report, page, start, token, TokenUse::text);
            continue;
        }
        const MarkupAction action = token.size() >= 2 ? applyMarkup(page, token[1]) : MarkupAction::ignored;
        if (report != nullptr)
            recordToken(*report, page, start, token,
                        action == MarkupAction::applied   ? TokenUse::markup
                        : action == MarkupAction::ignored ? TokenUse::ignoredMarkup
                                                          : TokenUse::end);
        if (action == MarkupAction::endOfText) break;
    }
    if (report != nullptr)
        report->end = std::max(dayStart, readerOffset(state.yearReader) - (state.tokenLookahead == '{' ? 1 : 0));
    return source;
}

TextsPage textsPage(const calendar::CalendarDate& date, std::uint8_t version, DayTextReport* report) {
    screen::PageComposer page;
    const TextsPageSource source = composeTextsPage(page, date, version, report);
    TextsPage texts;
    texts.data = source.data;
    texts.version = source.version;
    texts.heading = headingOf(date);
    texts.headingRow = screen::pageRow(page, 0);
    texts.lineCount = screen::lastTextRow(page);
    const int held = std::min(texts.lineCount, screen::pageRows - 1);
    for (int row = 1; row <= held; ++row) texts.rows.push_back(screen::pageRow(page, row));
    return texts;
}

void showTextsPage(DayTextReport* report) {
    textVersion = composeTextsPage(screen::composer, calendar::currentDate, textVersion, report).version;
}

void closeYearFile() {
    // The reader itself tells whether it is open: also a load cut short by a reported
    // read error leaves nothing open. A second call finds nothing to close.
    if (yearFiles.yearReader.file.open) closeReader(yearFiles.yearReader);
    yearFiles.loadedYear = yearNotFound;
    yearFiles.loadedVersion = 255;
    forgetScannedFile();
}

}  // namespace texts
