// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <utility>

#include "platform/terminal/terminal_paint.h"

using namespace platform;
using namespace platform::terminal;

TEST(TerminalPaint, RedAndBlueSwapAgainstAnsi) {
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(ansiColour(pc), expected[pc]) << pc;
}

TEST(TerminalPaint, AttributesWithSixteenColours) {
    CellStyle frame = cellStyle(31, 16);  // bright white on blue
    EXPECT_EQ(frame.foreground, 15);
    EXPECT_EQ(frame.background, 4);
    EXPECT_FALSE(frame.bold);
    CellStyle heading = cellStyle(23, 16);  // light grey on blue
    EXPECT_EQ(heading.foreground, 7);
    EXPECT_EQ(heading.background, 4);
    CellStyle yellow = cellStyle(30, 16);
    EXPECT_EQ(yellow.foreground, 11);
    CellStyle chosen = cellStyle(127, 16);  // bright white on light grey
    EXPECT_EQ(chosen.foreground, 15);
    EXPECT_EQ(chosen.background, 7);
    CellStyle red = cellStyle(0x4C, 16);  // bright red on red
    EXPECT_EQ(red.foreground, 9);
    EXPECT_EQ(red.background, 1);
    EXPECT_TRUE(cellStyle(0x9F, 16).blink);
    EXPECT_EQ(cellStyle(0x9F, 16).background, 4);
}

TEST(TerminalPaint, EightColoursMakeBrightBold) {
    CellStyle frame = cellStyle(31, 8);
    EXPECT_EQ(frame.foreground, 7);
    EXPECT_EQ(frame.background, 4);
    EXPECT_TRUE(frame.bold);
    EXPECT_FALSE(cellStyle(23, 8).bold);
    EXPECT_EQ(cellStyle(30, 8).foreground, 3);
}

TEST(TerminalPaint, WithoutColoursTheChosenEntryIsReversed) {
    EXPECT_TRUE(cellStyle(127, 0).reverse);
    EXPECT_FALSE(cellStyle(31, 0).reverse);
    EXPECT_TRUE(cellStyle(31, 0).bold);
}

TEST(TerminalPaint, ScreenIsCentred) {
    ScreenOrigin exact = screenOrigin(25, 80, 24);
    EXPECT_TRUE(exact.fits);
    EXPECT_EQ(exact.row, 0);
    EXPECT_EQ(exact.column, 0);
    EXPECT_EQ(exact.hiddenRow, -1);
    ScreenOrigin larger = screenOrigin(30, 101, 0);
    EXPECT_TRUE(larger.fits);
    EXPECT_EQ(larger.row, 2);
    EXPECT_EQ(larger.column, 10);
    EXPECT_EQ(larger.hiddenRow, -1);
    EXPECT_FALSE(screenOrigin(23, 80, 24).fits);
    EXPECT_FALSE(screenOrigin(25, 79, 24).fits);
    EXPECT_FALSE(screenOrigin(20, 60, 24).fits);
}

TEST(TerminalPaint, TwentyFourRowsLeaveOutOneRow) {
    ScreenOrigin withoutBottom = screenOrigin(24, 80, 24);
    EXPECT_TRUE(withoutBottom.fits);
    EXPECT_EQ(withoutBottom.row, 0);
    EXPECT_EQ(withoutBottom.hiddenRow, 24);
    ScreenOrigin withoutTop = screenOrigin(24, 100, 0);
    EXPECT_TRUE(withoutTop.fits);
    EXPECT_EQ(withoutTop.row, -1);  // screen row 1 is the terminal's first
    EXPECT_EQ(withoutTop.column, 10);
    EXPECT_EQ(withoutTop.hiddenRow, 0);
}

TEST(TerminalPaint, RowLeftOutIsABlankOneOrNotTheCursors) {
    struct Case {
        const char* what;
        bool topText, bottomText;
        int cursorRow;
        int leftOut;
    };
    const Case cases[] = {
        {"both blank", false, false, 10, 24},
        {"bottom blank, cursor on it", true, false, 24, 24},
        {"only the top blank", false, true, 10, 0},
        {"only the top blank, cursor at the bottom", false, true, 24, 0},
        {"neither blank", true, true, 10, 24},
        {"neither blank, cursor at the bottom", true, true, 24, 0},
        {"neither blank, cursor at the top", true, true, 0, 24},
    };
    for (const Case& c : cases) {
        ScreenCell cells[screenRows * screenColumns];
        if (c.topText) cells[5].character = 'L';
        if (c.bottomText) cells[24 * screenColumns + 3].character = 'x';
        EXPECT_EQ(rowToLeaveOut(cells, c.cursorRow), c.leftOut) << c.what;
    }
}

TEST(TerminalPaint, ABlankRowIsSpacesOrNulsOfOneAttribute) {
    ScreenCell cells[screenRows * screenColumns];
    EXPECT_TRUE(rowBlank(cells, 24));
    cells[24 * screenColumns + 7].character = 0;
    EXPECT_TRUE(rowBlank(cells, 24));
    cells[24 * screenColumns + 8].attribute = 0x1F;  // a blue cell shows
    EXPECT_FALSE(rowBlank(cells, 24));
    for (int column = 0; column < screenColumns; ++column) cells[column].attribute = 0x1F;
    EXPECT_TRUE(rowBlank(cells, 0));
    cells[0].attribute = 0;  // the invisible mark's cell: another attribute
    EXPECT_FALSE(rowBlank(cells, 0));
}

TEST(TerminalPaint, NoticeInCzechThenEnglishBrokenBetweenWords) {
    std::vector<std::u32string> wide = tooSmallNotice(79);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0], U"Zvětšete okno terminálu alespoň na 80 × 24 znaků.");
    EXPECT_EQ(wide[1], U"Make the terminal window at least 80 × 24 characters.");
    std::vector<std::u32string> narrow = tooSmallNotice(20);
    for (const std::u32string& line : narrow) EXPECT_LE(line.size(), 20u);
    ASSERT_GE(narrow.size(), 4u);
    EXPECT_EQ(narrow[0], U"Zvětšete okno");
    EXPECT_EQ(narrow.back(), U"24 characters.");
    for (const std::u32string& line : tooSmallNotice(3)) EXPECT_LE(line.size(), 3u);
}

TEST(TerminalPaint, CursorVisibility) {
    EXPECT_TRUE(cursorVisible(0x0607));
    EXPECT_FALSE(cursorVisible(0x2000));
    EXPECT_FALSE(cursorVisible(0x2607));
}

TEST(TerminalPaint, BlanksOnBlackNeedNoColourOfTheirOwn) {
    // One row: blanks in 15, "ab" in 15, a blank, "c" in 15, a blank, a blue cell, blanks,
    // "d" in light grey, a blank, a blinking blank.
    ScreenCell row[screenColumns];
    for (ScreenCell& cell : row) cell = {' ', 15};
    row[3] = {'a', 15};
    row[4] = {'b', 15};
    row[6] = {'c', 15};
    row[8] = {' ', 0x1F};
    row[11] = {'d', 0x07};
    row[13] = {0, 0x8F};
    using Colours = std::pair<int, int>;  // foreground, background
    auto coloursOf = [](const CellStyle& style) { return Colours(style.foreground, style.background); };
    struct Case {
        int column;
        Colours colours;
    };
    const Colours plain = coloursOf(CellStyle{});  // light grey on black
    const Colours white = coloursOf(cellStyle(15, 16));
    const Colours blue = coloursOf(cellStyle(0x1F, 16));
    const Case cases[] = {
        {0, plain},  // the blanks at the start of a row
        {3, white},  // text keeps its colour
        {5, white},  // the space between two words goes on in the words' colour
        {7, white},  // and so does the blank after the last word, up to a cell of another colour
        {8, blue},   // a blank on blue is painted in blue
        {9, plain},  // blanks after a cell that is not on black
        {11, plain},  // light grey on black is the default style
        {12, plain},
        {13, coloursOf(cellStyle(0x8F, 16))},  // a blinking blank keeps its attribute
        {14, plain},                           // but passes nothing on: it is not on black alone
    };
    for (const Case& c : cases) EXPECT_EQ(coloursOf(paintedStyle(row, c.column, 16)), c.colours) << "column " << c.column;
    EXPECT_TRUE(paintedStyle(row, 13, 16).blink);
    // A whole row at once gives the same styles, and only the blanks in the default
    // colours count as what a cleared terminal shows.
    CellStyle styles[screenColumns];
    paintedRow(row, 16, styles);
    for (int column = 0; column < screenColumns; ++column) {
        EXPECT_EQ(coloursOf(styles[column]), coloursOf(paintedStyle(row, column, 16))) << "column " << column;
        EXPECT_EQ(styles[column].blink, paintedStyle(row, column, 16).blink) << "column " << column;
    }
    EXPECT_TRUE(showsAsCleared(row[0], styles[0]));
    EXPECT_TRUE(showsAsCleared(row[9], styles[9]));
    EXPECT_FALSE(showsAsCleared(row[5], styles[5]));   // a space in the words' colour
    EXPECT_FALSE(showsAsCleared(row[8], styles[8]));   // a blank on blue
    EXPECT_FALSE(showsAsCleared(row[11], styles[11]));  // a letter
    EXPECT_FALSE(showsAsCleared(row[13], styles[13]));  // a blinking blank
}
