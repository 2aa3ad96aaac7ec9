#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "encoding/kamenicky_literal.h"
#include "platform/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "texts/sample_year_data.h"

namespace {

constexpr KeyCode letterX = 0x2D78;        // x
constexpr KeyCode capitalX = 0x2D58;       // X
constexpr KeyCode closeRequest = 0;        // what the key wait answers once the host asks to close
constexpr CalendarDate fixedToday{15, 6, 2005};  // a Wednesday in the middle of a month

class MainLoop : public ::testing::Test {
protected:
    std::unique_ptr<platform::VirtualPlatform> vp;

    void SetUp() override { freshPlatform(); }

    // A new virtual platform with today set and no year files.
    void freshPlatform(CalendarDate today = fixedToday) {
        vp.reset();
        vp = std::make_unique<platform::VirtualPlatform>();
        vp->setToday(today.day, today.month, today.year);
        initShellState();
    }

    // Runs the program on the keys; once they are used up the host's close request
    // follows. The result is the exit code.
    int run(std::initializer_list<KeyCode> keys) {
        vp->keyboard.type(keys);
        try {
            runTavra();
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

std::string dateString(const CalendarDate& d) {
    return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

struct MoveCase {
    std::vector<KeyCode> keys;
    CalendarDate expected;
};

TEST_F(MainLoop, KeyTableMovesTheDate) {
    const MoveCase cases[] = {
        {{keys::up}, {14, 6, 2005}},
        {{keys::left}, {14, 6, 2005}},
        {{keys::down}, {16, 6, 2005}},
        {{keys::right}, {16, 6, 2005}},
        {{keys::ctrlUp}, {8, 6, 2005}},
        {{keys::ctrlLeft}, {8, 6, 2005}},
        {{keys::ctrlDown}, {22, 6, 2005}},
        {{keys::ctrlRight}, {22, 6, 2005}},
        {{keys::pageUp}, {15, 5, 2005}},
        {{keys::pageDown}, {15, 7, 2005}},
        {{keys::ctrlPageUp}, {15, 6, 2004}},
        {{keys::ctrlPageDown}, {15, 6, 2006}},
        {{keys::home}, {1, 6, 2005}},
        {{keys::home, keys::home}, {1, 5, 2005}},
        {{keys::end}, {30, 6, 2005}},
        {{keys::end, keys::end}, {31, 7, 2005}},
        {{keys::ctrlHome}, {1, 1, 2005}},
        {{keys::ctrlHome, keys::ctrlHome}, {1, 1, 2004}},
        {{keys::ctrlEnd}, {31, 12, 2005}},
        {{keys::ctrlEnd, keys::ctrlEnd}, {31, 12, 2006}},
        // The moves work on any page: Space keeps the date.
        {{keys::space, keys::down, keys::space, keys::down}, {17, 6, 2005}},
        // Keys that do not move the date.
        {{keys::tab}, fixedToday},
        {{keys::f1}, fixedToday},
        {{keys::ctrlF1}, fixedToday},
        {{keys::f2}, fixedToday},
        {{keys::f3}, fixedToday},
        {{keys::f4}, fixedToday},
        {{keys::insert}, fixedToday},
        {{keys::del}, fixedToday},
        {{keys::backspace}, fixedToday},
    };
    for (const MoveCase& c : cases) {
        freshPlatform();
        vp->keyboard.queue.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(run({}), 0);
        EXPECT_EQ(dateString(currentDate), dateString(c.expected)) << "after key " << std::hex << c.keys.back();
        // Every key was read, then the close request twice.
        EXPECT_EQ(keysRead(), static_cast<int>(c.keys.size()) + 2) << std::hex << c.keys.back();
        expectUserScreenBack();
    }
}

TEST_F(MainLoop, KeysOfDialogsAndHelpPagesBeepForNow) {
    for (KeyCode key : {keys::f1, keys::ctrlF1, keys::f2, keys::f3, keys::f4, keys::insert}) {
        freshPlatform();
        EXPECT_EQ(run({key}), 0);
        // The key's beep, then one more for the first close request.
        EXPECT_EQ(bells(), 2) << std::hex << key;
    }
    freshPlatform();
    EXPECT_EQ(run({keys::space, keys::f3, keys::f4}), 0);
    EXPECT_EQ(bells(), 3);
}

TEST_F(MainLoop, FirstPageIsTodaysTextsPage) {
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(textMode, 1);
    EXPECT_TRUE(screenShows("ČERVEN 2005"_kam));
    expectUserScreenBack();
}

TEST_F(MainLoop, EnterOnTheDatePageEnds) {
    EXPECT_EQ(run({keys::down, keys::enter, keys::down}), 0);
    EXPECT_EQ(keysRead(), 2);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(dateString(currentDate), "16.6.2005");
    expectUserScreenBack();

    freshPlatform();
    EXPECT_EQ(run({keys::space, keys::enter}), 0);
    EXPECT_EQ(keysRead(), 2);
    expectUserScreenBack();
}

TEST_F(MainLoop, EscOnAnotherDayGoesBackToToday) {
    EXPECT_EQ(run({keys::pageDown, keys::down, keys::escape, keys::down}), 0);
    // Esc did not end: the Down after it was read and moved the date.
    EXPECT_EQ(dateString(currentDate), "16.6.2005");
    EXPECT_EQ(keysRead(), 6);
    EXPECT_EQ(textMode, 1);
    expectUserScreenBack();
}

TEST_F(MainLoop, EscOnTodaysTextsPageEnds) {
    EXPECT_EQ(run({keys::escape, keys::down}), 0);
    EXPECT_EQ(keysRead(), 1);
    EXPECT_EQ(bells(), 0);
    expectUserScreenBack();

    freshPlatform();
    EXPECT_EQ(run({keys::down, keys::escape, keys::escape, keys::down}), 0);
    EXPECT_EQ(keysRead(), 3);
    EXPECT_EQ(dateString(currentDate), dateString(fixedToday));
    expectUserScreenBack();
}

TEST_F(MainLoop, EscWalksFromAnotherDaysDiaryPageToTheEnd) {
    // Diary page of another day -> today's diary page -> today's texts page -> end.
    EXPECT_EQ(run({keys::space, keys::down, keys::escape, keys::escape, keys::escape, keys::down}), 0);
    EXPECT_EQ(keysRead(), 5);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(textMode, 1);
    EXPECT_EQ(dateString(currentDate), dateString(fixedToday));
    expectUserScreenBack();

    // Esc on today's diary page only goes to the texts page.
    freshPlatform();
    EXPECT_EQ(run({keys::space, keys::escape, keys::down}), 0);
    EXPECT_EQ(textMode, 1);
    EXPECT_EQ(dateString(currentDate), "16.6.2005");
    expectUserScreenBack();
}

TEST_F(MainLoop, SameUnmappedKeyTwiceEnds) {
    EXPECT_EQ(run({letterX, letterX, keys::down}), 0);
    EXPECT_EQ(keysRead(), 2);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(dateString(currentDate), dateString(fixedToday));
    expectUserScreenBack();

    // An unmapped extended key counts the same way.
    freshPlatform();
    EXPECT_EQ(run({keys::del, keys::del, keys::down}), 0);
    EXPECT_EQ(keysRead(), 2);
    EXPECT_EQ(bells(), 1);
    expectUserScreenBack();
}

TEST_F(MainLoop, OtherKeysBetweenRestartTheCount) {
    struct Case {
        std::vector<KeyCode> keys;
        int bells;
    };
    const Case cases[] = {
        // Letter, Down, the same letter: two beeps, no end; then the close request.
        {{letterX, keys::down, letterX}, 3},
        // a and A differ in the whole code.
        {{letterX, capitalX, letterX}, 4},
        // A mapped key that does nothing visible still restarts the count.
        {{letterX, keys::tab, letterX}, 3},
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
    EXPECT_EQ(run({keys::down}), 0);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(keysRead(), 1);
    EXPECT_EQ(dateString(currentDate), dateString(fixedToday));
    expectUserScreenBack();

    struct Case {
        KeyCode before;
        int beepsOfTheKey;
    };
    const Case cases[] = {{keys::down, 0}, {keys::space, 0}, {letterX, 1}, {keys::f2, 1}};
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
    EXPECT_EQ(run({keys::space}), 0);
    EXPECT_EQ(textMode, 0);
    EXPECT_TRUE(screenShows(" Pátek 24.12.1999 "_kam));
    EXPECT_TRUE(screenShows(" Adam a Eva "_kam));
    expectUserScreenBack();

    freshPlatform({24, 12, 1999});
    EXPECT_EQ(run({keys::space, keys::space}), 0);
    EXPECT_EQ(textMode, 1);
    EXPECT_TRUE(screenShows("PROSINEC 1999"_kam));
    EXPECT_FALSE(screenShows("Adam a Eva"_kam));
}

TEST_F(MainLoop, TabCyclesThroughTheTextVersions) {
    EXPECT_EQ(run({keys::tab}), 0);
    EXPECT_EQ(textVersion, 1);

    freshPlatform();
    vp->keyboard.queue.assign(26, keys::tab);
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(textVersion, 26);

    freshPlatform();
    vp->keyboard.queue.assign(27, keys::tab);
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(textVersion, 0);
    EXPECT_EQ(dateString(currentDate), dateString(fixedToday));
    expectUserScreenBack();
}

TEST_F(MainLoop, EveryWayOutClosesTheYearFile) {
    const std::vector<KeyCode> waysOut[] = {{keys::enter}, {keys::escape}, {letterX, letterX}, {}};
    for (const std::vector<KeyCode>& keysToEnd : waysOut) {
        freshPlatform();
        vp->writeFile("TAVRA05.TVD", sampleYearData(2005, 0));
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
        initShellState();
        startUp();
    }

    void press(KeyCode key) {
        vp.keyboard.type({key});
        mainLoopIteration();
    }
};

TEST_F(MainLoopSteps, HelpStepFollowsF1Presses) {
    // F1 again and again: information, keys, options, date page, information again.
    const std::uint8_t expected[] = {1, 2, 3, 4, 1, 2};
    const int bellsAfter[] = {1, 2, 3, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        press(keys::f1);
        EXPECT_EQ(helpStep, expected[i]) << "press " << i + 1;
        EXPECT_EQ(vp.screen.bells, bellsAfter[i]) << "press " << i + 1;
    }
}

TEST_F(MainLoopSteps, KeyBetweenF1PressesStartsAgainAtTheInformationPage) {
    press(keys::f1);
    EXPECT_EQ(helpStep, 1);
    press(keys::down);
    EXPECT_EQ(helpStep, 11);
    press(keys::f1);
    EXPECT_EQ(helpStep, 1);  // the information page again, not the keys page

    press(keys::f1);
    press(keys::f1);
    EXPECT_EQ(helpStep, 3);
    press(keys::tab);
    press(keys::f1);
    EXPECT_EQ(helpStep, 1);

    // However long the run without F1, the step stops growing once it reaches 20.
    for (int i = 0; i < 40; ++i) press(keys::tab);
    EXPECT_EQ(helpStep, 21);
    press(keys::f1);
    EXPECT_EQ(helpStep, 1);
}

TEST_F(MainLoopSteps, CtrlF1ShowsTheKeysPageAndF1ThenTheOptionsPage) {
    press(keys::ctrlF1);
    EXPECT_EQ(helpStep, 2);
    press(keys::f1);
    EXPECT_EQ(helpStep, 3);
    press(keys::f1);
    EXPECT_EQ(helpStep, 4);  // the date page came back
    EXPECT_EQ(vp.screen.bells, 2);
}

TEST_F(MainLoopSteps, KeyOnAPendingPageOnlyClosesIt) {
    beginPage("Zkouška"_kam, baseColour, Left);
    press(keys::enter);
    EXPECT_FALSE(datePageShown);
    EXPECT_EQ(lastKey, 0);  // never the previous key of the next iteration
    EXPECT_TRUE(vp.screenRow(12).find("Zkouška"_kam) != std::string::npos);

    // Esc on a special page neither goes back to today nor ends.
    press(keys::down);
    beginPage("Zkouška"_kam, baseColour, Left);
    press(keys::escape);
    EXPECT_EQ(dateString(currentDate), "16.6.2005");
    press(keys::up);

    // An unmapped key on a special page neither beeps nor counts for the next one.
    beginPage("Zkouška"_kam, baseColour, Left);
    press(letterX);
    press(letterX);
    EXPECT_TRUE(datePageShown);
    EXPECT_EQ(vp.screen.bells, 1);

    // Mapped keys act on a special page as on the date page.
    beginPage("Zkouška"_kam, baseColour, Left);
    press(keys::down);
    EXPECT_EQ(dateString(currentDate), "16.6.2005");
    beginPage("Zkouška"_kam, baseColour, Left);
    press(keys::space);
    EXPECT_EQ(textMode, 0);
    EXPECT_TRUE(vp.screen.programMode);
}

TEST_F(MainLoopSteps, CloseRequestOnAPendingPageEndsWithoutABeep) {
    beginPage("Zkouška"_kam, baseColour, Left);
    vp.keyboard.hostClosing = true;
    mainLoopIteration();
    EXPECT_TRUE(vp.screen.programMode);
    try {
        mainLoopIteration();
        ADD_FAILURE() << "the program did not end";
    } catch (const platform::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 0);
    }
    EXPECT_EQ(vp.screen.bells, 0);
    EXPECT_FALSE(vp.screen.programMode);
}

}  // namespace
