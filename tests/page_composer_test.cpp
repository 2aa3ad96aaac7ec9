// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "encoding/console_encoding.h"
#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"
#include "screen/page_composer_internal.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

// Lays out text pages and checks both the composed buffer and the window drawn from it on a
// virtual 80 by 25 screen. A page is 60 columns wide and is built in the global screen::composer:
// beginPage clears it and writes the heading into row 0, addText and newLine fill the rows under
// the colour and alignment on top of two stacks, and showPage converts the text, frames it and
// copies it out. Layout tests read the buffer directly; the later ones read screen cells, cursor
// and beeps. Because the composer is shared by all tests, each one starts from a program reset.
constexpr unsigned char rule = 196;

class PageComposerTest : public ::testing::Test {
protected:
    platform::VirtualPlatform platform;

    void SetUp() override {
        shell::resetProgramState();
    }
    // The conversion tests choose a screen encoding, and showPage would go on converting pages for
    // later tests if it stayed set.
    void TearDown() override { encoding::screenEncoding = common::noEncoding; }

    // Reads the buffer rather than the screen, so a row can be checked before showPage. The rows
    // lie end to end without terminators, hence the explicit length.
    static std::string pageRow(int row) {
        return std::string(reinterpret_cast<const char*>(screen::composer.pageChars) + row * screen::pageColumns, screen::pageColumns);
    }
    static std::string pageAttrRow(int row) {
        return std::string(reinterpret_cast<const char*>(screen::composer.pageAttrs) + row * screen::pageColumns, screen::pageColumns);
    }
    // A page row as it should be: text from column on, spaces elsewhere.
    static std::string rowWith(int column, const std::string& text) {
        std::string row(screen::pageColumns, ' ');
        // The text has to fit: if column plus its length passes 60, the string grows beyond the
        // page width and can match no page row.
        row.replace(column, text.size(), text);
        return row;
    }
    platform::ScreenCell cell(int row, int column) { return platform.screen.at(row, column); }
    // Counts every bell written since the fixture was built, so a test that shows several pages
    // sees the total rise instead of starting again at 0.
    int beeps() const { return static_cast<int>(std::count(platform.streams.output.begin(), platform.streams.output.end(), '\a')); }
};

// --- beginPage and the heading row ---

TEST_F(PageComposerTest, BeginPageWithoutTitleLeavesTheBareRule) {
    // Leftovers on both stacks and in cell 500 (row 8, column 20) give beginPage something to
    // clear; on a fresh composer a missing reset would go unnoticed.
    screen::pushColour(30);
    screen::pushAlignment(screen::Alignment::right);
    screen::composer.pageChars[500] = 'x';
    screen::composer.pageAttrs[500] = 0;
    screen::beginPage("", 23, screen::Alignment::right);
    EXPECT_EQ(pageRow(0), std::string(60, static_cast<char>(rule)));
    for (int r = 1; r < screen::pageRows; ++r) {
        EXPECT_EQ(pageRow(r), std::string(60, ' ')) << r;
        EXPECT_EQ(pageAttrRow(r), std::string(60, char(31))) << r;
    }
    // With an empty title the given colour 23 is used nowhere: even row 0 has the base colour 31.
    EXPECT_EQ(pageAttrRow(0), std::string(60, char(31)));
    EXPECT_EQ(screen::composer.currentLine, 1);
    EXPECT_EQ(screen::composer.currentColumn, 0);
    EXPECT_EQ(screen::composer.colourTop, 0);
    EXPECT_EQ(screen::composer.alignmentTop, 0);
    EXPECT_EQ(screen::composer.colourStack[0], 31);
    EXPECT_EQ(screen::composer.alignmentStack[0], screen::Alignment::left);
    EXPECT_TRUE(screen::composer.pagePending);
}

TEST_F(PageComposerTest, HeadingSitsInTheRuleByItsAlignmentAndColour) {
    struct Case {
        screen::Alignment alignment;
        int column;
    };
    // A blank on each side makes the nine-character title 11 wide, so it starts at 0 on the left,
    // at 60 - 11 = 49 on the right and at 49 / 2 = 24, rounded down, in the centre.
    const std::string heading = " " + std::string("Přejdi na"_kam) + " ";  // 11 characters
    for (Case c : {Case{screen::Alignment::left, 0}, Case{screen::Alignment::right, 49}, Case{screen::Alignment::centre, 24}}) {
        screen::beginPage("Přejdi na"_kam, 23, c.alignment);
        std::string expected(60, static_cast<char>(rule));
        expected.replace(c.column, heading.size(), heading);
        EXPECT_EQ(pageRow(0), expected) << int(c.alignment);
        for (int j = 0; j < 60; ++j) {
            bool inHeading = j >= c.column && j < c.column + int(heading.size());
            // The heading colour covers its two blanks as well, and the rule around it keeps the
            // base colour.
            EXPECT_EQ(screen::composer.pageAttrs[j], inHeading ? 23 : 31) << int(c.alignment) << " column " << j;
        }
        EXPECT_EQ(screen::composer.currentLine, 1);
        EXPECT_EQ(screen::composer.colourTop, 0);
        EXPECT_EQ(screen::composer.alignmentTop, 0);
    }
}

TEST_F(PageComposerTest, DiaryTitleLineHoldsTheNameDayOnTheRight) {
    screen::beginPage("Pátek 24.12.1999"_kam, 23, screen::Alignment::left);
    // beginPage leaves the composer on row 1, so one step back reaches the heading row. backLine
    // also sets the column to 0, so the 12-character name is placed as if the row were empty and
    // lands at 60 - 12 = 48, clear of the 18 characters of the title.
    screen::backLine();
    screen::pushColour(23);
    screen::pushAlignment(screen::Alignment::right);
    screen::addText(" Adam a Eva ");
    screen::popAlignment();
    screen::popColour();
    screen::newLine();
    std::string expected(60, static_cast<char>(rule));
    expected.replace(0, 18, " " + std::string("Pátek 24.12.1999"_kam) + " ");
    expected.replace(48, 12, " Adam a Eva ");
    EXPECT_EQ(pageRow(0), expected);
    EXPECT_EQ(screen::composer.pageAttrs[48], 23);
    EXPECT_EQ(screen::composer.pageAttrs[47], 31);
    EXPECT_EQ(screen::composer.currentLine, 1);
}

// --- findBreak and justifyText ---

TEST_F(PageComposerTest, FindBreakEndsChunksAtTheLastSpaceWithinReach) {
    struct Case {
        std::string text;
        int limit, expected;
    };
    const Case cases[] = {
        {"abc def", 5, 3},          // the space after abc is within reach
        {"abc def", 3, 3},          // position 4 is the space
        {"abc def", 2, 2},          // no space within reach: hard cut
        {"abcdef", 2, 2},           //
        {"abc   def", 5, 3},        // spaces at the end of the chunk are dropped
        {"ab cd ef gh", 7, 5},      //
        {"   abcdef", 5, 5},        // only leading spaces: hard cut after limit
        {"abc def", 0, 0},          //
        {"a\xFE" "b c", 3, 3},      // the hard space does not end a chunk
        {"aaa\xFE" "bbb ccc", 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen::internal::findBreak(c.text, static_cast<std::uint8_t>(c.limit)), c.expected) << c.text << " / " << c.limit;
}

// Outer spaces are trimmed first, then the missing width is shared among the gaps. "a b c d" is 7
// wide, so 13 spaces are missing from 20: each of the 3 gaps gets 4 more and the remainder of 1
// goes to the last, giving 5, 5 and 6. Text without a gap, or already as wide as asked, is only
// trimmed.
TEST_F(PageComposerTest, JustifyTextSpreadsTheGapsWithMoreOnTheRight) {
    struct Case {
        std::string text;
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {"a b c d", 20, "a     b     c      d"},
        {"  a b c d  ", 20, "a     b     c      d"},
        {"a  b", 10, "a" + std::string(8, ' ') + "b"},  // two adjacent spaces are two gaps
        {"word", 20, "word"},
        {"  word  ", 20, "word"},
        {"ab cd", 5, "ab cd"},
        {"ab cd ef", 5, "ab cd ef"},
        {"   ", 10, ""},
        {"", 10, ""},
        {"a b", 3, "a b"},
        {"a b", 4, "a  b"},
    };
    for (const Case& c : cases) {
        common::Text255 result = screen::internal::justifyText(c.text, static_cast<std::uint8_t>(c.width));
        EXPECT_EQ(result.view(), c.expected) << "'" << c.text << "' to " << c.width;
    }
}

// --- addText layout ---

TEST_F(PageComposerTest, EmptyTextChangesNothing) {
    screen::beginPage("", 31, screen::Alignment::left);
    // Text already on the page puts the composer in the middle of a line, so the byte comparison
    // would also catch an empty text that moved the column or the line.
    screen::addText("ab");
    screen::PageComposer before = screen::composer;
    screen::addText("");
    EXPECT_EQ(std::memcmp(&before, &screen::composer, sizeof screen::composer), 0);
}

TEST_F(PageComposerTest, LeftTextsFollowEachOtherAndKeepTheirSpaces) {
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText("  Hello ");
    screen::pushColour(30);
    screen::addText("world");
    screen::popColour();
    EXPECT_EQ(pageRow(1), rowWith(0, "  Hello world"));
    EXPECT_EQ(screen::composer.currentColumn, 13);
    // Row 1 starts at index 60 of the buffer. The first text is 8 characters long, so the colour
    // has to change exactly between columns 7 and 8 and end after column 12.
    EXPECT_EQ(screen::composer.pageAttrs[60 + 7], 31);
    EXPECT_EQ(screen::composer.pageAttrs[60 + 8], 30);
    EXPECT_EQ(screen::composer.pageAttrs[60 + 12], 30);
    EXPECT_EQ(screen::composer.pageAttrs[60 + 13], 31);
}

TEST_F(PageComposerTest, LeftTextBreaksAtTheLineEnd) {
    struct Case {
        int column;
        std::string text;
        std::string row1tail;  // what lands from the column on
        std::string row2;      // what starts the next row
    };
    // The room left is 60 minus the column. From 58 only "ab" fits and no space is in reach, so
    // the word is cut; from 57 the space after "abc" is in reach and vanishes between the rows.
    // Column 60 is a full line, and the whole text moves down.
    const Case cases[] = {
        {58, "abcdef", "ab", "cdef"},
        {57, "abc def", "abc", "def"},
        {57, "ab  cdef", "ab", "cdef"},
        {55, "abc  def", "abc  ", "def"},
        {60, "abc", "", "abc"},
    };
    for (const Case& c : cases) {
        screen::beginPage("", 31, screen::Alignment::left);
        if (c.column > 0) screen::addText(std::string(c.column, '-'));
        ASSERT_EQ(screen::composer.currentColumn, c.column);
        screen::addText(c.text);
        EXPECT_EQ(pageRow(1), std::string(c.column, '-') + c.row1tail + std::string(60 - c.column - c.row1tail.size(), ' '))
            << c.text;
        EXPECT_EQ(pageRow(2), rowWith(0, c.row2)) << c.text;
        EXPECT_EQ(screen::composer.currentLine, 2) << c.text;
        EXPECT_EQ(screen::composer.currentColumn, c.row2.size()) << c.text;
    }
}

TEST_F(PageComposerTest, LongTextFillsLinesWordByWord) {
    std::string words;
    for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i % 10) + " ";  // 180 characters
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText(words);
    // 60 columns hold ten six-character groups, the last space included only where it fits.
    EXPECT_EQ(pageRow(1), "word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 ");
    EXPECT_EQ(pageRow(1).substr(54), "word9 ");
    // 180 characters fill exactly three rows. The composer stays at column 60 of row 3, since a
    // new row is opened only when more text arrives.
    EXPECT_EQ(screen::composer.currentLine, 3);
    EXPECT_EQ(screen::composer.currentColumn, 60);
    EXPECT_EQ(pageRow(3), "word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 ");
    // A word longer than a line is cut hard.
    screen::beginPage("", 31, screen::Alignment::left);
    // The first 60 letters fill row 1. The other 10 and " end" make 14 characters, which go
    // together onto row 2.
    screen::addText(std::string(70, 'x') + " end");
    EXPECT_EQ(pageRow(1), std::string(60, 'x'));
    EXPECT_EQ(pageRow(2), rowWith(0, "xxxxxxxxxx end"));
}

TEST_F(PageComposerTest, HardSpacesHoldWordsTogetherAndShowAsSpaces) {
    screen::beginPage("", 31, screen::Alignment::left);
    // This ends at column 53 and leaves seven cells, exactly the length of "aaa", hard space and
    // "bbb". The ordinary space behind them is one past the limit and therefore still a valid
    // break.
    screen::addText(std::string(52, '-') + " ");
    screen::addText("aaa\xFE" "bbb cc");  // 53..59 would fit "aaa" but not "aaa bbb"
    EXPECT_EQ(pageRow(1), std::string(52, '-') + " " + "aaa bbb");
    EXPECT_EQ(pageRow(2), rowWith(0, "cc"));
    screen::beginPage("", 31, screen::Alignment::left);
    // Now only four cells are left, and the hard space is not accepted as a break, so the cut
    // falls right behind it.
    screen::addText(std::string(55, '-') + " ");
    screen::addText("aaa\xFE" "bbb cc");
    EXPECT_EQ(pageRow(1), std::string(55, '-') + " aaa ");  // hard cut: no ordinary space within reach
    EXPECT_EQ(pageRow(2), rowWith(0, "bbb cc"));
    // Hard spaces matter only while breaking lines; in the buffer they have to be ordinary spaces
    // already, or the screen would show their raw byte.
    for (int i = 0; i < screen::pageRows * screen::pageColumns; ++i) EXPECT_NE(screen::composer.pageChars[i], screen::hardSpace);
}

TEST_F(PageComposerTest, JustifyWidensTheLastPartToTheLineEnd) {
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText(std::string(40, '-'));
    screen::pushAlignment(screen::Alignment::justify);
    screen::addText("a b c d");
    // The text is stretched over the 20 columns left in the row, not over the whole page width.
    EXPECT_EQ(pageRow(1), std::string(40, '-') + "a     b     c      d");
    EXPECT_EQ(screen::composer.currentColumn, 60);

    screen::beginPage("", 31, screen::Alignment::left);
    screen::pushAlignment(screen::Alignment::justify);
    // A single word has no gap to widen, so it takes just its 4 trimmed columns and the next text
    // starts at column 4.
    screen::addText("  word  ");
    screen::addText("next");
    EXPECT_EQ(pageRow(1), rowWith(0, "wordnext"));  // trimmed, so nothing separates them
    EXPECT_EQ(screen::composer.currentColumn, 8);

    // A text longer than the line: whole chunks stay as they are, the last one is widened.
    std::string text;
    for (int i = 0; i < 12; ++i) text += "abcd ";
    text += "xy zz";  // 65 characters
    screen::beginPage("", 31, screen::Alignment::left);
    screen::pushAlignment(screen::Alignment::justify);
    screen::addText(text);
    EXPECT_EQ(pageRow(1), "abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd ");
    // The first 60 characters go out unchanged, which leaves "xy zz". Its single gap takes all the
    // remaining width: 60 - 4 = 56 spaces.
    EXPECT_EQ(pageRow(2), "xy" + std::string(56, ' ') + "zz");
    EXPECT_EQ(screen::composer.currentColumn, 60);
}

// Centred and right-aligned text stays on the current row only if its start lies beyond
// currentColumn + 1; otherwise it moves down a row. The start is 60 minus the length, halved and
// rounded down for centring.
TEST_F(PageComposerTest, CentreAndRightGoToTheNextLineWhenTheyWouldTouchText) {
    screen::beginPage("", 31, screen::Alignment::left);
    screen::pushAlignment(screen::Alignment::centre);
    screen::addText(std::string(56, 'c'));
    // The start is (60 - 56) / 2 = 2, which is beyond 0 + 1, so the text stays on row 1.
    EXPECT_EQ(pageRow(1), rowWith(2, std::string(56, 'c')));
    EXPECT_EQ(screen::composer.currentLine, 1);

    screen::beginPage("", 31, screen::Alignment::left);
    screen::pushAlignment(screen::Alignment::centre);
    screen::addText(std::string(57, 'c'));
    // One more character brings the start down to 3 / 2 = 1, which is not beyond 1. The text
    // therefore skips row 1 although that row is empty.
    EXPECT_EQ(pageRow(1), std::string(60, ' '));
    EXPECT_EQ(pageRow(2), rowWith(1, std::string(57, 'c')));
    EXPECT_EQ(screen::composer.currentLine, 2);
    EXPECT_EQ(screen::composer.currentColumn, 58);

    // 74 characters with a space as the 61st.
    std::string text = std::string(60, 'a') + " " + std::string(13, 'b');
    screen::beginPage("", 31, screen::Alignment::left);
    screen::pushAlignment(screen::Alignment::centre);
    screen::addText(text);
    EXPECT_EQ(pageRow(1), std::string(60, ' '));
    EXPECT_EQ(pageRow(2), std::string(60, 'a'));
    // The first 60 characters would start at 0 and so move to row 2, which they fill. The 13 left
    // over go to row 3 at 47 / 2 = 23, and the space between them is dropped.
    EXPECT_EQ(pageRow(3), rowWith(23, std::string(13, 'b')));
    EXPECT_EQ(screen::composer.currentLine, 3);
    EXPECT_EQ(screen::composer.currentColumn, 36);

    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText("left");
    screen::pushAlignment(screen::Alignment::right);
    screen::addText("right");
    EXPECT_EQ(pageRow(1), "left" + std::string(51, ' ') + "right");
    screen::addText("more");  // 56 is not beyond column 61: next line
    EXPECT_EQ(pageRow(2), rowWith(56, "more"));
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText(std::string(54, '-'));
    screen::pushAlignment(screen::Alignment::right);
    screen::addText("xyzab");  // would start at 55 = currentColumn + 1: next line
    EXPECT_EQ(pageRow(1), rowWith(0, std::string(54, '-')));
    EXPECT_EQ(pageRow(2), rowWith(55, "xyzab"));
    screen::beginPage("", 31, screen::Alignment::left);
    // With one dash fewer the start, 55, lies beyond 53 + 1, so the same text now stays on the row
    // with two blanks in front of it.
    screen::addText(std::string(53, '-'));
    screen::pushAlignment(screen::Alignment::right);
    screen::addText("xyzab");
    EXPECT_EQ(pageRow(1), std::string(53, '-') + "  xyzab");
}

TEST_F(PageComposerTest, CentredTextStaysBesideTextThatLeavesRoom) {
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText("ab");
    screen::pushAlignment(screen::Alignment::centre);
    screen::addText("xyz");  // starts at 28
    EXPECT_EQ(pageRow(1), rowWith(0, "ab") .replace(28, 3, "xyz"));
    EXPECT_EQ(screen::composer.currentLine, 1);
    EXPECT_EQ(screen::composer.currentColumn, 31);
    screen::addText("uvw");  // 28 is not beyond column 32: next line
    // "uvw" would start at 28 too, but the row is now filled up to column 31. Alignment is worked
    // out afresh on the next row, so it lands in the same column there.
    EXPECT_EQ(pageRow(2), rowWith(28, "uvw"));
}

// Indented text starts at column 5, or at the current column if that is further right, and every
// row it continues on starts at 5 again.
TEST_F(PageComposerTest, IndentStartsAtColumnFiveOrFurtherRight) {
    screen::beginPage("", 31, screen::Alignment::left);
    screen::pushAlignment(screen::Alignment::indent);
    std::string text;
    for (int i = 0; i < 14; ++i) text += "abc ";
    screen::addText(text);  // 56 characters: 55 fit from column 5; the last space opens a new line
    EXPECT_EQ(pageRow(1), rowWith(5, text.substr(0, 52) + "abc"));
    EXPECT_EQ(screen::composer.currentLine, 2);
    EXPECT_EQ(screen::composer.currentColumn, 0);
    screen::popAlignment();
    screen::addText(std::string(10, '-'));
    screen::pushAlignment(screen::Alignment::indent);
    screen::addText("x");
    // Ten dashes already pass column 5, so the text follows them directly, without a blank or a
    // new row.
    EXPECT_EQ(pageRow(2), rowWith(0, std::string(10, '-') + "x"));
    screen::beginPage("", 31, screen::Alignment::left);
    screen::pushAlignment(screen::Alignment::indent);
    screen::addText(std::string(56, 'i') + " tail");
    EXPECT_EQ(pageRow(1), rowWith(5, std::string(55, 'i')));
    // Only 55 columns are left after the indent, so the 56th letter is cut off and opens row 2,
    // again at column 5.
    EXPECT_EQ(pageRow(2), rowWith(5, "i tail"));
}

// No alignment ever writes beyond column 59, whatever the column it starts from.
TEST_F(PageComposerTest, NothingIsWrittenPastTheLastColumn) {
    for (screen::Alignment a : {screen::Alignment::left, screen::Alignment::centre, screen::Alignment::right, screen::Alignment::indent, screen::Alignment::justify}) {
        for (int start = 0; start <= 60; ++start) {
            for (const char* text : {"x", "abc def ghi", "a b", "    ", "0123456789012345678901234567890123456789012345678901234567890123"}) {
                screen::beginPage("", 31, screen::Alignment::left);
                // The column is set without writing any text, so whatever stands on rows 1 to 3
                // afterwards comes from the one addText call below, even for start columns that
                // are hard to reach by normal calls.
                screen::composer.currentColumn = static_cast<std::uint8_t>(start);
                screen::pushAlignment(a);
                screen::PageComposer before = screen::composer;
                screen::addText(text);
                // Only page rows change; the composer's other fields hold sane values.
                EXPECT_LE(screen::composer.currentColumn, 60);
                // Three rows are enough: the longest text needs at most the rest of row 1, a full
                // row 2 and part of row 3.
                EXPECT_LE(screen::composer.currentLine, 3);
                EXPECT_EQ(screen::composer.alignmentTop, before.alignmentTop);
                EXPECT_EQ(screen::composer.colourTop, before.colourTop);
                EXPECT_EQ(pageRow(0), std::string(60, static_cast<char>(rule)));
                // Every character lands once, in order: no chunk spills into the next
                // row or overwrites another.
                std::string placed, wanted;
                for (int r = 1; r <= 3; ++r)
                    for (char ch : pageRow(r))
                        if (ch != ' ') placed += ch;
                for (const char* p = text; *p; ++p)
                    if (*p != ' ') wanted += *p;
                EXPECT_EQ(placed, wanted) << int(a) << " from column " << start << ": " << text;
            }
        }
    }
    // A column beyond 60, which no operation produces, is treated as a full line.
    screen::beginPage("", 31, screen::Alignment::left);
    screen::composer.currentColumn = 200;
    screen::addText("abc");
    EXPECT_EQ(pageRow(1), std::string(60, ' '));
    // The room left must not be worked out as 60 - 200: the composer treats it as none and goes to
    // the next row.
    EXPECT_EQ(pageRow(2), rowWith(0, "abc"));
}

TEST_F(PageComposerTest, TextBeyondTheLastPageRowIsDropped) {
    screen::beginPage("", 31, screen::Alignment::left);
    const std::string attrsRow0 = pageAttrRow(0);
    // beginPage leaves the composer on row 1, so 38 steps reach row 39, the last one of the page.
    for (int i = 1; i < 39; ++i) screen::newLine();
    ASSERT_EQ(screen::composer.currentLine, 39);
    screen::addText(std::string(60, 'z') + " spill over the end");
    EXPECT_EQ(pageRow(39), std::string(60, 'z'));
    // The rest of the text still advances the line count to 40, although nothing is stored for
    // that row.
    EXPECT_EQ(screen::composer.currentLine, 40);
    EXPECT_EQ(pageAttrRow(0), attrsRow0);  // the cells that follow the page in memory
    EXPECT_EQ(pageRow(0), std::string(60, static_cast<char>(rule)));
    for (int i = 0; i < 300; ++i) screen::newLine();
    EXPECT_EQ(screen::composer.currentLine, 255);  // stops there instead of wrapping to the heading
    screen::pushColour(30);
    screen::pushAlignment(screen::Alignment::centre);
    // Far below the page the text goes nowhere, but the line number must not be turned into a
    // buffer index either, and the stacks must come through unchanged.
    screen::addText("far below");
    EXPECT_EQ(pageRow(0), std::string(60, static_cast<char>(rule)));
    EXPECT_EQ(pageAttrRow(0), attrsRow0);
    EXPECT_EQ(screen::composer.colourTop, 1);
    EXPECT_EQ(screen::composer.colourStack[1], 30);
    EXPECT_EQ(screen::composer.alignmentStack[1], screen::Alignment::centre);
    screen::showPage();  // shows the first 25 rows
    EXPECT_EQ(beeps(), 1);
}

// --- stacks and lines ---

TEST_F(PageComposerTest, StacksReplaceTheTopWhenFullAndKeepTheirBase) {
    screen::beginPage("", 31, screen::Alignment::left);
    // Index 0 holds the base entry and ten more fit above it. The 11th push therefore overwrites
    // the 10th: index 10 holds 11, index 9 still holds 9, and the value 10 is lost.
    for (int i = 1; i <= 11; ++i) {
        screen::pushColour(static_cast<std::uint8_t>(i));
        screen::pushAlignment(i % 2 ? screen::Alignment::right : screen::Alignment::indent);
    }
    EXPECT_EQ(screen::composer.colourTop, 10);
    EXPECT_EQ(screen::composer.colourStack[10], 11);
    EXPECT_EQ(screen::composer.colourStack[9], 9);
    EXPECT_EQ(screen::composer.alignmentTop, 10);
    EXPECT_EQ(screen::composer.alignmentStack[10], screen::Alignment::right);
    screen::addText("t");
    // The 11th alignment is right, so the one character lands in column 59 of row 1, coloured by
    // the entry that replaced the top.
    EXPECT_EQ(screen::composer.pageAttrs[60 + 59], 11);
    // Ten pops are enough to undo eleven pushes. The extra pop afterwards must leave the base
    // entries in place, because addText always reads the top of both stacks.
    for (int i = 0; i < 10; ++i) {
        screen::popColour();
        screen::popAlignment();
    }
    EXPECT_EQ(screen::composer.colourTop, 0);
    EXPECT_EQ(screen::composer.alignmentTop, 0);
    screen::popColour();
    screen::popAlignment();
    EXPECT_EQ(screen::composer.colourTop, 0);
    EXPECT_EQ(screen::composer.colourStack[0], 31);
    EXPECT_EQ(screen::composer.alignmentStack[0], screen::Alignment::left);
    screen::newLine();
    screen::addText("base");
    EXPECT_EQ(pageRow(2), rowWith(0, "base"));
    EXPECT_EQ(screen::composer.pageAttrs[120], 31);
}

TEST_F(PageComposerTest, NewLineAndBackLine) {
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText("abc");
    screen::newLine();
    EXPECT_EQ(screen::composer.currentLine, 2);
    EXPECT_EQ(screen::composer.currentColumn, 0);
    screen::addText("abc");
    screen::backLine();
    EXPECT_EQ(screen::composer.currentLine, 1);
    EXPECT_EQ(screen::composer.currentColumn, 0);
    screen::backLine();
    screen::backLine();
    EXPECT_EQ(screen::composer.currentLine, 0);
    // At row 0 there is no row to go back to, yet backLine still returns to column 0.
    screen::composer.currentColumn = 7;
    screen::backLine();
    EXPECT_EQ(screen::composer.currentLine, 0);
    EXPECT_EQ(screen::composer.currentColumn, 0);
}

// --- showPage ---

TEST_F(PageComposerTest, PageIsShownInACentredFrame) {
    // Filling the screen beforehand proves that showPage blanks everything outside the window in
    // attribute 15 rather than leaving what was there.
    for (platform::ScreenCell& c : platform.screen.cells) c = {'#', 0x42};
    screen::beginPage("Title", 23, screen::Alignment::right);
    for (int r = 1; r <= 10; ++r) {
        screen::pushColour(static_cast<std::uint8_t>(30 + r % 2));
        screen::addText("row " + std::to_string(r));
        screen::popColour();
        screen::newLine();
    }
    screen::composer.inputMark = false;
    screen::showPage();
    // Last row 10: window rows 7..18, columns 8..71, text in columns 10..69.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            platform::ScreenCell c = cell(row, column);
            bool inWindow = row >= 7 && row <= 18 && column >= 8 && column <= 71;
            if (!inWindow) {
                EXPECT_EQ(c.character, ' ') << row << "," << column;
                EXPECT_EQ(c.attribute, 15) << row << "," << column;
                continue;
            }
            int pageRowIndex = row - 7, pageColumn = column - 10;
            unsigned char ch;
            std::uint8_t attribute = 31;
            if (row == 7 && column == 8) ch = 218;
            else if (row == 7 && column == 71) ch = 191;
            else if (row == 18 && column == 8) ch = 192;
            else if (row == 18 && column == 71) ch = 217;
            else if (row == 18 || (row == 7 && (column == 9 || column == 70))) ch = 196;
            else if (column == 8 || column == 71) ch = 179;
            else if (column == 9 || column == 70) ch = ' ';
            else {
                ch = screen::composer.pageChars[pageRowIndex * 60 + pageColumn];
                attribute = screen::composer.pageAttrs[pageRowIndex * 60 + pageColumn];
            }
            EXPECT_EQ(c.character, ch) << row << "," << column;
            EXPECT_EQ(c.attribute, attribute) << row << "," << column;
        }
    }
    // " Title " is 7 characters long with its blanks, which leaves 53 cells of rule in front of
    // it.
    EXPECT_EQ(platform.screenRow(7).substr(10, 60), std::string(53, static_cast<char>(rule)) + " Title ");
    EXPECT_EQ(platform.screenRow(8).substr(10, 60), rowWith(0, "row 1"));
    EXPECT_EQ(cell(8, 10).attribute, 31);
    EXPECT_EQ(cell(9, 10).attribute, 30);
    EXPECT_EQ(cell(7, 64).attribute, 23);
    // Hidden, on the first text row for screen readers.
    EXPECT_EQ(platform.screen.cursorShape, 0x2000);
    EXPECT_EQ(platform.screen.cursorRow, 8);
    EXPECT_EQ(platform.screen.cursorColumn, 10);
    EXPECT_FALSE(screen::composer.pagePending);
    // The composer was on the empty row 11, which is not drawn, and showPage leaves it there.
    EXPECT_EQ(screen::composer.currentLine, 11);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(PageComposerTest, HeadingOnlyPageIsTwoFrameLines) {
    screen::beginPage("", 31, screen::Alignment::left);
    // The last page row is 0, so the top is 24 / 2 = 12 and the bottom line follows directly, with
    // no side lines between them.
    screen::showPage();
    EXPECT_EQ(cell(12, 8).character, 218);
    EXPECT_EQ(cell(13, 8).character, 192);
    EXPECT_EQ(cell(13, 71).character, 217);
    EXPECT_EQ(platform.screenRow(12).substr(9, 62), std::string(62, static_cast<char>(rule)));
    EXPECT_EQ(platform.screenRow(13).substr(9, 62), std::string(62, static_cast<char>(rule)));
    EXPECT_EQ(platform.screenRow(11), std::string(80, ' '));
    EXPECT_EQ(platform.screenRow(14), std::string(80, ' '));
    EXPECT_EQ(screen::composer.currentLine, 1);
}

TEST_F(PageComposerTest, TallPagesFillTheScreenAndOverflowBeeps) {
    screen::beginPage("", 31, screen::Alignment::left);
    for (int r = 1; r <= 23; ++r) {
        screen::addText("r" + std::to_string(r));
        screen::newLine();
    }
    // With 23 as the last row the top is row 0 and the bottom line takes row 24, so this is the
    // tallest page that still fits with its frame.
    screen::showPage();  // last row 23
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(cell(0, 8).character, 218);
    EXPECT_EQ(cell(24, 8).character, 192);
    EXPECT_EQ(cell(24, 71).character, 217);
    EXPECT_EQ(platform.screenRow(23).substr(10, 3), "r23");
    EXPECT_EQ(screen::composer.currentLine, 24);

    screen::beginPage("", 31, screen::Alignment::left);
    for (int r = 1; r <= 30; ++r) {
        screen::addText("r" + std::to_string(r));
        screen::newLine();
    }
    screen::showPage();  // last row 30: shown from the top, rows 0..24
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(cell(0, 8).character, 218);
    EXPECT_EQ(platform.screenRow(24).substr(10, 3), "r24");
    EXPECT_EQ(cell(24, 8).character, 179);   // no bottom line
    EXPECT_EQ(cell(24, 71).character, 179);
    EXPECT_EQ(cell(24, 9).character, ' ');
    // After an overflow the line number is brought back to the row after the last one shown, here
    // 24 + 1.
    EXPECT_EQ(screen::composer.currentLine, 25);

    screen::beginPage("", 31, screen::Alignment::left);
    // Twenty-three steps lead from row 1 to row 24. The text there fits on the screen, but the
    // bottom line would need row 25, so this page counts as too tall as well.
    for (int r = 1; r <= 23; ++r) screen::newLine();
    screen::addText("partly");
    screen::showPage();  // last row 24, a line in progress
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(platform.screenRow(24).substr(10, 6), "partly");
    // Text on row 24 means the line is still in progress, so the composer stays on it.
    EXPECT_EQ(screen::composer.currentLine, 24);
}

// The top-left cell tells what kind of page is up: "L" for a list, "E" for input and a blank
// otherwise. The letter has attribute 0, black on black, so it can be read from the cell but not
// seen.
TEST_F(PageComposerTest, MarksAndCursorTellTheKindOfPage) {
    // An ordinary page: blank top-left cell, hidden cursor.
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText("plain");
    screen::newLine();
    screen::showPage();
    EXPECT_EQ(cell(0, 0).character, ' ');
    EXPECT_EQ(cell(0, 0).attribute, 15);
    EXPECT_EQ(platform.screen.cursorShape, 0x2000);

    // A list page keeps the previous screen around its smaller window.
    for (platform::ScreenCell& c : platform.screen.cells) c = {'#', 0x42};
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText("entry");
    screen::newLine();
    screen::markListPage();
    screen::showPage();
    EXPECT_EQ(cell(0, 0).character, 'L');
    EXPECT_EQ(cell(0, 0).attribute, 0);
    EXPECT_EQ(cell(0, 1).character, '#');
    EXPECT_EQ(cell(10, 8).character, '#');    // above the window (rows 11..13)
    EXPECT_EQ(cell(12, 5).attribute, 0x42);
    EXPECT_EQ(cell(11, 8).character, 218);
    EXPECT_EQ(platform.screenRow(12).substr(10, 5), "entry");
    // showPage uses up the marks, so each page has to set its own before it is shown.
    EXPECT_FALSE(screen::composer.listMark);
    EXPECT_EQ(platform.screen.cursorShape, 0x2000);

    // An input page: "E" and the cursor at the start of its empty last row.
    screen::beginPage("Přejdi na"_kam, 31, screen::Alignment::left);
    screen::newLine();
    screen::markInputPage();
    // Putting the cursor elsewhere first makes sure that the position checked below is showPage's
    // doing.
    platform.screen.cursorRow = 3;
    screen::showPage();  // last row 1: window rows 11..13
    EXPECT_EQ(cell(0, 0).character, 'E');
    EXPECT_EQ(cell(0, 0).attribute, 0);
    EXPECT_EQ(cell(0, 1).character, ' ');
    EXPECT_EQ(platform.screen.cursorShape, 0x0607);
    // The window's top is 23 / 2 = 11, rounded down, and page row 1 lies one below it.
    EXPECT_EQ(platform.screen.cursorRow, 12);
    EXPECT_EQ(platform.screen.cursorColumn, 10);
    EXPECT_FALSE(screen::composer.inputMark);
    // Its row is the input field, for a terminal that has to set it apart otherwise.
    EXPECT_EQ(platform.screen.fieldRow, 12);
    EXPECT_EQ(platform.screen.fieldColumn, 10);
    EXPECT_EQ(platform.screen.fieldWidth, 60);

    // The next page without input has no field.
    screen::beginPage("", 31, screen::Alignment::left);
    screen::showPage();
    EXPECT_EQ(platform.screen.fieldWidth, 0);

    // Both marks: the screen is kept and "E" wins.
    for (platform::ScreenCell& c : platform.screen.cells) c = {'#', 0x42};
    screen::beginPage("", 31, screen::Alignment::left);
    screen::newLine();
    screen::markInputPage();
    screen::markListPage();
    screen::showPage();
    EXPECT_EQ(cell(0, 0).character, 'E');
    EXPECT_EQ(cell(0, 1).character, '#');
    EXPECT_FALSE(screen::composer.inputMark);
    EXPECT_FALSE(screen::composer.listMark);
}

// The hidden cursor stands where a page without input has its focus: the row the page
// marked, else its first row with text, on that row's first character.
TEST_F(PageComposerTest, TheHiddenCursorStandsOnThePagesFocus) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;  // page rows 1.. ("" blank; "^" before a row marks it)
        int row, column;                // the cursor on the screen
    };
    const Case cases[] = {
        {"first row", {"one", "two"}, 12 + 0, 10},  // last row 2: top 11
        {"blank rows first", {"", "", "  three"}, 10 + 3, 12},  // last row 3: top 10
        {"marked row", {"one", "^  two", "three"}, 10 + 2, 12},
        {"marked blank row", {"one", "^", "three"}, 10 + 2, 10},
        {"heading only", {}, 12, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen::beginPage("Title", 23, screen::Alignment::right);
        for (std::string_view row : c.rows) {
            if (!row.empty() && row[0] == '^') {
                // markFocus marks the row being composed, so it has to come before the row's
                // newLine. The "^" is this table's own notation and is removed before the text is
                // added.
                screen::markFocus();
                row.remove_prefix(1);
            }
            screen::addText(row);
            screen::newLine();
        }
        screen::showPage();
        EXPECT_EQ(platform.screen.cursorShape, 0x2000);
        EXPECT_EQ(platform.screen.cursorRow, c.row);
        EXPECT_EQ(platform.screen.cursorColumn, c.column);
    }

    // A marked row beyond what the screen shows: the last row shown.
    screen::beginPage("", 31, screen::Alignment::left);
    for (int r = 1; r <= 30; ++r) screen::newLine();
    screen::markFocus();
    screen::addText("below");
    screen::showPage();
    // The marked row is page row 31, which would lie below the screen, so the cursor is held at
    // the last screen row.
    EXPECT_EQ(platform.screen.cursorRow, 24);
    // The next page starts without a mark.
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText("first");
    screen::newLine();
    screen::showPage();
    EXPECT_EQ(platform.screen.cursorRow, 12);
}

TEST_F(PageComposerTest, ShowingALineInProgressKeepsTheCurrentLine) {
    screen::beginPage("", 31, screen::Alignment::left);
    screen::addText("one");
    screen::newLine();
    screen::addText("two");
    screen::markInputPage();
    screen::showPage();  // last row 2: top 11
    // Text on the current row means the line is not finished: it is drawn as the last row, yet
    // line and column stay put, and further text would continue right behind "two".
    EXPECT_EQ(screen::composer.currentLine, 2);
    EXPECT_EQ(screen::composer.currentColumn, 3);
    EXPECT_EQ(platform.screenRow(13).substr(10, 3), "two");
    EXPECT_EQ(platform.screen.cursorRow, 13);
    EXPECT_EQ(cell(14, 8).character, 192);
}

TEST_F(PageComposerTest, AnEmptyHeadingRowIsStillShown) {
    screen::beginPage("", 31, screen::Alignment::left);
    // Row 0 at column 0 looks like a page without any row to show. It is still drawn as the
    // two-line heading page, and the composer ends up on row 1 as after beginPage.
    screen::backLine();  // row 0, nothing added since
    screen::showPage();
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(cell(12, 8).character, 218);
    EXPECT_EQ(cell(13, 8).character, 192);
    EXPECT_EQ(screen::composer.currentLine, 1);
}

// Pages are composed in Kamenicky, so that encoding and none at all must both leave the bytes as
// they are; only a different encoding changes them.
TEST_F(PageComposerTest, PageIsConvertedToTheScreenEncodingOnly) {
    const std::string_view word = "čáp"_kam;
    for (common::EncodingId encoding : {common::encodingKamenicky, common::noEncoding}) {
        encoding::screenEncoding = encoding;
        screen::beginPage("", 31, screen::Alignment::left);
        screen::addText(word);
        screen::showPage();
        EXPECT_EQ(platform.screenRow(12).substr(10, 3), std::string(word)) << int(encoding);
    }
    encoding::screenEncoding = common::encodingLatin2;
    screen::beginPage("", 31, screen::Alignment::left);
    screen::pushColour(30);
    screen::addText(word);
    screen::showPage();
    EXPECT_EQ(cell(12, 10).character, 0x9F);  // č in code page 852
    EXPECT_EQ(cell(12, 11).character, 0xA0);  // á
    EXPECT_EQ(cell(12, 12).character, 'p');
    EXPECT_EQ(cell(12, 10).attribute, 30);
    // The converted bytes replace the composed ones, so showing the same page again without
    // composing it anew would start from text that is already converted.
    EXPECT_EQ(screen::composer.pageChars[60], 0x9F);  // converted in place
    EXPECT_EQ(cell(11, 8).character, 218);     // the frame goes out as it is
    EXPECT_EQ(cell(11, 10).character, rule);
}

TEST_F(PageComposerTest, TheWholePageIsConvertedAndAttributesStay) {
    encoding::screenEncoding = common::encodingWindows1250;
    screen::beginPage("", 31, screen::Alignment::left);
    // Twenty-nine steps from row 1 lead to row 30, which starts at index 30 * 60 = 1800 of both
    // arrays.
    for (int r = 1; r < 30; ++r) screen::newLine();
    screen::pushColour(0x1E);
    screen::addText("ž"_kam);  // row 30, never shown on a 25-row screen
    screen::showPage();
    EXPECT_EQ(screen::composer.pageChars[30 * 60], 0x9E);
    EXPECT_EQ(screen::composer.pageAttrs[30 * 60], 0x1E);
    // The line-drawing bytes in the heading row pass through the conversion unchanged, although
    // the rest of the row is converted with the page.
    EXPECT_EQ(screen::composer.pageChars[0], rule);
}

TEST_F(PageComposerTest, AScreenTallerThanThePageShowsOnlyPageRows) {
    // The page has rows 0 to 39 only, so with this setting neither the screen size nor the line
    // number, which stands at 255 after the loop, may be used unchecked as a page row.
    screen::lastScreenRow = 60;  // beyond both the page and the screen array
    screen::beginPage("", 31, screen::Alignment::left);
    for (int i = 0; i < 300; ++i) screen::newLine();
    screen::showPage();
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(cell(0, 8).character, 218);
    EXPECT_EQ(cell(24, 8).character, 179);
    EXPECT_EQ(cell(24, 10).character, ' ');
    EXPECT_EQ(cell(24, 10).attribute, 31);
}

// --- screen access ---

TEST_F(PageComposerTest, ScreenOperationsWriteCellsAndCursor) {
    for (platform::ScreenCell& c : platform.screen.cells) c = {'#', 0x42};
    // The chosen colour is used by clearScreen, which also brings the cursor back to the top-left
    // corner.
    screen::setScreenColour(0x17);
    platform.screen.cursorRow = 5;
    screen::clearScreen();
    for (const platform::ScreenCell& c : platform.screen.cells) {
        EXPECT_EQ(c.character, ' ');
        EXPECT_EQ(c.attribute, 0x17);
    }
    EXPECT_EQ(platform.screen.cursorRow, 0);
    EXPECT_EQ(platform.screen.cursorColumn, 0);

    // The order is top, left, bottom, right and attribute, with both ends included, so this covers
    // 3 rows of 4 cells.
    screen::clearWindow(2, 3, 4, 6, 0x70);
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            bool inside = row >= 2 && row <= 4 && column >= 3 && column <= 6;
            EXPECT_EQ(cell(row, column).attribute, inside ? 0x70 : 0x17) << row << "," << column;
        }

    // The last argument picks the line style, 1 for double and 0 for single lines. Since only
    // characters are written, the frame takes the colours already there, and clearWindow has to
    // run first when a window needs its own.
    screen::drawFrame(2, 3, 4, 6, 1);
    EXPECT_EQ(platform.screenRow(2).substr(3, 4), "\xC9\xCD\xCD\xBB");
    EXPECT_EQ(platform.screenRow(3).substr(3, 4), "\xBA  \xBA");
    EXPECT_EQ(platform.screenRow(4).substr(3, 4), "\xC8\xCD\xCD\xBC");
    EXPECT_EQ(cell(3, 3).attribute, 0x70);  // only characters are written
    EXPECT_EQ(cell(2, 2).character, ' ');
    EXPECT_EQ(cell(5, 3).character, ' ');

    screen::drawFrame(10, 0, 11, 4, 0);  // two rows high: no vertical lines
    EXPECT_EQ(platform.screenRow(10).substr(0, 6), "\xDA\xC4\xC4\xC4\xBF ");
    EXPECT_EQ(platform.screenRow(11).substr(0, 6), "\xC0\xC4\xC4\xC4\xD9 ");
    EXPECT_EQ(cell(10, 0).attribute, 0x17);

    screen::clearWindow(20, 70, 30, 95, 0x11);  // clipped to the screen
    EXPECT_EQ(cell(24, 79).attribute, 0x11);
    screen::drawFrame(20, 70, 30, 95, 0);
    EXPECT_EQ(cell(21, 70).character, 179);
    // The right edge, 95, lies off the screen, so column 79 holds a piece of the top line and not
    // a corner: the frame is cut off, not shrunk to fit.
    EXPECT_EQ(cell(20, 79).character, 196);

    screen::setCursor(7, 33);
    EXPECT_EQ(platform.screen.cursorRow, 7);
    EXPECT_EQ(platform.screen.cursorColumn, 33);
    screen::setCursorShape(0x0607);
    EXPECT_EQ(platform.screen.cursorShape, 0x0607);
    screen::setCursorShape(0x2000);
    EXPECT_EQ(platform.screen.cursorShape, 0x2000);
}

TEST_F(PageComposerTest, InitialisationResetsComposerAndGeometry) {
    // Everything that initPageComposer should restore is put out of place first, so that each
    // check below can fail.
    screen::beginPage("x", 23, screen::Alignment::right);
    screen::pushColour(30);
    screen::composer.inputMark = screen::composer.listMark = true;
    screen::screenColumns = 90;
    screen::lastScreenRow = 30;
    screen::setScreenColour(0x70);
    screen::initPageComposer();
    EXPECT_EQ(screen::screenColumns, 80);
    EXPECT_EQ(screen::lastScreenRow, 24);
    EXPECT_EQ(screen::screenColour, 15);
    EXPECT_FALSE(screen::composer.pagePending);
    EXPECT_FALSE(screen::composer.inputMark);
    EXPECT_FALSE(screen::composer.listMark);
    EXPECT_EQ(screen::composer.colourTop, 0);
    EXPECT_EQ(screen::composer.currentLine, 0);
    // After initialisation the cells are zero bytes, not spaces; the blanks and the heading rule
    // come only with beginPage, so a page has to be begun before it is shown.
    EXPECT_EQ(screen::composer.pageChars[0], 0);
}

}  // namespace
