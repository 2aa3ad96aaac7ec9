// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// tavra-data diary convert and diary show, run in the test process on real files in the
// virtual platform's temporary directory.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/kamenicky_literal.h"
#include "encoding/encoding_tables.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/program_state.h"
#include "tools/data/tool.h"

using namespace common::literals;

namespace {

// Turns a `_kam` literal into a std::string, so that it can be joined with + to headers, line ends
// and other strings.
std::string k(std::string_view kamenicky) { return std::string(kamenicky); }

// Cuts out each occurrence of the directory, so that expected messages can begin right at
// "DIAR.TXT" wherever the temporary directory is. The directory must not be empty: an empty string
// is found at every position, and erasing it would never end the loop.
std::string withoutDirectory(std::string text, const std::string& directory) {
    // The search goes on from the same position after an erase, because the text behind the
    // removed part has moved there.
    for (std::size_t at = text.find(directory); at != std::string::npos; at = text.find(directory, at))
        text.erase(at, directory.size());
    return text;
}

// Calls the tool's entry point directly, with its output collected in strings, and compares the
// exit status, the messages and the bytes of DIAR.TXT. The tool works on the same `vp.files` as
// the tests, so a test can hold a lock that the tool then meets.
class DiaryConvert : public ::testing::Test {
protected:
    // Must stay the first member: `io` and `diary` below are initialised from it, and members are
    // initialised in the order of their declaration.
    platform::VirtualPlatform vp;
    tools::data::ToolIo io{vp.files, calendar::CalendarDate{22, 12, 2026}, {}, {}};
    std::string diary = vp.path("DIAR.TXT");

    void SetUp() override { shell::resetProgramState(); }

    // Empties what the previous run left, so a test may run the tool several times and judge each
    // run by its own output. The result is the exit status: 0 for success, 1 when the diary stops
    // the work, 2 for a wrong command line.
    int run(const std::vector<std::string>& arguments) {
        io.out.clear();
        io.err.clear();
        io.outIsData = false;
        return tools::data::runTool(arguments, io);
    }
    int convert(const std::string& to, bool replace = false) {
        std::vector<std::string> arguments = {"diary", "convert", diary, "--to", to};
        if (replace) arguments.push_back("--replace");
        return run(arguments);
    }
    std::string err() const { return withoutDirectory(io.err, vp.directory); }
    std::string out() const { return withoutDirectory(io.out, vp.directory); }
    std::string file() const { return vp.readFile("DIAR.TXT"); }
};

// A DOS diary with its journal, as the program leaves it, and the same entries in UTF-8.
const std::string dosDiary = k("24.12 Štědrý den\r\n1.1 Nový rok\r\n[$UPD000]\r\n24.12 Štědrý večer\r\n[$DEL001]\r\n"
                               "[Latin2]\r\n"_kam) +
                             "p\x9F" "aj\r\n";  // Latin2 "čaj"
// What is left of dosDiary: [$UPD000] puts "Štědrý večer" in place of entry 0, [$DEL001] removes
// "Nový rok", and the Latin2 byte 9F becomes "č". One header at the top replaces the [Latin2] in
// the middle, so two entries remain.
const std::string utf8Diary = "[UTF-8]\r\n24.12 Štědrý večer\r\npčaj\r\n";

TEST_F(DiaryConvert, ADosDiaryBecomesUtf8AndBackWithItsJournalApplied) {
    vp.writeFile("DIAR.TXT", dosDiary);
    ASSERT_EQ(convert("UTF-8"), 0) << err();
    EXPECT_EQ(out(), "DIAR.TXT: written in UTF-8, 2 entries\n");
    EXPECT_EQ(file(), utf8Diary);
    // Again: nothing changes.
    ASSERT_EQ(convert("utf-8"), 0) << err();
    // The encoding's name is taken in lower case too, and a diary without a journal, already in
    // the target encoding, comes out byte for byte the same.
    EXPECT_EQ(file(), utf8Diary);

    struct Case {
        std::string to;
        std::string file;
    };
    // The cases form a chain: each conversion starts from the file the one before it wrote, so a
    // letter lost on the way would also spoil the later results. "K" writes no header, since a
    // diary without one is read as Kamenicky.
    const Case cases[] = {
        {"K", k("24.12 Štědrý večer\r\npčaj\r\n"_kam)},
        {"l", "[Latin2]\r\n" + encoding::convertedBytes(k("24.12 Štědrý večer\r\npčaj\r\n"_kam), 0, 1)},
        {"W", "[Windows-1250]\r\n" + encoding::convertedBytes(k("24.12 Štědrý večer\r\npčaj\r\n"_kam), 0, 2)},
        {"8", "[8KOI8CS]\r\n" + encoding::convertedBytes(k("24.12 Štědrý večer\r\npčaj\r\n"_kam), 0, 4)},
        {"UTF-8", utf8Diary},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(convert(c.to), 0) << c.to << ": " << err();
        EXPECT_EQ(file(), c.file) << c.to;
        EXPECT_TRUE(err().empty()) << c.to << ": " << err();
    }
}

TEST_F(DiaryConvert, KeepsTheDiarysModeAndLeavesNoOtherFile) {
    vp.writeFile("DIAR.TXT", dosDiary);
    // Permissions set on purpose, so that a file created anew with default permissions would be
    // noticed.
    ASSERT_EQ(chmod(diary.c_str(), 0640), 0);
    ASSERT_EQ(convert("UTF-8"), 0) << err();
    struct stat info {};
    ASSERT_EQ(stat(diary.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Counts the directory's entries up to the default-constructed iterator, which is the end. One
    // means the diary alone: no temporary file or backup stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(vp.directory), std::filesystem::directory_iterator()), 1);
}

TEST_F(DiaryConvert, LinesKamenickyCannotHoldStayUtf8AndStopADosEncodingUnlessReplaced) {
    const std::string original = "[UTF-8]\r\n24.12 dárek 20 €\r\n1.1 Nový rok\r\n24.12 kočka 🐈\r\n";
    vp.writeFile("DIAR.TXT", original);
    ASSERT_EQ(convert("UTF-8"), 0) << err();
    EXPECT_EQ(file(), original);

    EXPECT_EQ(convert("L"), 1);
    EXPECT_EQ(err(),
              "tavra-data: DIAR.TXT:2: Latin2 lacks \"€\"\n"
              "tavra-data: DIAR.TXT:4: Latin2 lacks \"🐈\"\n"
              "tavra-data: DIAR.TXT: nothing was written; --replace writes \"?\" for the characters the encoding lacks\n");
    EXPECT_EQ(file(), original);
    // ASCII lacks the accented letters as well.
    EXPECT_EQ(convert("A"), 1);
    // A line gets one message that names its missing characters in order, here "á" and "€" of
    // "dárek 20 €".
    EXPECT_NE(err().find("DIAR.TXT:2: ASCII7 lacks \"á\" \"€\"\n"), std::string::npos) << err();
    EXPECT_NE(err().find("DIAR.TXT:3: ASCII7 lacks \"ý\"\n"), std::string::npos) << err();
    EXPECT_EQ(file(), original);

    ASSERT_EQ(convert("L", true), 0) << err();
    EXPECT_NE(err().find("DIAR.TXT:2: Latin2 lacks \"€\", written as \"?\""), std::string::npos) << err();
    // One "?" stands for a whole character, not for each of its bytes: the cat takes four bytes in
    // UTF-8 and leaves a single "?".
    EXPECT_EQ(file(), "[Latin2]\r\n" + encoding::convertedBytes(k("24.12 dárek 20 ?\r\n1.1 Nový rok\r\n24.12 kočka ?\r\n"_kam), 0, 1));
}

TEST_F(DiaryConvert, RefusesWhatItCannotCarryOverNamingTheLine) {
    struct Case {
        const char* name;
        std::string file;
        std::string message;  // after "tavra-data: DIAR.TXT:"
    };
    const std::string lines = "1.1 a\r\n2.1 b\r\n";
    const Case cases[] = {
        {"Latin-2 bytes", "[UTF-8]\r\n" + lines + "24.12 \x9F" "aj\r\n", "4: bytes that are not UTF-8"},
        {"Windows-1250 bytes", "[UTF-8]\r\n24.12 \xE8" "aj\r\n" + lines, "2: bytes that are not UTF-8"},
        {"an overlong sequence", "[UTF-8]\r\n" + lines + "\xC0\xAF\r\n", "4: bytes that are not UTF-8"},
        {"a truncated sequence", "[UTF-8]\r\n" + lines + "ko\xC5", "4: bytes that are not UTF-8"},
        {"a byte order mark in the middle", "[UTF-8]\r\n" + lines + "\xEF\xBB\xBF" "x\r\n", "4: a byte order mark"},
        {"a byte order mark at the start", "\xEF\xBB\xBF[UTF-8]\r\n" + lines, "1: a byte order mark"},
        {"NUL bytes", lines + std::string("a\0b\r\n", 5), "3: a NUL byte"},
        {"a 100 000-byte line", "[UTF-8]\r\n" + std::string(100000, 'x') + "\r\n" + lines, "2: the line is longer"},
        {"two UTF-8 headers in a row", "[UTF-8]\r\n[UTF-8]\r\n" + lines, "2: a header right after another header"},
        {"a header as the last line", lines + "[UTF-8]\r\n", "3: a header as the last line"},
        {"text after an end mark", lines + "\x1A" "more\r\n", "3: text after an end-of-file mark"},
    };
    for (const Case& c : cases) {
        vp.writeFile("DIAR.TXT", c.file);
        // UTF-8 is tried as well, to show that bad input is refused even when the encoding would
        // stay the same.
        for (const char* to : {"UTF-8", "K"}) {
            EXPECT_EQ(convert(to), 1) << c.name;
            // The expected message starts with the line number, directly after the colon, so the
            // right complaint about a wrong line fails here.
            EXPECT_NE(err().find("tavra-data: DIAR.TXT:" + c.message), std::string::npos) << c.name << ":\n" << err();
            EXPECT_NE(err().find("tavra-data: DIAR.TXT: nothing was written\n"), std::string::npos) << c.name;
            EXPECT_EQ(file(), c.file) << c.name;
        }
    }
    // A deleted or replaced line is not carried over, so it stops nothing.
    vp.writeFile("DIAR.TXT", "[UTF-8]\r\n24.12 \x9F" "aj\r\n[$DEL000]\r\nx\r\n");
    EXPECT_EQ(convert("UTF-8"), 0) << err();
    EXPECT_EQ(file(), "[UTF-8]\r\nx\r\n");
}

TEST_F(DiaryConvert, RefusesWhileARunningProgramHoldsTheDiary) {
    vp.writeFile("DIAR.TXT", dosDiary);
    int other = -1;
    // The test plays the running program: a second handle on the same file, locked through the
    // same file layer that the tool uses.
    ASSERT_EQ(vp.files.open(diary, platform::OpenMode::readWrite, other), 0);
    ASSERT_EQ(vp.files.lock(other), 0);
    EXPECT_EQ(convert("UTF-8"), 1);
    EXPECT_EQ(err(), "tavra-data: DIAR.TXT: a running Tavra has the diary open; nothing was written, try again once it has ended\n");
    EXPECT_EQ(file(), dosDiary);
    vp.files.close(other);
    // Closing the handle gives up its lock, so the same command now succeeds and nothing of the
    // refused attempt is in the way.
    EXPECT_EQ(convert("UTF-8"), 0) << err();
    EXPECT_EQ(file(), utf8Diary);
}

TEST_F(DiaryConvert, WrongUseAndMissingDiaries) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Status 2 is for a wrong command line, 1 for a diary that is missing. No DIAR.TXT is written
    // in this test, so the cases that name it also show that the arguments are judged before the
    // file is looked for.
    const Case cases[] = {
        {{"diary", "convert", "DIAR.TXT"}, 2, "no encoding to convert to (--to)"},
        {{"diary", "convert", "--to", "UTF-8"}, 2, "no diary to convert"},
        {{"diary", "convert", "DIAR.TXT", "--to", "X"}, 2, "unknown encoding X"},
        {{"diary", "convert", "DIAR.TXT", "--to"}, 2, "--to needs an encoding"},
        {{"diary", "convert", "DIAR.TXT", "--to", "K", "--force"}, 2, "unknown option --force"},
        {{"diary", "show"}, 2, "show takes one diary"},
        {{"diary", "frobnicate"}, 2, "unknown action frobnicate"},
        {{"diary", "convert", "NONE.TXT", "--to", "K"}, 1, "NONE.TXT: the diary does not exist"},
        {{"diary", "show", "NONE.TXT"}, 1, "NONE.TXT: the diary does not exist"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // File names get the temporary directory put in front, which err() takes out again; the
        // other arguments are passed on as they stand.
        for (std::string& argument : arguments)
            if (argument.ends_with(".TXT")) argument = vp.path(argument);
        EXPECT_EQ(run(arguments), c.status) << c.message;
        EXPECT_NE(err().find(c.message), std::string::npos) << err();
    }
    // Neither a failed conversion nor a failed show may create the diary it was asked for.
    EXPECT_FALSE(std::filesystem::exists(vp.path("NONE.TXT")));
    EXPECT_EQ(run({"diary", "--help"}), 0);
    EXPECT_NE(io.out.find("diary convert FILE --to UTF-8|K|L|W|I|8|M|S|A"), std::string::npos);
}

TEST_F(DiaryConvert, ShowWritesEachLineWithItsKindAndWhatItDoes) {
    // Adds what a listing must survive: lines ending in LF alone, a byte that is not UTF-8, a
    // record with a number beyond the entries, and a control character.
    vp.writeFile("DIAR.TXT", dosDiary + "[UTF-8]\n24.12 € \xE8" "aj\n[$DEL009]\n" + std::string("x\x01y\r\n"));
    ASSERT_EQ(run({"diary", "show", diary}), 0) << err();
    // run() has set this to false, so it is the show action that marks its output as data.
    EXPECT_TRUE(io.outIsData);
    EXPECT_EQ(out(),
              "    1  entry   24.12 Štědrý den  (replaced on line 4)\n"
              "    2  entry   1.1 Nový rok  (deleted on line 5)\n"
              "    3  change  [$UPD000]  (the next entry replaces line 1)\n"
              "    4  entry   24.12 Štědrý večer  (replaces line 1)\n"
              "    5  change  [$DEL001]  (deletes line 2)\n"
              "    6  header  [Latin2]  (the lines after it are in Latin2)\n"
              "    7  entry   pčaj\n"
              "    8  header  [UTF-8]  (the lines after it are in UTF-8)\n"
              "    9  entry   24.12 ? ?aj  (not UTF-8: \"?\" for the bytes)\n"
              "   10  change  [$DEL009]  (names no entry)\n"
              "   11  entry   x␁y\n");
    // The file is only read.
    EXPECT_EQ(file(), dosDiary + "[UTF-8]\n24.12 € \xE8" "aj\n[$DEL009]\n" + std::string("x\x01y\r\n"));
}

}  // namespace
