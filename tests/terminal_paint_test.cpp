#include <gtest/gtest.h>

#include <map>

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

TEST(TerminalPaint, EachColourCombinationHasItsOwnPair) {
    for (int colours : {8, 16}) {
        std::map<int, std::pair<int, int>> pairs;
        for (int attribute = 0; attribute < 256; ++attribute) {
            CellStyle style = cellStyle(static_cast<std::uint8_t>(attribute), colours);
            ASSERT_GE(style.pair, 0);
            ASSERT_LT(style.pair, colourPairsNeeded(colours));
            if (style.pair == 0) {
                EXPECT_EQ(std::make_pair(style.foreground, style.background), std::make_pair(7, 0));
            }
            auto [it, fresh] = pairs.emplace(style.pair, std::make_pair(style.foreground, style.background));
            EXPECT_EQ(it->second, std::make_pair(style.foreground, style.background)) << attribute;
        }
    }
}

TEST(TerminalPaint, WithoutColoursTheChosenEntryIsReversed) {
    EXPECT_TRUE(cellStyle(127, 0).reverse);
    EXPECT_FALSE(cellStyle(31, 0).reverse);
    EXPECT_TRUE(cellStyle(31, 0).bold);
    EXPECT_EQ(cellStyle(31, 0).pair, 0);
}

TEST(TerminalPaint, ScreenIsCentred) {
    ScreenOrigin exact = screenOrigin(25, 80);
    EXPECT_TRUE(exact.fits);
    EXPECT_EQ(exact.row, 0);
    EXPECT_EQ(exact.column, 0);
    ScreenOrigin larger = screenOrigin(30, 101);
    EXPECT_TRUE(larger.fits);
    EXPECT_EQ(larger.row, 2);
    EXPECT_EQ(larger.column, 10);
    EXPECT_FALSE(screenOrigin(24, 80).fits);
    EXPECT_FALSE(screenOrigin(25, 79).fits);
}

TEST(TerminalPaint, OnlyChangedCellsArePainted) {
    ScreenCell shown[screenRows * screenColumns];
    ScreenCell wanted[screenRows * screenColumns];
    EXPECT_TRUE(changedCells(shown, wanted, screenRows * screenColumns).empty());
    wanted[5].character = 'x';
    wanted[81].attribute = 31;
    wanted[1999] = ScreenCell{'y', 23};
    std::vector<int> changed = changedCells(shown, wanted, screenRows * screenColumns);
    EXPECT_EQ(changed, (std::vector<int>{5, 81, 1999}));
}

TEST(TerminalPaint, CursorVisibility) {
    EXPECT_TRUE(cursorVisible(0x0607));
    EXPECT_FALSE(cursorVisible(0x2000));
    EXPECT_FALSE(cursorVisible(0x2607));
}
