// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

// Runs the console services against a virtual platform and checks both what they return and what
// the host recorded: keys left in the queue, stream text, screen rows, cursor, sleep time and
// speaker events. Text goes to the host's streams until a test calls enterProgramMode; from then
// on it lands in the screen rows. The state that links calls is screen::pendingScanCode, through
// which one special key is delivered by two readChar calls. Several tests therefore check that it
// is zero again before they go on.
class ConsoleServices : public ::testing::Test {
protected:
    platform::VirtualPlatform host;
    void SetUp() override { shell::resetProgramState(); }
};

struct ReadCharCase {
    // The scan code is in the high byte and the character in the low byte: 1E61h is the key "a"
    // with character 61h.
    platform::KeyCode key;
    std::vector<std::uint8_t> characters;  // what successive readChar calls give for this key
};

TEST_F(ConsoleServices, ReadCharSplitsExtendedKeysAndReadsTheScanCodeWithoutTheKeyboard) {
    // A key is split in two when its character is 0 or E0h and its scan code is not 0. The first
    // call then gives 0, for E0h as well, and the second gives the scan code.
    const ReadCharCase cases[] = {
        {0x1E61, {'a'}},           // ordinary key
        {platform::keys::f1, {0, 0x3B}},     // character 0
        {platform::keys::up, {0, 0x48}},     // grey cursor key, character E0h
        {0x00E0, {0xE0}},          // E0h with scan code 0 is a character
        {0x0000, {0}},             // 0 with scan code 0 leaves nothing pending
        {platform::keys::enter, {'\r'}},
    };
    for (const ReadCharCase& c : cases) {
        host.keyboard.queue.clear();
        // The second key, "c", is a marker. It must still be readable at the end, which shows that
        // the case took neither too many keys nor too few.
        host.keyboard.type({c.key, 0x2E63});
        int readsBefore = host.keyboard.reads;
        for (std::uint8_t expected : c.characters) EXPECT_EQ(screen::readChar(), expected) << std::hex << c.key;
        // F1 needs two readChar calls but only one keyboard read, since the second call is served
        // from pendingScanCode.
        EXPECT_EQ(host.keyboard.reads - readsBefore, 1) << "one keyboard read per key " << std::hex << c.key;
        EXPECT_EQ(screen::pendingScanCode, 0) << std::hex << c.key;
        EXPECT_EQ(screen::readChar(), 'c') << "the next key is untouched after " << std::hex << c.key;
    }
}

TEST_F(ConsoleServices, KeyPressedLooksAtTheKeyboardOnlyNotAtAPendingScanCode) {
    host.keyboard.type({platform::keys::f2});
    EXPECT_TRUE(screen::keyPressed());
    EXPECT_EQ(screen::readChar(), 0);
    // The scan code of F2 is still waiting here, yet keyPressed says no. A caller that gets 0 has
    // to call readChar again without asking keyPressed first.
    EXPECT_FALSE(screen::keyPressed());
    EXPECT_EQ(screen::readChar(), 0x3C);
}

struct AnswerCase {
    platform::KeyCode key;
    bool yes;
};

TEST_F(ConsoleServices, AskYesNoWritesQuestionAndAnswerToStandardErrorAndConsumesTheWholeKey) {
    // Yes is a, y, + or 1, with either case of the letters; every other key here counts as no,
    // including Enter, Escape and the special keys.
    const AnswerCase cases[] = {
        {0x1E61, true},  {0x1E41, true},  {0x1579, true},  {0x1559, true}, {0x0D2B, true},
        {0x0231, true},  {0x316E, false}, {0x314E, false}, {platform::keys::enter, false},
        {platform::keys::escape, false}, {0x0B30, false}, {platform::keys::up, false}, {platform::keys::f1, false},
        {0x0000, false}, {0x00E0, false},
    };
    for (const AnswerCase& c : cases) {
        host.streams.error.clear();
        host.keyboard.queue.clear();
        host.keyboard.type({c.key, 0x1E61});
        EXPECT_EQ(screen::askYesNo("Smazat"), c.yes) << std::hex << c.key;
        // The backspace puts the cursor back on the question mark, so on a screen the answer
        // overwrites it. A stream keeps both.
        EXPECT_EQ(host.streams.error, std::string("Smazat (a/n) ?\b") + (c.yes ? "ano\r\n" : "ne\r\n")) << std::hex << c.key;
        EXPECT_TRUE(host.streams.output.empty());
        // A scan code left over from an arrow or function key would be taken by the next readChar
        // as a key of its own.
        EXPECT_EQ(screen::pendingScanCode, 0) << std::hex << c.key;
        ASSERT_EQ(host.keyboard.queue.size(), 1u) << "only the answer is taken " << std::hex << c.key;
    }
}

TEST_F(ConsoleServices, AskYesNoOnTheProgramScreenPutsTheAnswerOverTheQuestionMarkAndIsNotWrittenAgainAtTheEnd) {
    host.screen.enterProgramMode();
    screen::setCursorPosition(0x0300);
    // One key per question: the down arrow answers the first with no, "n" the second.
    host.keyboard.type({platform::keys::down, 0x316E});
    EXPECT_FALSE(screen::askYesNo("Smazat záznam"_kam));
    EXPECT_FALSE(screen::askYesNo("Znovu"));
    // The question mark stood in column 20, where the "n" of the answer is now.
    EXPECT_EQ(host.screenRow(3).substr(0, 23), "Smazat záznam (a/n) ne "_kam);
    EXPECT_EQ(host.screenRow(4).substr(0, 15), "Znovu (a/n) ne ");
    // Each answer ends its line, so two questions from row 3 leave the cursor at row 5, column 0.
    EXPECT_EQ(screen::cursorPosition(), 0x0500);
    // Only an error message is written again once the user's screen is back.
    EXPECT_TRUE(platform::errorsWrittenDuringRun().empty()) << platform::errorsWrittenDuringRun();
    screen::writeErrorMessage("CHYBA! Soubor nebyl nalezen!\r\n\a");
    EXPECT_EQ(host.screenRow(5).substr(0, 28), "CHYBA! Soubor nebyl nalezen!");
    EXPECT_EQ(platform::errorsWrittenDuringRun(), "CHYBA! Soubor nebyl nalezen!\r\n\a");
}

TEST_F(ConsoleServices, LineBreakIfNeededBreaksOnlyOutsideColumnZero) {
    host.screen.enterProgramMode();
    screen::setCursorPosition(0x0207);
    // The return value is the column found before the break, so 0 also means that nothing was
    // written.
    EXPECT_EQ(screen::lineBreakIfNeeded(), 7);
    EXPECT_EQ(screen::cursorPosition(), 0x0300);
    EXPECT_EQ(screen::lineBreakIfNeeded(), 0);
    EXPECT_EQ(screen::cursorPosition(), 0x0300);
    EXPECT_TRUE(platform::errorsWrittenDuringRun().empty()) << "the break goes to the console output";
}

TEST_F(ConsoleServices, NumberTexts) {
    EXPECT_EQ(screen::numberText(0), "0");
    EXPECT_EQ(screen::numberText(2024), "2024");
    EXPECT_EQ(screen::numberText(-17), "-17");
    EXPECT_EQ(screen::numberText(INT32_MAX), "2147483647");
    // The magnitude of INT32_MIN does not fit in 32 signed bits, so plain negation would overflow.
    EXPECT_EQ(screen::numberText(INT32_MIN), "-2147483648");
    EXPECT_EQ(screen::zeroPaddedText(7, 2), "07");
    EXPECT_EQ(screen::zeroPaddedText(0, 3), "000");
    // The width is a minimum: longer numbers are never cut.
    EXPECT_EQ(screen::zeroPaddedText(123, 2), "123");
    EXPECT_EQ(screen::zeroPaddedText(45, 0), "45");
    EXPECT_EQ(screen::zeroPaddedText(99, 2), "99");
}

TEST_F(ConsoleServices, TextFromZeroTerminatedStopsAtZeroOrAfter255Bytes) {
    unsigned char bytes[300];
    std::memset(bytes, 'x', sizeof bytes);
    bytes[3] = 0;
    EXPECT_EQ(screen::textFromZeroTerminated(bytes), "xxx");
    bytes[3] = 'x';
    bytes[255] = 0;
    // With the zero at index 255, the 255 bytes before it are all text. The next check has no zero
    // in the buffer and gets the same length from the limit alone.
    EXPECT_EQ(screen::textFromZeroTerminated(bytes).size(), 255u);
    bytes[255] = 'x';
    EXPECT_EQ(screen::textFromZeroTerminated(bytes), std::string(255, 'x'));
    bytes[0] = 0;
    EXPECT_TRUE(screen::textFromZeroTerminated(bytes).empty());
}

TEST_F(ConsoleServices, UpcaseAsciiLeavesAccentedLettersAlone) {
    EXPECT_EQ(screen::upcaseAscii("abc xyz-AZ09"), "ABC XYZ-AZ09");
    // Only p, l and i change, because the accented letters lie outside a to z.
    EXPECT_EQ(screen::upcaseAscii("příliš"_kam), "PříLIš"_kam);
    // These characters are the direct neighbours of the two letter ranges and catch a bound that
    // is off by one.
    EXPECT_EQ(screen::upcaseAscii("`{@["), "`{@[");
}

struct MoveCase {
    int row, column, delta, expectedRow, expectedColumn;
};

TEST_F(ConsoleServices, MoveCursorWrapsBetweenRowsAndStopsOnTheLastRow) {
    // The target is row * 80 + column + delta. The row is then held between 0 and 24 while the
    // column is kept: from 24,70 by 20 the sum is 2010, row 25 column 10, which becomes 24,10.
    // Likewise 0,0 by -1 ends at 0,79.
    const MoveCase cases[] = {
        {3, 79, 1, 4, 0},      {3, 0, -1, 2, 79},     {5, 10, 5, 5, 15},    {5, 10, -10, 5, 0},
        {10, 5, 160, 12, 5},   {10, 5, -165, 8, 0},   {10, 5, -166, 7, 79}, {10, 79, 81, 12, 0},
        {24, 70, 20, 24, 10},  {24, 79, 1, 24, 0},    {23, 0, 400, 24, 0},  {0, 40, 32767, 24, 7},
        {24, 50, -32768, 0, 2}, {0, 0, -1, 0, 79},    {7, 7, 0, 7, 7},
    };
    for (const MoveCase& c : cases) {
        screen::moveCursor(static_cast<std::uint16_t>(c.row << 8 | c.column), static_cast<std::int16_t>(c.delta));
        EXPECT_EQ(host.screen.cursorRow, c.expectedRow) << c.row << "," << c.column << " by " << c.delta;
        EXPECT_EQ(host.screen.cursorColumn, c.expectedColumn) << c.row << "," << c.column << " by " << c.delta;
    }
}

TEST_F(ConsoleServices, CursorPositionCarriesRowHighAndColumnLowAndStaysOnTheScreen) {
    screen::setCursorPosition(0x1234);
    EXPECT_EQ(host.screen.cursorRow, 0x12);
    EXPECT_EQ(host.screen.cursorColumn, 0x34);
    EXPECT_EQ(screen::cursorPosition(), 0x1234);
    // Row and column are limited separately, each from 255 down to the last one on the screen.
    screen::setCursorPosition(0xFFFF);
    EXPECT_EQ(screen::cursorPosition(), 24 << 8 | 79);
}

TEST_F(ConsoleServices, TonesAndDelaysUseTheSpeakerAndSleep) {
    screen::toneOn(440);
    screen::delayMs(0);
    EXPECT_EQ(host.clock.sleptMs, 0u);
    screen::delayMs(250);
    screen::toneOff();
    EXPECT_EQ(host.clock.sleptMs, 250u);
    // Two events only: the delays between them leave the speaker alone.
    ASSERT_EQ(host.speaker.events.size(), 2u);
    EXPECT_TRUE(host.speaker.events[0].on);
    EXPECT_EQ(host.speaker.events[0].frequency, 440);
    EXPECT_FALSE(host.speaker.events[1].on);
}

TEST_F(ConsoleServices, InitClearsThePendingScanCodeAndTheBeepCharacter) {
    host.keyboard.type({platform::keys::f3});
    // Reading only the first half of F3 leaves its scan code pending, so the init has something to
    // clear.
    screen::readChar();
    screen::beepChar = 0;
    screen::initConsoleServices();
    EXPECT_EQ(screen::pendingScanCode, 0);
    EXPECT_EQ(screen::beepChar, 7);
}

}  // namespace
