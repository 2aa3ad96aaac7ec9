// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The program end to end: the built binary in a pseudo-terminal, today faked to
// Friday 24 December 1999.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

// Two coordinate systems meet here: frameTop returns a row of the terminal, and text takes such a
// row as it is but shifts its columns by originColumn. The tests' direct calls of cell use
// terminal columns, which equal screen columns only while the terminal is 80 wide.
class TavraE2E : public e2e::TavraFixture {
protected:
    // The first row and column of the emulated 80 x 25 screen in the terminal.
    static int originRow(const PtySession& s) { return (s.rows() - 25) / 2; }
    // A terminal of 100 columns gives (100 - 80) / 2 = 10, so the window's corner in screen column
    // 8 stands in terminal column 18; at 80 columns the shift is 0.
    static int originColumn(const PtySession& s) { return (s.columns() - 80) / 2; }

    // The row of the window's top line: the one with the corner in column 8.
    static int frameTop(const PtySession& s) {
        // Searches from the top down and takes the first corner found. Only the one column is
        // looked at, so a corner drawn elsewhere does not count.
        for (int r = 0; r < s.rows(); ++r)
            if (s.cell(r, originColumn(s) + 8).text == "┌") return r;
        // No window on the screen; callers assert on the row before they read cells with it.
        return -1;
    }

    // Cells from column to column + length - 1 of a row, relative to the screen.
    static std::string text(const PtySession& s, int row, int column, int length) {
        // Joins whole cells, so the length counts columns and not bytes: "á" is one cell but two
        // bytes of UTF-8.
        std::string result;
        for (int c = column; c < column + length; ++c) result += s.cell(row, originColumn(s) + c).text;
        return result;
    }
};

TEST_F(TavraE2E, FirstPageIsTodaysTextsPageInItsFrame) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    // The heading alone may be there before the rest of the page, and the checks below read single
    // cells all over the screen.
    session.settle();
    int top = frameTop(session);
    ASSERT_GE(top, 0) << session.screenText();
    // With corners in columns 8 and 71 the inside of the window runs from column 9 to column 70,
    // the two columns probed below for the rule and the background.
    EXPECT_EQ(session.cell(top, 71).text, "┐");
    // The heading is right-aligned in the rule: it ends in the page's last column.
    EXPECT_EQ(text(session, top, 55, 15), " PROSINEC 1999 ");
    EXPECT_EQ(session.cell(top, 9).text, "─");
    EXPECT_EQ(session.cell(top, 70).text, "─");
    // The heading's text starts with a blank in column 55, so column 56 holds its first letter.
    e2e::CellView heading = session.cell(top, 56);
    EXPECT_EQ(heading.foreground, e2e::paletteEntry(7));  // light grey on blue
    EXPECT_EQ(heading.background, e2e::paletteEntry(1));
    e2e::CellView frame = session.cell(top, 8);
    EXPECT_EQ(frame.foreground, e2e::paletteEntry(15));  // bright white frame on blue
    EXPECT_EQ(frame.background, e2e::paletteEntry(1));
    EXPECT_EQ(session.cell(top + 1, 8).text, "│");
    EXPECT_EQ(session.cell(top + 1, 9).background, e2e::paletteEntry(1));
    EXPECT_EQ(session.cell(top + 1, 70).background, e2e::paletteEntry(1));
    // Outside the window the screen is black, and the top-left cell holds no mark.
    EXPECT_EQ(session.cell(top, 7).background, e2e::paletteEntry(0));
    EXPECT_EQ(session.cell(top, 72).background, e2e::paletteEntry(0));
    e2e::CellView corner = session.cell(0, 0);
    EXPECT_EQ(corner.text, " ");
    EXPECT_EQ(corner.background, e2e::paletteEntry(0));
    // Follows the left edge down to the first row without a vertical bar. That row must hold the
    // bottom corner, so a gap in the side fails the test as well.
    int bottom = top + 1;
    while (bottom < 25 && session.cell(bottom, 8).text == "│") ++bottom;
    EXPECT_EQ(session.cell(bottom, 8).text, "└");
    EXPECT_EQ(session.cell(bottom, 71).text, "┘");
    EXPECT_FALSE(session.cursorVisible);  // not an input page
}

TEST_F(TavraE2E, ScreenCentredInALargerTerminal) {
    PtySession session(31, 100);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.settle();
    int top = frameTop(session);
    // 31 rows leave (31 - 25) / 2 = 3 above the emulated screen, so the frame cannot start higher.
    // The columns move by 10: 8 becomes 18 and 71 becomes 81.
    ASSERT_GE(top, 3);
    EXPECT_EQ(session.cell(top, 18).text, "┌");
    EXPECT_EQ(session.cell(top, 81).text, "┐");
    EXPECT_EQ(session.cell(0, 0).background, e2e::paletteEntry(0));
}

TEST_F(TavraE2E, CtrlPageDownGoesToTheNextYear) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999"));
    // Ctrl+PageDown: the 6 names the key and the 5 after the semicolon is the Ctrl modifier.
    session.type("\x1b[6;5~");
    EXPECT_TRUE(session.waitForText("PROSINEC 2000")) << session.screenText();
    session.type("\x1b[5;5~");  // Ctrl+PageUp
    EXPECT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
}

TEST_F(TavraE2E, SpaceShowsTheDiaryPageAndDownTheNextDay) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999"));
    session.type(" ");
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    session.settle();
    int top = frameTop(session);
    ASSERT_GE(top, 0);
    // 18 cells from column 10: a blank, "Pátek", a blank, ten characters of date and a blank. The
    // name day takes the 12 cells from 58 to 69, ending in the same column as the month heading on
    // the texts page.
    EXPECT_EQ(text(session, top, 10, 18), " Pátek 24.12.1999 ");
    EXPECT_EQ(text(session, top, 58, 12), " Adam a Eva ");
    EXPECT_EQ(session.cell(top, 11).foreground, e2e::paletteEntry(7));
    session.type("\x1bOB");  // Down
    EXPECT_TRUE(session.waitForText("Sobota 25.12.1999")) << session.screenText();
    session.type(" ");
    EXPECT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
}

TEST_F(TavraE2E, EscGoesToTodayThenToTheTextsPageThenEnds) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999"));
    session.type(" ");
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999"));
    // The arrow in its normal form; the test before sends the application-mode form, and the
    // program has to take both.
    session.type("\x1b[B");
    ASSERT_TRUE(session.waitForText("Sobota 25.12.1999"));
    // A lone escape byte is also how the arrow keys' sequences begin, so the program must
    // recognise it with nothing following. This first one changes the day and keeps the page, the
    // second changes the page, the third ends the program.
    session.type("\x1b");
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();  // today, still the diary
    session.type("\x1b");
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    // The texts page must have replaced the diary, not merely appeared beside what was left of it.
    EXPECT_EQ(session.screenText().find("Pátek 24.12.1999"), std::string::npos);
    session.type("\x1b");
    expectEnds(session);
}

TEST_F(TavraE2E, EnterEnds) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999"));
    session.type("\r");
    expectEnds(session);
}

TEST_F(TavraE2E, TheSameUnmappedKeyTwiceEnds) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999"));
    session.settle();
    // Bells are compared as a difference, so one rung during the start would not disturb the
    // count.
    int bellsBefore = session.bells;
    // Another key between two presses starts the count again.
    session.type("x");
    session.settle();
    session.type("\x1bOB");
    session.settle();
    session.type("x");
    session.settle();
    // Two presses of x with Down between them: each rang once, Down was silent, and the program
    // still runs.
    EXPECT_EQ(session.exitStatus, -1);
    EXPECT_EQ(session.bells - bellsBefore, 2);
    // This x follows another x directly, which is what ends the program.
    session.type("x");
    expectEnds(session);
}

TEST_F(TavraE2E, CloseRequestEndsAfterAtMostOneBell) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999"));
    session.settle();
    int bellsBefore = session.bells;
    session.signal(SIGTERM);
    expectEnds(session);
    // An upper bound: ending silently passes too.
    EXPECT_LE(session.bells - bellsBefore, 1);
}

TEST_F(TavraE2E, TooSmallTerminalShowsANoticeUntilResized) {
    PtySession session(20, 70);
    start(session);
    // 20 rows and 70 columns are too few in both directions for the size that the notice names.
    ASSERT_TRUE(session.waitForText("80 × 24")) << session.screenText();
    EXPECT_EQ(session.screenText().find("PROSINEC"), std::string::npos);
    // No key is sent after the resize, so the program has to replace the notice with the page by
    // itself.
    session.resize(25, 80);
    EXPECT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.type("\r");
    expectEnds(session);
}

TEST(TavraWithoutTerminal, SaysSoInOneLineAndEndsWithOne) {
    e2e::TempDirectory directory;
    std::string program = copyProgramIn(directory);
    e2e::PlainRun run = e2e::runWithoutTerminal(program, directory.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty());
    // This must come before the next check: for an empty string size() - 1 wraps round to npos,
    // which is also what find returns, and the two would compare equal.
    ASSERT_FALSE(run.err.empty());
    // The first newline is the last byte, so there is exactly one line and it is finished.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find("terminál"), std::string::npos) << run.err;
}

}  // namespace
