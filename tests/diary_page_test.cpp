#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar.h"
#include "diary/diary_page.h"
#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

class DiaryPage : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;

    void SetUp() override { shell::resetProgramState(); }

    void compose(calendar::CalendarDate date) {
        calendar::currentDate = date;
        diary::showDiaryPage();
    }

    static std::string pageRow(int row) {
        return std::string(reinterpret_cast<const char*>(screen::composer.pageChars) + row * screen::pageColumns, screen::pageColumns);
    }
    static std::uint8_t attributeAt(int row, int column) { return screen::composer.pageAttrs[row * screen::pageColumns + column]; }
};

TEST_F(DiaryPage, HeadingHoldsWeekdayDateAndNameDay) {
    compose({24, 12, 1999});
    const std::string left(" Pátek 24.12.1999 "_kam);
    const std::string right(" Adam a Eva "_kam);
    const std::string expected = left + std::string(screen::pageColumns - left.size() - right.size(), '\xC4') + right;
    EXPECT_EQ(pageRow(0), expected);
    for (int column = 0; column < screen::pageColumns; ++column) {
        bool heading = column < static_cast<int>(left.size()) || column >= screen::pageColumns - static_cast<int>(right.size());
        EXPECT_EQ(attributeAt(0, column), heading ? 23 : screen::baseColour) << column;
    }
    // The page goes on in row 1 with the base colour and alignment.
    EXPECT_EQ(screen::composer.currentLine, 1);
    EXPECT_EQ(screen::composer.currentColumn, 0);
    EXPECT_EQ(screen::composer.colourTop, 0);
    EXPECT_EQ(screen::composer.alignmentTop, 0);
    EXPECT_TRUE(screen::composer.pagePending);
}

TEST_F(DiaryPage, HeadingOfOtherDays) {
    struct Case {
        calendar::CalendarDate date;
        std::string_view left, right;
    };
    const Case cases[] = {
        {{29, 2, 2000}, " Úterý 29.2.2000 "_kam, " Horymír "_kam},
        {{1, 1, 2001}, " Pondělí 1.1.2001 "_kam, " Nový rok "_kam},
        {{2, 11, 2003}, " Neděle 2.11.2003 "_kam, " Památka zesnulých "_kam},
    };
    for (const Case& c : cases) {
        compose(c.date);
        EXPECT_EQ(pageRow(0).substr(0, c.left.size()), c.left);
        EXPECT_EQ(pageRow(0).substr(screen::pageColumns - c.right.size()), c.right);
    }
}

}  // namespace
