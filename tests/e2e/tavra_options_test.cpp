// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The help pages and the command-line options end to end: the built binary in a
// pseudo-terminal, today faked to Friday 24 December 1999.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

constexpr const char* f1 = "\x1bOP";

class TavraOptionsE2E : public e2e::TavraFixture {
protected:
    // File dates are left as they are: only the clock is faked.
    void start(PtySession& session, const std::vector<std::string>& arguments = {}) {
        TavraFixture::start(session, arguments, {"NO_FAKE_STAT=1"});
    }
};

TEST_F(TavraOptionsE2E, F1FourTimesShowsInformationKeysOptionsThenTheDatePage) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.type(f1);
    ASSERT_TRUE(session.waitForText("DRUŽINY KOLANSKÉ")) << session.screenText();
    EXPECT_TRUE(shows(session, "INFORMACE O PROGRAMU"));
    EXPECT_TRUE(shows(session, "verze 1.1"));
    EXPECT_TRUE(shows(session, "█████  ▄███▄"));  // the banner's first row
    // The name at the start of the line after the banner is there, in blue on blue.
    session.settle();
    int row = 0;
    while (row < session.rows() && session.row(row).find("DRUŽINY KOLANSKÉ") == std::string::npos) ++row;
    ASSERT_LT(row, session.rows());
    std::string name;
    for (int column = 10; column < 15; ++column) name += session.cell(row, column).text;
    EXPECT_EQ(name, "TAVRA");
    EXPECT_EQ(session.cell(row, 10).foreground, e2e::paletteEntry(1));
    EXPECT_EQ(session.cell(row, 10).background, e2e::paletteEntry(1));
    session.type(f1);
    ASSERT_TRUE(session.waitForText("OVLÁDÁNÍ PROGRAMU")) << session.screenText();
    EXPECT_TRUE(shows(session, "Ctrl+PageUp / Ctrl+PageDown      o rok"));
    session.type(f1);
    ASSERT_TRUE(session.waitForText("/Dsoubor  jméno souboru s diářem")) << session.screenText();
    EXPECT_FALSE(shows(session, "OVLÁDÁNÍ PROGRAMU"));
    session.type(f1);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    EXPECT_FALSE(shows(session, "/Dsoubor"));
    session.type("\r");
    expectEnds(session, 0);
}

TEST_F(TavraOptionsE2E, QuestionMarkStartsOnTheInformationPageAndF1GoesOnWithTheKeys) {
    PtySession session(25, 80);
    start(session, {"/?", "/X"});
    ASSERT_TRUE(session.waitForText("DRUŽINY KOLANSKÉ")) << session.screenText();
    EXPECT_FALSE(shows(session, "POZOR"));
    session.type(f1);
    ASSERT_TRUE(session.waitForText("OVLÁDÁNÍ PROGRAMU")) << session.screenText();
    session.type("\r");  // only closes the help page
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.type("\r");
    expectEnds(session, 0);
}

TEST_F(TavraOptionsE2E, InvalidArgumentsAreListedFirstAndTheValidOnesAct) {
    PtySession session(25, 80);
    start(session, {"/X", "/B", "/Vžž"});
    ASSERT_TRUE(session.waitForText("POZOR! Neplatné parametry!")) << session.screenText();
    EXPECT_TRUE(shows(session, "/X"));
    EXPECT_TRUE(shows(session, "/Vžž"));
    session.type("x");  // any key closes the warning page
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.settle();
    int bells = session.bells;
    session.type("q");  // an unmapped key, silent with /B
    session.settle();
    EXPECT_EQ(session.bells, bells);
    session.type("\x1b");
    expectEnds(session, 0);
}

// With the program's font the screen stays in Kamenický whatever /C says, and the
// letters still show right; at exit the terminal is the user's again.
TEST_F(TavraOptionsE2E, ProgramsFontWithAnotherEncodingShowsTheLettersRight) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"/F", "/CL"}, {"/CW", "/f"}}) {
        PtySession session(25, 80);
        start(session, arguments);
        ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
        session.type(" ");
        ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
        EXPECT_FALSE(shows(session, "POZOR"));
        session.type("\r");
        expectEnds(session, 0);
    }
}

TEST_F(TavraOptionsE2E, SecondRunWithAInOneDayEndsAtOnceWith65) {
    // A diary left on an earlier day: the first run goes on and is left with Enter,
    // which stamps the diary with today's date.
    std::string diary = directory.file("DIAR.TXT");
    {
        FILE* file = std::fopen(diary.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        utimbuf old{945400000, 945400000};  // 17 December 1999, a week before
        ASSERT_EQ(utime(diary.c_str(), &old), 0);
    }
    {
        PtySession session(25, 80);
        start(session, {"/A"});
        ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
        session.type("\r");
        expectEnds(session, 0);
    }
    {
        PtySession session(25, 80);
        start(session, {"/A"});
        expectEnds(session, 65);
        EXPECT_EQ(session.output.find("\x1b[?1049h"), std::string::npos) << "nothing was shown";
        EXPECT_EQ(session.bells, 1);  // the ten tones as one bell outside a console
    }
    {
        PtySession session(25, 80);
        start(session, {"/B", "a"});
        expectEnds(session, 65);
        EXPECT_EQ(session.bells, 0);
    }
}

// The diary that the first run makes (in the user's data directory, as none is beside the
// program) counts as left with Enter today only once it was:
// /A the same day goes on after Esc, and ends with 65 after Enter. The program runs on the
// real date here, since a faked clock would not make the new file's date today.
TEST_F(TavraOptionsE2E, ANewDiaryCountsAsSeenTodayOnlyOnceLeftWithEnter) {
    const auto today = [] {
        time_t now = time(nullptr);
        struct tm local {};
        localtime_r(&now, &local);
        return local.tm_yday;
    };
    const int day = today();
    struct Run {
        std::vector<std::string> arguments;
        const char* key;  // nullptr: the program ends by itself
        int code;
    };
    const Run runs[] = {{{}, "\x1b", 0}, {{"/A"}, "\r", 0}, {{"/A"}, nullptr, 65}};
    for (const Run& run : runs) {
        PtySession session(25, 80);
        ASSERT_TRUE(session.start(program, run.arguments, directory.path()));
        if (run.key != nullptr) {
            ASSERT_TRUE(session.waitForText("nebyla nalezena!")) << session.screenText();
            session.settle();
            session.type(run.key);
        }
        expectEnds(session, run.code);
        ASSERT_TRUE(directory.exists("home/.local/share/tavra/DIAR.TXT"));  // made by the first run
    }
    if (today() != day) GTEST_SKIP() << "the day changed while the test ran";
}

// /Dname started from a directory other than the program's: an existing diary is taken
// under either name, the program's directory first, and only when neither is there is a
// new one made, beside the program.
TEST_F(TavraOptionsE2E, DiaryNamedWithDIsAnExistingOneFromEitherDirectory) {
    struct Case {
        const char* where;
        bool besideProgram, inCurrentDirectory;
        const char* shown;
    };
    const Case cases[] = {
        {"in the current directory", false, true, "z pracovniho adresare"},
        {"in the program's directory", true, false, "od programu"},
        {"in both", true, true, "od programu"},
        {"in neither", false, false, "Diář je prázdný!"},
    };
    const std::string besideProgram = "PA od programu\r\n", inCurrentDirectory = "PA z pracovniho adresare\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        e2e::TempDirectory place;
        std::filesystem::create_directories(place.file("bin"));
        std::filesystem::create_directories(place.file("work"));
        const std::string binary = place.copyIn(TAVRA_BINARY, "bin/tavra");
        e2e::placeDynamicTwin(binary);
        if (c.besideProgram) writeFile(place.file("bin/mine.txt"), besideProgram);
        if (c.inCurrentDirectory) writeFile(place.file("work/mine.txt"), inCurrentDirectory);
        {
            PtySession session(25, 80);
            ASSERT_TRUE(session.startOn(e2e::christmasEve, binary, {"/Dmine.txt"}, place.file("work"), {"NO_FAKE_STAT=1"}));
            ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
            session.type(" ");
            ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
            EXPECT_TRUE(session.waitForText(c.shown)) << session.screenText();
            session.type("\r");
            expectEnds(session, 0);
        }
        EXPECT_EQ(place.exists("bin/mine.txt"), c.besideProgram || !c.inCurrentDirectory);
        EXPECT_EQ(place.exists("work/mine.txt"), c.inCurrentDirectory);
        if (c.besideProgram) {
            EXPECT_EQ(place.read("bin/mine.txt"), besideProgram);
        }
        if (c.inCurrentDirectory) {
            EXPECT_EQ(place.read("work/mine.txt"), inCurrentDirectory);
        }
    }
}

}  // namespace
