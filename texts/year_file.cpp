#include "texts/year_file.h"

#include <algorithm>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "encoding/kamenicky_literal.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"
#include "shell/shell_state.h"
#include "texts/file_access.h"

YearFileState yearFiles;

namespace {

constexpr std::uint8_t headingColour = 23;
constexpr std::uint8_t emphasisColour = 30;  // yellow on blue
constexpr std::uint8_t plainColour = 23;     // light grey on blue
constexpr int indexSize = 12 * 31;

int indexEntry(int month, int day) { return (month - 1) * 31 + (day - 1); }

Text255 yearFilePath(std::uint8_t version) {
    Text255 path(programDirectory);
    path += yearFileName(version);
    return path;
}

// The two bytes after "{$" or "{#" as a number, read without a check that they are
// digits; c is left holding the second byte.
int readMarkerNumber(BlockReader& reader, unsigned char& c) {
    readByte(reader, c);
    int value = (c - 48) * 10;
    readByte(reader, c);
    return value + (c - 48);
}

void forgetYearIndex() {
    std::fill(yearFiles.yearIndex, yearFiles.yearIndex + indexSize, 0);
}

// Finds the file of the year from the preferred version on, opens it and builds its index.
void loadYear(std::uint16_t year) {
    YearFileState& state = yearFiles;
    if (state.yearReader.file.open) closeReader(state.yearReader);

    int tried = 0;
    while (tried < versionCount && fileStatus(yearFilePath((textVersion + tried) % versionCount)) != ioOk) ++tried;
    textVersion = static_cast<std::uint8_t>((textVersion + tried) % versionCount);

    Text255 path = yearFilePath(textVersion);
    if (fileStatus(path) != ioOk) {
        forgetYearIndex();
        state.loadedYear = yearNotFound;
        return;
    }
    state.loadedVersion = textVersion;
    openReader(path, state.yearReader, 1.0);
    // A failed first read leaves lastIoStatus set although the file is open (when file
    // errors are not reported): such a reader stands at its end and is scanned as a
    // damaged file, so that it is closed again.
    if (!state.yearReader.file.open) {
        forgetYearIndex();
        state.loadedYear = yearNotFound;
        return;
    }
    if (scanYearIndex(state.yearReader, state.yearIndex)) {
        state.loadedYear = year;
    } else {
        closeReader(state.yearReader);
        state.loadedYear = yearDamaged;
    }
}

// Acts on a markup token by the letter after its brace; false ends the day's text.
bool applyMarkup(unsigned char code) {
    switch (code) {
    case 'S':
    case 'N':
        pushColour(emphasisColour);
        pushAlignment(Centre);
        break;
    case 's':
    case 'n':
    case 'o':
        popColour();
        popAlignment();
        newLine();
        break;
    case 'O':
        pushColour(plainColour);
        pushAlignment(Right);
        break;
    case 'P':
        pushColour(plainColour);
        pushAlignment(Indent);
        newLine();
        break;
    case 'p':
        popColour();
        popAlignment();
        break;
    case 'D':
        pushColour(emphasisColour);
        break;
    case 'd':
        popColour();
        newLine();
        break;
    case 'H':
        pushColour(plainColour);
        break;
    case 'h':
        popColour();
        break;
    case 'T':
        pushAlignment(Justify);
        break;
    case 't':
        popAlignment();
        break;
    case '\\':
        newLine();
        break;
    case '#':
    case '$':
    case '&':
        return false;
    default:
        break;
    }
    return true;
}

}  // namespace

void initYearFiles() {
    initProgramDirectory();
    yearFiles.yearReader = BlockReader{};
    forgetYearIndex();
    yearFiles.loadedYear = yearNotFound;
    yearFiles.loadedVersion = 255;
    yearFiles.tokenLookahead = 0;
}

ShortString<12> yearFileName(std::uint8_t version) {
    Text255 name("TAVRA");
    name += zeroPaddedText(currentDate.year % 100, 2);
    if (version >= 1 && version <= 26) name += static_cast<unsigned char>(64 + version);
    name += ".TVD";
    return ShortString<12>(name);
}

bool scanYearIndex(BlockReader& reader, std::int32_t* index) {
    std::fill(index, index + indexSize, 0);
    seekReader(reader, 0);
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    unsigned char c = 0;
    for (;;) {
        while (c != '{' && !reader.atEnd) readByte(reader, c);
        if (reader.atEnd) break;
        readByte(reader, c);
        if (c == '$') {
            ++month;
            day = 0;
            if (readMarkerNumber(reader, c) != month) break;
        } else if (c == '#') {
            if (month == 0) break;
            ++day;
            if (readMarkerNumber(reader, c) != day) break;
            // The text begins after the marker's closing byte. The counters are 8-bit, so a
            // long run of markers can wrap them: only real days are stored.
            if (day >= 1 && day <= 31 && month >= 1 && month <= 12)
                index[indexEntry(month, day)] = reader.blockStart + reader.position + 1;
        }
        if (reader.atEnd) break;
        if (month == 12 && day == 31) break;
    }
    return month == 12 && day == 31;
}

void readToken(BlockReader& reader, Text255& token) {
    unsigned char& lookahead = yearFiles.tokenLookahead;
    token.clear();
    if (lookahead == '{') token += '{';
    while (!reader.atEnd) {
        readByte(reader, lookahead);
        if (lookahead == '{' && !token.empty()) return;  // the brace begins the next token
        token += lookahead;                               // bytes beyond 255 are dropped
        if (token.size() > 200 && lookahead == ' ') return;
        if (lookahead == '}') return;
    }
}

void showTextsPage() {
    YearFileState& state = yearFiles;
    const std::uint16_t year = currentDate.year;

    Text255 heading(monthNames[currentDate.month]);
    heading += " ";
    heading += numberText(year);
    beginPage(heading, headingColour, Right);

    if (year != state.loadedYear || textVersion != state.loadedVersion) loadYear(year);
    if (year != state.loadedYear) {
        Text255 text("Data pro rok ");
        text += numberText(year);
        text += " ";
        addText(text);
        addText(state.loadedYear == yearNotFound ? "nebyla nalezena!"_kam : "jsou poškozena!"_kam);
        return;
    }

    seekReader(state.yearReader, state.yearIndex[indexEntry(currentDate.month, currentDate.day)]);
    Text255 token;
    while (!state.yearReader.atEnd) {
        readToken(state.yearReader, token);
        if (token.empty()) continue;
        if (token[0] != '{') {
            addText(token);
            continue;
        }
        if (token.size() >= 2 && !applyMarkup(token[1])) return;
    }
}

void closeYearFile() {
    // The reader itself tells whether it is open: also a load cut short by a reported
    // read error leaves nothing open. A second call finds nothing to close.
    if (yearFiles.yearReader.file.open) closeReader(yearFiles.yearReader);
    yearFiles.loadedYear = yearNotFound;
    yearFiles.loadedVersion = 255;
}
