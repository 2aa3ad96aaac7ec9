// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The go-to-date dialog end to end: F2 in the real binary in a pseudo-terminal, today
// faked to Friday 24 December 1999.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

constexpr const char* f2 = "\x1bOQ";
constexpr const char* up = "\x1b[A";
constexpr const char* title = "Přejdi na";

class TavraGoToDateE2E : public e2e::TavraFixture {
protected:
    // F2, and the dialog is there: an input page with the cursor at the start of its row.
    void openDialog(PtySession& session) {
        session.type(f2);
        ASSERT_TRUE(session.waitForText(title)) << session.screenText();
        session.settle();
        EXPECT_TRUE(session.cursorVisible);
        EXPECT_EQ(session.cursor().column, 10);
        EXPECT_EQ(session.cell(0, 0).text, "E");
    }

    // The input row: the 60 cells from the cursor's row at column 10.
    static std::string inputRow(const PtySession& s) {
        std::string text;
        for (int c = 10; c < 70; ++c) text += s.cell(s.cursor().row, c).text;
        return text;
    }
};

TEST_F(TavraGoToDateE2E, F2AndAValidDateShowThatDay) {
    PtySession session(25, 80);
    startOnTexts(session);
    openDialog(session);
    session.type("15.1.2000");
    session.settle();
    EXPECT_EQ(inputRow(session), "15.1.2000" + std::string(51, ' '));
    EXPECT_EQ(session.cursor().column, 19);
    session.type("\r");
    EXPECT_TRUE(session.waitForText("LEDEN 2000")) << session.screenText();
    session.type(" ");
    EXPECT_TRUE(session.waitForText("Sobota 15.1.2000")) << session.screenText();
    expectEnterEnds(session);
}

TEST_F(TavraGoToDateE2E, AnInvalidDateBeepsAndComesBackForCorrection) {
    PtySession session(25, 80);
    startOnTexts(session);
    openDialog(session);
    // Czech letters typed on the terminal are echoed as they were typed.
    session.type("čtvrtek");
    ASSERT_TRUE(session.waitForText("čtvrtek")) << session.screenText();
    int bellsBefore = session.bells;
    session.type("\r");
    session.settle();
    EXPECT_EQ(session.bells - bellsBefore, 1);
    // The dialog again, with the text offered for correction and the cursor after it.
    EXPECT_NE(session.screenText().find(title), std::string::npos) << session.screenText();
    EXPECT_EQ(session.cell(0, 0).text, "E");
    EXPECT_EQ(inputRow(session), "čtvrtek" + std::string(53, ' '));
    EXPECT_EQ(session.cursor().column, 17);
    // Esc empties it; a date not in the calendar comes back too and is corrected.
    escape(session);
    EXPECT_EQ(inputRow(session), std::string(60, ' '));
    session.type("29.2.1999\r");
    session.settle();
    EXPECT_EQ(session.bells - bellsBefore, 2);
    EXPECT_EQ(inputRow(session), "29.2.1999" + std::string(51, ' '));
    EXPECT_EQ(session.cursor().column, 19);
    session.type(std::string(4, '\x7f') + "2000\r");  // four Backspaces
    EXPECT_TRUE(session.waitForText("ÚNOR 2000")) << session.screenText();
    expectEnterEnds(session);
}

TEST_F(TavraGoToDateE2E, EscOnTheInvalidDateOfferedAgainEmptiesItAndEscAgainLeaves) {
    PtySession session(25, 80);
    startOnTexts(session);
    openDialog(session);
    session.type("31.6\r");
    session.settle();
    EXPECT_EQ(inputRow(session), "31.6" + std::string(56, ' '));
    escape(session);
    EXPECT_EQ(inputRow(session), std::string(60, ' '));
    EXPECT_NE(session.screenText().find(title), std::string::npos);
    escape(session);
    EXPECT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    EXPECT_EQ(session.screenText().find(title), std::string::npos);
    expectEnterEnds(session);
}

TEST_F(TavraGoToDateE2E, EscEmptiesTheLineAndEscAgainLeavesTheDateAlone) {
    PtySession session(25, 80);
    startOnTexts(session);
    openDialog(session);
    session.type("1.1.2000");
    session.settle();
    escape(session);
    EXPECT_EQ(inputRow(session), std::string(60, ' '));
    EXPECT_EQ(session.cursor().column, 10);
    EXPECT_NE(session.screenText().find(title), std::string::npos);
    escape(session);
    EXPECT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    EXPECT_EQ(session.screenText().find(title), std::string::npos);
    EXPECT_FALSE(session.cursorVisible);
    // Still today: Esc on today's texts page ends the program.
    session.type("\x1b");
    EXPECT_EQ(session.waitExit(), 0) << session.screenText();
    e2e::expectTerminalRestored(session);
}

TEST_F(TavraGoToDateE2E, UpRecallsTheLastConfirmedDate) {
    PtySession session(25, 80);
    startOnTexts(session);
    openDialog(session);
    session.type("1.2.2000\r");
    ASSERT_TRUE(session.waitForText("ÚNOR 2000")) << session.screenText();
    escape(session);  // back to today
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    openDialog(session);
    session.type(up);
    session.settle();
    EXPECT_EQ(inputRow(session), "1.2.2000" + std::string(52, ' '));
    EXPECT_EQ(session.cursor().column, 18);
    session.type("\r");
    EXPECT_TRUE(session.waitForText("ÚNOR 2000")) << session.screenText();
    expectEnterEnds(session);
}

TEST_F(TavraGoToDateE2E, LongPasteFillsTheFieldAndNothingAroundIt) {
    PtySession session(25, 80);
    startOnTexts(session);
    openDialog(session);
    int row = session.cursor().row;
    std::string beforeLeft = session.cell(row, 8).text + session.cell(row, 9).text;
    std::string beforeRight = session.cell(row, 70).text + session.cell(row, 71).text;
    std::string rowBelow = session.row(row + 1);
    std::string paste;
    for (int i = 0; i < 10000; ++i) paste += static_cast<char>('0' + i % 10);
    int bellsBefore = session.bells;
    session.type(paste);
    session.settle(300, 20000);
    // The characters beyond the 60th arrive in a few bursts, and each burst rings once.
    EXPECT_GE(session.bells - bellsBefore, 1);
    EXPECT_LT(session.bells - bellsBefore, 200);
    EXPECT_EQ(inputRow(session), paste.substr(0, 60));
    EXPECT_EQ(session.cursor().column, 70);
    EXPECT_EQ(session.cell(row, 8).text + session.cell(row, 9).text, beforeLeft);
    EXPECT_EQ(session.cell(row, 70).text + session.cell(row, 71).text, beforeRight);
    EXPECT_EQ(session.row(row + 1), rowBelow);
    escape(session);
    escape(session);
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    expectEnterEnds(session);
}

}  // namespace
