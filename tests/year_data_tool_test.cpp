// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The year-data tool tavra-data: its commands run in the test process on real files in
// the virtual platform's temporary directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/glyphs.h"
#include "common/kamenicky_literal.h"
#include "common/utf8.h"
#include "common/version.h"
#include "files/file_access.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/program_state.h"
#include "texts/block_reader.h"
#include "texts/year_file.h"
#include "tools/data/day_page.h"
#include "tools/data/sample_sources.h"
#include "tools/data/source_form.h"
#include "tools/data/tool.h"
#include "tools/sample_year_data.h"

using namespace common::literals;

namespace {

// Writes a marker with two digits, as the year file needs them: marker('#', 4) gives "{#04}",
// where std::to_string would give a single digit. The number must lie between 0 and 99, since its
// tens go into one character.
std::string marker(char kind, int number) {
    return std::string("{") + kind + static_cast<char>('0' + number / 10) + static_cast<char>('0' + number % 10) + "}";
}

// A complete year laid out like the sample data: the preamble, each month marker and
// each day on a line of its own, every day "{#dd}Text{&}". In 2026 day d of January
// begins at byte 16 + 14 (d - 1) on line d + 2, and "{$02}" stands at byte 450 on line 34.
std::string yearLines(int year) {
    // The literal goes through _kam, so Ú takes a single byte and the preamble is 4 + 3 + 2 = 9
    // bytes long. The byte offsets spelled out in the tests rest on that: "{$01}\r\n" adds 7
    // bytes, so the first day begins at byte 16.
    std::string data(std::string_view("Úvod{&}\r\n"_kam));
    for (int month = 1; month <= 12; ++month) {
        data += marker('$', month) + "\r\n";
        // The month's length comes from the calendar, so a leap year gets its 29 February. The
        // day's 14 bytes are 5 for the marker, 4 for the text, 3 for "{&}" and 2 for the line end.
        for (int day = 1; day <= calendar::daysInMonth(month, year); ++day) data += marker('#', day) + "Text{&}\r\n";
    }
    return data;
}

// Changes the first occurrence alone. Day markers recur in every month, so a bare "{#04}" means 4
// January, and a later day has to be picked by adding text that stands next to it. When `from`
// does not occur, std::string::replace throws std::out_of_range, so a test whose pattern has gone
// stale fails instead of running on unchanged data.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Everything after the last occurrence of `from` is kept; `from` becomes `to`.
std::string replacedLast(std::string text, const std::string& from, const std::string& to) {
    // Searching from the end reaches December: "{#31}Text{&}\r\n" stands in seven months, and the
    // last of them is 31 December.
    return text.replace(text.rfind(from), from.size(), to);
}

// Cuts every occurrence of the temporary directory out of the tool's output, so that expected
// texts can name files by their bare names wherever the directory lies.
std::string withoutDirectory(std::string text, const std::string& directory) {
    for (std::size_t at = text.find(directory); at != std::string::npos; at = text.find(directory, at))
        text.erase(at, directory.size());
    // After an erase the search goes on from the same position, since the text behind the cut has
    // moved up to it.
    return text;
}

// The rows of the screen that the page's window covers, frame included, in UTF-8: the
// window is drawn in the frame colour, the screen around it in another.
std::string windowText(const platform::TextScreen& screen) {
    // The window's 64 columns are the page's 60 and, on both sides, a frame character with a
    // space. The window is taken to stand in the middle of the screen.
    constexpr int frameWidth = 64;
    const int left = (platform::screenColumns - frameWidth) / 2;
    std::string out;
    for (int row = 0; row < platform::screenRows; ++row) {
        // The cell in the window's leftmost column decides for the whole row: if it does not have
        // the base colour, the row lies above or below the window and is left out.
        if (screen.cells[row * platform::screenColumns + left].attribute != screen::baseColour) continue;
        for (int column = left; column < left + frameWidth; ++column) {
            // A cell holds a Kamenický byte, while show prints UTF-8. The conversion by
            // displayGlyph also gives the frame's line characters, so both texts can be compared
            // as strings.
            const std::uint8_t byte = screen.cells[row * platform::screenColumns + column].character;
            common::appendUtf8(out, common::displayGlyph(byte, common::encodingKamenicky));
        }
        out += '\n';
    }
    return out;
}

// Joins `count` copies of the text; a count of zero gives an empty string.
std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

std::uint32_t lineOf(const std::string& data, std::size_t offset) {
    std::uint32_t line = 1;
    for (std::size_t at = data.find("\r\n"); at != std::string::npos && at + 1 < offset; at = data.find("\r\n", at + 2))
        ++line;
    return line;
}

// Counts columns from 1, in bytes, which equals characters in Kamenický text. For byte 58 of
// yearLines the line end before it begins at byte 56, so the column is 58 - 58 + 1 = 1.
std::uint32_t columnOf(const std::string& data, std::size_t offset) {
    // The search starts one byte before the offset, so that a line end which begins at the offset
    // itself is not taken for the one before it. Offset 0 has nothing before it and must not wrap
    // around to a huge number.
    std::size_t lineEnd = data.rfind("\r\n", offset == 0 ? 0 : offset - 1);
    return static_cast<std::uint32_t>(lineEnd == std::string::npos || offset < 2 ? offset + 1 : offset - (lineEnd + 2) + 1);
}

// Runs the tool's commands in process against a temporary directory and keeps the two output
// streams apart. Tests write files through `vp`, call run(), and then compare the status, out(),
// err() and the files left behind.
class YearDataToolTest : public ::testing::Test {
protected:
    // Declared before `io`, because `io` is initialised from `vp.files` and members are
    // constructed in the order of their declaration.
    platform::VirtualPlatform vp;
    // The tool's today is fixed at 22 December 2026, so results do not depend on the day the tests
    // run. ShowReadsTheDateAsTheProgramDoes needs it: the bare day "5" becomes 5 December 2026.
    tools::data::ToolIo io{vp.files, calendar::CalendarDate{22, 12, 2026}, {}, {}};

    // Empties both streams first, so that they hold the output of the last run alone; a test that
    // needs an earlier output must copy it before the next call. The returned status is 0 for
    // success, 1 for a problem with a file or its data and 2 for a wrong command line.
    int run(const std::vector<std::string>& arguments) {
        io.out.clear();
        io.err.clear();
        return tools::data::runTool(arguments, io);
    }
    // For messages with paths in them. Tests that use the output as data, such as a dumped source
    // or a shown page, read `io.out` itself.
    std::string out() const { return withoutDirectory(io.out, vp.directory); }
    std::string err() const { return withoutDirectory(io.err, vp.directory); }

    // Lists the names directly in the directory, subdirectories among them but not their contents.
    // Tests compare the whole list, so a temporary file left behind by the tool makes them fail as
    // well.
    std::vector<std::string> filesInDirectory() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(vp.directory))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives the entries in no specified order; sorted, they can be compared
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Whether the program's own index scan accepts the bytes.
    bool programAccepts(const std::string& bytes) {
        // The bytes go through a real file, because the scan reads from a BlockReader. The file
        // has a name of its own, so it does not disturb the year file under test.
        vp.writeFile("SCAN.BIN", bytes);
        // There is a slot for 31 days in each of the 12 months, 372 in all, whatever the month's
        // real length. The tests use only the scan's verdict, not the offsets it stores here.
        std::int32_t index[12 * 31] = {};
        texts::BlockReader reader;
        texts::openReader(vp.path("SCAN.BIN"), reader, 1.0);
        const bool complete = texts::scanYearIndex(reader, index);
        texts::closeReader(reader);
        // Removed once the reader is closed, so that later listings of the directory do not
        // contain it.
        std::filesystem::remove(vp.path("SCAN.BIN"));
        return complete;
    }
};

// Three files in one run give three lines in the order of the arguments. The list of versions is
// made by year: the two files of 2026 name each other, while the one of 2024 names only itself and
// counts 366 days.
TEST_F(YearDataToolTest, CleanYearsAreOkWithTheirDayCountAndTheVersionsNextToThem) {
    vp.writeFile("TAVRA26.TVD", tools::sampleYearData(2026, 0));
    vp.writeFile("TAVRA26A.TVD", tools::sampleYearData(2026, 1));
    vp.writeFile("TAVRA24.TVD", tools::sampleYearData(2024, 0));
    EXPECT_EQ(run({"check", vp.path("TAVRA26.TVD"), vp.path("TAVRA26A.TVD"), vp.path("TAVRA24.TVD")}), 0) << err();
    EXPECT_EQ(out(),
              "TAVRA26.TVD: ok, 365 days; versions of the year in the directory: TAVRA26.TVD, TAVRA26A.TVD\n"
              "TAVRA26A.TVD: ok, 365 days; versions of the year in the directory: TAVRA26.TVD, TAVRA26A.TVD\n"
              "TAVRA24.TVD: ok, 366 days; versions of the year in the directory: TAVRA24.TVD\n");
    EXPECT_EQ(err(), "");
}

// One way to spoil a year: the label for the test's trace, the whole content of the file, and
// where and how check has to report it.
struct Damage {
    const char* name;
    std::string bytes;
    std::string report;  // its first line, after the file name
};

// For every kind of damage the program's scan and the tool must agree that the year is refused.
// The tool gives one problem for it, at the byte where the order of markers breaks, and does not
// go on to report the days behind that place.
TEST_F(YearDataToolTest, EachDamageTheIndexScanRefusesIsReportedWhereItIs) {
    const std::string year = yearLines(2026);
    // Without the line of 31 December the file ends exactly where that day's marker should begin.
    const std::string shortDecember = replacedLast(year, "{#31}Text{&}\r\n", "");
    const std::string lastLine = std::to_string(lineOf(shortDecember, shortDecember.size()));
    const std::string end = std::to_string(shortDecember.size());
    const std::vector<Damage> damages = {
        {"empty file", "", ":1:1: byte 0: the file has no month marker: the year begins with the marker \"{$01}\""},
        {"only a preamble", std::string("Úvod{&}\r\n"_kam), ":2:1: byte 9: the file has no month marker: the year begins with the marker \"{$01}\""},
        {"a day before the first month", replaced(year, "{$01}\r\n", ""),
         ":2:1: byte 9: the day marker \"{#01}\" stands before the first month marker \"{$01}\""},
        {"a day out of order", replaced(year, "{#04}", "{#05}"),
         ":6:1: byte 58, day 4.1.: the day marker \"{#05}\" is out of order: \"{#04}\" belongs here"},
        {"a day missing", replaced(year, "{#03}Text{&}\r\n", ""),
         ":5:1: byte 44, day 3.1.: the day marker \"{#04}\" is out of order: \"{#03}\" belongs here"},
        {"a month out of order", replaced(year, "{$02}", "{$03}"),
         ":34:1: byte 450, month 2: the month marker \"{$03}\" is out of order: \"{$02}\" belongs here"},
        {"a month number that is no number", replaced(year, "{$02}", "{$0x}"),
         ":34:1: byte 450, month 2: the month marker \"{$0x}\" is out of order: \"{$02}\" belongs here"},
        {"a month marker missing", replaced(year, "{$02}\r\n", ""),
         ":34:1: byte 450, month 1: the day marker \"{#01}\" is out of order: \"{#32}\" belongs here, or the month "
         "marker \"{$02}\" is missing before it"},
        {"December stops at the 30th", shortDecember,
         ":" + lastLine + ":1: byte " + end +
             ", month 12: the file ends after the day 30.12.: the program reads the year up to the marker \"{#31}\" of December"},
        {"a thirteenth month after a short December", shortDecember + "{$13}\r\n{#01}Text",
         ":" + lastLine + ":1: byte " + end +
             ", month 12: December ends with the day 30.12. and a thirteenth month begins after it: the program reads "
             "the year up to the marker \"{#31}\" of December"},
        {"the file ends inside a marker", year.substr(0, 453), ":34:1: byte 450, month 2: the file ends in the middle of the marker \"{$0\""},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Asks the program's own scan first, so a case cannot stay in the table if the program
        // would accept its bytes.
        EXPECT_FALSE(programAccepts(damage.bytes));
        vp.writeFile("TAVRA26.TVD", damage.bytes);
        EXPECT_EQ(run({"check", vp.path("TAVRA26.TVD")}), 1);
        // A refused year gives three lines: the place of the damage, the program's verdict with
        // its message, and the number of problems.
        EXPECT_EQ(out(), "TAVRA26.TVD" + damage.report +
                             "\nTAVRA26.TVD: the program refuses the whole year (\"Data pro rok … jsou poškozena!\")\n"
                             "TAVRA26.TVD: 1 problem\n");
    }
}

// Puts nine faults into one year that the index scan still accepts and expects nine reports in the
// order of the file. The replacements work by searching for text, and the expected places are
// computed only afterwards, from the finished data.
TEST_F(YearDataToolTest, ProblemsOfAcceptedYearsAreReportedWithOffsetLineAndDay) {
    std::string data = yearLines(2026);
    data = replaced(data, "{#02}Text", "{#02}Te{Q}xt");
    // Thirty line breaks before "Text" make 31 rows, more than the 23 that the screen takes.
    data = replaced(data, "{#05}Text", "{#05}" + repeated("{\\}", 30) + "Text");
    data = replaced(data, "{#06}Text", "{#06}Te\txt");
    data = replaced(data, "{#07}Text", "{#07}Te\r\nxt");
    data = replaced(data, "{#08}Text", "{#08 Text");
    data = replaced(data, "{#09}Text", "{#09}Te{Sxt");
    // 300 characters without a space exceed the 255 that the program shows of such a text.
    data = replaced(data, "{#12}Text", "{#12}" + std::string(300, 'x'));
    // The "{$02}" in the pattern ties the change to January's last day. A month that ends a day
    // early does not stop the scan, so the fault must come from the check of the calendar.
    data = replaced(data, "{#31}Text{&}\r\n{$02}", "{$02}");
    // February 2026 gets a 29th and a 30th day. Only the 30th is expected among the problems: a 29
    // February is accepted in a common year too.
    data = replaced(data, "{#28}Text{&}\r\n{$03}", "{#28}Text{&}\r\n{#29}Text{&}\r\n{#30}Text{&}\r\n{$03}");
    // If the scan refused the data, the tool would report the refusal instead of the nine
    // problems, and the comparison below would mean nothing.
    ASSERT_TRUE(programAccepts(data));
    vp.writeFile("TAVRA26.TVD", data);

    // Builds an expected report line from a byte offset. Line and column come from the test's own
    // helpers, not from the tool, and `data` must not change any more once this is used.
    auto at = [&](std::size_t offset, const std::string& where, const std::string& message) {
        return "TAVRA26.TVD:" + std::to_string(lineOf(data, offset)) + ":" + std::to_string(columnOf(data, offset)) +
               ": byte " + std::to_string(offset) + ", " + where + ": " + message + "\n";
    };
    // The page is reported where its 24th row begins: behind the marker's 5 bytes and 23 line
    // breaks of 3 bytes, which is 74 bytes after the start of the day's marker.
    const std::size_t day5 = data.find("{#05}");
    const std::string expected =
        at(data.find("{Q}"), "day 2.1.", "unknown marker code \"{Q}\": the program passes over the marker") +
        at(day5 + 5 + 23 * 3, "day 5.1.",
           "the day's page has 31 rows of text and the screen takes 23 of them: the program beeps and leaves out the end") +
        at(data.find("\t"), "day 6.1.", "the control character 9 (\"␉\" in the source) in a text: the program shows it as \"○\"") +
        at(data.find("Te\r\nxt") + 2, "day 7.1.",
           "a line end inside a text: the program shows it as the characters \"♪◙\"; end the day's text with the "
           "marker \"{&}\" and begin the new line after it") +
        at(data.find("{#08 "), "day 8.1.",
           "the day marker \"{#08\" lacks its closing brace: the program leaves out the character after the day's number") +
        at(data.find("{Sxt"), "day 9.1.", "the marker \"{Sxt\" has no closing brace \"}\"") +
        at(data.find("{#12}") + 5, "day 12.1.", "a text without a space is longer than 255 characters: the program shows only the first 255") +
        at(data.find("{$02}"), "day 31.1.", "the day 31.1. has no marker in the file: the program shows the file's preamble") +
        at(data.find("{#30}Text{&}\r\n{$03}"), "day 30.2.", "the day 30.2. is not in the calendar: the program never shows its text") +
        "TAVRA26.TVD: 9 problems\n";
    // An accepted year with problems also gives status 1, but no line saying that the program
    // refuses it.
    EXPECT_EQ(run({"check", vp.path("TAVRA26.TVD")}), 1);
    EXPECT_EQ(out(), expected);
}

// Both files hold good sample data, so the names alone cause the problems. A name that differs
// only in its small letters gets its own message with the right spelling.
TEST_F(YearDataToolTest, NamesUnderWhichTheProgramDoesNotLookAreProblems) {
    vp.writeFile("ukazka.tvd", tools::sampleYearData(2000, 0));
    vp.writeFile("tavra26a.tvd", tools::sampleYearData(2026, 1));
    EXPECT_EQ(run({"check", vp.path("ukazka.tvd"), vp.path("tavra26a.tvd")}), 1);
    EXPECT_EQ(out(),
              "ukazka.tvd: the file's name is no year file's name: the program looks only for the files TAVRAyy.TVD and "
              "TAVRAyyV.TVD (yy the year's two digits, V the version's letter A-Z)\n"
              "ukazka.tvd: 1 problem\n"
              "tavra26a.tvd: the program looks for a year file under a name in capitals, like \"TAVRA26A.TVD\"\n"
              "tavra26a.tvd: 1 problem\n");
}

// The file that cannot be read stands first, so the test shows that the run goes on to the next
// one. The status stays 1 although the second file is fine, and the failure goes to the error
// stream, apart from the reports.
TEST_F(YearDataToolTest, AFileThatCannotBeReadIsReportedAndTheOthersStillChecked) {
    vp.writeFile("TAVRA26.TVD", tools::sampleYearData(2026, 0));
    EXPECT_EQ(run({"check", vp.path("TAVRA25.TVD"), vp.path("TAVRA26.TVD")}), 1);
    EXPECT_EQ(err(), "tavra-data: TAVRA25.TVD: cannot read: the file does not exist\n");
    EXPECT_EQ(out(), "TAVRA26.TVD: ok, 365 days; versions of the year in the directory: TAVRA26.TVD\n");
}

// A year whose days have empty texts, 1 January apart, which is `firstDay` (its marker
// and its line end included).
std::string sourceYear(const std::string& firstDay, const std::string& lineEnd) {
    // Builds a source for 2026 whose line ends can be chosen: with "\n" it is what a user writes,
    // with "\r\n" it is what the built file has to hold. That lets one helper give both the input
    // and the expected output.
    std::string source;
    for (int month = 1; month <= 12; ++month) {
        source += marker('$', month) + lineEnd;
        for (int day = 1; day <= calendar::daysInMonth(month, 2026); ++day)
            source += month == 1 && day == 1 ? firstDay : marker('#', day) + "{&}" + lineEnd;
    }
    return source;
}

// The source mixes CRLF, a lone CR and LF, and all three must come out as CRLF, while the byte
// order mark disappears. The small version letter "b" becomes the capital in the file's name.
TEST_F(YearDataToolTest, BuildTurnsACzechSourceIntoTheYearFileByteForByte) {
    // A byte order mark, each kind of line end, Czech letters, the hard space, §.
    vp.writeFile("zdroj.txt", "\xEF\xBB\xBF{H}Příliš žluťoučký kůň úpěl ďábelské ódy.{h}{&}\r\n" +
                                  sourceYear("{#01}ŘÍJEN■§ Ťuk{&}\r", "\n"));
    // The expected bytes are written out in hexadecimal, so the test does not lean on the
    // conversion it checks. Some literals are split because a hexadecimal escape takes in every
    // hexadecimal digit that follows: in "\xA0" "belsk" the letters b and e would otherwise belong
    // to the escape.
    const std::string expectedFile =
        "{H}P\xA9\xA1li\xA8 \x91lu\x9Fou\x87k\x98 k\x96\xA4 \xA3p\x88l \x83\xA0" "belsk\x82 \xA2" "dy.{h}{&}\r\n" +
        sourceYear("{#01}\x9E\x8BJEN\xFE\xAD \x86uk{&}\r\n", "\r\n");

    EXPECT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.directory, "--year", "2026", "--version", "b"}), 0) << err();
    EXPECT_EQ(vp.readFile("TAVRA26B.TVD"), expectedFile);
    // After writing, build checks the new file and prints the same report as check. Only 1 January
    // has a text, so 364 days are empty; the first ten are named and "…" stands for the others.
    EXPECT_EQ(out(), "written TAVRA26B.TVD (" + std::to_string(expectedFile.size()) +
                         " bytes)\nTAVRA26B.TVD: ok, 365 days; versions of the year in the directory: TAVRA26B.TVD\n"
                         "TAVRA26B.TVD: 364 days without text: 2.1., 3.1., 4.1., 5.1., 6.1., 7.1., 8.1., 9.1., 10.1., "
                         "11.1., …\n");
    // Only the source and the finished file remain, so the temporary file used for writing is
    // gone.
    EXPECT_EQ(filesInDirectory(), (std::vector<std::string>{"TAVRA26B.TVD", "zdroj.txt"}));
}

TEST_F(YearDataToolTest, CharactersOutsideKamenickyAreRefusedWithLineAndColumnAndNothingIsWritten) {
    vp.writeFile("zdroj.txt", "{H}Cena{h}\n\nJen 5 €{&}\n\tx\n\xFF „x“\n" + sourceYear("{#01}{&}\n", "\n"));
    EXPECT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.directory, "--year", "2026", "--strict"}), 1);
    EXPECT_EQ(err(),
              "zdroj.txt:3:7: the character \"€\" (U+20AC) is not in the Kamenický code\n"
              "zdroj.txt:4:1: a tab is not allowed in the text; write spaces instead\n"
              "zdroj.txt:5:1: invalid UTF-8\n"
              "zdroj.txt:5:3: the character \"„\" (U+201E) is not in the Kamenický code\n"
              "zdroj.txt:5:5: the character \"“\" (U+201C) is not in the Kamenický code\n"
              "tavra-data: zdroj.txt: the year file was not written\n");
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"zdroj.txt"});
}

// Here every character can be converted and only the order of the days is wrong, so the failure
// comes from checking the built year before it is written. The old file has to keep its content.
TEST_F(YearDataToolTest, BuildWritesNoYearThatTheProgramWouldRefuse) {
    vp.writeFile("TAVRA26.TVD", "old");
    vp.writeFile("zdroj.txt", replaced(sourceYear("{#01}{&}\n", "\n"), "{#04}", "{#05}"));
    EXPECT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.directory, "--year", "2026"}), 1);
    // The report of the damage goes to the output as with check; only the refusal to write goes to
    // the error stream.
    EXPECT_NE(out().find("is out of order"), std::string::npos) << out();
    EXPECT_EQ(err(), "tavra-data: TAVRA26.TVD: was not written: the program would refuse this year\n");
    EXPECT_EQ(vp.readFile("TAVRA26.TVD"), "old");
}

// The way through the source must lose nothing. The source is saved in a second directory and
// built there, so the result cannot be mistaken for the original file, which stays where it was.
TEST_F(YearDataToolTest, DumpThenBuildGivesTheSameBytes) {
    const std::string original = tools::sampleYearData(2024, 3);
    vp.writeFile("TAVRA24C.TVD", original);
    ASSERT_EQ(run({"dump", vp.path("TAVRA24C.TVD")}), 0);
    std::filesystem::create_directory(vp.path("nove"));
    vp.writeFile("nove/TAVRA24C.txt", io.out);  // year and version from the source's name
    EXPECT_EQ(run({"build", vp.path("nove/TAVRA24C.txt"), "-o", vp.path("nove")}), 0) << err();
    EXPECT_EQ(vp.readFile("nove/TAVRA24C.TVD"), original);
}

// Tests the two conversions directly, without files: dumpSource followed by buildFromSource must
// give back any byte, control characters and zero included.
TEST(YearDataSourceForm, EveryByteHasOneSourceCharacter) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    // In the run from 0 to 255 the bytes 13 and 10 do not stand next to each other in that order,
    // so pairs are added here, mixed with lone CRs and LFs. Only a pair may become a line end of
    // the source; the lone bytes need characters of their own.
    bytes += "\r\n\r\r\n\n\r";
    std::string rebuilt;
    std::vector<tools::data::SourceError> errors;
    EXPECT_TRUE(tools::data::buildFromSource(tools::data::dumpSource(bytes), rebuilt, errors));
    EXPECT_EQ(rebuilt, bytes);
    EXPECT_TRUE(errors.empty());
    // Fixes the characters themselves, since a round trip alone would also succeed with a wrong
    // but reversible table. The pair becomes "\n", while a lone LF and CR become the symbols "␊"
    // and "␍".
    EXPECT_EQ(tools::data::dumpSource("{#01}\x80\x87\xAD\xFE\xFF\x01\x1A\x7F\r\n\n\r"), "{#01}Čč§■\u00A0␁␚␡\n␊␍");
}

// Compares the page printed by show with the one that the program draws on the virtual screen from
// the same file and date. Any difference in layout between the two fails here, also for a page
// that is cut off and for the message about a refused year.
TEST_F(YearDataToolTest, ShowPrintsTheProgramsOwnPageOfTheDay) {
    std::string longDay;
    // With 30 rows of its own the day goes past the 23 that fit, so the end of the page is left
    // out.
    for (int row = 1; row <= 30; ++row) longDay += std::string("řádek "_kam) + std::to_string(row) + "{\\}";
    struct Case {
        const char* name;
        std::string bytes;
        const char* dateText;
        calendar::CalendarDate date;
        int status;
        const char* warning;  // a part of what the tool says on its error output
    };
    const Case cases[] = {
        {"a day of the sample", tools::sampleYearData(2026, 0), "24.12.", {24, 12, 2026}, 0, ""},
        {"a day longer than the screen", replaced(yearLines(2026), "{#03}Text", "{#03}" + longDay), "3.1.", {3, 1, 2026}, 0,
         "the page is longer than the screen"},
        {"a refused year", replaced(yearLines(2026), "{#04}", "{#05}"), "1.1.", {1, 1, 2026}, 1, "the program refuses this year"},
    };
    for (const Case& c : cases) {
        // Every case reuses the same name, because the program finds the year file by the year of
        // the date.
        vp.writeFile("TAVRA26.TVD", c.bytes);
        EXPECT_EQ(run({"show", vp.path("TAVRA26.TVD"), c.dateText}), c.status) << c.name << ": " << err();
        EXPECT_NE(err().find(c.warning), std::string::npos) << c.name << ": " << err();
        const std::string shown = io.out;

        // The program itself, on the virtual platform, from the file in its directory.
        shell::resetProgramState();
        files::programDirectory = vp.directory;
        calendar::currentDate = c.date;
        texts::showTextsPage();
        screen::showPage();
        EXPECT_EQ(shown, windowText(vp.screen)) << c.name;
        // Closes the file that the program opened, before the next case writes new content under
        // the same name.
        texts::closeYearFile();
        // The literal rows below belong to 24 December in the sample data; the other two cases end
        // with the comparison above.
        if (c.date.day != 24) continue;

        // The title row fills the window's 64 columns: the corner, 46 lines and the 17 characters
        // of " PROSINEC 2026 ─┐".
        EXPECT_EQ(shown.substr(0, shown.find('\n')), "┌" + repeated("─", 46) + " PROSINEC 2026 ─┐");
        // The name is centred inside the frame: 26 + 10 + 26 = 62 columns, and the two sides make
        // 64.
        const std::string nameDay = "\n│" + std::string(26, ' ') + "Adam a Eva" + std::string(26, ' ') + "│\n";
        EXPECT_NE(shown.find(nameDay), std::string::npos) << shown;
        EXPECT_TRUE(shown.ends_with("└" + repeated("─", 62) + "┘\n")) << shown;
    }
}

// A date may come as one argument or as separate day, month and year, and the year may have two
// digits. What is left out is filled in: "5" takes the month from the fixture's today.
TEST_F(YearDataToolTest, ShowReadsTheDateAsTheProgramDoes) {
    vp.writeFile("TAVRA26.TVD", tools::sampleYearData(2026, 0));
    ASSERT_EQ(run({"show", vp.path("TAVRA26.TVD"), "5"}), 0) << err();
    EXPECT_NE(io.out.find("Sobota 5. prosince 2026"), std::string::npos) << io.out;
    ASSERT_EQ(run({"show", vp.path("TAVRA26.TVD"), "1", "3", "26"}), 0) << err();
    EXPECT_NE(io.out.find("Neděle 1. března 2026"), std::string::npos) << io.out;

    // 2026 has no 29 February, so the date is refused as a wrong command line, with status 2. A
    // valid date of another year is refused as well, because the program would look for it in that
    // year's file.
    EXPECT_EQ(run({"show", vp.path("TAVRA26.TVD"), "29.2."}), 2);
    EXPECT_EQ(err(), "tavra-data: \"29.2.\" is not a valid date (for example 24.12.2026)\nHelp: tavra-data show --help\n");
    EXPECT_EQ(run({"show", vp.path("TAVRA26.TVD"), "24.12.2025"}), 2);
    EXPECT_EQ(err(), "tavra-data: the program does not look for the date 24.12.2025 in the file TAVRA26.TVD, but in "
                     "TAVRA25.TVD\nHelp: tavra-data show --help\n");
}

// show prints what a user of the program would see, so the message about the damaged year goes to
// the output as a page, while the advice to run check goes to the error stream.
TEST_F(YearDataToolTest, ShowOfARefusedYearShowsTheProgramsMessage) {
    vp.writeFile("TAVRA26.TVD", replaced(yearLines(2026), "{#04}", "{#05}"));
    EXPECT_EQ(run({"show", vp.path("TAVRA26.TVD"), "1.1."}), 1);
    EXPECT_NE(io.out.find("Data pro rok 2026 jsou poškozena!"), std::string::npos) << io.out;
    EXPECT_EQ(err(), "tavra-data: TAVRA26.TVD: the program refuses this year; tavra-data check tells what is wrong in the file\n");
}

// One step of writing a file that is made to fail, with the reason that the tool must then give.
struct WriteFault {
    const char* name;
    const char* operation;   // the failing operation; "" for a write cut short by a full disk
    // The code that the failing operation returns. It is 0 for the full disk, where the limit on
    // writable bytes causes the failure and not an operation's error.
    platform::DosError error;
    const char* message;
};

// build writes to a temporary file, flushes it and renames it over the old one. The table makes
// each of these steps fail in turn, and after every failure the old content and the list of files
// must be as before.
TEST_F(YearDataToolTest, AnOutputThatCannotBeWrittenLeavesNoPartialFileAndTheOldOneAsItWas) {
    const std::vector<WriteFault> faults = {
        {"the directory refuses new files", "createUnique", platform::dosAccessDenied, "access denied"},
        {"the disk fills up halfway", "", 0, "the disk is full"},
        {"the flush fails", "sync", 31, "system error 31"},
        {"the rename fails", "rename", platform::dosAccessDenied, "access denied"},
    };
    vp.writeFile("zdroj.txt", sourceYear("{#01}{&}\n", "\n"));
    for (const WriteFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        vp.writeFile("TAVRA26.TVD", "old");
        const std::string operation = fault.operation;
        // The virtual file access asks this function before an operation; 0 lets it go ahead. The
        // filter on the path keeps the fault away from operations on other files, such as reading
        // the source.
        vp.files.fault = [&](const std::string& op, const std::string& path) -> platform::DosError {
            // A rename is named by its target; every other step by the temporary file.
            const bool ours = op == "rename" || path.find(".novy") != std::string::npos;
            return op == operation && ours ? fault.error : 0;
        };
        // The built year has 12 * 7 + 365 * 10 = 3734 bytes, so a limit of 1000 stops the write
        // partway. With -1 there is no limit.
        vp.files.writableBytes = operation.empty() ? 1000 : -1;
        EXPECT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.directory, "--year", "2026"}), 1);
        EXPECT_EQ(err(), std::string("tavra-data: TAVRA26.TVD: cannot write: ") + fault.message + "; nothing was written\n");
        EXPECT_EQ(vp.readFile("TAVRA26.TVD"), "old");
        // The temporary file must be gone too, whichever step failed.
        EXPECT_EQ(filesInDirectory(), (std::vector<std::string>{"TAVRA26.TVD", "zdroj.txt"}));
    }
    // A missing directory that cannot be made: it is named, and nothing is written.
    vp.files.fault = [](const std::string& op, const std::string&) -> platform::DosError {
        return op == "makeDirectory" ? platform::dosAccessDenied : 0;
    };
    // Lifts the limit on written bytes, so that the refused directory is the only possible cause
    // of the failure.
    vp.files.writableBytes = -1;
    EXPECT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.path("chybi"), "--year", "2026"}), 1);
    EXPECT_EQ(err(), "tavra-data: chybi: cannot make the directory: access denied\n");
    EXPECT_EQ(filesInDirectory(), (std::vector<std::string>{"TAVRA26.TVD", "zdroj.txt"}));
    vp.files.fault = nullptr;
}

// The output directory is made with its parents, with or without a slash at the end of its name.
// The same source built into an existing directory gives the same bytes.
TEST_F(YearDataToolTest, BuildAndSampleMakeAMissingDirectoryWithItsParents) {
    vp.writeFile("zdroj.txt", sourceYear("{#01}{&}\n", "\n"));
    EXPECT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.path("a/b/"), "--year", "2026"}), 0) << err();
    ASSERT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.directory, "--year", "2026"}), 0) << err();
    EXPECT_EQ(vp.readFile("a/b/TAVRA26.TVD"), vp.readFile("TAVRA26.TVD"));
    EXPECT_EQ(run({"sample", "--year", "2027", "-o", vp.path("c/d")}), 0) << err();
    EXPECT_TRUE(std::filesystem::is_regular_file(vp.path("c/d/TAVRA27.TVD")));
    // Nothing is made for a source that cannot be built, nor under a file.
    vp.writeFile("zly.txt", "{$01}{#05}");
    // The source can be converted but begins with day 5, so the year is refused. The directory may
    // be made only after that check, or a failed build would leave an empty one behind.
    EXPECT_EQ(run({"build", vp.path("zly.txt"), "-o", vp.path("e"), "--year", "2026"}), 1);
    EXPECT_FALSE(std::filesystem::exists(vp.path("e")));
    // A file stands where the path needs a directory. The message names that file, not the whole
    // path.
    EXPECT_EQ(run({"sample", "--year", "2027", "-o", vp.path("zdroj.txt/f")}), 1);
    EXPECT_EQ(err(), "tavra-data: zdroj.txt: is not a directory\n");
}

// The cases take both ends of the range, 1901 and 2099, and two leap years. The version may be 0,
// a letter of either case or left out; 0 and no version both give a name without a letter.
TEST_F(YearDataToolTest, SampleWritesTheBuiltInTextsAsTheFileOfAnyYearOfTheRange) {
    const struct {
        const char* year;
        const char* version;
        const char* name;
        const char* days;
    } cases[] = {
        {"1901", "0", "TAVRA01.TVD", "365"},
        {"2000", "A", "TAVRA00A.TVD", "366"},
        {"2099", "a", "TAVRA99A.TVD", "365"},
        {"2024", nullptr, "TAVRA24.TVD", "366"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"sample", "--year", c.year, "-o", vp.directory};
        if (c.version != nullptr) arguments.insert(arguments.end(), {"--version", c.version});
        ASSERT_EQ(run(arguments), 0) << err();
        const std::string bytes = vp.readFile(c.name);
        EXPECT_EQ(out(), "written " + std::string(c.name) + " (" + std::to_string(bytes.size()) + " bytes)\n" + c.name +
                             ": ok, " + c.days + " days; versions of the year in the directory: " + c.name + "\n");
        // The file is the built-in source byte for byte, as dump writes it back.
        ASSERT_EQ(run({"dump", vp.path(c.name)}), 0);
        // A name of 12 characters, like TAVRA00A.TVD, carries the version letter, while
        // TAVRA01.TVD has 11. The expected source depends on the version and not on the year, so
        // common and leap years get the same bytes and differ only in the number of days counted.
        EXPECT_EQ(io.out, tools::data::sampleSource(std::string(c.name).size() == 12 ? 1 : 0));
        std::filesystem::remove(vp.path(c.name));
    }
    // If the two versions were equal, the comparison above could not tell whether the right one
    // was written.
    EXPECT_NE(tools::data::sampleSource(0), tools::data::sampleSource(1));
}

// These are all mistakes on the command line, so each gives status 2 with a pointer to the
// command's help, and the directory must still be empty at the end.
TEST_F(YearDataToolTest, SampleRefusesAYearOutsideTheRangeAndVersionsItLacks) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--year", "1900"}, "the year \"1900\" is not a year 1901-2099"},
        {{"--year", "2100"}, "the year \"2100\" is not a year 1901-2099"},
        {{"--year=20x6"}, "the year \"20x6\" is not a year 1901-2099"},
        {{"--year", "2026", "--version", "B"}, "the sample comes in the version 0 (no letter) and A, not \"B\""},
        {{"--year", "2026", "--version", "AB"}, "the sample comes in the version 0 (no letter) and A, not \"AB\""},
        {{"--version", "A"}, "no --year YYYY"},
        {{"ukazka.txt", "--year", "2026"}, "sample takes no file: its texts are built into the tool"},
        {{"--rok", "2026"}, "unknown option --rok"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"sample", "-o", vp.directory};
        // The case's arguments go right behind the command's name and before -o, which is there so
        // that its absence cannot be the reason for the refusal.
        arguments.insert(arguments.begin() + 1, c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(run(arguments), 2) << c.message;
        EXPECT_EQ(io.err, "tavra-data: " + std::string(c.message) + "\nHelp: tavra-data sample --help\n");
    }
    EXPECT_EQ(run({"sample", "--year", "2026"}), 2);
    EXPECT_EQ(io.err, "tavra-data: no -o DIRECTORY to write the file into\nHelp: tavra-data sample --help\n");
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{});
}

// Help that is asked for goes to the output with status 0. A wrong command line gives status 2 and
// a hint on the error stream.
TEST_F(YearDataToolTest, TheToolAndEachCommandHaveHelp) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, "Usage: tavra-data COMMAND"},
        {{"help"}, "Usage: tavra-data COMMAND"},
        {{"check", "--help"}, "Usage: tavra-data check [--quiet-empty] FILE..."},
        {{"new", "--help"}, "Usage: tavra-data new --year YYYY"},
        {{"help", "new"}, "Usage: tavra-data new --year YYYY"},
        {{"help", "markup"}, "The markup of the texts of Tavra"},
        {{"build", "-h"}, "Usage: tavra-data build SOURCE -o DIRECTORY"},
        {{"show", "--help"}, "Usage: tavra-data show FILE DATE"},
        {{"dump", "x", "--help"}, "Usage: tavra-data dump FILE"},
        {{"help", "build"}, "Usage: tavra-data build SOURCE -o DIRECTORY"},
        {{"sample", "--year", "1900", "--help"}, "Usage: tavra-data sample --year YYYY"},
        {{"--version"}, "tavra-data (Tavra) " + std::string(common::programVersion) + "\n"},
    };
    // Only the beginning is compared, so the rest of a help text can change freely. A request for
    // help comes before any check of the other arguments: "sample --year 1900 --help" gives the
    // help although that year would be refused.
    for (const auto& [arguments, beginning] : cases) {
        EXPECT_EQ(run(arguments), 0);
        EXPECT_TRUE(io.out.starts_with(beginning)) << io.out;
    }
    // With no command at all the same usage text appears, but on the error stream and with status
    // 2.
    EXPECT_EQ(run({}), 2);
    EXPECT_TRUE(io.err.starts_with("Usage: tavra-data COMMAND"));
    EXPECT_EQ(run({"kontrola"}), 2);
    EXPECT_EQ(io.err, "tavra-data: unknown command kontrola\nHelp: tavra-data --help\n");
    EXPECT_EQ(run({"build", "zdroj.txt", "--rok", "2026"}), 2);
    EXPECT_EQ(io.err, "tavra-data: unknown option --rok\nHelp: tavra-data build --help\n");
    for (const std::string command : {"check", "show", "dump"}) {
        EXPECT_EQ(run({command, "--bogus", "TAVRA26.TVD"}), 2) << command;
        EXPECT_EQ(io.err, "tavra-data: unknown option --bogus\nHelp: tavra-data " + command + " --help\n");
    }
    EXPECT_EQ(run({"check", "--", "-x"}), 1);  // after "--" a file name, and this one is not there
    EXPECT_EQ(io.err, "tavra-data: -x: cannot read: the file does not exist\n");
    // No file of that name was written by this test, yet the message is about the year: the name
    // of the result is settled before the source is read.
    EXPECT_EQ(run({"build", "zdroj.txt", "-o", "."}), 2);
    EXPECT_EQ(io.err, "tavra-data: the file's year is unknown: give --year YYYY, or name the source like TAVRA26.txt\n"
                      "Help: tavra-data build --help\n");
}

// A row of a page as show writes it: the text centred in the 60 columns, in its frame.
std::string centredRow(const std::string& text) {
    const auto characters = static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    const int left = (screen::pageColumns - characters) / 2;
    return "│ " + std::string(left, ' ') + text + std::string(screen::pageColumns - characters - left, ' ') + " │\n";
}

// Takes the output of new through build, check and show without touching it. The table has common
// years and a leap year, to catch a wrong end of February and wrong weekdays.
TEST_F(YearDataToolTest, NewWritesTheSkeletonOfAYearThatBuildsAndChecksClean) {
    const struct {
        const char* year;
        const char* name;
        const char* days;
        const char* firstHeading;   // of 1 January
        const char* endOfFebruary;  // the last day of February and the month after it
        const char* lastDay;
    } cases[] = {
        {"2027", "TAVRA27", "365", "Čtení na pátek 1.1.2027", "{#28}{S}Čtení na neděli 28.2.2027{s}{&}\n{$03} BŘEZEN\n",
         "{#31}{S}Čtení na pátek 31.12.2027{s}{&}\n"},
        {"2028", "TAVRA28", "366", "Čtení na sobotu 1.1.2028", "{#29}{S}Čtení na úterý 29.2.2028{s}{&}\n{$03} BŘEZEN\n",
         "{#31}{S}Čtení na neděli 31.12.2028{s}{&}\n"},
        {"2099", "TAVRA99", "365", "Čtení na čtvrtek 1.1.2099",
         "{#28}{S}Čtení na sobotu 28.2.2099{s}{&}\n{$03} BŘEZEN\n", "{#31}{S}Čtení na čtvrtek 31.12.2099{s}{&}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        ASSERT_EQ(run({"new", "--year", c.year}), 0) << err();
        // Marks the output as the data itself, here a source meant to be saved, and not as
        // messages about it.
        EXPECT_TRUE(io.outIsData);
        EXPECT_EQ(err(), "");
        const std::string source = io.out;
        EXPECT_NE(source.find("\n{$01} LEDEN\n{#01}{S}" + std::string(c.firstHeading) + "{s}{&}\n"), std::string::npos);
        EXPECT_NE(source.find(c.endOfFebruary), std::string::npos);
        EXPECT_TRUE(source.ends_with(c.lastDay));

        // Built untouched, it is a year the program accepts, whose every day is still to write.
        const std::string sourceName = std::string(c.name) + ".txt";
        const std::string yearName = std::string(c.name) + ".TVD";
        vp.writeFile(sourceName, source);
        // No --year is given: build takes the year from the source's name.
        ASSERT_EQ(run({"build", vp.path(sourceName), "-o", vp.directory}), 0) << err();
        const std::string bytes = vp.readFile(yearName);
        EXPECT_TRUE(programAccepts(bytes));
        // A day that holds nothing but the heading made by new counts as a day without text, so
        // all the days of the year are listed as empty. That is a warning only, and the status
        // stays 0.
        EXPECT_EQ(out(), "written " + yearName + " (" + std::to_string(bytes.size()) + " bytes)\n" + yearName + ": ok, " +
                             c.days + " days; versions of the year in the directory: " + yearName + "\n" + yearName +
                             ": " + c.days +
                             " days without text: 1.1., 2.1., 3.1., 4.1., 5.1., 6.1., 7.1., 8.1., 9.1., 10.1., …\n");
        EXPECT_EQ(err(), "");
        EXPECT_EQ(run({"check", "--quiet-empty", vp.path(yearName)}), 0);
        EXPECT_EQ(out(), yearName + ": ok, " + c.days + " days; versions of the year in the directory: " + yearName + "\n");
        // The heading is still shown on the page although the day counts as empty. The date has no
        // year, and it is taken from the file: the fixture's today lies in 2026, and a date of
        // that year would be refused for this file.
        ASSERT_EQ(run({"show", vp.path(yearName), "1.1."}), 0) << err();
        EXPECT_NE(io.out.find(centredRow(c.firstHeading)), std::string::npos) << io.out;
        std::filesystem::remove(vp.path(sourceName));
        std::filesystem::remove(vp.path(yearName));
    }
}

// Carries a source from a leap year to a common one and back. The expected results are made from a
// fresh source of the target year with the same edits, so anything else that changed on the way
// would show.
TEST_F(YearDataToolTest, NewFromMovesTheDaysByDateAndLeaves29FebruaryOutOrEmptyWithANote) {
    ASSERT_EQ(run({"new", "--year", "2028", "-o", vp.path("TAVRA28.txt")}), 0) << err();
    EXPECT_EQ(out(), "written TAVRA28.txt (" + std::to_string(vp.readFile("TAVRA28.txt").size()) + " bytes)\n");
    std::string leapYear = vp.readFile("TAVRA28.txt");
    // Adds a text behind the heading and a note behind "{&}". Both must move with the day, while
    // the heading alone gets the new weekday and year.
    leapYear = replaced(leapYear, "{#28}{S}Čtení na pondělí 28.2.2028{s}{&}\n",
                        "{#28}{S}Čtení na pondělí 28.2.2028{s}Poslední den února.{&} poznámka\n");
    // The leap day gets a heading of its own, to show that its content is left out with the day.
    // For 1 March the made heading is replaced altogether, so there is nothing there to date anew.
    leapYear = replaced(leapYear, "{#29}{S}Čtení na úterý 29.2.2028{s}{&}", "{#29}{S}Přestupný den{s}Jednou za čtyři roky.{&}");
    leapYear = replaced(leapYear, "{#01}{S}Čtení na středu 1.3.2028{s}{&}", "{#01}{N}Bedřich{n}{&}");
    vp.writeFile("TAVRA28.txt", leapYear);
    // The line number is the count of line ends before the marker plus one. It is computed,
    // because the length of the preamble is up to the tool.
    const auto leapDayLine =
        std::to_string(std::count(leapYear.begin(), leapYear.begin() + leapYear.find("{#29}{S}Přestupný"), '\n') + 1);

    // Each day keeps its text on its date; the headings new wrote get the weekdays of 2027.
    ASSERT_EQ(run({"new", "--year", "2027"}), 0);
    std::string expected = io.out;
    expected = replaced(expected, "{#28}{S}Čtení na neděli 28.2.2027{s}{&}\n",
                        "{#28}{S}Čtení na neděli 28.2.2027{s}Poslední den února.{&} poznámka\n");
    expected = replaced(expected, "{#01}{S}Čtení na pondělí 1.3.2027{s}{&}", "{#01}{N}Bedřich{n}{&}");
    // Of the 366 days, 29 February is dropped and 1 March has no made heading, which leaves 364
    // headings to date. Both remarks go to the error stream and the status stays 0.
    EXPECT_EQ(run({"new", "--year", "2027", "--from", vp.path("TAVRA28.txt"), "-o", vp.path("TAVRA27.txt")}), 0) << err();
    EXPECT_EQ(err(), "TAVRA28.txt:" + leapDayLine + ": the day 29.2. is left out: the year 2027 has no such day\n"
                     "TAVRA28.txt: the headings of 364 days are dated for 2027\n");
    EXPECT_EQ(vp.readFile("TAVRA27.txt"), expected);
    EXPECT_EQ(run({"build", vp.path("TAVRA27.txt"), "-o", vp.directory, "--quiet-empty"}), 0) << err();
    EXPECT_TRUE(out().ends_with("TAVRA27.TVD: ok, 365 days; versions of the year in the directory: TAVRA27.TVD\n")) << out();

    // Back to a leap year: 29 February is a new day with its heading.
    ASSERT_EQ(run({"new", "--year", "2028"}), 0);
    expected = io.out;
    expected = replaced(expected, "{#28}{S}Čtení na pondělí 28.2.2028{s}{&}\n",
                        "{#28}{S}Čtení na pondělí 28.2.2028{s}Poslední den února.{&} poznámka\n");
    expected = replaced(expected, "{#01}{S}Čtení na středu 1.3.2028{s}{&}", "{#01}{N}Bedřich{n}{&}");
    // On the way back the 365 days less 1 March give 364 again. The text once written for 29
    // February is not in this source, so the day returns with just the heading that new writes.
    EXPECT_EQ(run({"new", "--year", "2028", "--from", vp.path("TAVRA27.txt")}), 0) << err();
    EXPECT_EQ(io.out, expected);
    EXPECT_EQ(err(), "TAVRA27.txt: the day 29.2. is not in the source: it is left empty, with its heading\n"
                     "TAVRA27.txt: the headings of 364 days are dated for 2028\n");

    // A source that stops early gets the days after its end as new days, and keeps the
    // rest of itself as it is.
    vp.writeFile("zacatek.txt", "Úvod{&}\n{$01}\n{#01}První{&}\n{#02}Druhý{&}\n");
    // TAVRA27.txt exists from the step above, so --force is needed to replace it.
    EXPECT_EQ(run({"new", "--year", "2027", "--from", vp.path("zacatek.txt"), "-o", vp.path("TAVRA27.txt"), "--force"}), 0);
    EXPECT_EQ(err(), "zacatek.txt: the source ends before the day 3.1.: that day and the days after it are new, each with "
                     "its heading\n");
    const std::string grown = vp.readFile("TAVRA27.txt");
    EXPECT_TRUE(grown.starts_with("Úvod{&}\n{$01}\n{#01}První{&}\n{#02}Druhý{&}\n{#03}{S}Čtení na neděli 3.1.2027{s}{&}\n"))
        << grown.substr(0, 200);
    // The month marker that the source brought stays bare, as "{$01}", while the added months get
    // their names as in a fresh source.
    EXPECT_NE(grown.find("{#31}{S}Čtení na neděli 31.1.2027{s}{&}\n{$02} ÚNOR\n"), std::string::npos);
    EXPECT_EQ(run({"build", vp.path("TAVRA27.txt"), "-o", vp.directory, "--quiet-empty"}), 0) << err();
}

// Mistakes on the command line give status 2, trouble with a file gives 1. In either case nothing
// goes to the output and the directory stays as it was.
TEST_F(YearDataToolTest, NewRefusesWhatIsNoYearNoFreeFileAndNoSourceAndWritesNothing) {
    vp.writeFile("TAVRA26.TVD", tools::sampleYearData(2026, 0));
    // The same bytes under a name that does not give them away: here the tool has to recognise a
    // year file by its content.
    vp.writeFile("rok.bin", tools::sampleYearData(2026, 0));
    vp.writeFile("prazdny.txt", "");
    // The length is passed explicitly, because the content holds zero bytes at which the string
    // would otherwise end. The literal is split because the E would be read as another digit of
    // the escape.
    vp.writeFile("program.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10));
    vp.writeFile("dopis.txt", "Milý příteli, žádné značky tu nejsou.\n");
    vp.writeFile("poradi.txt", "Úvod{&}\n{$01}\n{#01}{&}\n  {#03}{&}\n");
    vp.writeFile("stary.txt", "starý text");
    std::filesystem::create_directory(vp.path("texty"));
    // Taken once all the inputs are in place; every case is compared with this list.
    const std::vector<std::string> before = filesInDirectory();
    const std::string noSource = "tavra-data: no source was written\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {"a year before the range", {"--year", "1900"}, 2,
         "tavra-data: the year \"1900\" is not a year 1901-2099\nHelp: tavra-data new --help\n"},
        {"a year after it", {"--year", "2100"}, 2,
         "tavra-data: the year \"2100\" is not a year 1901-2099\nHelp: tavra-data new --help\n"},
        {"no year", {"--year=20x7"}, 2, "tavra-data: the year \"20x7\" is not a year 1901-2099\nHelp: tavra-data new --help\n"},
        {"a file name without an option", {"--year", "2027", "zdroj.txt"}, 2,
         "tavra-data: new takes no file but after --from (the source to take the days from) or -o (the source to write): "
         "\"zdroj.txt\"\nHelp: tavra-data new --help\n"},
        {"an option of another command", {"--year", "2027", "--strict"}, 2,
         "tavra-data: unknown option --strict\nHelp: tavra-data new --help\n"},
        {"a file that is there", {"--year", "2027", "-o", vp.path("stary.txt")}, 1,
         "tavra-data: stary.txt: is there already: --force replaces it; nothing was written\n"},
        {"a directory", {"--year", "2027", "-o", vp.path("texty")}, 1,
         "tavra-data: texty: is a directory: -o names the file of the source to write\n"},
        {"a name of a directory, with its slash", {"--year", "2027", "-o", vp.path("nove/")}, 1,
         "tavra-data: nove/: is a directory: -o names the file of the source to write\n"},
        {"a year file", {"--year", "2027", "--from", vp.path("TAVRA26.TVD")}, 1,
         "tavra-data: TAVRA26.TVD: is a year file, not its source: tavra-data dump FILE writes out its source\n" + noSource},
        {"a year file under another name", {"--year", "2027", "--from", vp.path("rok.bin")}, 1,
         "tavra-data: rok.bin: is not in UTF-8 but looks like a year file in the Kamenický code: tavra-data dump FILE "
         "writes out its source\n" + noSource},
        {"a binary file", {"--year", "2027", "--from", vp.path("program.bin")}, 1,
         "tavra-data: program.bin: is a binary file, not a source: a source is a text in UTF-8\n" + noSource},
        {"an empty file", {"--year", "2027", "--from", vp.path("prazdny.txt")}, 1,
         "tavra-data: prazdny.txt: is empty: a source holds the markers of a year's days\n" + noSource},
        {"a text without markers", {"--year", "2027", "--from", vp.path("dopis.txt")}, 1,
         "tavra-data: dopis.txt: has no month marker \"{$01}\": it is no source of a year's texts\n" + noSource},
        {"markers out of order", {"--year", "2027", "--from", vp.path("poradi.txt")}, 1,
         "poradi.txt:4:3: the day marker \"{#03}\" is out of order: \"{#02}\" belongs here\n" + noSource},
        {"a file that is not there", {"--year", "2027", "--from", vp.path("chybi.txt")}, 1,
         "tavra-data: chybi.txt: cannot read: the file does not exist\n" + noSource},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"new"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Cases without an -o of their own get one, so that a source written by mistake would turn
        // up as novy.txt in the listing.
        if (std::find(arguments.begin(), arguments.end(), "-o") == arguments.end())
            arguments.insert(arguments.end(), {"-o", vp.path("novy.txt")});
        EXPECT_EQ(run(arguments), c.status);
        EXPECT_EQ(err(), c.message);
        EXPECT_EQ(out(), "");
        EXPECT_EQ(filesInDirectory(), before);
    }
    EXPECT_EQ(vp.readFile("stary.txt"), "starý text");
    // --force replaces the file, in one step.
    EXPECT_EQ(run({"new", "--year", "2027", "-o", vp.path("stary.txt"), "--force"}), 0) << err();
    ASSERT_EQ(run({"new", "--year", "2027"}), 0);
    EXPECT_EQ(vp.readFile("stary.txt"), io.out);
    EXPECT_EQ(filesInDirectory(), before);
}

// Characters with a look-alike are replaced and counted by default, and refused under --strict.
// Characters without one are refused either way.
TEST_F(YearDataToolTest, BuildWritesTheTypographyKamenickyLacksAsLookAlikesWithACountOfEach) {
    // The rows stand in the order in which the summary must list them. The counts differ from row
    // to row in places, so mixed-up counters would be noticed; together they make 19.
    const struct {
        const char* typed;
        const char* written;
        int count;
    } lookAlikes[] = {
        {"„", "\"", 3}, {"“", "\"", 2}, {"”", "\"", 1}, {"‚", "'", 1}, {"‘", "'", 2},
        {"’", "'", 4},  {"–", "-", 2},  {"—", "-", 1},  {"…", "...", 1}, {"\u00AD", "", 2},
    };
    std::string typed;
    std::string written;
    std::string summary;
    for (const auto& lookAlike : lookAlikes) {
        // An x after each character keeps neighbours apart, so that every replacement can be
        // recognised in the result.
        typed += repeated(std::string(lookAlike.typed) + "x", lookAlike.count);
        written += repeated(std::string(lookAlike.written) + "x", lookAlike.count);
        const std::string count = std::to_string(lookAlike.count) + "×\n";
        // The soft hyphen is replaced by nothing and cannot be seen in print, so the summary names
        // it in words instead of showing it.
        summary += *lookAlike.written == 0 ? "  the soft hyphen (U+00AD) → left out " + count
                                           : "  " + std::string(lookAlike.typed) + " → " + lookAlike.written + " " + count;
    }
    // » « and the no-break space are Kamenický's own.
    vp.writeFile("zdroj.txt", sourceYear("{#01}" + typed + "»«\u00A0{&}\n", "\n"));
    ASSERT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.directory, "--year", "2026", "--quiet-empty"}), 0) << err();
    // The three characters that Kamenický has of its own become single bytes and do not appear in
    // the summary.
    const std::string expectedFile = sourceYear("{#01}" + written + "\xAF\xAE\xFF{&}\r\n", "\r\n");
    EXPECT_EQ(vp.readFile("TAVRA26.TVD"), expectedFile);
    EXPECT_EQ(out(), "zdroj.txt: written as look-alikes, for characters that the Kamenický code lacks (--strict refuses "
                     "them):\n" +
                         summary + "written TAVRA26.TVD (" + std::to_string(expectedFile.size()) +
                         " bytes)\nTAVRA26.TVD: ok, 365 days; versions of the year in the directory: TAVRA26.TVD\n");

    // --strict refuses every one of them where it stands, and writes nothing.
    std::filesystem::remove(vp.path("TAVRA26.TVD"));
    EXPECT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.directory, "--year", "2026", "--strict"}), 1);
    const std::string refused = err();
    EXPECT_TRUE(refused.starts_with("zdroj.txt:2:6: the character \"„\" (U+201E) is not in the Kamenický code\n"
                                    "zdroj.txt:2:8: the character \"„\" (U+201E) is not in the Kamenický code\n"))
        << refused;
    // Before the first soft hyphen stand 17 characters with their x, 34 columns in all, so it is
    // at 6 + 34 = 40.
    EXPECT_NE(refused.find("zdroj.txt:2:40: the character \"\u00AD\" (U+00AD) is not in the Kamenický code\n"),
              std::string::npos)
        << refused;
    EXPECT_EQ(std::count(refused.begin(), refused.end(), '\n'), 19 + 1);  // and the line that nothing was written
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"zdroj.txt"});

    // Every other character that Kamenický lacks is still refused.
    vp.writeFile("zdroj.txt", sourceYear("{#01}„5 €“{&}\n", "\n"));
    EXPECT_EQ(run({"build", vp.path("zdroj.txt"), "-o", vp.directory, "--year", "2026"}), 1);
    // Only the € is reported; the quotation marks around it count as columns but not as errors.
    // With the build refused, the summary of look-alikes is not printed either.
    EXPECT_EQ(err(), "zdroj.txt:2:9: the character \"€\" (U+20AC) is not in the Kamenický code\n"
                     "tavra-data: zdroj.txt: the year file was not written\n");
    EXPECT_EQ(out(), "");
}

// A day counts as empty when its page would show nothing beyond the heading that new makes. This
// is a warning, so check still returns 0.
TEST_F(YearDataToolTest, DaysWithoutTextAreCountedAndNamedAsAWarningThatLeavesTheStatus) {
    // Days 2 to 6 of January show nothing; 7 to 9 show a text.
    std::string data = yearLines(2026);
    data = replaced(data, "{#02}Text", "{#02}");
    data = replaced(data, "{#03}Text", "{#03}   ");
    // Style codes and a line break without any character between them show nothing.
    data = replaced(data, "{#04}Text", "{#04}{S}{s}{\\}{T}{t}{&}");
    data = replaced(data, "{#05}Text", "{#05}\xFE\xFF");                                        // the hard and the no-break space
    data = replaced(data, "{#06}Text", "{#06}{S}" + std::string("Čtení na úterý 6.1.2026"_kam) + "{s}");  // new's heading
    // The heading is dated for 8 January but stands under the 7th, so it is not the one that new
    // would write there and counts as text.
    data = replaced(data, "{#07}Text", "{#07}{S}" + std::string("Čtení na čtvrtek 8.1.2026"_kam) + "{s}");  // of another day
    // Here the heading fits its day, but a single full stop behind it is enough to make a text.
    data = replaced(data, "{#08}Text", "{#08}{S}" + std::string("Čtení na čtvrtek 8.1.2026"_kam) + "{s}.");
    data = replaced(data, "{#09}Text", "{#09}{H}.{h}");
    vp.writeFile("TAVRA26.TVD", data);
    EXPECT_EQ(run({"check", vp.path("TAVRA26.TVD")}), 0);
    EXPECT_EQ(out(), "TAVRA26.TVD: ok, 365 days; versions of the year in the directory: TAVRA26.TVD\n"
                     "TAVRA26.TVD: 5 days without text: 2.1., 3.1., 4.1., 5.1., 6.1.\n");
    EXPECT_EQ(run({"check", "--quiet-empty", vp.path("TAVRA26.TVD")}), 0);
    EXPECT_EQ(out(), "TAVRA26.TVD: ok, 365 days; versions of the year in the directory: TAVRA26.TVD\n");

    // One day, ten days, and more than ten, of which the first ten are named; a problem
    // elsewhere still gets the warning.
    const struct {
        int emptyDays;
        const char* warning;
    } counts[] = {
        {1, "1 day without text: 1.1."},
        {10, "10 days without text: 1.1., 2.1., 3.1., 4.1., 5.1., 6.1., 7.1., 8.1., 9.1., 10.1."},
        {11, "11 days without text: 1.1., 2.1., 3.1., 4.1., 5.1., 6.1., 7.1., 8.1., 9.1., 10.1., …"},
    };
    for (const auto& c : counts) {
        std::string year = yearLines(2026);
        for (int day = 1; day <= c.emptyDays; ++day) year = replaced(year, marker('#', day) + "Text", marker('#', day));
        // An unknown code on a day outside the emptied ones makes a real problem, so the status is
        // 1 and the warning must follow the count of problems.
        year = replaced(year, "{#20}Text", "{#20}Te{Q}xt");
        vp.writeFile("TAVRA26.TVD", year);
        EXPECT_EQ(run({"check", vp.path("TAVRA26.TVD")}), 1);
        EXPECT_TRUE(out().ends_with("TAVRA26.TVD: 1 problem\nTAVRA26.TVD: " + std::string(c.warning) + "\n")) << out();
    }
}

// Finds the codes that the program knows by trying them all, then compares them with the help's
// table. A code added on one side only makes the test fail.
TEST_F(YearDataToolTest, TheMarkupHelpNamesEveryCodeTheProgramKnowsAndNoOther) {
    // One day for each printable character as a marker code (but the braces and the day
    // and month markers): check calls those that the program does not know unknown.
    std::string codes;
    // The 94 printable characters less the four left out give 90 codes, and January to March 2026
    // have exactly 90 days, one for each code.
    for (char c = '!'; c <= '~'; ++c)
        if (c != '{' && c != '}' && c != '#' && c != '$') codes += c;
    std::string data = "Úvod{&}\r\n";
    std::size_t used = 0;
    for (int month = 1; month <= 12; ++month) {
        data += marker('$', month) + "\r\n";
        for (int day = 1; day <= calendar::daysInMonth(month, 2026); ++day, ++used)
            data += marker('#', day) + (used < codes.size() ? std::string("{") + codes[used] + "}" : "Text") + "{&}\r\n";
    }
    vp.writeFile("TAVRA26.TVD", data);
    EXPECT_EQ(run({"check", "--quiet-empty", vp.path("TAVRA26.TVD")}), 1);
    std::string known;
    // A code is known if the report has no complaint about it. The closing brace and the quotation
    // mark in the pattern make sure that exactly this marker is meant.
    for (char c : codes)
        if (out().find("unknown marker code \"{" + std::string(1, c) + "}\"") == std::string::npos) known += c;
    std::sort(known.begin(), known.end());
    // The list is in the order of the character codes: "&" first, then the capitals, the backslash
    // and the small letters.
    EXPECT_EQ(known, "&DHNOPST\\dhnopst");

    // The help's table of the page's codes holds exactly those of them that style the page.
    ASSERT_EQ(run({"help", "markup"}), 0);
    const std::string help = io.out;
    std::string documented;
    // Looks at the lines of the help that begin with two spaces and a marker.
    for (std::size_t at = help.find("\n  {"); at != std::string::npos; at = help.find("\n  {", at + 1)) {
        // In a line of the form "  {S} ... {s}" followed by its description, the opening code is
        // at index 3 and the closing one at 11. The length is checked first, so that these
        // positions exist. The line break has no closing partner and is matched separately.
        const std::string_view line = std::string_view(help).substr(at + 1, help.find('\n', at + 1) - at - 1);
        if (line.size() > 13 && line.substr(5, 5) == " ... " && line[10] == '{') documented += {line[3], line[11]};
        else if (line.starts_with("  {\\}")) documented += '\\';
    }
    std::sort(documented.begin(), documented.end());
    // The same list as above without "&", which ends a text and does not style the page.
    EXPECT_EQ(documented, "DHNOPST\\dhnopst");
    // The markers that divide the file are not in the table of styles, so their presence in the
    // help is checked here, together with the mention of 29 February.
    for (const std::string code : {"  {$01}", "  {#01}", "  {&}", "{#29}"}) EXPECT_NE(help.find(code), std::string::npos) << code;
}

}  // namespace
