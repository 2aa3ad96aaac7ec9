// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "encoding/console_encoding.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/main_loop.h"
#include "shell/main_loop_internal.h"
#include "shell/program_state.h"
#include "texts/year_file.h"
#include "shell/shell_state.h"
#include "tools/sample_year_data.h"

using namespace common::literals;

namespace {

constexpr platform::KeyCode letterX = 0x2D78;        // x
constexpr platform::KeyCode capitalX = 0x2D58;       // X
constexpr platform::KeyCode closeRequest = 0;        // what the key wait answers once the host asks to close
constexpr calendar::CalendarDate fixedToday{15, 6, 2005};  // a Wednesday in the middle of a month

class MainLoop : public ::testing::Test {
protected:
    std::unique_ptr<platform::VirtualPlatform> vp;

    void SetUp() override { freshPlatform(); }

    // A new virtual platform with today set and no year files.
    void freshPlatform(calendar::CalendarDate today = fixedToday) {
        vp.reset();
        vp = std::make_unique<platform::VirtualPlatform>();
        vp->setToday(today.day, today.month, today.year);
        shell::resetProgramState();
    }

    // Runs the program on the keys; once they are used up the host's close request
    // follows. The result is the exit code.
    int run(std::initializer_list<platform::KeyCode> keys) {
        vp->keyboard.type(keys);
        try {
            shell::runTavra();
        } catch (const platform::ProgramEnded& ended) {
            return ended.exitCode;
        }
        return -1;
    }

    int bells() const { return vp->screen.bells; }
    int keysRead() const { return vp->keyboard.reads; }

    void expectUserScreenBack() const {
        EXPECT_FALSE(vp->screen.programMode);
        EXPECT_EQ(vp->screen.modeEntries, 1);
        EXPECT_EQ(vp->screen.modeExits, 1);
    }

    // On the screen at the last key: at the end the user's screen is back.
    bool screenShows(std::string_view text) const {
        for (int row = 0; row < platform::screenRows; ++row)
            if (vp->presentedRow(row).find(text) != std::string::npos) return true;
        return false;
    }
};

std::string dateString(const calendar::CalendarDate& d) {
    return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

struct MoveCase {
    std::vector<platform::KeyCode> keys;
    calendar::CalendarDate expected;
};

TEST_F(MainLoop, KeyTableMovesTheDate) {
    const MoveCase cases[] = {
        {{platform::keys::up}, {14, 6, 2005}},
        {{platform::keys::left}, {14, 6, 2005}},
        {{platform::keys::down}, {16, 6, 2005}},
        {{platform::keys::right}, {16, 6, 2005}},
        {{platform::keys::ctrlUp}, {8, 6, 2005}},
        {{platform::keys::ctrlLeft}, {8, 6, 2005}},
        {{platform::keys::ctrlDown}, {22, 6, 2005}},
        {{platform::keys::ctrlRight}, {22, 6, 2005}},
        {{platform::keys::pageUp}, {15, 5, 2005}},
        {{platform::keys::pageDown}, {15, 7, 2005}},
        {{platform::keys::ctrlPageUp}, {15, 6, 2004}},
        {{platform::keys::ctrlPageDown}, {15, 6, 2006}},
        {{platform::keys::home}, {1, 6, 2005}},
        {{platform::keys::home, platform::keys::home}, {1, 5, 2005}},
        {{platform::keys::end}, {30, 6, 2005}},
        {{platform::keys::end, platform::keys::end}, {31, 7, 2005}},
        {{platform::keys::ctrlHome}, {1, 1, 2005}},
        {{platform::keys::ctrlHome, platform::keys::ctrlHome}, {1, 1, 2004}},
        {{platform::keys::ctrlEnd}, {31, 12, 2005}},
        {{platform::keys::ctrlEnd, platform::keys::ctrlEnd}, {31, 12, 2006}},
        // The moves work on any page: Space keeps the date.
        {{platform::keys::space, platform::keys::down, platform::keys::space, platform::keys::down}, {17, 6, 2005}},
        // Keys that do not move the date.
        {{platform::keys::tab}, fixedToday},
        {{platform::keys::f1}, fixedToday},
        {{platform::keys::ctrlF1}, fixedToday},
        {{platform::keys::f3}, fixedToday},
        {{platform::keys::f4}, fixedToday},
        {{platform::keys::del}, fixedToday},
        {{platform::keys::backspace}, fixedToday},
    };
    for (const MoveCase& c : cases) {
        freshPlatform();
        vp->keyboard.queue.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(run({}), 0);
        EXPECT_EQ(dateString(calendar::currentDate), dateString(c.expected)) << "after key " << std::hex << c.keys.back();
        // Every key was read, then the close request twice.
        EXPECT_EQ(keysRead(), static_cast<int>(c.keys.size()) + 2) << std::hex << c.keys.back();
        expectUserScreenBack();
    }
}

TEST_F(MainLoop, F3AndF4BeepOnTheTextsPage) {
    for (platform::KeyCode key : {platform::keys::f3, platform::keys::f4}) {
        freshPlatform();
        EXPECT_EQ(run({key}), 0);
        // The key's beep, then one more for the first close request.
        EXPECT_EQ(bells(), 2) << std::hex << key;
    }
}

TEST_F(MainLoop, F2MovesToTheTypedDateAndTheDatePageFollows) {
    vp->keyboard.type({platform::keys::f2});
    vp->keyboard.typeText("1.1.2006\r");
    EXPECT_EQ(run({platform::keys::enter}), 0);
    EXPECT_EQ(calendar::currentDate, (calendar::CalendarDate{1, 1, 2006}));
    EXPECT_TRUE(screenShows("LEDEN 2006"_kam));
    EXPECT_EQ(bells(), 0);
}

TEST_F(MainLoop, F2WithAnInvalidDateBeepsAndEscLeavesTheDateAlone) {
    vp->keyboard.type({platform::keys::f2});
    vp->keyboard.typeText("31.6\r");
    // The first Esc empties the date offered again, the second leaves the dialog.
    EXPECT_EQ(run({platform::keys::escape, platform::keys::escape, platform::keys::enter}), 0);
    EXPECT_EQ(calendar::currentDate, fixedToday);
    EXPECT_EQ(bells(), 1);
}

TEST_F(MainLoop, CloseRequestDuringTheGoToDialogEndsTheProgram) {
    vp->keyboard.type({platform::keys::f2});
    vp->keyboard.typeText("1.1.");
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(calendar::currentDate, fixedToday);
    // The editor's read of the close request leaves the dialog; the main loop's two
    // reads of it end the program, the first with the beep of an unmapped key.
    EXPECT_EQ(keysRead(), 1 + 4 + 1 + 2);
    EXPECT_EQ(bells(), 1);
    expectUserScreenBack();
}

TEST_F(MainLoop, FirstPageIsTodaysTextsPage) {
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(shell::state.textMode, shell::PageMode::texts);
    EXPECT_TRUE(screenShows("ČERVEN 2005"_kam));
    expectUserScreenBack();
}

TEST_F(MainLoop, CzChoosesBothEncodingsAtStartUpAndTheExitTakesTheirHooksAway) {
    vp->environment.variables["CZ"] = "L";
    // The same key twice ends the program: ě typed in Latin2 reaches it as Kamenický.
    EXPECT_EQ(run({0x00D8, 0x00D8}), 0);
    EXPECT_EQ(shell::state.lastKey, 0x0088);
    EXPECT_EQ(encoding::screenEncoding, common::encodingLatin2);
    EXPECT_EQ(encoding::keyboardEncoding, common::encodingLatin2);
    EXPECT_TRUE(screenShows("\xAC" "ERVEN 2005"));  // Č in Latin2
    EXPECT_EQ(platform::hookVectors().consoleOutput, nullptr);
    EXPECT_EQ(platform::hookVectors().keyRead, nullptr);
    expectUserScreenBack();
}

TEST_F(MainLoop, EnterOnTheDatePageEnds) {
    EXPECT_EQ(run({platform::keys::down, platform::keys::enter, platform::keys::down}), 0);
    EXPECT_EQ(keysRead(), 2);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(dateString(calendar::currentDate), "16.6.2005");
    expectUserScreenBack();

    freshPlatform();
    EXPECT_EQ(run({platform::keys::space, platform::keys::enter}), 0);
    EXPECT_EQ(keysRead(), 2);
    expectUserScreenBack();
}

TEST_F(MainLoop, EscOnAnotherDayGoesBackToToday) {
    EXPECT_EQ(run({platform::keys::pageDown, platform::keys::down, platform::keys::escape, platform::keys::down}), 0);
    // Esc did not end: the Down after it was read and moved the date.
    EXPECT_EQ(dateString(calendar::currentDate), "16.6.2005");
    EXPECT_EQ(keysRead(), 6);
    EXPECT_EQ(shell::state.textMode, shell::PageMode::texts);
    expectUserScreenBack();
}

TEST_F(MainLoop, EscOnTodaysTextsPageEnds) {
    EXPECT_EQ(run({platform::keys::escape, platform::keys::down}), 0);
    EXPECT_EQ(keysRead(), 1);
    EXPECT_EQ(bells(), 0);
    expectUserScreenBack();

    freshPlatform();
    EXPECT_EQ(run({platform::keys::down, platform::keys::escape, platform::keys::escape, platform::keys::down}), 0);
    EXPECT_EQ(keysRead(), 3);
    EXPECT_EQ(dateString(calendar::currentDate), dateString(fixedToday));
    expectUserScreenBack();
}

TEST_F(MainLoop, EscWalksFromAnotherDaysDiaryPageToTheEnd) {
    // Diary page of another day -> today's diary page -> today's texts page -> end.
    EXPECT_EQ(run({platform::keys::space, platform::keys::down, platform::keys::escape, platform::keys::escape, platform::keys::escape, platform::keys::down}), 0);
    EXPECT_EQ(keysRead(), 5);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(shell::state.textMode, shell::PageMode::texts);
    EXPECT_EQ(dateString(calendar::currentDate), dateString(fixedToday));
    expectUserScreenBack();

    // Esc on today's diary page only goes to the texts page.
    freshPlatform();
    EXPECT_EQ(run({platform::keys::space, platform::keys::escape, platform::keys::down}), 0);
    EXPECT_EQ(shell::state.textMode, shell::PageMode::texts);
    EXPECT_EQ(dateString(calendar::currentDate), "16.6.2005");
    expectUserScreenBack();
}

TEST_F(MainLoop, SameUnmappedKeyTwiceEnds) {
    EXPECT_EQ(run({letterX, letterX, platform::keys::down}), 0);
    EXPECT_EQ(keysRead(), 2);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(dateString(calendar::currentDate), dateString(fixedToday));
    expectUserScreenBack();

    // An unmapped extended key counts the same way.
    freshPlatform();
    EXPECT_EQ(run({platform::keys::del, platform::keys::del, platform::keys::down}), 0);
    EXPECT_EQ(keysRead(), 2);
    EXPECT_EQ(bells(), 1);
    expectUserScreenBack();
}

TEST_F(MainLoop, OtherKeysBetweenRestartTheCount) {
    struct Case {
        std::vector<platform::KeyCode> keys;
        int bells;
    };
    const Case cases[] = {
        // Letter, Down, the same letter: two beeps, no end; then the close request.
        {{letterX, platform::keys::down, letterX}, 3},
        // a and A differ in the whole code.
        {{letterX, capitalX, letterX}, 4},
        // A mapped key that does nothing visible still restarts the count.
        {{letterX, platform::keys::tab, letterX}, 3},
    };
    for (const Case& c : cases) {
        freshPlatform();
        vp->keyboard.queue.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(run({}), 0);
        EXPECT_EQ(keysRead(), static_cast<int>(c.keys.size()) + 2);
        EXPECT_EQ(bells(), c.bells);
        expectUserScreenBack();
    }
}

TEST_F(MainLoop, PersistingCloseRequestEndsAfterAtMostOneBeep) {
    vp->keyboard.hostClosing = true;
    EXPECT_EQ(run({platform::keys::down}), 0);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(keysRead(), 1);
    EXPECT_EQ(dateString(calendar::currentDate), dateString(fixedToday));
    expectUserScreenBack();

    struct Case {
        platform::KeyCode before;
        int beepsOfTheKey;
    };
    const Case cases[] = {{platform::keys::down, 0}, {platform::keys::space, 0}, {letterX, 1}, {platform::keys::f3, 1}};
    for (const Case& c : cases) {
        freshPlatform();
        EXPECT_EQ(run({c.before}), 0);
        // The close request beeps once, as an unmapped key, and ends at its second read.
        EXPECT_EQ(bells(), c.beepsOfTheKey + 1) << std::hex << c.before;
        EXPECT_EQ(keysRead(), 3);
        expectUserScreenBack();
    }
}

TEST_F(MainLoop, SpaceTogglesBetweenTextsAndDiary) {
    freshPlatform({24, 12, 1999});
    EXPECT_EQ(run({platform::keys::space}), 0);
    EXPECT_EQ(shell::state.textMode, shell::PageMode::diary);
    EXPECT_TRUE(screenShows(" Pátek 24.12.1999 "_kam));
    EXPECT_TRUE(screenShows(" Adam a Eva "_kam));
    expectUserScreenBack();

    freshPlatform({24, 12, 1999});
    EXPECT_EQ(run({platform::keys::space, platform::keys::space}), 0);
    EXPECT_EQ(shell::state.textMode, shell::PageMode::texts);
    EXPECT_TRUE(screenShows("PROSINEC 1999"_kam));
    EXPECT_FALSE(screenShows("Adam a Eva"_kam));
}

TEST_F(MainLoop, TabCyclesThroughTheTextVersions) {
    EXPECT_EQ(run({platform::keys::tab}), 0);
    EXPECT_EQ(texts::textVersion, 1);

    freshPlatform();
    vp->keyboard.queue.assign(26, platform::keys::tab);
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(texts::textVersion, 26);

    freshPlatform();
    vp->keyboard.queue.assign(27, platform::keys::tab);
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(texts::textVersion, 0);
    EXPECT_EQ(dateString(calendar::currentDate), dateString(fixedToday));
    expectUserScreenBack();
}

TEST_F(MainLoop, EveryWayOutClosesTheYearFile) {
    const std::vector<platform::KeyCode> waysOut[] = {{platform::keys::enter}, {platform::keys::escape}, {letterX, letterX}, {}};
    for (const std::vector<platform::KeyCode>& keysToEnd : waysOut) {
        freshPlatform();
        vp->writeFile("TAVRA05.TVD", tools::sampleYearData(2005, 0));
        vp->keyboard.queue.assign(keysToEnd.begin(), keysToEnd.end());
        EXPECT_EQ(run({}), 0);
        EXPECT_FALSE(screenShows("nebyla nalezena"_kam));
        EXPECT_GT(vp->files.calls["open"], 0);
        EXPECT_TRUE(vp->files.openPaths.empty());
        expectUserScreenBack();
    }
}

// Step by step: one iteration of the loop per key.
class MainLoopSteps : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;

    void SetUp() override {
        vp.setToday(fixedToday.day, fixedToday.month, fixedToday.year);
        shell::resetProgramState();
        shell::internal::startUp();
    }

    void press(platform::KeyCode key) {
        vp.keyboard.type({key});
        shell::internal::mainLoopIteration();
    }

    // The page a key left pending holds the text.
    static bool pendingPageHas(std::string_view text) {
        std::string_view page(reinterpret_cast<const char*>(screen::composer.pageChars), sizeof screen::composer.pageChars);
        return screen::composer.pagePending && page.find(text) != std::string_view::npos;
    }
};

TEST_F(MainLoopSteps, HelpStepFollowsF1Presses) {
    // F1 again and again: information, keys, options, date page, information again.
    using shell::HelpPage;
    const HelpPage expected[] = {HelpPage::keys, HelpPage::options, HelpPage::datePage,
                                 HelpPage::information, HelpPage::keys, HelpPage::options};
    const std::string_view pages[] = {" INFORMACE O PROGRAMU "_kam, " NÁPOVĚDA "_kam, "PŘEHLED PARAMETRŮ"_kam,
                                      ""_kam, " INFORMACE O PROGRAMU "_kam, "OVLÁDÁNÍ PROGRAMU"_kam};
    for (int i = 0; i < 6; ++i) {
        press(platform::keys::f1);
        EXPECT_EQ(shell::state.nextHelpPage, expected[i]) << "press " << i + 1;
        EXPECT_EQ(screen::composer.pagePending, !pages[i].empty()) << "press " << i + 1;
        EXPECT_TRUE(pages[i].empty() || pendingPageHas(pages[i])) << "press " << i + 1;
    }
    EXPECT_EQ(vp.screen.bells, 0);
}

TEST_F(MainLoopSteps, KeyBetweenF1PressesStartsAgainAtTheInformationPage) {
    const std::string_view information = " INFORMACE O PROGRAMU "_kam;
    press(platform::keys::f1);
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::keys);
    press(platform::keys::down);
    EXPECT_FALSE(shell::state.helpPageJustShown);
    press(platform::keys::f1);
    EXPECT_TRUE(pendingPageHas(information));  // the information page again, not the keys page
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::keys);

    press(platform::keys::f1);
    press(platform::keys::f1);
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::datePage);
    press(platform::keys::tab);
    press(platform::keys::f1);
    EXPECT_TRUE(pendingPageHas(information));
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::keys);

    // However long the run without F1, the next F1 begins the round again.
    for (int i = 0; i < 40; ++i) press(platform::keys::tab);
    press(platform::keys::f1);
    EXPECT_TRUE(pendingPageHas(information));
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::keys);
}

TEST_F(MainLoopSteps, CtrlF1ShowsTheKeysPageAndF1ThenTheOptionsPage) {
    press(platform::keys::ctrlF1);
    EXPECT_TRUE(pendingPageHas("OVLÁDÁNÍ PROGRAMU"_kam));
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::options);
    press(platform::keys::f1);
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::datePage);
    EXPECT_TRUE(pendingPageHas("PŘEHLED PARAMETRŮ"_kam));
    press(platform::keys::f1);
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::information);  // the date page came back
    EXPECT_FALSE(screen::composer.pagePending);
    EXPECT_EQ(vp.screen.bells, 0);
}

TEST_F(MainLoopSteps, KeyOnAPendingPageOnlyClosesIt) {
    screen::beginPage("Zkouška"_kam, screen::baseColour, screen::Alignment::left);
    press(platform::keys::enter);
    EXPECT_FALSE(shell::state.datePageShown);
    EXPECT_EQ(shell::state.lastKey, 0);  // never the previous key of the next iteration
    EXPECT_TRUE(vp.screenRow(12).find("Zkouška"_kam) != std::string::npos);

    // Esc on a special page neither goes back to today nor ends.
    press(platform::keys::down);
    screen::beginPage("Zkouška"_kam, screen::baseColour, screen::Alignment::left);
    press(platform::keys::escape);
    EXPECT_EQ(dateString(calendar::currentDate), "16.6.2005");
    press(platform::keys::up);

    // An unmapped key on a special page neither beeps nor counts for the next one.
    screen::beginPage("Zkouška"_kam, screen::baseColour, screen::Alignment::left);
    press(letterX);
    press(letterX);
    EXPECT_TRUE(shell::state.datePageShown);
    EXPECT_EQ(vp.screen.bells, 1);

    // Mapped keys act on a special page as on the date page.
    screen::beginPage("Zkouška"_kam, screen::baseColour, screen::Alignment::left);
    press(platform::keys::down);
    EXPECT_EQ(dateString(calendar::currentDate), "16.6.2005");
    screen::beginPage("Zkouška"_kam, screen::baseColour, screen::Alignment::left);
    press(platform::keys::space);
    EXPECT_EQ(shell::state.textMode, shell::PageMode::diary);
    EXPECT_TRUE(vp.screen.programMode);
}

TEST_F(MainLoopSteps, CloseRequestOnAPendingPageEndsWithoutABeep) {
    screen::beginPage("Zkouška"_kam, screen::baseColour, screen::Alignment::left);
    vp.keyboard.hostClosing = true;
    shell::internal::mainLoopIteration();
    EXPECT_TRUE(vp.screen.programMode);
    try {
        shell::internal::mainLoopIteration();
        ADD_FAILURE() << "the program did not end";
    } catch (const platform::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 0);
    }
    EXPECT_EQ(vp.screen.bells, 0);
    EXPECT_FALSE(vp.screen.programMode);
}

// --- the diary through the main loop ---

std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

constexpr std::uint32_t packedOf(int day, int month, int year, int hour, int minute, int second) {
    return std::uint32_t((year - 1980) << 9 | month << 5 | day) << 16 | std::uint32_t(hour << 11 | minute << 5 | second / 2);
}

class MainLoopDiary : public MainLoop {
protected:
    const std::uint32_t oldStamp = packedOf(1, 6, 2005, 8, 0, 0);
    void SetUp() override {
        MainLoop::SetUp();
        vp->writeFile("DIAR.TXT", dosLines({std::string("PO schůze"_kam), std::string("každý den"_kam)}));
        ASSERT_EQ(vp->files.setFileTime(vp->path("DIAR.TXT"), oldStamp), 0);
        vp->clock.current = {2005, 6, 15, 13, 45, 20, 0};
    }
    std::uint32_t diaryStamp() {
        std::uint32_t stamp = 0;
        EXPECT_EQ(vp->files.fileTime(vp->path("DIAR.TXT"), stamp), 0);
        return stamp;
    }
};

TEST_F(MainLoopDiary, EnterAfterOnlyLookingStampsTheDiaryAndTheOtherWaysOutDoNot) {
    struct Case {
        std::vector<platform::KeyCode> keys;
        bool stamped;
    };
    const Case cases[] = {
        {{platform::keys::space, platform::keys::enter}, true},
        {{platform::keys::enter}, true},
        {{platform::keys::space, platform::keys::escape, platform::keys::escape}, false},
        {{platform::keys::space, letterX, letterX}, false},
        {{platform::keys::space}, false},  // the host's close request
    };
    for (const Case& c : cases) {
        SetUp();
        vp->keyboard.queue.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(run({}), 0);
        EXPECT_EQ(diaryStamp(), c.stamped ? packedOf(15, 6, 2005, 13, 45, 20) : oldStamp) << c.keys.size();
        EXPECT_EQ(vp->readFile("DIAR.TXT"), dosLines({std::string("PO schůze"_kam), std::string("každý den"_kam)}));
    }
}

TEST_F(MainLoopDiary, InsertOnTheTextsPageAddsAfterTheFilesLinesAndEnterDoesNotStamp) {
    vp->keyboard.type({platform::keys::insert});
    vp->keyboard.typeText("nové"_kam);
    vp->keyboard.type({platform::keys::enter, platform::keys::space});
    EXPECT_EQ(run({platform::keys::enter}), 0);
    EXPECT_EQ(vp->readFile("DIAR.TXT"), dosLines({std::string("PO schůze"_kam), std::string("každý den"_kam), std::string("15.6.2005 nové"_kam)}));
    EXPECT_TRUE(screenShows("nové"_kam));
    // The file was written in this run: its date is that of the write, not the stamp.
    EXPECT_NE(diaryStamp(), oldStamp);
}

TEST_F(MainLoopDiary, AChangedDiaryIsRewrittenOnEveryWayOut) {
    const std::vector<platform::KeyCode> waysOut[] = {{platform::keys::enter}, {platform::keys::escape, platform::keys::escape}, {letterX, letterX}, {}};
    for (const std::vector<platform::KeyCode>& keysToEnd : waysOut) {
        SetUp();
        // F4 on today's diary page (a Wednesday): the one entry shown, emptied and deleted.
        vp->keyboard.type({platform::keys::space, platform::keys::f4, platform::keys::escape, platform::keys::enter, platform::KeyCode{'a'}});
        vp->keyboard.queue.insert(vp->keyboard.queue.end(), keysToEnd.begin(), keysToEnd.end());
        EXPECT_EQ(run({}), 0);
        EXPECT_EQ(vp->readFile("DIAR.TXT"), dosLines({std::string("PO schůze"_kam)})) << keysToEnd.size();
    }
}

TEST_F(MainLoopDiary, F3AndF4OnTheDiaryPage) {
    // Search on the diary page, then F4 offers what was found.
    vp->keyboard.type({platform::keys::space, platform::keys::f3});
    vp->keyboard.typeText("ŮZE"_kam);
    vp->keyboard.type({platform::keys::enter, platform::keys::f4, platform::keys::end});
    vp->keyboard.typeText("!");
    vp->keyboard.type({platform::keys::enter});
    EXPECT_EQ(run({platform::keys::enter}), 0);
    EXPECT_EQ(vp->readFile("DIAR.TXT"), dosLines({std::string("PO schůze!"_kam), std::string("každý den"_kam)}));
}

}  // namespace
