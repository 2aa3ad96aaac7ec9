// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "screen/line_editor.h"
#include "screen/page_composer.h"
#include "shell/go_to_date.h"

using namespace common::literals;

namespace {

namespace keys = platform::keys;
using calendar::CalendarDate;

// The dialog reads its keys from the keyboard queue of the virtual platform, so each test queues
// the whole exchange first, calls goToDateDialog once and then looks at the date, the bells or the
// screen it left.
class GoToDateDialog : public ::testing::Test {
protected:
    platform::VirtualPlatform host;

    void SetUp() override {
        host.screen.enterProgramMode();
        screen::initPageComposer();
        screen::initConsoleServices();
        // Starts the input history afresh, so that Up in a later dialog can only bring back a line
        // confirmed in the same test.
        screen::initLineEditor();
        // The date that fills in what a typed text leaves out: "15" becomes 15.3.1999 and "1.4"
        // becomes 1.4.1999.
        calendar::goTo(CalendarDate{10, 3, 1999});
    }

    // Must come before the dialog is called. An empty text queues Enter alone, which is how the
    // tests confirm an empty line.
    void type(std::string_view text) {
        host.keyboard.typeText(text);
        host.keyboard.type({keys::enter});
    }

    bool pageShowsTitle() const {
        for (int row = 0; row < platform::screenRows; ++row)
            if (host.screenRow(row).find("Přejdi na"_kam) != std::string::npos) return true;
        return false;
    }
};

TEST_F(GoToDateDialog, ValidDateBecomesTheCurrentDate) {
    type("29.2.2000");
    shell::goToDateDialog();
    EXPECT_EQ(calendar::currentDate, (CalendarDate{29, 2, 2000}));
    EXPECT_FALSE(screen::composer.pagePending);
    EXPECT_EQ(host.screen.bells, 0);
}

TEST_F(GoToDateDialog, DayAloneGoesToThatDayOfTheMonthShown) {
    type("15");
    shell::goToDateDialog();
    EXPECT_EQ(calendar::currentDate, (CalendarDate{15, 3, 1999}));
}

TEST_F(GoToDateDialog, AnInvalidDateBeepsAndComesBackForCorrection) {
    using platform::KeyCode;
    struct Case {
        std::string typed;              // ends in Enter: not a valid date
        std::vector<KeyCode> thenKeys;  // on the line offered again
        CalendarDate reached;
        int bells;
    };
    // In the second case "31.6" is refused twice, as June has 30 days; Home and Del then take away
    // the 3, and "1.6" gives 1.6.1999 with two bells. In the last case only the first Enter beeps,
    // as leaving with Esc is no error.
    const Case cases[] = {
        // The year corrected at the end of the line offered again.
        {"29.2.1999",
         {keys::backspace, keys::backspace, keys::backspace, keys::backspace, KeyCode{'2'}, KeyCode{'0'}, KeyCode{'0'},
          KeyCode{'0'}, keys::enter},
         {29, 2, 2000},
         1},
        // Confirmed again unchanged: another beep, and it comes back once more.
        {"31.6", {keys::enter, keys::home, keys::del, keys::enter}, {1, 6, 1999}, 2},
        // Esc empties the line offered again, and a new date is typed.
        {"kdy", {keys::escape, KeyCode{'1'}, KeyCode{'.'}, KeyCode{'4'}, keys::enter}, {1, 4, 1999}, 1},
        // Esc on the emptied line leaves, the date unchanged.
        {"31.6", {keys::escape, keys::escape}, {10, 3, 1999}, 1},
    };
    for (const Case& c : cases) {
        // All cases share one platform and one current date. Without this reset the year 2000
        // reached by the first case would complete "1.6" in the second, and the bells would add
        // up.
        calendar::goTo(CalendarDate{10, 3, 1999});
        host.screen.bells = 0;
        type(c.typed);
        host.keyboard.queue.insert(host.keyboard.queue.end(), c.thenKeys.begin(), c.thenKeys.end());
        shell::goToDateDialog();
        // Keys left over would mean that the dialog ended too early, for example by accepting the
        // first text without offering it again.
        EXPECT_TRUE(host.keyboard.queue.empty()) << c.typed;
        EXPECT_EQ(calendar::currentDate, c.reached) << c.typed;
        EXPECT_EQ(host.screen.bells, c.bells) << c.typed;
    }
}

TEST_F(GoToDateDialog, EmptyLineOrEscChangesNothing) {
    type("");
    shell::goToDateDialog();
    EXPECT_EQ(calendar::currentDate, (CalendarDate{10, 3, 1999}));

    // Typed without Enter: the first Esc empties the line and the second leaves the dialog.
    host.keyboard.typeText("1.1.2000");
    host.keyboard.type({keys::escape, keys::escape});
    shell::goToDateDialog();
    EXPECT_EQ(calendar::currentDate, (CalendarDate{10, 3, 1999}));
    EXPECT_EQ(host.screen.bells, 0);
}

TEST_F(GoToDateDialog, PageIsAnInputPageWithTheCursorAtTheStartOfItsEmptyRow) {
    type("");
    shell::goToDateDialog();
    EXPECT_TRUE(pageShowsTitle());
    EXPECT_EQ(host.screen.at(0, 0).character, 'E');
    EXPECT_EQ(host.screen.at(0, 0).attribute, 0);
    // Column 10 of the screen is the first text column of the page; the frame's edge checked below
    // stands two columns to its left.
    EXPECT_EQ(host.screen.cursorColumn, 10);
    EXPECT_EQ(host.screen.cursorShape & platform::cursorHiddenBit, 0);
    // The row of the input lies inside the frame, under the title.
    EXPECT_EQ(host.screen.at(host.screen.cursorRow, 8).character, 0xB3);
}

TEST_F(GoToDateDialog, ConfirmedDatesAreInTheHistoryOfTheNextDialog) {
    type("24.12.2000");
    shell::goToDateDialog();
    // Moves away from the confirmed date, so that only the recalled line can bring it back.
    calendar::goTo(CalendarDate{10, 3, 1999});
    host.keyboard.type({keys::up, keys::enter});
    shell::goToDateDialog();
    EXPECT_EQ(calendar::currentDate, (CalendarDate{24, 12, 2000}));
}

}  // namespace
