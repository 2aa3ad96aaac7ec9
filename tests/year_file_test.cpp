// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/file_errors.h"
#include "screen/page_composer.h"
#include "shell/shell_state.h"
#include "texts/block_reader.h"
#include "files/file_access.h"
#include "tools/sample_year_data.h"
#include "texts/year_file.h"
#include "shell/program_state.h"

using namespace common::literals;
using namespace std::string_literals;

namespace {

// Slot 0 of the table is padding, so months 1 to 12 index it directly; any other month reads
// outside it or gets 0. The full leap rule matters because the tests use 2000: it divides by 100
// but also by 400, so February has 29 days there, against 28 in 1999.
int lengthOfMonth(int month, int year) {
    static const int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : lengths[month];
}

// Writes exactly two digits, so number must lie between 0 and 99: marker('$', 7) gives "{$07}".
// The fixed length of five bytes is what lets tests erase a marker with a plain 5 and find a day's
// text at marker position + 5.
std::string marker(char kind, int number) {
    std::string text = "{";
    text += kind;
    text += static_cast<char>('0' + number / 10);
    text += static_cast<char>('0' + number % 10);
    return text + "}";
}

using DayText = std::function<std::string(int month, int day)>;

// The day comes before the month: plainDay(7, 14) returns "day 14.7.". Each date gets its own
// text, so a page showing the wrong day is noticed.
std::string plainDay(int month, int day) { return "day " + std::to_string(day) + "." + std::to_string(month) + "."; }

// A complete year: the preamble, then every month with all its days.
std::string yearData(int year, const DayText& text = plainDay, const std::string& preamble = "Preamble") {
    // Nothing is put between a marker and the text after it, so the byte behind "{#01}" already
    // belongs to the day. The year itself is not written into the data; it only decides whether
    // February gets a 29th marker.
    std::string data = preamble;
    for (int month = 1; month <= 12; ++month) {
        data += marker('$', month);
        for (int day = 1; day <= lengthOfMonth(month, year); ++day) data += marker('#', day) + text(month, day);
    }
    return data;
}

// The text is captured by copy, because the returned function outlives the argument it was made
// from.
DayText sameText(const std::string& text) {
    return [text](int, int) { return text; };
}

// The cells form one flat array with row after row, and the length is given explicitly because a
// row has no terminator. Each cell is one byte, which is why expected text with accents needs the
// _kam literal to compare equal.
std::string rowOf(const std::uint8_t* cells, int row) {
    return std::string(reinterpret_cast<const char*>(cells) + row * screen::pageColumns, screen::pageColumns);
}
// Row 0 is the heading. The composer is global, so this reads whatever page was composed last.
std::string pageRow(int row) { return rowOf(screen::composer.pageChars, row); }
std::string attrRow(int row) { return rowOf(screen::composer.pageAttrs, row); }

// All text rows of the page below the heading, right-trimmed, joined by "|".
std::string pageText(int rows = 12) {
    // A test that expects more than 12 rows of text must ask for them, since rows past the limit
    // are left out without notice.
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        std::string line = pageRow(row);
        // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the whole
        // row is erased and only its "|" remains.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "|";
    }
    while (text.size() >= 2 && text.ends_with("||")) text.pop_back();
    // Blank rows at the end have been folded into a single "|", while blank rows above or between
    // text keep theirs. A page with "plain" in row 1 gives "plain|", and one whose text starts in
    // row 2 gives "|     Text|".
    return text;
}

// Fixture around a virtual platform. The code under test keeps its state in globals, such as the
// loaded year, the text version and the composed page, so SetUp resets the program state and
// TearDown closes the year file that stays open between pages.
class YearFileTest : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;
    std::vector<std::string> opened;  // the path of every open, in order

    void SetUp() override {
        shell::resetProgramState();
        calendar::currentDate = calendar::CalendarDate{1, 1, 1999};
        // The fault hook is used here as a recorder: returning 0 lets the operation go ahead. A
        // test that installs its own hook stops the recording in `opened`.
        vp.files.fault = [this](const std::string& operation, const std::string& path) -> platform::DosError {
            // Only the last part of the path is kept, so tests compare bare file names. Without a
            // slash, npos + 1 becomes 0 and the whole path is stored.
            if (operation == "open") opened.push_back(path.substr(path.find_last_of('/') + 1));
            return 0;
        };
    }
    void TearDown() override { texts::closeYearFile(); }

    // Takes the path the program takes: the date goes into the global currentDate and
    // showTextsPage composes from there. The text version is left as it is, so a test that wants
    // another one sets textVersion before calling.
    void show(int day, int month, int year) {
        calendar::currentDate = calendar::CalendarDate{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                                   static_cast<std::uint16_t>(year)};
        texts::showTextsPage();
    }

    // Opens the bytes as a year file and scans its index into `index`.
    bool scans(const std::string& bytes) {
        vp.writeFile("SCAN.TVD", bytes);
        texts::BlockReader reader;
        texts::openReader(vp.path("SCAN.TVD"), reader, 1.0);
        // Checked apart from the scan result, so that a file which could not be opened is not
        // mistaken for one the scan rejected.
        EXPECT_EQ(files::lastIoStatus, 0);
        bool complete = texts::scanYearIndex(reader, index);
        texts::closeReader(reader);
        return complete;
    }
    // Every month has 31 slots whatever its length, and 0 means that the day has no text. No real
    // entry can be 0, since a month marker and a day marker come before the first text.
    std::int32_t index[12 * 31] = {};
    // Month and day count from 1: entry(7, 14) is slot 6 * 31 + 13 = 199.
    std::int32_t& entry(int month, int day) { return index[(month - 1) * 31 + day - 1]; }

    // The tokens readToken hands on for the whole content of a file.
    std::vector<std::string> tokensOf(const std::string& bytes) {
        vp.writeFile("TOKENS.TVD", bytes);
        texts::BlockReader reader;
        texts::openReader(vp.path("TOKENS.TVD"), reader, 1.0);
        std::vector<std::string> tokens;
        common::Text255 token;
        // The lookahead brace is not reset here, so one left over from an earlier file joins the
        // first token of this one. ALookaheadBraceIsKeptAcrossFiles depends on that, and other
        // tests clear it themselves.
        while (!reader.atEnd) {
            texts::readToken(reader, token);
            // The token buffer is filled again on the next round, so its content is copied into a
            // string of its own.
            tokens.emplace_back(token.view());
        }
        texts::closeReader(reader);
        return tokens;
    }
};

// Version 0 has no letter, and versions 1 to 26 map to A to Z, so 3 gives C. The year is cut to
// two digits with a leading zero, as 2007 gives "07".
TEST_F(YearFileTest, FileNamesCarryTheTwoDigitYearAndTheVersionLetter) {
    EXPECT_EQ(texts::yearFileName(1999, 0), "TAVRA99.TVD");
    EXPECT_EQ(texts::yearFileName(1999, 1), "TAVRA99A.TVD");
    EXPECT_EQ(texts::yearFileName(1999, 26), "TAVRA99Z.TVD");
    EXPECT_EQ(texts::yearFileName(2000, 0), "TAVRA00.TVD");
    EXPECT_EQ(texts::yearFileName(2007, 3), "TAVRA07C.TVD");
}

TEST_F(YearFileTest, TabMovesToTheNextVersionThatExistsAndWrapsToTheFileWithoutLetter) {
    vp.writeFile("TAVRA99.TVD", yearData(1999, sameText("plain")));
    vp.writeFile("TAVRA99A.TVD", yearData(1999, sameText("alpha")));

    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "plain|");
    EXPECT_EQ(opened.front(), "TAVRA99.TVD");  // the preferred version is there: no failed test
    EXPECT_EQ(texts::textVersion, 0);

    // Tab is imitated by raising the preferred version; the next page then has to notice the
    // change and search.
    texts::textVersion = 1;  // Tab
    opened.clear();
    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "alpha|");
    EXPECT_EQ(opened.front(), "TAVRA99A.TVD");
    EXPECT_EQ(texts::textVersion, 1);

    texts::textVersion = 2;  // Tab again: B to Z are missing
    opened.clear();
    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "plain|");
    EXPECT_EQ(texts::textVersion, 0);
    std::vector<std::string> expectedFailures;
    for (char letter = 'B'; letter <= 'Z'; ++letter) expectedFailures.push_back(std::string("TAVRA99") + letter + ".TVD");
    // The 25 misses from B to Z come first, then the search wraps to the name without a letter,
    // which is opened at least twice.
    ASSERT_GE(opened.size(), 27u);
    EXPECT_EQ(std::vector<std::string>(opened.begin(), opened.begin() + 25), expectedFailures);
    for (std::size_t i = 25; i < opened.size(); ++i) EXPECT_EQ(opened[i], "TAVRA99.TVD") << i;
}

TEST_F(YearFileTest, APreferredVersionWithoutFileFallsBackAndMovesThePreference) {
    vp.writeFile("TAVRA99.TVD", yearData(1999, sameText("plain")));
    // Version 3 stands for C, so the search runs from C to Z, 24 names, before it wraps. The first
    // open that succeeds is therefore at index 24.
    texts::textVersion = 3;
    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "plain|");
    EXPECT_EQ(texts::textVersion, 0);
    int failed = 0;
    for (const std::string& name : opened) failed += name != "TAVRA99.TVD";
    EXPECT_EQ(failed, 24);  // C to Z
    EXPECT_EQ(opened[24], "TAVRA99.TVD");
}

TEST_F(YearFileTest, AYearWithoutFileSaysSoUnderTheHeadingAndKeepsTheVersion) {
    vp.writeFile("TAVRA99.TVD", yearData(1999));
    texts::textVersion = 5;
    show(15, 1, 2001);
    // The heading ends at the right edge: " LEDEN 2001 " has 12 characters, so it starts at column
    // 60 - 12 = 48.
    EXPECT_EQ(pageRow(0).substr(48), " LEDEN 2001 ");
    // Without a home the sample year goes next to the program.
    std::string program = vp.directory;
    // The page lists the directory with its closing slash but gives it without one in the command,
    // so the slash is removed for the comparison.
    program.pop_back();
    EXPECT_EQ(pageText(), "Data pro rok 2001 nebyla nalezena!||"s + std::string("Hledáno v adresářích:"_kam) + "|" + vp.directory +
                              "|/usr/local/share/tavra/|/usr/share/tavra/|" + vp.directory +
                              "sample-data/||tavra-data sample --year 2001 -o " + program + "|");
    // The preference moves to 0 only when the search ends at an existing file; here it finds none
    // and 5 has to survive.
    EXPECT_EQ(texts::textVersion, 5);
    // The 27 names are the one without a letter and those from A to Z, each tried in a single
    // directory.
    EXPECT_EQ(opened.size(), 27u);  // all 27 names; the directories that do not exist are not tried
    // loadedYear holds a marker value instead of a year when the search fails, so no later page
    // can take the year for loaded.
    EXPECT_EQ(texts::yearFiles.loadedYear, texts::yearNotFound);
    EXPECT_EQ(vp.streams.error, "");
    EXPECT_EQ(vp.streams.output, "");

    // A year that is not found is searched again on every page.
    opened.clear();
    show(16, 1, 2001);
    EXPECT_EQ(opened.size(), 27u);
}

TEST_F(YearFileTest, AYearWithoutFileNamesTheCommandThatWritesASampleYearWhereItIsFound) {
    const struct {
        const char* home;
        const char* dataHome;
        const char* directory;
    } cases[] = {
        {"/home/eva", "", "~/.local/share/tavra"},
        {"/home/eva", "/home/eva/data", "~/data/tavra"},
        {"/home/eva", "/srv/texty", "/srv/texty/tavra"},
        {"/home/ev", "/home/eva/data", "/home/eva/data/tavra"},  // "~" only for the home itself
    };
    // An empty XDG_DATA_HOME falls back to .local/share under the home. In the last case
    // "/home/ev" is a prefix of "/home/eva/data" as a string but not as a directory, so the path
    // must stay unshortened.
    for (const auto& c : cases) {
        vp.environment.variables = {{"HOME", c.home}, {"XDG_DATA_HOME", c.dataHome}};
        show(15, 1, 2042);
        const std::string page = pageText();
        // Only the end of the page is compared, because the list of searched directories above it
        // depends on the environment of the case.
        EXPECT_TRUE(page.ends_with("||tavra-data sample --year 2042 -o "s + c.directory + "|")) << page;
    }
}

TEST_F(YearFileTest, TheIndexScanAcceptsCompleteYearsAndRejectsBrokenOrder) {
    const std::string common = yearData(1999);
    const std::string leap = yearData(2000);
    const std::size_t december = common.find("{$12}");
    // Takes the data by value, so the shared strings stay intact, and removes the first match:
    // "{#03}" is therefore the marker of 3 January. A piece that does not occur makes erase throw
    // instead of leaving the data unchanged.
    auto without = [](std::string data, const std::string& what) { return data.erase(data.find(what), what.size()); };
    // The scan is called without a year, and a leap year lacking 29 February still counts as
    // complete. Gaps or swaps in the numbering, an early end and a day before any month do not.
    // Day 31 of December may have no text at all, since the end of the file closes it.
    struct Case {
        const char* name;
        std::string data;
        bool complete;
    } cases[] = {
        {"common year", common, true},
        {"leap year", leap, true},
        {"February without its 29th in a leap year", without(leap, "{#29}day 29.2."), true},
        {"31 December ended by the end of the file", common.substr(0, december) + without(common.substr(december), "day 31.12."), true},
        {"January 01, 02, 04", without(common, "{#03}"), false},
        {"months 01, 03", without(common, "{$02}"), false},
        {"months swapped", [&] {
             std::string data = common;
             std::size_t may = data.find("{$05}"), june = data.find("{$06}");
             // Offset 3 is the second digit of the marker, so "{$05}" and "{$06}" trade numbers
             // while every length stays the same.
             data[may + 3] = '6';
             data[june + 3] = '5';
             return data;
         }(), false},
        {"December stops at day 30", common.substr(0, common.find("{#31}", december)), false},
        {"truncated in June", common.substr(0, common.find("{$06}") + 200), false},
        {"November runs on into December's days", without(common, "{$12}"), false},
        {"a day marker before the first month", "{#01}" + common, false},
        {"a month marker with letters", std::string(common).replace(common.find("{$07}"), 5, "{$0x}"), false},
        {"empty file", "", false},
        {"only a brace", "{", false},
    };
    for (const Case& c : cases) EXPECT_EQ(scans(c.data), c.complete) << c.name;
}

TEST_F(YearFileTest, TheIndexPointsAfterEachDayMarkerAndLeavesMissingDaysEmpty) {
    const std::string data = yearData(1999);
    ASSERT_TRUE(scans(data));
    // The entry is the offset of the first byte after the five of the marker. The first "{#01}" in
    // the data is the one of January.
    EXPECT_EQ(entry(1, 1), static_cast<std::int32_t>(data.find("{#01}") + 5));
    EXPECT_EQ(data.substr(entry(1, 1), 8), "day 1.1.");
    EXPECT_EQ(data.substr(entry(7, 14), 9), "day 14.7.");
    // The last day has no marker after it, so its text reaches the end of the file.
    EXPECT_EQ(data.substr(entry(12, 31)), "day 31.12.");
    // Days that do not exist stay 0 in their slots; they do not shift the days after them.
    EXPECT_EQ(entry(2, 29), 0);
    EXPECT_EQ(entry(2, 30), 0);
    EXPECT_EQ(entry(4, 31), 0);
    EXPECT_EQ(entry(11, 31), 0);
}

TEST_F(YearFileTest, ADamagedFileIsReadOnceAndNotAgainUntilItChanges) {
    std::string data = yearData(1999);
    data.erase(data.find("{#03}"), 5);
    vp.writeFile("TAVRA99.TVD", data);
    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "Data pro rok 1999 jsou poškozena!|"_kam);
    EXPECT_EQ(texts::yearFiles.loadedYear, texts::yearDamaged);
    // A damaged file is not kept open, unlike a good one, which stays open for the next pages.
    EXPECT_TRUE(vp.files.openPaths.empty());
    const int reads = vp.files.calls["read"];
    const int opens = vp.files.calls["open"];
    const int identities = vp.files.calls["pathIdentity"];
    for (int step = 1; step <= 50; ++step) {
        // Keeps all 50 dates valid: step 1 is 2 January, step 27 is 28 January, step 28 is 1
        // February and step 50 is 23 February.
        show(static_cast<int>(1 + step % 28), 1 + step / 28, 1999);
        EXPECT_EQ(pageText(), "Data pro rok 1999 jsou poškozena!|"_kam) << step;
    }
    EXPECT_EQ(vp.files.calls["read"], reads);
    EXPECT_EQ(vp.files.calls["open"], opens);
    EXPECT_EQ(vp.files.calls["pathIdentity"] - identities, 50) << "one look at the file a page";

    // Mended, it is scanned afresh at the next page.
    vp.writeFile("TAVRA99.TVD", yearData(1999));
    show(3, 1, 1999);
    EXPECT_EQ(pageText(), "day 3.1.|");
    // More reads than before show that the text came from a new scan of the mended file, not from
    // the remembered verdict.
    EXPECT_GT(vp.files.calls["read"], reads);
}

TEST_F(YearFileTest, AYearFileReplacedByALargerOneBetweenTwoDayStepsIsScannedAfresh) {
    struct Case {
        const char* name;
        bool byRename;  // replaced by another file, or written over in place
        bool damaged;
    };
    const Case cases[] = {{"written over", false, false}, {"renamed over", true, false},
                          {"written over by a damaged one", false, true}};
    for (const Case& c : cases) {
        vp.writeFile("TAVRA99.TVD", yearData(1999));
        show(1, 1, 1999);
        ASSERT_EQ(pageText(), "day 1.1.|") << c.name;
        // The long preamble moves every offset. In the first file the text of 2 January starts at
        // 8 + 5 + 5 + 8 + 5 = 31; in the larger one byte 31 lies among the 5000 letters p, so a
        // stale index would show those.
        std::string larger = yearData(1999, [](int month, int day) {
            return "a longer text for day " + std::to_string(day) + "." + std::to_string(month) + ".";
        }, std::string(5000, 'p'));
        if (c.damaged) larger.erase(larger.find("{#03}"), 5);
        vp.writeFile(c.byRename ? "NEW.TVD" : "TAVRA99.TVD", larger);
        if (c.byRename) {
            // Renaming puts a different file under the known name while the old one is still open,
            // so the change can only be seen by looking at the name again.
            ASSERT_EQ(std::rename(vp.path("NEW.TVD").c_str(), vp.path("TAVRA99.TVD").c_str()), 0);
        }
        show(2, 1, 1999);
        EXPECT_EQ(pageText(), c.damaged ? "Data pro rok 1999 jsou poškozena!|"_kam : "a longer text for day 2.1.|")
            << c.name;
        // Forgets the loaded file, so the next case starts with a fresh load of its own.
        texts::closeYearFile();
    }
}

TEST_F(YearFileTest, AProgramDirectoryLongerThan255BytesIsHeldInFull) {
    std::string deep = vp.directory;
    while (deep.size() < 300) deep += std::string(60, 'd') + "/";
    std::filesystem::create_directories(deep);
    std::string year = deep + "TAVRA99.TVD";
    std::ofstream(year, std::ios::binary) << yearData(1999);
    // A file at the name cut to 255 bytes, "…/ddddd": it is never read as the year's data.
    std::string cut = year.substr(0, 255);
    // The cut must fall inside a directory name. Were its last character a slash, the path would
    // name a directory and the decoy could not be created.
    ASSERT_NE(cut.back(), '/');
    std::ofstream(cut, std::ios::binary) << yearData(1999, sameText("the wrong file"));
    // The program directory is derived from the path of the executable, so initYearFiles has to
    // run again after this change.
    vp.environment.executable = deep + "tavra";
    texts::initYearFiles();
    EXPECT_EQ(files::programDirectory, deep);
    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "day 1.1.|");
    EXPECT_EQ(texts::yearFiles.scannedPath, year);
}

TEST_F(YearFileTest, AYearFileOf2GiBOrMoreIsDamagedWithoutBeingReadThrough) {
    // Sparse: 3 GB of holes, nothing of it on the disk.
    std::string data = yearData(1999);
    vp.writeFile("TAVRA99.TVD", data);
    // A complete valid year stands at the front of the file, so its content gives no reason to
    // reject it. The new size is above 2,147,483,647, the largest offset an index entry of type
    // int32_t can hold.
    ASSERT_EQ(truncate(vp.path("TAVRA99.TVD").c_str(), 3'000'000'000LL), 0);
    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "Data pro rok 1999 jsou poškozena!|"_kam);
    EXPECT_LE(vp.files.calls["read"], 1) << "at most the first block";
    EXPECT_TRUE(vp.files.openPaths.empty());
}

// The rows of the page's window on the screen, from the heading row on the frame's top
// line down to the last row above its bottom line (or to the screen's last row), each
// cut to the page's 60 columns.
std::vector<screen::PageRow> windowRows(const platform::VirtualScreen& shown) {
    // The frame is 64 columns wide and centred. The page's 60 columns start two cells inside it,
    // hence left + 2 below; on a screen of 80 columns the frame would start at 8 and the page at
    // 10.
    const int left = (platform::screenColumns - 64) / 2;
    auto cell = [&](int row, int column) { return shown.cells[row * platform::screenColumns + column]; };
    int top = 0;
    while (top < platform::screenRows && cell(top, left).character != 218) ++top;
    std::vector<screen::PageRow> rows;
    // A page longer than the screen has no bottom line in view, so the loop also ends at the last
    // screen row.
    for (int row = top; row < platform::screenRows && cell(row, left).character != 192; ++row) {
        screen::PageRow cells;
        for (int column = 0; column < screen::pageColumns; ++column) {
            cells.chars[column] = cell(row, left + 2 + column).character;
            cells.attributes[column] = cell(row, left + 2 + column).attribute;
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(YearFileTest, TheTextsPageAsDataIsThePageOnTheScreen) {
    vp.writeFile("TAVRA99.TVD", tools::sampleYearData(1999, 0));
    vp.writeFile("TAVRA99A.TVD", tools::sampleYearData(1999, 1));
    std::string leap = yearData(2000, plainDay, std::string("Úvod{D}roku{d}druhý{\\}řádek"_kam));
    // The marker takes 5 bytes and "day 29.2." takes 9, so erasing 14 removes the day as if it had
    // never been written.
    vp.writeFile("TAVRA00.TVD", leap.erase(leap.find("{#29}day 29.2."), 14));
    std::string damaged = yearData(1998);
    vp.writeFile("TAVRA98.TVD", damaged.erase(damaged.find("{#03}"), 5));
    // A day longer than the screen: the page holds 39 rows of it and counts them all.
    vp.writeFile("TAVRA03.TVD", yearData(2003, [](int month, int day) {
        std::string text;
        if (month == 3 && day == 3)
            for (int row = 1; row <= 45; ++row) text += "row " + std::to_string(row) + "{\\}";
        return text.empty() ? plainDay(month, day) : text;
    }));
    // Each case asks for the same page twice, as data from textsPage and through the program's own
    // display, and the two must agree. versionShown is the version after the search: a fallback
    // changes 3 to 0, while a year without a file keeps the requested 5.
    struct Case {
        const char* name;
        calendar::CalendarDate date;
        std::uint8_t version;
        texts::YearData data;
        std::uint8_t versionShown;
        int lineCount;  // -1: not checked
    };
    const Case cases[] = {
        {"a day of the sample", {24, 12, 1999}, 0, texts::YearData::found, 0, -1},
        {"the first day, version A", {1, 1, 1999}, 1, texts::YearData::found, 1, -1},
        {"version C falls back to the file without a letter", {15, 6, 1999}, 3, texts::YearData::found, 0, -1},
        {"a day without a marker shows the preamble", {29, 2, 2000}, 0, texts::YearData::found, 0, 3},
        {"no file for the year", {15, 1, 2001}, 5, texts::YearData::notFound, 5, -1},
        {"a damaged year", {2, 1, 1998}, 0, texts::YearData::damaged, 0, 1},
        {"a day longer than the screen", {3, 3, 2003}, 0, texts::YearData::found, 0, 45},
    };
    for (const Case& c : cases) {
        const texts::TextsPage page = texts::textsPage(c.date, c.version);
        EXPECT_EQ(page.data, c.data) << c.name;
        EXPECT_EQ(page.version, c.versionShown) << c.name;
        if (c.lineCount >= 0) {
            EXPECT_EQ(page.lineCount, c.lineCount) << c.name;
        }
        // The heading takes one of the page's rows, so at most pageRows - 1 are stored while
        // lineCount goes on counting: 45 lines leave 39 rows here.
        EXPECT_EQ(page.rows.size(), static_cast<std::size_t>(std::min(page.lineCount, screen::pageRows - 1))) << c.name;
        const std::string heading(page.heading.view());
        EXPECT_TRUE(page.headingRow.text().ends_with(" " + heading + " ")) << c.name;

        // The program's own texts page of that date, shown.
        texts::textVersion = c.version;
        show(c.date.day, c.date.month, c.date.year);
        EXPECT_EQ(texts::textVersion, c.versionShown) << c.name;
        // show() composes the page; the cells that windowRows reads come from the screen, so the
        // page has to be put there first.
        screen::showPage();
        std::vector<screen::PageRow> expected{page.headingRow};
        // The heading is on screen row 0, which leaves lastScreenRow rows for text. Longer pages
        // are compared only as far as the screen goes.
        const int shownRows = std::min(page.lineCount, static_cast<int>(screen::lastScreenRow));
        expected.insert(expected.end(), page.rows.begin(), page.rows.begin() + shownRows);
        EXPECT_TRUE(windowRows(vp.screen) == expected) << c.name;
    }
}

TEST_F(YearFileTest, ADayWithoutMarkerShowsThePreambleUpToTheFirstMarker) {
    std::string data = yearData(2000, plainDay, std::string("Úvod{D}roku{d}druhý{\\}řádek"_kam));
    data.erase(data.find("{#29}day 29.2."), 14);
    vp.writeFile("TAVRA00.TVD", data);
    // The day has no index entry, so the page takes the text from the start of the file and stops
    // at "{$01}".
    show(29, 2, 2000);
    EXPECT_EQ(pageText(), "Úvodroku|druhý|řádek|"_kam);
    // {D} changes the attribute from 31 to 30 in the middle of the line without adding a cell:
    // four cells of each.
    EXPECT_EQ(attrRow(1).substr(0, 8), std::string(4, 31) + std::string(4, 30));
    show(28, 2, 2000);
    EXPECT_EQ(pageText(), "day 28.2.|");
}

TEST_F(YearFileTest, EveryMarkupCodeLaysTheDayOutCellByCell) {
    vp.writeFile("TAVRA99.TVD", yearData(1999, [](int month, int day) -> std::string {
        if (month == 1 && day == 1)
            return std::string("{S}Nadpis{s}{N}Jméno{n}{O}Zdroj{o}{P}Odstavec{p}{\\}{D}Důraz{d}{H}Šedá{h}{T}a b c d{t}{\\}"
                   "{Dxyz}X{d}{Q}Y{\\}a}b{&}not shown"_kam);
        if (month == 1 && day == 2) return "{P}Text{p}";
        return plainDay(month, day);
    }));
    show(1, 1, 1999);

    // The expected page starts as blank cells with the normal attribute 0x1f, which is 31.
    // Comparing whole rows afterwards also catches stray characters and attributes outside the
    // placed texts.
    std::vector<std::string> chars(13, std::string(60, ' '));
    std::vector<std::string> attrs(13, std::string(60, '\x1f'));
    auto put = [&](int row, int column, std::string_view text, std::uint8_t attribute) {
        chars[row].replace(column, text.size(), text);
        attrs[row].replace(column, text.size(), std::string(text.size(), static_cast<char>(attribute)));
    };
    chars[0] = std::string(60, '\xc4');
    put(0, 48, " LEDEN 1999 ", 23);
    // Centred text starts at half the free space, rounded down: (60 - 6) / 2 = 27 for "Nadpis",
    // and 55 / 2 gives 27 again for the five letters below it.
    put(1, 27, "Nadpis", 30);
    put(2, 27, "Jméno"_kam, 30);
    // Set against the right edge: 60 - 5 = 55.
    put(3, 55, "Zdroj", 23);
    // {P} begins a new line after its push: row 4 stays empty.
    put(5, 5, "Odstavec", 23);
    put(6, 0, "Důraz"_kam, 30);
    put(7, 0, "Šedá"_kam, 23);
    // Justified from column 4 to the end of the row: 52 spaces in three gaps.
    put(7, 4, "a", 31);
    // The 52 spaces do not divide evenly by three. The gaps are 17, 17 and 18, with the extra
    // space in the last one, so the letters stand at columns 4, 22, 40 and 59.
    put(7, 22, "b", 31);
    put(7, 40, "c", 31);
    put(7, 59, "d", 31);
    // The code is known by its first letter, and the rest up to the brace is ignored: {Dxyz} acts
    // as {D}.
    put(8, 0, "X", 30);
    // The unknown code {Q} leaves no trace on the page, neither a character nor a change of
    // attribute.
    put(9, 0, "Y", 31);
    // A closing brace without an opening one is ordinary text, and {&} ends the day, so the words
    // after it do not appear.
    put(10, 0, "a}b", 31);
    for (int row = 0; row < 13; ++row) {
        EXPECT_EQ(pageRow(row), chars[row]) << "characters of row " << row;
        EXPECT_EQ(attrRow(row), attrs[row]) << "attributes of row " << row;
    }

    show(2, 1, 1999);
    // {P} starts a new line even at the top of the page, so row 1 stays empty and the text stands
    // in row 2 from column 5.
    EXPECT_EQ(pageText(), "|     Text|");
    EXPECT_EQ(attrRow(2).substr(5, 4), std::string(4, 23));
}

TEST_F(YearFileTest, TokensEndAtTheirBraceAndTheLookaheadBraceStartsTheNext) {
    struct Case {
        const char* bytes;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a}b", {"a}", "b"}},
        {"{Dxyz}T", {"{Dxyz}", "T"}},
        {"{D{S}x", {"{D", "{S}", "x"}},
        {"x{{y", {"x", "{", "{y"}},
        {"{", {"{"}},
        {"}}", {"}", "}"}},
    };
    for (const Case& c : cases) {
        // The lookahead lives in global state and outlasts the reader, so each case has to start
        // without one.
        texts::yearFiles.tokenLookahead = 0;
        EXPECT_EQ(tokensOf(c.bytes), c.tokens) << c.bytes;
    }
}

TEST_F(YearFileTest, ALookaheadBraceIsKeptAcrossFiles) {
    // The brace after "text" was read to find the end of the token. The file is then at its end,
    // so the brace waits and opens the first token of the next file as "{S}".
    EXPECT_EQ(tokensOf("text{"), (std::vector<std::string>{"text"}));
    EXPECT_EQ(texts::yearFiles.tokenLookahead, '{');
    EXPECT_EQ(tokensOf("S}x"), (std::vector<std::string>{"{S}", "x"}));
}

TEST_F(YearFileTest, LongRunsAreHandedOnInPiecesEndingInASpaceAndCutAt255) {
    std::string words;
    // Each word with its space is 6 characters long, 600 in all. A piece ending in a space with
    // 201 to 206 characters can only have 204, so the text splits into 204, 204 and 192.
    for (int i = 0; i < 100; ++i) words += "word" + std::to_string(i % 10) + " ";
    std::vector<std::string> pieces = tokensOf(words);
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += pieces[i];
        if (i + 1 < pieces.size()) {
            EXPECT_GT(pieces[i].size(), 200u);
            EXPECT_LE(pieces[i].size(), 206u);
            EXPECT_EQ(pieces[i].back(), ' ');
        }
    }
    EXPECT_EQ(joined, words);  // nothing lost

    // The first space after 255 characters: the bytes between are dropped.
    texts::yearFiles.tokenLookahead = 0;
    // The token holds 255 characters, so the last three letters are dropped, and so is the space
    // that ends the run: "tail" comes without it.
    EXPECT_EQ(tokensOf(std::string(258, 'a') + " tail"), (std::vector<std::string>{std::string(255, 'a'), "tail"}));
}

TEST_F(YearFileTest, ARunOf300CharactersShowsItsFirst255) {
    std::string run;
    // A repeating alphabet instead of one letter, so that a lost or shifted character changes the
    // result.
    for (int i = 0; i < 300; ++i) run += static_cast<char>('A' + i % 26);
    vp.writeFile("TAVRA99.TVD", yearData(1999, [&](int month, int day) {
        return month == 1 && day == 1 ? run + "{D}Z{d}" : plainDay(month, day);
    }));
    show(1, 1, 1999);
    std::string shown;
    for (int row = 1; row <= 4; ++row) shown += pageRow(row);
    // Four full rows hold 240 characters and the fifth holds the other 15, which makes 255.
    shown += pageRow(5).substr(0, 15);
    EXPECT_EQ(shown, run.substr(0, 255));
    // What follows the run still gets its style.
    EXPECT_EQ(pageRow(5).substr(15, 2), "Z ");
    EXPECT_EQ(attrRow(5)[15], 30);
}

TEST_F(YearFileTest, TheIndexIsBuiltOncePerFileAndADayStepOnlyLooksWhetherTheFileChanged) {
    vp.writeFile("TAVRA99.TVD", yearData(1999));
    show(1, 1, 1999);
    EXPECT_EQ(texts::yearFiles.loadedYear, 1999);
    // A copy, so that the later counts can be compared with it.
    std::map<std::string, int> before = vp.files.calls;
    for (int day = 2; day <= 31; ++day) {
        show(day, 1, 1999);
        EXPECT_EQ(pageText(), "day " + std::to_string(day) + ".1.|");
    }
    // The whole file sits in the reader's buffer; each page only asks for the identity of
    // the file under its name.
    std::map<std::string, int> after = vp.files.calls;
    EXPECT_EQ(after["pathIdentity"] - before["pathIdentity"], 30);
    // Only the identity lookups may grow, one for each of the 30 pages. With them taken out of
    // both maps, equality proves that no other file operation was called.
    after.erase("pathIdentity");
    before.erase("pathIdentity");
    EXPECT_EQ(after, before);

    // The last day reads up to the end of the file; no page opens it again.
    show(31, 12, 1999);
    EXPECT_EQ(pageText(), "day 31.12.|");
    show(30, 12, 1999);
    EXPECT_EQ(pageText(), "day 30.12.|");
    EXPECT_EQ(vp.files.calls["open"], before.at("open"));
    EXPECT_EQ(vp.files.calls["close"], before.at("close"));

    texts::textVersion = 1;  // another version: the next page searches again
    show(30, 12, 1999);
    EXPECT_GT(vp.files.calls["open"], before.at("open"));
    // No lettered version exists, so the new search goes through the letters and wraps to the file
    // without one.
    EXPECT_EQ(texts::textVersion, 0);
}

TEST_F(YearFileTest, AFileLargerThanTheBufferSeeksWithoutOpeningAgain) {
    // The preamble alone is larger than the reader's buffer, so the days lie beyond its first
    // filling. Going to December and then back to March makes the reader move both ways in the
    // open file.
    std::string preamble(70000, 'p');
    vp.writeFile("TAVRA99.TVD", yearData(1999, plainDay, preamble));
    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "day 1.1.|");
    const int opens = vp.files.calls["open"];
    show(31, 12, 1999);
    EXPECT_EQ(pageText(), "day 31.12.|");
    show(1, 3, 1999);
    EXPECT_EQ(pageText(), "day 1.3.|");
    EXPECT_EQ(vp.files.calls["open"], opens);
}

TEST_F(YearFileTest, AReadErrorWhileScanningEndsTheProgramOrCountsAsTheEndOfTheFile) {
    vp.writeFile("TAVRA99.TVD", yearData(1999));
    // Opening still works and only reading fails, so the error comes up in the middle of the scan.
    // This hook replaces the recorder from SetUp.
    vp.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "read" ? platform::dosAccessDenied : 0;
    };
    try {
        show(1, 1, 1999);
        // Reached only when show() returns normally; the end of the program arrives as an
        // exception.
        ADD_FAILURE() << "a reported read error ends the program";
    } catch (const platform::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 3);
    }
    // The exception left the load unfinished, so its state is cleared before the second half of
    // the test.
    texts::closeYearFile();

    screen::stopFileErrorReports();  // as after the diary's first load
    show(1, 1, 1999);
    EXPECT_EQ(pageText(), "Data pro rok 1999 jsou poškozena!|"_kam);
    // The unreadable file was opened: it is closed again and its buffer given back.
    EXPECT_TRUE(vp.files.openPaths.empty());
    // The buffer is paid for from memoryBudget, so the full 1.0 shows that the failed load gave
    // its share back.
    EXPECT_DOUBLE_EQ(texts::memoryBudget, 1.0);
}

TEST_F(YearFileTest, TheHeadingIsTheMonthNameAndTheYearAtTheRight) {
    vp.writeFile("TAVRA99.TVD", yearData(1999));
    show(14, 2, 1999);
    const std::string heading(" ÚNOR 1999 "_kam);
    // The heading has 11 one-byte characters, so 49 line characters fill the row to its left.
    EXPECT_EQ(pageRow(0), std::string(60 - heading.size(), '\xc4') + heading);
    EXPECT_EQ(attrRow(0), std::string(60 - heading.size(), 31) + std::string(heading.size(), 23));
    EXPECT_EQ(pageText(), "day 14.2.|");
}

TEST_F(YearFileTest, ChangingTheYearClosesTheFileAndLoadsTheOther) {
    vp.writeFile("TAVRA99.TVD", yearData(1999, sameText("ninety-nine")));
    vp.writeFile("TAVRA00.TVD", yearData(2000, sameText("two thousand")));
    show(31, 12, 1999);
    EXPECT_EQ(pageText(), "ninety-nine|");
    show(1, 1, 2000);
    EXPECT_EQ(pageText(), "two thousand|");
    EXPECT_EQ(texts::yearFiles.loadedYear, 2000);
    texts::closeYearFile();
    // Closing twice must do no harm, because TearDown closes once more after a test that has
    // already done so.
    texts::closeYearFile();  // nothing left to close
    EXPECT_EQ(vp.files.calls["open"], vp.files.calls["close"]);
}

TEST_F(YearFileTest, BadContentGivesThePageOrTheDamagedMessage) {
    std::string junk;
    // A fixed formula instead of random numbers, so a failure can be repeated with the same bytes.
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
    std::string valid = yearData(1999);
    const std::string cases[] = {
        junk,
        "",
        "{",
        "{#",
        "{$01}{#01}{{{{{{{{{{",
        "{$01}{#01}{Dunclosed",
        valid.substr(0, valid.size() - 4) + "{#3",
        valid + "{D" + std::string(300, 'x'),
        "{$01}{#00}{#01}",
        std::string(70000, '{'),
    };
    // The cases do not state which outcome each input has. Either the year loads or it is marked
    // damaged with its message; any other state of loadedYear fails.
    for (const std::string& data : cases) {
        texts::closeYearFile();
        vp.writeFile("TAVRA99.TVD", data);
        show(31, 12, 1999);
        // The heading does not depend on the content of the file: " PROSINEC 1999 " has 15
        // characters and starts at column 45.
        EXPECT_EQ(pageRow(0).substr(45), " PROSINEC 1999 ");
        if (texts::yearFiles.loadedYear == 1999) continue;
        EXPECT_EQ(texts::yearFiles.loadedYear, texts::yearDamaged);
        EXPECT_EQ(pageText(), "Data pro rok 1999 jsou poškozena!|"_kam);
    }
}

TEST_F(YearFileTest, SampleDataScansAsACompleteYearInEveryVersion) {
    // A common and a leap year, so that the slot of 29 February is tested both empty and filled.
    for (int year : {2023, 2024}) {
        for (std::uint8_t version : {0, 1}) {
            const std::string data = tools::sampleYearData(static_cast<std::uint16_t>(year), version);
            EXPECT_LE(data.size(), 65024u) << "the whole year fits in one reader buffer";
            ASSERT_TRUE(scans(data)) << year << " version " << int(version);
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= 31; ++day)
                    EXPECT_EQ(entry(month, day) != 0, day <= lengthOfMonth(month, year)) << day << "." << month;
        }
    }
}

TEST_F(YearFileTest, SamplePagesShowEveryStyleAndTheVersionsDiffer) {
    vp.writeFile("TAVRA24.TVD", tools::sampleYearData(2024, 0));
    vp.writeFile("TAVRA24A.TVD", tools::sampleYearData(2024, 1));
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= lengthOfMonth(month, 2024); ++day) {
            show(day, month, 2024);
            const std::string text = pageText(20);
            ASSERT_NE(text.find(std::to_string(day) + ". "), std::string::npos) << text;
            ASSERT_NE(text.find("2024"), std::string::npos) << text;
            // Starts one row down, because the heading already has cells with attribute 0x17 and
            // would satisfy the check below on its own.
            const std::string attributes(reinterpret_cast<const char*>(screen::composer.pageAttrs) + screen::pageColumns,
                                         screen::pageColumns * 12);
            ASSERT_NE(attributes.find('\x1e'), std::string::npos) << day << "." << month;
            ASSERT_NE(attributes.find('\x17'), std::string::npos) << day << "." << month;
            // A carriage return from the data must not end up as a character on the page.
            ASSERT_EQ(text.find('\r'), std::string::npos) << day << "." << month;
            bool justifiedRow = false;  // a row that the sentence fills from edge to edge
            for (int row = 1; row <= 12; ++row)
                justifiedRow = justifiedRow || (pageRow(row).front() != ' ' && pageRow(row).back() != ' ');
            ASSERT_TRUE(justifiedRow) << day << "." << month << ": " << text;
        }
    }
    show(24, 12, 2024);
    // Kept as a string, because the next show() overwrites the composer.
    const std::string plain = pageText(20);
    texts::textVersion = 1;
    show(24, 12, 2024);
    const std::string lettered = pageText(20);
    EXPECT_NE(plain, lettered);
    // The lettered sample names its version on the page and the plain one does not, so the two
    // texts cannot be confused.
    EXPECT_NE(lettered.find("verze A"), std::string::npos);
    EXPECT_EQ(plain.find("verze"), std::string::npos);
}

}  // namespace
