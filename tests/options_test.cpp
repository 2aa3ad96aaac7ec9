// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_page.h"
#include "encoding/console_encoding.h"
#include "files/file_access.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"
#include "shell/options.h"
#include "shell/program_state.h"
#include "shell/shell_state.h"
#include "texts/year_file.h"

using namespace common::literals;

namespace {

// Runs shell::parseOptions against a virtual platform and checks what a command line leaves
// behind. Each test hands its arguments to parse(), then reads the settings the parser changed and
// the page waiting in screen::composer, where rejected arguments stand one per line. These
// settings are globals that outlive a test, so SetUp resets them and the loops that parse
// repeatedly reset them again. A derived fixture covers the runs in which parsing ends the
// program, seen here as a thrown platform::ProgramEnded.
constexpr common::EncodingId none = common::noEncoding;
constexpr common::EncodingId kam = common::encodingKamenicky;
constexpr common::EncodingId lat = common::encodingLatin2;

class Options : public ::testing::Test {
protected:
    platform::VirtualPlatform host;

    void SetUp() override {
        // A fixed date keeps calendar::packedToday() the same on every run, so diary stamps can be
        // compared with it.
        host.setToday(24, 12, 1999);
        shell::resetProgramState();
        files::programDirectory = host.directory;
    }
    // /CL and /F change the global encodings, which would otherwise stay set for later tests.
    void TearDown() override { encoding::initConsoleEncoding(); }

    bool parse(const std::vector<std::string>& arguments) {
        host.environment.commandLine = arguments;
        return shell::parseOptions();
    }

    // The lines of the pending page after its title line, without trailing blanks.
    static std::vector<std::string> pageLines() {
        std::vector<std::string> lines;
        // Row 0 is the title and currentLine is the row the next text would go to, so the finished
        // rows are 1 to currentLine - 1.
        for (int row = 1; row < screen::composer.currentLine; ++row) {
            std::string line(reinterpret_cast<const char*>(screen::composer.pageChars) + row * screen::pageColumns,
                             screen::pageColumns);
            // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // row is erased. The empty argument in the table relies on this to be listed as "".
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        return lines;
    }
    static std::string title() {
        return std::string(reinterpret_cast<const char*>(screen::composer.pageChars), screen::pageColumns);
    }
};

// One command line with its expected outcome. The defaults are the state that no option has
// touched, so a case spells out only the fields up to the last one it changes.
struct OptionCase {
    std::vector<std::string> arguments;
    bool allValid;
    std::vector<std::string> listed;  // the warning page's lines, as typed
    std::uint8_t beepChar = 7;
    common::EncodingId screen = none;
    common::EncodingId keyboard = none;
    // The letter's place in the alphabet, in either case: "/VB" gives 2, "/vz" gives 26, and 0
    // means no version was chosen.
    std::uint8_t textVersion = 0;
    bool font = false;
};

TEST_F(Options, EveryOptionAndItsValidityRules) {
    // A repeated option is rejected, but its first use still counts. /F and /CL appear in both
    // orders because both affect the screen encoding: the font's Kamenicky wins there, while the
    // keyboard keeps Latin 2.
    const OptionCase cases[] = {
        {{}, true, {}},
        {{"/B"}, true, {}, 0},
        {{"/b"}, true, {}, 0},
        {{"B"}, true, {}, 0},  // a lone letter counts as /B
        {{"-B"}, true, {}, 0},
        {{"xB"}, true, {}, 0},  // the first character is not examined
        {{"/B", "/B"}, false, {"/B"}, 0},
        {{"/B", "b"}, false, {"b"}, 0},
        {{"/X"}, false, {"/X"}},
        {{"X"}, false, {"X"}},  // listed without the added "/"
        {{"/"}, false, {"/"}},
        {{""}, false, {""}},
        {{"/CL"}, true, {}, 7, lat, lat},
        {{"/clat"}, true, {}, 7, lat, lat},  // only the third character counts
        {{"/F", "/CL"}, true, {}, 7, kam, lat, 0, true},
        {{"/CL", "/F"}, true, {}, 7, kam, lat, 0, true},
        {{"/F"}, true, {}, 7, kam, none, 0, true},
        {{"/C"}, false, {"/C"}},
        {{"/CX"}, false, {"/CX"}},
        {{"/CL", "/CW"}, false, {"/CW"}, 7, lat, lat},
        {{"/VB"}, true, {}, 7, none, none, 2},
        {{"/vz"}, true, {}, 7, none, none, 26},
        {{"/V"}, false, {"/V"}},
        {{"/V1"}, false, {"/V1"}},
        {{"/VBB"}, false, {"/VBB"}},
        {{"/VB", "/VC"}, false, {"/VC"}, 7, none, none, 2},
        {{"/A"}, true, {}},  // the diary was not stamped today
        {{"/X", "/B", "/Y"}, false, {"/X", "/Y"}, 0},
        {{"/Dmujdiar.txt"}, true, {}},
        {{"/D"}, false, {"/D"}},
        {{"/Dchybi/mujdiar.txt"}, false, {"/Dchybi/mujdiar.txt"}},
    };
    for (const OptionCase& c : cases) {
        std::string what;
        for (const std::string& a : c.arguments) what += "[" + a + "] ";
        SCOPED_TRACE(what);
        // Without a reset, a beepChar of 0 left by one case would fail the next case that expects
        // 7.
        shell::resetProgramState();
        files::programDirectory = host.directory;
        EXPECT_EQ(parse(c.arguments), c.allValid);
        // The warning page is composed even when every argument is valid; it then has no lines,
        // and only the return value tells the two outcomes apart.
        EXPECT_TRUE(screen::composer.pagePending);
        EXPECT_NE(title().find(" POZOR! Neplatné parametry! "_kam), std::string::npos);
        EXPECT_EQ(pageLines(), c.listed);
        EXPECT_EQ(screen::beepChar, c.beepChar);
        EXPECT_EQ(encoding::screenEncoding, c.screen);
        EXPECT_EQ(encoding::keyboardEncoding, c.keyboard);
        EXPECT_EQ(texts::textVersion, c.textVersion);
        EXPECT_EQ(shell::programFontRequested, c.font);
        EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::information);
        EXPECT_FALSE(shell::state.helpPageJustShown);
    }
}

TEST_F(Options, QuestionMarkShowsTheInformationPageInsteadOfTheWarnings) {
    EXPECT_FALSE(parse({"/?", "/X", "/B"}));
    EXPECT_EQ(title().find("POZOR"_kam), std::string::npos);
    EXPECT_NE(title().find(" INFORMACE O PROGRAMU "_kam), std::string::npos);
    EXPECT_TRUE(screen::composer.pagePending);
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::keys);  // the first F1 shows the keys page
    EXPECT_TRUE(shell::state.helpPageJustShown);
    EXPECT_EQ(screen::beepChar, 0);       // the valid arguments still act
}

TEST_F(Options, ArgumentIsListedInTheProgramsCodePage) {
    // The two UTF-8 bytes of a Czech letter become one Kamenicky byte, while the lone lead byte C3
    // has no character to become and is listed as "?".
    EXPECT_FALSE(parse({"/Xžluť", "/Q\xC3"}));
    EXPECT_EQ(pageLines(), (std::vector<std::string>{std::string("/Xžluť"_kam), "/Q?"}));
}

TEST_F(Options, DiaryNameIsTakenFromTheProgramsDirectoryFirst) {
    host.writeFile("mujdiar.txt", "");
    EXPECT_TRUE(parse({"/Dmujdiar.txt"}));
    EXPECT_TRUE(parse({"/D" + host.path("mujdiar.txt")}));  // a name from the root as it is
    // The option table accepts a diary that does not exist yet, so it is the missing directory
    // that gets this name rejected.
    EXPECT_FALSE(parse({"/D" + host.path("chybi/d.txt")}));
}

class AlreadyRanToday : public Options {
protected:
    // Parses; the exit code, or -1 when the program went on.
    int run(const std::vector<std::string>& arguments, std::uint16_t diaryDate) {
        shell::resetProgramState();
        host.speaker.events.clear();
        // Set after the reset, so that the reset cannot wipe the date the run is meant to see.
        diary::diaryPage.diaryFileDate = diaryDate;
        try {
            parse(arguments);
        } catch (const platform::ProgramEnded& ended) {
            return ended.exitCode;
        }
        return -1;
    }
};

TEST_F(AlreadyRanToday, EndsWithTenRisingTonesOrSilently) {
    std::uint16_t today = calendar::packedToday();
    EXPECT_EQ(run({"/A"}, today), 65);
    // Ten tones switched on, from 220 up to 580 in steps of 40, and one final switch-off.
    ASSERT_EQ(host.speaker.events.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(host.speaker.events[i].on);
        EXPECT_EQ(host.speaker.events[i].frequency, 220 + 40 * i);
    }
    EXPECT_FALSE(host.speaker.events[10].on);
    EXPECT_EQ(host.clock.sleptMs, 100u);
    EXPECT_EQ(host.screen.modeEntries, 0);  // nothing was shown

    for (const std::vector<std::string>& silent : {std::vector<std::string>{"/A", "/B"}, {"/B", "/A"}, {"b", "a"}}) {
        EXPECT_EQ(run(silent, today), 65);
        EXPECT_TRUE(host.speaker.events.empty());
    }
}

TEST_F(AlreadyRanToday, RunsOnWhenTheDiaryIsNewOrOlder) {
    std::uint16_t today = calendar::packedToday();
    EXPECT_EQ(run({"/A"}, 0), -1);
    // The day sits in the lowest bits of the packed date, so on the 24th subtracting 1 gives the
    // 23rd.
    EXPECT_EQ(run({"/A"}, static_cast<std::uint16_t>(today - 1)), -1);
    EXPECT_EQ(run({"/B"}, today), -1);  // without /A the date does not matter
    EXPECT_TRUE(host.speaker.events.empty());
}

TEST_F(AlreadyRanToday, TheDiaryComparedIsTheOneNamedWithD) {
    host.writeFile("dnes.txt", "");
    host.writeFile("loni.txt", "");
    // A file stamp carries the packed date in its upper 16 bits and the time in the lower ones.
    std::uint32_t todayStamp = static_cast<std::uint32_t>(calendar::packedToday()) << 16;
    ASSERT_EQ(host.files.setFileTime(host.path("dnes.txt"), todayStamp), 0);
    ASSERT_EQ(host.files.setFileTime(host.path("loni.txt"), todayStamp - (1u << 25)), 0);  // a year before
    // The date passed to run() contradicts the named file in both calls, so the results show that
    // the file decides, whether /D comes before or after /A.
    EXPECT_EQ(run({"/A", "/Dloni.txt"}, calendar::packedToday()), -1);
    EXPECT_EQ(run({"/Ddnes.txt", "/A"}, 0), 65);
}

}  // namespace
