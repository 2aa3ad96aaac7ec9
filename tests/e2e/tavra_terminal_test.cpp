// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The program in the terminals users really have: 80 x 24, too small, dumb, a
// terminal that sends reports and pastes, another character set, signals.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

// Runs the real program in a pseudo-terminal and checks what a user would get: the emulated
// screen, the raw output bytes, the count of bells and the exit status. Tests in the fixture start
// on a sample year, wait for a text that shows the screen is up, type bytes or change the
// terminal, and look again. The window checks rest on rowOf, which finds a frame corner in a fixed
// column, so they need a terminal at least 80 columns wide. The dumb-terminal test does without
// the fixture, since no screen appears there to wait for.
class TavraTerminalE2E : public e2e::TavraFixture {
protected:
    void prepare() override { e2e::writeSampleYear(directory.path()); }

    // The terminal row of the window's top line and of its bottom line (-1 when not shown).
    static int rowOf(const PtySession& s, const char* corner) {
        // The 80-column screen is centred in a wider terminal and the window's left edge is its
        // column 8: at 80 columns this gives 0 + 8 = 8, at 100 it would give 10 + 8 = 18.
        int column = (s.columns() - 80) / 2 + 8;
        for (int r = 0; r < s.rows(); ++r)
            if (s.cell(r, column).text == corner) return r;
        return -1;
    }

    static void expectWholeWindow(const PtySession& s, const std::string& heading) {
        int top = rowOf(s, "┌"), bottom = rowOf(s, "└");
        // A fatal failure leaves only this helper, not the test that called it; here it keeps
        // row() from being asked for row -1.
        ASSERT_GE(top, 0) << s.screenText();
        // A bottom line that is cut off gives -1, which is less than a valid top, so this one
        // check catches both a missing and a misplaced bottom line.
        ASSERT_GT(bottom, top) << s.screenText();
        EXPECT_NE(s.row(top).find(heading), std::string::npos) << s.screenText();
    }

    // Types bytes and waits until the screen is still; true while the program runs.
    static bool typeAndSettle(PtySession& s, const std::string& bytes) {
        s.type(bytes);
        s.settle(200);
        // waitExit answers -1 while the process is still alive after the 50 ms. An exit status is
        // 0 or more and a death by signal is -2 or less, so either one makes this false.
        return s.waitExit(50) == -1;
    }
};

TEST_F(TavraTerminalE2E, At80x24TheTextsAndDiaryPagesShowTheirWholeWindow) {
    // One row fewer than the program's 25-row screen, so one row has to be left out, and it must
    // not be a border of the window.
    PtySession session(24, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    // The heading can arrive before the rest of the window does; without this wait the bottom line
    // might not be drawn yet when it is looked for.
    session.settle();
    expectWholeWindow(session, "PROSINEC 1999");
    EXPECT_TRUE(session.waitForText("Pátek 24. prosince 1999")) << session.screenText();
    session.type(" ");
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    session.settle();
    expectWholeWindow(session, "Pátek 24.12.1999");
    expectEnterEnds(session);
}

TEST_F(TavraTerminalE2E, At80x24TheGoToDateDialogShowsItsHeadingAndItsInputRow) {
    PtySession session(24, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.type("\x1bOQ");  // F2
    ASSERT_TRUE(session.waitForText("Přejdi na")) << session.screenText();
    session.settle();
    expectWholeWindow(session, "Přejdi na");
    EXPECT_TRUE(session.cursorVisible);
    int top = rowOf(session, "┌"), bottom = rowOf(session, "└");
    // Strictly between the two borders: the row the user types in is visible and is not covered by
    // the frame.
    EXPECT_GT(session.cursor().row, top);
    EXPECT_LT(session.cursor().row, bottom);
    // Two columns right of the frame, which stands in column 8 at this width.
    EXPECT_EQ(session.cursor().column, 10);
    session.type("15.1.2000");
    session.settle();
    // Looked for on the cursor's own row, so the same text elsewhere on the screen would not
    // count.
    EXPECT_NE(session.row(session.cursor().row).find("15.1.2000"), std::string::npos) << session.screenText();
    session.type("\r");
    EXPECT_TRUE(session.waitForText("LEDEN 2000")) << session.screenText();
    expectEnterEnds(session);
}

TEST_F(TavraTerminalE2E, APasteIsTypingInTheLineEditor) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.type("\x1bOQ");  // F2
    ASSERT_TRUE(session.waitForText("Přejdi na")) << session.screenText();
    // The paste holds a CR LF in the middle of the date. The editor must turn the pair into one
    // space, "15.1. 2000", instead of taking the CR as Enter.
    session.type("\x1b[200~15.1.\r\n2000\x1b[201~");
    session.settle();
    EXPECT_NE(session.row(session.cursor().row).find("15.1. 2000"), std::string::npos) << session.screenText();
    EXPECT_TRUE(session.waitForText("Přejdi na"));  // the paste's line end did not end the dialog
    // This Enter comes outside the paste marks, so it does accept the line, and the space inside
    // the date does no harm.
    session.type("\r");
    EXPECT_TRUE(session.waitForText("LEDEN 2000")) << session.screenText();
    expectEnterEnds(session);
}

TEST_F(TavraTerminalE2E, AResizeBetween24And25RowsRepaintsAtOnce) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.settle();
    // Starting from 25 rows, this crosses the limit down, up and down again, and leaves the
    // terminal at 24 rows for the key typed after the loop.
    for (int rows : {24, 25, 24}) {
        std::size_t before = session.output.size();
        session.resize(rows, 80);
        session.settle();
        // Painted afresh: the whole window (the blanks around it are cleared, not written).
        EXPECT_GT(session.output.size(), before + 600) << rows;
        expectWholeWindow(session, "PROSINEC 1999");
        // 24 rows are enough, so the notice for a terminal that is too small must not come up.
        EXPECT_EQ(session.screenText().find("80 × 24"), std::string::npos);
    }
    session.type("\x1bOB");  // Down: the next day's page at 24 rows
    EXPECT_TRUE(session.waitForText("Sobota 25. prosince 1999")) << session.screenText();
    expectEnterEnds(session);
}

TEST_F(TavraTerminalE2E, KeysTypedAt60x20DoNothing) {
    PtySession session(20, 60);
    start(session);
    ASSERT_TRUE(session.waitForText("80 × 24")) << session.screenText();
    // Right Right Space would show the diary page of the day after tomorrow, Esc would end.
    EXPECT_TRUE(typeAndSettle(session, "\x1b[C\x1b[C \x1b"));
    // Sent by itself after the screen has gone still, so it cannot join the bytes before it into
    // one sequence.
    EXPECT_TRUE(typeAndSettle(session, "\x1b"));
    session.resize(25, 80);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Pátek 24. prosince 1999")) << session.screenText();  // today's texts page
    // The keys were dropped without even the beep that a refused key gives.
    EXPECT_EQ(session.bells, 0);
    expectEnterEnds(session);
}

TEST(TavraDumbTerminal, ExitsWithOneLineAndStatusOne) {
    e2e::TempDirectory directory;
    std::string program = copyProgramIn(directory);
    PtySession session(25, 80);
    ASSERT_TRUE(session.start(program, {}, directory.path(), {"TERM=dumb"}));
    EXPECT_EQ(session.waitExit(), 1);
    EXPECT_EQ(session.output.find('\x1b'), std::string::npos) << session.output;
    // Needed for the line count below: with empty output, size() - 1 wraps round to npos, which is
    // also what find returns, and that check would pass.
    ASSERT_FALSE(session.output.empty());
    // The first line feed is also the last byte, so there is exactly one line.
    EXPECT_EQ(session.output.find('\n'), session.output.size() - 1) << session.output;
    EXPECT_LT(session.output.size(), 200u);  // no screen of spaces
}

TEST_F(TavraTerminalE2E, MouseAndFocusReportsAreOneBeepEachAndNeverEnd) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.settle();
    // The repeats are deliberate: the same key twice in a row can end the program, as the Alt test
    // below shows, but the same report twice must not.
    const char* reports[] = {"\x1b[<0;40;15M", "\x1b[<0;40;15M", "\x1b[I", "\x1b[I", "\x1b[O"};
    int expectedBells = 0;
    for (const char* report : reports) {
        // report + 1 skips the escape byte, so a failure message does not send a live control
        // sequence to the developer's terminal.
        ASSERT_TRUE(typeAndSettle(session, report)) << report + 1;
        EXPECT_EQ(session.bells, ++expectedBells) << report + 1;
    }
    EXPECT_TRUE(session.waitForText("Pátek 24. prosince 1999"));
    expectEnterEnds(session);
}

TEST_F(TavraTerminalE2E, AltCommaThenAltPeriodAreTwoKeys) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    ASSERT_TRUE(typeAndSettle(session, "\x1b[C"));  // Right
    ASSERT_TRUE(typeAndSettle(session, "\x1b,"));
    ASSERT_TRUE(typeAndSettle(session, "\x1b."));
    // Three keys but two beeps, one for each Alt key. If both Alt keys were read as the same key,
    // the second would have ended the program.
    EXPECT_EQ(session.bells, 2);
    // The same Alt key twice is the same key twice, as on a PC.
    session.type("\x1b.");
    EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(TavraTerminalE2E, AFortyByteUnknownSequenceIsOneKey) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    // 2 + 37 + 1 = 40 bytes. A reader that gave up part of the way would deliver the remaining
    // digits as keys of their own and the bell count would be too high.
    const std::string forty = "\x1b[" + std::string(37, '9') + "~";
    ASSERT_TRUE(typeAndSettle(session, forty));
    EXPECT_EQ(session.bells, 1);
    ASSERT_TRUE(typeAndSettle(session, forty));
    EXPECT_EQ(session.bells, 2);
    expectEnterEnds(session);
}

TEST_F(TavraTerminalE2E, APasteOnTheDatePageIsIgnored) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    EXPECT_NE(session.output.find("\x1b[?2004h"), std::string::npos);  // bracketed paste on
    // Space, Enter and Esc act on this page when typed; inside the paste marks they must neither
    // turn the page, end the program nor beep.
    ASSERT_TRUE(typeAndSettle(session, "\x1b[200~  xx\r\x1b\x1b[201~"));
    EXPECT_EQ(session.bells, 0);
    EXPECT_TRUE(session.waitForText("Pátek 24. prosince 1999"));  // still the texts page
    expectEnterEnds(session);
    // The search starts at the last switch-on, so a switch-off from before it would not count: the
    // mode has to be off at the end.
    EXPECT_NE(session.output.find("\x1b[?2004l", session.output.rfind("\x1b[?2004h")), std::string::npos);
}

TEST_F(TavraTerminalE2E, SigquitGivesTheTerminalBack) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.signal(SIGQUIT);
    // waitExit reports a death by signal n as -2 - n, here -2 - 3 = -5. The program must really
    // die of the signal, not turn it into an ordinary exit.
    EXPECT_EQ(session.waitExit(), -2 - SIGQUIT);
    e2e::expectTerminalRestored(session);
    EXPECT_NE(session.output.find("\x1b[?2004l", session.output.rfind("\x1b[?2004h")), std::string::npos);
}

TEST_F(TavraTerminalE2E, UnderAnISO88592LocaleACzechPageArrivesInISO88592Bytes) {
    std::string locale = e2e::generateLocale(directory.path(), "cs_CZ", "ISO-8859-2");
    if (locale.empty()) GTEST_SKIP() << "localedef cannot make an ISO-8859-2 locale here";
    PtySession session(25, 80);
    // LOCPATH makes the C library look for the locale in the test's own directory, where it was
    // just generated, so nothing has to be installed.
    start(session, {}, {"LANG=" + locale, "LC_ALL=" + locale, "LOCPATH=" + directory.path()});
    // The emulator reads UTF-8 only: the bytes themselves are checked.
    ASSERT_TRUE(session.waitForOutput("PROSINEC 1999")) << session.output;
    // E1h is á in ISO 8859-2. The escape stops at "t", which is no hex digit; a letter from a to f
    // there would be taken into it.
    ASSERT_TRUE(session.waitForOutput("P\xe1tek 24. prosince 1999")) << session.output;
    EXPECT_EQ(session.output.find("\xc3\xa1"), std::string::npos);      // no á in UTF-8
    EXPECT_EQ(session.output.find("\xe2\x94"), std::string::npos);      // no box drawing in UTF-8
    EXPECT_NE(session.output.find("\x1b(0"), std::string::npos);        // the frame in line drawing
    std::size_t before = session.output.size();
    session.type(" ");
    // Searching from the old size looks only at output that came after the key.
    EXPECT_TRUE(session.waitForOutput("P\xe1tek 24.12.1999", before)) << session.output.substr(before);
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

}  // namespace
