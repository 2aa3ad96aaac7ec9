// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The terminal platform end to end: a probe program on it in a pseudo-terminal.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "tests/e2e/pty_session.h"

using e2e::PtySession;

namespace {

// Checks the terminal platform through a probe program that draws a known screen and reports the
// keys it reads with their code and a running count. Tests type bytes, resize the terminal or send
// signals, then compare cells, cursor, bells, terminal modes and exit status with what the
// platform should give. Some letters are commands to the probe as well as keys, so they too raise
// the count. Most tests begin with start(); those that need another terminal type, a probe
// argument or a small terminal start the session themselves. Exit status 5 stands for the probe's
// end after a close request.
class TerminalPlatformE2E : public ::testing::Test {
protected:
    // Holds the probe's copy and, in the locale test, the generated locales as well.
    e2e::TempDirectory directory;
    std::string probe;

    void SetUp() override { probe = directory.copyIn(TERMINAL_PROBE, "probe"); }

    // Starts the probe and waits for its first screen.
    void start(PtySession& session) {
        // A failed assertion here returns from start() only; the calling test runs on and will
        // then report failures that follow from this one.
        ASSERT_TRUE(session.start(probe, {}, directory.path()));
        ASSERT_TRUE(session.waitForText("PROBE")) << session.screenText();
    }

    // Builds the text the probe shows for a key: keyLine("1E61", 1) gives "KEY 1E61 N 1 ". The
    // count tells a repeated key from the line already on the screen and reveals a lost or extra
    // key. The final space keeps N 1 from matching N 10.
    static std::string keyLine(const char* code, int count) {
        char line[40];
        std::snprintf(line, sizeof line, "KEY %s N %d ", code, count);
        return line;
    }

};

TEST_F(TerminalPlatformE2E, CellsInPcColoursAndGlyphs) {
    PtySession session(25, 80);
    start(session);
    EXPECT_TRUE(session.alternateScreen);
    struct Case {
        int row, column;
        const char* text;
        // Given in the PC's numbering, where 1 is blue and 4 is red; terminals number these two
        // the other way round, so the comparison goes through paletteEntry.
        int foreground, background;  // PC colours
    };
    const Case cases[] = {
        {0, 0, "P", 15, 1},   // bright white on blue
        {1, 0, "R", 12, 4},   // bright red on red
        {1, 1, "Y", 14, 1},   // yellow on blue
        {1, 2, "G", 0, 7},    // black on light grey
        {1, 3, "č", 7, 0},    // 87h in Kamenický
        {1, 4, "─", 7, 0},    // C4h box drawing
        {1, 5, "■", 7, 0},    // FEh
        {10, 40, " ", 7, 0},  // a blank cell
        {24, 79, "#", 15, 1}, // the last cell
    };
    for (const Case& c : cases) {
        e2e::CellView cell = session.cell(c.row, c.column);
        EXPECT_EQ(cell.text, c.text) << c.row << "," << c.column;
        EXPECT_EQ(cell.foreground, e2e::paletteEntry(c.foreground)) << c.row << "," << c.column;
        EXPECT_EQ(cell.background, e2e::paletteEntry(c.background)) << c.row << "," << c.column;
    }
}

TEST_F(TerminalPlatformE2E, ScreenCentredInALargerTerminal) {
    // The 25 x 80 screen is placed at row (31 - 25) / 2 = 3 and column (100 - 80) / 2 = 10. Its
    // last row is therefore 3 + 24 = 27 and its last column 10 + 79 = 89.
    PtySession session(31, 100);
    start(session);
    EXPECT_EQ(session.cell(3, 10).text, "P");
    EXPECT_EQ(session.cell(27, 10).text, "#");
    EXPECT_EQ(session.cell(27, 89).text, "#");
    // Columns 9 and 90 lie just outside the screen on either side, so the bottom row must not
    // spill into them.
    EXPECT_EQ(session.cell(27, 9).text, " ");
    EXPECT_EQ(session.cell(27, 90).text, " ");
    EXPECT_EQ(session.cell(0, 0).background, e2e::paletteEntry(0));  // black around the screen
    EXPECT_EQ(session.cell(30, 99).background, e2e::paletteEntry(0));
}

TEST_F(TerminalPlatformE2E, KeysArriveAsBiosCodes) {
    PtySession session(25, 80);
    start(session);
    struct Case {
        const char* bytes;
        const char* code;
    };
    // The high byte is the scan code and the low byte the character: "a" is scan code 1E with 61h.
    // A letter with no key of its own has scan code 00, as č does in 0087, and a sequence the
    // reader does not know is FF00. In "\x1b" "1" the literal is split because "\x1b1" would be
    // read as one longer hex escape.
    const Case cases[] = {
        {"\x1b[1;5A", "8DE0"}, {"\x1b[1;5B", "91E0"}, {"\x1b[1;5D", "73E0"}, {"\x1b[1;5C", "74E0"},
        {"\x1b[1;5H", "77E0"}, {"\x1b[1;5F", "75E0"}, {"\x1b[5;5~", "84E0"}, {"\x1b[6;5~", "76E0"},
        {"\x1b[1;5P", "5E00"}, {"\x1bOP", "3B00"},    {"\x1bOQ", "3C00"},    {"\x1bOR", "3D00"},
        {"\x1bOS", "3E00"},    {"\x1bOA", "48E0"},    {"\x1b[B", "50E0"},    {"\x1bOD", "4BE0"},
        {"\x1bOC", "4DE0"},    {"\x1bOH", "47E0"},    {"\x1bOF", "4FE0"},    {"\x1b[5~", "49E0"},
        {"\x1b[6~", "51E0"},   {"\x1b[2~", "52E0"},   {"\x1b[3~", "53E0"},   {"\x03", "2E03"},
        {"a", "1E61"},         {"Q", "1051"},         {"\t", "0F09"},        {"\x7f", "0E08"},
        {" ", "3920"},         {"č", "0087"},         {"Ž", "0092"},         {"\x1b[99~", "FF00"},
        {"\x1b", "011B"},      {"\x1a", "2C1A"},
        {"\x1b,", "3300"},     {"\x1b.", "3400"},    {"\x1b" "1", "7800"},  // Alt+, Alt+. Alt+1
        {"\x1b[15;2~", "5800"}, {"\x1b[1;3P", "6800"}, {"\x1b[24~", "8600"},  // Shift+F5, Alt+F1, F12
        {"\x1b[Z", "0F00"},    {"\x1bOk", "4E2B"},   {"\x1bOM", "E00D"},  // Shift+Tab, keypad +, Enter
        {"\x1b[<0;40;15M", "FF00"}, {"\x1b[I", "FF00"}, {"\x1b[O", "FF00"},  // mouse, focus in, out
        {"\x1b]11;rgb:0/0/0\x07", "FF00"},
    };
    int count = 0;
    for (const Case& c : cases) {
        session.type(c.bytes);
        // Each key must be reported before the next is typed; otherwise the lone Esc would run
        // together with the bytes after it and be read as an Alt key or a sequence. The message
        // leaves out a leading escape byte so that it prints as plain text.
        ASSERT_TRUE(session.waitForText(keyLine(c.code, ++count))) << "bytes " << (c.bytes + (c.bytes[0] == 27))
                                                                    << "\n" << session.row(2);
    }
}

TEST_F(TerminalPlatformE2E, CharactersWithoutAByteAreNotDelivered) {
    PtySession session(25, 80);
    start(session);
    session.type("€");
    session.type("a");
    // A count of 1 for the "a" shows that the euro sign was dropped altogether, not passed on as
    // an unknown key.
    EXPECT_TRUE(session.waitForText(keyLine("1E61", 1))) << session.row(2);
    // The keyboard's code page decides the byte.
    session.type("k");
    // This key makes the probe change the keyboard's code page and is itself key 2. The č that
    // arrived as 87h in the key table now has to arrive as 9Fh.
    ASSERT_TRUE(session.waitForText(keyLine("256B", 2)));
    session.type("č");
    EXPECT_TRUE(session.waitForText(keyLine("009F", 3))) << session.row(2);
}

TEST_F(TerminalPlatformE2E, KeysBeforeTheProgramsScreenIsUp) {
    PtySession session(25, 80);
    // With this argument the probe reads keys before it puts up its screen, so the platform must
    // handle input while the user's own screen is still showing.
    ASSERT_TRUE(session.start(probe, {"early"}, directory.path()));
    ASSERT_TRUE(session.waitForText("before"));
    // The probe has only just written "before"; the pause gives it time to go on to its first read
    // before the key arrives.
    session.pump(100);
    session.type("a");
    ASSERT_TRUE(session.waitForText("EARLY 1E61")) << session.screenText();
    // This works because neither "before" nor "EARLY 1E61" has a small "a" in it. Another text
    // shown at this stage must not have one either.
    EXPECT_EQ(session.screenText().find("a"), std::string::npos);  // not echoed
    session.type("č");
    ASSERT_TRUE(session.waitForText("PROBE"));
    // Looked for in the raw output because the probe's screen may have replaced the line by now.
    EXPECT_NE(session.output.find("EARLY 0087"), std::string::npos);
    EXPECT_FALSE(session.modes().c_lflag & ECHO);
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
    e2e::expectTerminalRestored(session);
}

TEST_F(TerminalPlatformE2E, SequenceSplitAcrossReads) {
    PtySession session(25, 80);
    start(session);
    session.type("\x1b[1;");
    // The pause lets the reader see the first half alone. It has to wait for the rest: giving up
    // early would deliver Esc and loose characters, and Ctrl+Down would not be key 1.
    session.pump(3);
    session.type("5B");
    EXPECT_TRUE(session.waitForText(keyLine("91E0", 1))) << session.row(2);
}

TEST_F(TerminalPlatformE2E, EnterEndsAndTheTerminalIsRestored) {
    PtySession session(25, 80);
    start(session);
    // Taken while the probe runs. Without ICANON bytes arrive before a line is complete, and
    // without ECHO the terminal does not write them on the screen itself.
    termios during = session.modes();
    EXPECT_FALSE(during.c_lflag & ECHO);
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ISIG);  // Ctrl+C is a key
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
    e2e::expectTerminalRestored(session);
    EXPECT_NE(session.screenText().find("before"), std::string::npos);  // the user's screen is back
}

TEST_F(TerminalPlatformE2E, LinuxConsoleIsLeftClearWithTheCursorOnTheLastLine) {
    PtySession session(25, 80);
    ASSERT_TRUE(session.start(probe, {}, directory.path(), {"TERM=linux"}));
    ASSERT_TRUE(session.waitForText("PROBE")) << session.screenText();
    EXPECT_FALSE(session.alternateScreen);  // the console has none
    EXPECT_TRUE(session.cell(0, 0).bold);   // eight colours: bright is bold
    // PC colour 15 on 1 becomes bold 7 on 4: white in its bright form on blue, in the terminal's
    // own numbering.
    EXPECT_EQ(session.cell(0, 0).foreground, 7);
    EXPECT_EQ(session.cell(0, 0).background, 4);
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
    // With no alternate screen to leave, the probe's picture goes away only if the platform clears
    // it.
    EXPECT_EQ(session.screenText().find("PROBE"), std::string::npos) << session.screenText();
    // Rows count from 0, so this is the last of 25.
    EXPECT_EQ(session.cursor().row, 24);
    EXPECT_TRUE(session.cursorVisible);
    EXPECT_TRUE(session.modes().c_lflag & ECHO);
}

// A fatal signal after a resize leaves the console as the normal way out does, on the
// last line of the size it has now.
TEST_F(TerminalPlatformE2E, LinuxConsoleResizedIsLeftWithTheCursorOnItsNewLastLine) {
    struct Case {
        int rows, columns;
    };
    // One size larger and one smaller than the first, so the cursor must end on row 39 and on row
    // 23; a position worked out from the size at the start would be wrong in both cases.
    for (const Case& c : {Case{40, 100}, Case{24, 80}}) {
        PtySession session(25, 80);
        ASSERT_TRUE(session.start(probe, {}, directory.path(), {"TERM=linux"}));
        ASSERT_TRUE(session.waitForText("PROBE")) << session.screenText();
        session.resize(c.rows, c.columns);
        session.settle();
        // Makes sure the probe's text is still there after the resize; otherwise its absence after
        // the signal would prove nothing.
        ASSERT_NE(session.screenText().find("PROBE"), std::string::npos) << c.rows << session.screenText();
        session.signal(SIGQUIT);
        // The process must still die of the signal after its clean-up, so that its parent sees the
        // true cause.
        EXPECT_EQ(session.waitExit(), -2 - SIGQUIT) << c.rows;
        EXPECT_EQ(session.screenText().find("PROBE"), std::string::npos) << c.rows << session.screenText();
        EXPECT_EQ(session.cursor().row, c.rows - 1) << c.rows;
        EXPECT_TRUE(session.cursorVisible) << c.rows;
    }
}

TEST_F(TerminalPlatformE2E, CloseRequestAnswersZeroAtEveryRead) {
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        PtySession session(25, 80);
        start(session);
        session.signal(signalNumber);
        // The probe ends at the second key 0 in a row.
        EXPECT_EQ(session.waitExit(), 5) << signalNumber;
        // Only SIGTERM is held to a restored terminal; for SIGHUP, the signal of a terminal that
        // has gone, the exit status is enough.
        if (signalNumber == SIGTERM) e2e::expectTerminalRestored(session);
    }
}

TEST_F(TerminalPlatformE2E, AVanishedTerminalDoesNotStopTheExitPath) {
    PtySession session(25, 80);
    start(session);
    // Here the terminal itself goes away instead of a signal being sent by hand. The probe must
    // come to the same status 5 and not hang or die on a terminal that no longer answers.
    session.hangUp();
    EXPECT_EQ(session.waitExit(), 5);
}

TEST_F(TerminalPlatformE2E, FatalSignalRestoresTheTerminal) {
    PtySession session(25, 80);
    start(session);
    // Makes the probe die of SIGSEGV, so the modes and the screen have to be put back from within
    // a crash.
    session.type("s");
    EXPECT_EQ(session.waitExit(), -2 - SIGSEGV);
    e2e::expectTerminalRestored(session);
}

TEST_F(TerminalPlatformE2E, ErrorMessageWrittenAgainAfterTheScreenIsBack) {
    PtySession session(25, 80);
    start(session);
    session.type("e");
    EXPECT_EQ(session.waitExit(), 3);
    e2e::expectTerminalRestored(session);
    // What was written on the alternate screen disappears with it, so the message must be written
    // once more on the user's screen to be read at all.
    EXPECT_NE(session.screenText().find("CHYBA! Zkouška"), std::string::npos) << session.screenText();
}

TEST_F(TerminalPlatformE2E, TooSmallTerminalShowsANoticeUntilLargeEnough) {
    // Too small both ways: 20 rows and 70 columns.
    PtySession session(20, 70);
    ASSERT_TRUE(session.start(probe, {}, directory.path()));
    ASSERT_TRUE(session.waitForText("80 × 24")) << session.screenText();
    EXPECT_EQ(session.screenText().find("PROBE"), std::string::npos);
    session.resize(25, 80);
    ASSERT_TRUE(session.waitForText("PROBE")) << session.screenText();
    EXPECT_EQ(session.screenText().find("80 × 24"), std::string::npos);
    // One column short is enough to bring the notice back, though the rows suffice.
    session.resize(25, 79);
    EXPECT_TRUE(session.waitForText("80 × 24")) << session.screenText();
    session.resize(26, 90);
    EXPECT_TRUE(session.waitForText("PROBE")) << session.screenText();
    // Centring puts the screen at column (90 - 80) / 2 = 5, and the one spare row does not move it
    // down: (26 - 25) / 2 = 0 in whole numbers.
    EXPECT_EQ(session.cell(0, 5).text, "P");
}

TEST_F(TerminalPlatformE2E, BellAndOneBellPerToneSequence) {
    PtySession session(25, 80);
    start(session);
    session.type("b");
    ASSERT_TRUE(session.waitForText(keyLine("3062", 1)));
    // The bell may come after the key line, so the count is read only when the output has gone
    // still.
    session.settle();
    EXPECT_EQ(session.bells, 1);
    session.type("t");
    ASSERT_TRUE(session.waitForText(keyLine("1474", 2)));
    session.settle();
    // The tone sequence adds a single bell to the first one, however many tones it has.
    EXPECT_EQ(session.bells, 2);
}

TEST_F(TerminalPlatformE2E, CursorShownOrOnlyMoved) {
    PtySession session(25, 80);
    start(session);
    EXPECT_FALSE(session.cursorVisible);
    session.type("c");
    ASSERT_TRUE(session.waitForText(keyLine("2E63", 1)));
    session.settle();
    // The key "c" shows the cursor at row 10, column 10; "h" then moves it to 12, 12 and hides it.
    // The different places show that a hidden cursor is still moved.
    EXPECT_TRUE(session.cursorVisible);
    EXPECT_EQ(session.cursor().row, 10);
    EXPECT_EQ(session.cursor().column, 10);
    session.type("h");
    ASSERT_TRUE(session.waitForText(keyLine("2368", 2)));
    session.settle();
    EXPECT_FALSE(session.cursorVisible);
    EXPECT_EQ(session.cursor().row, 12);  // hidden, but where screen readers look
    EXPECT_EQ(session.cursor().column, 12);
}

TEST_F(TerminalPlatformE2E, OnlyChangesAreSentAndNothingWhileWaiting) {
    PtySession session(25, 80);
    start(session);
    session.settle();
    std::size_t before = session.output.size();
    session.pump(300);
    // The output is compared to the byte, so even a repeated cursor command while the probe waits
    // for a key would fail here.
    EXPECT_EQ(session.output.size(), before);  // idle: nothing is redrawn
    session.type("a");
    ASSERT_TRUE(session.waitForText(keyLine("1E61", 1)));
    session.settle();
    // One short row changed: far less than a repaint of the screen's 2000 cells.
    EXPECT_LT(session.output.size() - before, 80u);
}

TEST_F(TerminalPlatformE2E, ASequenceOfAnyLengthIsOneKey) {
    PtySession session(25, 80);
    start(session);
    const std::string forty = "\x1b[" + std::string(37, '9') + "~";
    session.type(forty);
    ASSERT_TRUE(session.waitForText(keyLine("FF00", 1))) << session.row(2);
    session.type(forty.substr(0, 20));
    // Stops in the middle of the digits, so the reader gets the sequence in two pieces and must
    // keep what it has already read.
    session.pump(5);
    session.type(forty.substr(20) + "a");
    // The two sequences are keys 1 and 2, so "a" must be key 3. Any digit delivered by itself
    // would push the count higher.
    ASSERT_TRUE(session.waitForText(keyLine("1E61", 3))) << session.row(2);
    EXPECT_EQ(session.waitExit(200), -1);  // no stray "9" acted as a key
}

TEST_F(TerminalPlatformE2E, TwentyFourRowsShowAllButTheRowChosenAtEveryPaint) {
    PtySession session(25, 80);
    start(session);
    session.settle();
    // Waits for a condition on single cells, which waitForText cannot express, for instance that a
    // cell is blank. It pumps the session up to 250 times for 20 ms, about 5 seconds, and asks
    // once more at the end so that a late success still counts.
    auto waitFor = [&session](auto condition) {
        for (int i = 0; i < 250 && !condition(); ++i) session.pump(20);
        return condition();
    };
    session.resize(24, 80);
    // Neither the top nor the bottom row is blank and the cursor is not at the bottom:
    // the bottom row is left out.
    EXPECT_TRUE(waitFor([&] { return session.cell(0, 0).text == "P" && session.cell(23, 0).text == " "; }))
        << session.screenText();
    // The "#" marks stand in the screen's last row, so their absence shows that this is the row
    // left out.
    EXPECT_EQ(session.screenText().find("#"), std::string::npos);
    // A dialog's input row at the bottom: the top row makes way for it.
    session.type("d");
    // The picture moves up by one: the screen's row 1, which begins with "R", is now at the top
    // and its row 24 is at the bottom. The cursor on screen row 24 is therefore expected on
    // terminal row 23.
    EXPECT_TRUE(waitFor([&] { return session.cell(23, 0).text == "#" && session.cell(0, 0).text == "R"; }))
        << session.screenText();
    EXPECT_EQ(session.cursor().row, 23);
    EXPECT_EQ(session.cursor().column, 5);
    EXPECT_TRUE(session.cursorVisible);
    EXPECT_EQ(session.screenText().find("PROBE"), std::string::npos);
    session.resize(25, 80);
    EXPECT_TRUE(waitFor([&] { return session.cell(0, 0).text == "P" && session.cell(24, 0).text == "#"; }))
        << session.screenText();
    // With all 25 rows shown again nothing is shifted, and the cursor is back on row 24.
    EXPECT_EQ(session.cursor().row, 24);
}

TEST_F(TerminalPlatformE2E, KeysTypedWhileTheNoticeIsUpAreThrownAway) {
    PtySession session(20, 60);
    ASSERT_TRUE(session.start(probe, {}, directory.path()));
    ASSERT_TRUE(session.waitForText("80 × 24")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Make the terminal window")) << session.screenText();
    session.type("ab\x1b[A");
    // Gives the probe time to read the keys while the notice is still up. If the resize came
    // first, they would be ordinary keys for the new screen.
    session.pump(200);
    session.resize(25, 80);
    ASSERT_TRUE(session.waitForText("PROBE")) << session.screenText();
    session.settle();
    EXPECT_EQ(session.screenText().find("KEY"), std::string::npos) << session.row(2);
    session.type("c");
    // A count of 1 shows that the three earlier keys were not merely hidden but not counted at
    // all.
    EXPECT_TRUE(session.waitForText(keyLine("2E63", 1))) << session.row(2);
}

TEST_F(TerminalPlatformE2E, CloseRequestStillWorksBehindTheNotice) {
    PtySession session(20, 60);
    ASSERT_TRUE(session.start(probe, {}, directory.path()));
    ASSERT_TRUE(session.waitForText("80 × 24")) << session.screenText();
    // Keys are thrown away behind the notice, but a close request must still get through to the
    // probe's reads.
    session.signal(SIGTERM);
    EXPECT_EQ(session.waitExit(), 5);
    e2e::expectTerminalRestored(session);
}

TEST_F(TerminalPlatformE2E, ATerminalThatCannotAddressTheCursorCountsAsNone) {
    PtySession session(25, 80);
    ASSERT_TRUE(session.start(probe, {}, directory.path(), {"TERM=dumb"}));
    EXPECT_EQ(session.waitExit(), 1);
    EXPECT_EQ(session.output.find('\x1b'), std::string::npos) << session.output;
    // The probe writes "before" on its way to the screen in the other tests; here it must give up
    // earlier than that.
    EXPECT_EQ(session.output.find("before"), std::string::npos);
    // With empty output, size() - 1 would equal the npos that find returns, and the check for one
    // line would pass without any line.
    ASSERT_FALSE(session.output.empty());
    EXPECT_EQ(session.output.find('\n'), session.output.size() - 1) << session.output;  // one line
    // The message has to name the terminal type, so that the user can see what is at fault.
    EXPECT_NE(session.output.find("dumb"), std::string::npos) << session.output;
}

TEST_F(TerminalPlatformE2E, AnUnknownTerminalTypeFallsBackToXterm) {
    PtySession session(25, 80);
    // A name the terminal database does not know, unlike "dumb", which is known but lacks cursor
    // movement; only the latter makes the probe refuse to run.
    ASSERT_TRUE(session.start(probe, {}, directory.path(), {"TERM=no-such-terminal"}));
    EXPECT_TRUE(session.waitForText("PROBE")) << session.screenText();
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(TerminalPlatformE2E, BracketedPasteOnlyWhereTheReaderAcceptsIt) {
    PtySession session(25, 80);
    start(session);
    EXPECT_NE(session.output.find("\x1b[?2004h"), std::string::npos);
    // The probe does not accept pastes yet, so all of this must vanish and the "a" after it is key
    // 1.
    session.type("\x1b[200~xy\x1b[201~");
    session.type("a");
    ASSERT_TRUE(session.waitForText(keyLine("1E61", 1))) << session.row(2);  // the paste is gone
    session.type("p");
    ASSERT_TRUE(session.waitForText(keyLine("1970", 2)));
    // After "p", which is key 2, the paste counts as typing: x is key 3, the CR LF pair one space
    // as key 4, and y key 5.
    session.type("\x1b[200~x\r\ny\x1b[201~");
    EXPECT_TRUE(session.waitForText(keyLine("1579", 5))) << session.row(2);  // x, space, y
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
    // The mode may be switched on more than once during the run, so the switch-off is looked for
    // after the last time.
    std::size_t on = session.output.rfind("\x1b[?2004h");
    EXPECT_NE(session.output.find("\x1b[?2004l", on), std::string::npos);
    e2e::expectTerminalRestored(session);
}

TEST_F(TerminalPlatformE2E, EverySignalThatEndsTheProcessRestoresTheTerminal) {
    // The default action of these signals is to end the process. Each must still do so, with -2 -
    // n as the result, but only after the modes, the screen and bracketed paste have been put
    // back.
    for (int signalNumber : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
        PtySession session(25, 80);
        start(session);
        session.signal(signalNumber);
        EXPECT_EQ(session.waitExit(), -2 - signalNumber) << signalNumber;
        e2e::expectTerminalRestored(session);
        std::size_t on = session.output.rfind("\x1b[?2004h");
        EXPECT_NE(session.output.find("\x1b[?2004l", on), std::string::npos) << signalNumber;
    }
    // These ask as plainly as SIGTERM to end: the way out is the normal one (the probe
    // ends at the second key 0).
    for (int signalNumber : {SIGINT, SIGPIPE, SIGXFSZ}) {
        PtySession session(25, 80);
        start(session);
        session.signal(signalNumber);
        // SIGINT is sent from outside because Ctrl+C only arrives as a key here. The probe then
        // ends itself, so the result is its own status 5 and not a negative number.
        EXPECT_EQ(session.waitExit(), 5) << signalNumber;
        e2e::expectTerminalRestored(session);
    }
}

TEST_F(TerminalPlatformE2E, SingleByteLocalesShowAndReadTheirOwnBytes) {
    struct Case {
        const char* charmap;
        const char* typed;  // Š in that set
    };
    // Š is a different byte in the two sets, A9h and 8Ah, yet both must reach the probe as 9Bh. č
    // is E8h in both, so the checks on it can be shared.
    for (const Case& c : {Case{"ISO-8859-2", "\xa9"}, Case{"CP1250", "\x8a"}}) {
        std::string locale = e2e::generateLocale(directory.path(), "cs_CZ", c.charmap);
        if (locale.empty()) {
            std::printf("localedef cannot make a %s locale here: skipped\n", c.charmap);
            // Goes on to the next set; GTEST_SKIP would leave the whole test and the other set
            // would go unchecked.
            continue;
        }
        // The emulator reads UTF-8 only, so the bytes themselves are checked.
        PtySession session(25, 80);
        ASSERT_TRUE(session.start(probe, {}, directory.path(),
                                  {"LANG=" + locale, "LC_ALL=" + locale, "LOCPATH=" + directory.path()}));
        ASSERT_TRUE(session.waitForOutput("PROBE")) << c.charmap << session.output;
        session.settle();
        // Searched from "PROBE" on, so that a byte sent before the screen was drawn cannot satisfy
        // the check.
        EXPECT_NE(session.output.find('\xe8', session.output.find("PROBE")), std::string::npos) << c.charmap;  // č (87h)
        EXPECT_EQ(session.output.find("\xc4\x8d"), std::string::npos) << c.charmap;      // not in UTF-8
        EXPECT_EQ(session.output.find("\xe2\x94\x80"), std::string::npos) << c.charmap;  // nor ─
        EXPECT_NE(session.output.find("\x1b(0"), std::string::npos) << c.charmap;         // but the line-drawing set
        session.type(c.typed);
        EXPECT_TRUE(session.waitForOutput("KEY 009B N 1")) << c.charmap << session.output;  // Š in Kamenický
        session.type("\xe8");  // č: the changed digits of the key line
        // The key line goes from "KEY 009B N 1" to "KEY 0087 N 2", and only changed cells are
        // sent, so the whole new code would not be found in the output. Starting at the current
        // size leaves out any earlier "87".
        EXPECT_TRUE(session.waitForOutput("87", session.output.size())) << c.charmap;
        session.type("\r");
        EXPECT_EQ(session.waitExit(), 0) << c.charmap;
    }
}

}  // namespace
