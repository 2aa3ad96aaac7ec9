// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "screen/video_state.h"
#include "tools/console_font.h"

namespace {

using screen::videoState;

// The user's screen before the program: a pattern in every cell of the rows the mode has.
class VideoState : public ::testing::Test {
protected:
    platform::VirtualPlatform host;
    platform::VirtualScreen& video = host.screen;

    void SetUp() override {
        screen::initVideoState();
        screen::initPageComposer();
    }
    void TearDown() override { screen::initVideoState(); }

    // A user in the given mode, rows and character height, on display page 1, with a
    // cursor of their own and their screen filled with a pattern.
    void userScreen(std::uint8_t mode, std::uint8_t rows, std::uint8_t height) {
        video.setUserVideo(mode, rows, height, 1, 0x0C0D);
        for (int i = 0; i < platform::videoMemoryCells; ++i)
            video.videoCell(i) = platform::ScreenCell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 128)};
        video.cursorRow = static_cast<std::uint8_t>(rows - 2);
        video.cursorColumn = 17;
        userBytes.assign(static_cast<std::size_t>(rows) * video.modeColumns * 2, 0);
        video.readVideoMemory(0, userBytes.data(), static_cast<std::uint32_t>(userBytes.size()));
    }

    // Start-up as the program does it, then a page of the program's own, then the exit.
    void runProgram(bool withFont) {
        screen::saveScreen();
        screen::initVideo();
        if (withFont) screen::loadProgramFont();
        for (int i = 0; i < 80; ++i) video.cells[i] = platform::ScreenCell{'#', 0x1F};
        video.cursorShape = platform::cursorHiddenBit;
        video.cursorRow = 3;
        video.cursorColumn = 4;
        EXPECT_THROW(platform::endProgram(0), platform::ProgramEnded);
    }

    bool userScreenIsBack() {
        std::vector<std::uint8_t> now(userBytes.size());
        video.readVideoMemory(0, now.data(), static_cast<std::uint32_t>(now.size()));
        return now == userBytes;
    }

    std::vector<std::uint8_t> userBytes;
};

TEST_F(VideoState, ProgramModeAndGeometryDuringTheRun) {
    userScreen(3, 50, 8);
    screen::saveScreen();
    screen::initVideo();
    EXPECT_EQ(video.videoMode, 3);
    EXPECT_EQ(video.lastRow, 24);
    EXPECT_EQ(video.characterHeight, 16);
    EXPECT_EQ(video.cursorShape, 0x0607);
    EXPECT_TRUE(video.programMode);
    EXPECT_EQ(screen::screenColumns, 80);
    EXPECT_EQ(screen::lastScreenRow, 24);
    EXPECT_EQ(video.displayPage, 0);
    EXPECT_EQ(videoState.startMode, 3);
    EXPECT_EQ(videoState.startPage, 1);
    EXPECT_EQ(videoState.startFontHeight, 8);
    EXPECT_EQ(videoState.startCursorShape, 0x0C0D);
    EXPECT_EQ(videoState.savedScreenSize, 50 * 80 * 2);
    EXPECT_EQ(videoState.savedCursor, 48 << 8 | 17);
    EXPECT_EQ(video.cells[0].character, ' ');  // the mode set cleared the screen
}

struct RestoreCase {
    const char* what;
    std::uint8_t mode, rows, height;
    bool font;
    std::vector<std::uint8_t> modesSet;  // by the start and by the exit
};

TEST_F(VideoState, ExitPutsTheUsersModeFontPageCursorAndScreenBack) {
    const RestoreCase cases[] = {
        {"mode 3 with 16-line characters: no mode set at exit", 3, 25, 16, false, {3}},
        {"50 rows: mode 3 again, then the 8 x 8 font", 3, 50, 8, false, {3, 3}},
        {"40 columns: that mode again", 1, 25, 16, false, {3, 1}},
        {"the program's font: the mode again, which removes it", 3, 25, 16, true, {3, 3}},
        {"50 rows with the program's font", 3, 50, 8, true, {3, 3}},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        screen::initVideoState();
        platform::clearExitHandlers();
        video.modesSet.clear();
        video.programMode = false;
        userScreen(c.mode, c.rows, c.height);
        std::uint8_t columns = video.modeColumns;
        runProgram(c.font);
        EXPECT_EQ(video.modesSet, c.modesSet);
        EXPECT_EQ(video.videoMode, c.mode);
        EXPECT_EQ(video.modeColumns, columns);
        EXPECT_EQ(video.lastRow, c.rows - 1);
        EXPECT_EQ(video.characterHeight, c.height);
        EXPECT_TRUE(video.loadedFont.empty());
        EXPECT_EQ(video.displayPage, 1);
        EXPECT_EQ(video.cursorShape, 0x0C0D);
        EXPECT_TRUE(userScreenIsBack());
        EXPECT_EQ(video.cursorRow, c.rows - 2);
        EXPECT_EQ(video.cursorColumn, 17);
        EXPECT_FALSE(video.programMode);
    }
}

TEST_F(VideoState, TheProgramsFontIsShownDuringTheRun) {
    userScreen(3, 25, 16);
    screen::saveScreen();
    screen::initVideo();
    screen::loadProgramFont();
    EXPECT_TRUE(videoState.fontLoaded);
    ASSERT_EQ(video.loadedFont.size(), 4096u);
    EXPECT_EQ(std::memcmp(video.loadedFont.data(), screen::programFont, 4096), 0);
    EXPECT_EQ(video.loadedFontHeight, 16);
    EXPECT_EQ(video.lastRow, 24);
    EXPECT_EQ(video.fontChanges, 1);
    EXPECT_THROW(platform::endProgram(0), platform::ProgramEnded);
    EXPECT_EQ(video.fontChanges, 2);  // the mode set at exit gave the adapter's font back
}

TEST_F(VideoState, WithoutHeapForTheCopyOnlyTheVideoStateComesBack) {
    userScreen(3, 50, 8);
    platform::heap().budget = platform::heap().used + 50 * 80 * 2 - 1;
    runProgram(false);
    EXPECT_EQ(videoState.savedScreen, nullptr);
    EXPECT_EQ(video.lastRow, 49);
    EXPECT_EQ(video.characterHeight, 8);
    EXPECT_EQ(video.displayPage, 1);
    EXPECT_EQ(video.cursorShape, 0x0C0D);
    EXPECT_FALSE(userScreenIsBack());
    EXPECT_EQ(video.cells[0].character, ' ');  // what the last mode set left
    EXPECT_EQ(video.cursorRow, 0);
    EXPECT_FALSE(video.programMode);
}

TEST_F(VideoState, SecondSaveCopiesTheScreenAgainAndKeepsTheFirstCursor) {
    userScreen(3, 25, 16);
    screen::saveScreen();
    std::uint8_t* block = videoState.savedScreen;
    std::uint32_t used = platform::heap().used;
    video.cells[0] = platform::ScreenCell{'Z', 0x4E};
    video.cursorRow = 1;
    screen::saveScreen();
    EXPECT_EQ(videoState.savedScreen, block);
    EXPECT_EQ(platform::heap().used, used);
    EXPECT_EQ(videoState.savedScreen[0], 'Z');
    EXPECT_EQ(videoState.savedScreen[1], 0x4E);
    EXPECT_EQ(videoState.savedCursor, 23 << 8 | 17);
}

// The console hooks put their handlers in the chain before the video set-up, so they
// run after the video state is back.
TEST_F(VideoState, RestoreRunsBeforeTheHandlersRegisteredEarlier) {
    static bool programScreenAtEarlierHandler;
    programScreenAtEarlierHandler = true;
    platform::registerExitHandler([] { programScreenAtEarlierHandler = platform::screen().programMode; });
    userScreen(3, 25, 16);
    runProgram(false);
    EXPECT_FALSE(programScreenAtEarlierHandler);
}

TEST(ProgramFont, GlyphsFollowTheKamenickyCodePage) {
    auto glyph = [](int code) { return screen::programFont + code * 16; };
    auto blank = [](const std::uint8_t* g) { return std::all_of(g, g + 16, [](std::uint8_t b) { return b == 0; }); };
    EXPECT_TRUE(blank(glyph(0)));
    EXPECT_TRUE(blank(glyph(' ')));
    EXPECT_TRUE(std::all_of(glyph(0xDB), glyph(0xDB) + 16, [](std::uint8_t b) { return b == 0xFF; }));
    // Upper and lower half blocks: the top row of one and the bottom row of the other.
    EXPECT_EQ(glyph(0xDF)[0], 0xFF);
    EXPECT_EQ(glyph(0xDF)[15], 0x00);
    EXPECT_EQ(glyph(0xDC)[0], 0x00);
    EXPECT_EQ(glyph(0xDC)[15], 0xFF);
    // Every other code has a glyph of its own; accented letters differ from their bases.
    for (int code = 1; code < 255; ++code) {
        if (code == ' ') continue;
        EXPECT_FALSE(blank(glyph(code))) << std::hex << code;
    }
    const std::pair<int, int> accentedAndBase[] = {{0x80, 'C'}, {0x87, 'c'}, {0xA0, 'a'}, {0x9B, 'S'}, {0xA7, 'O'}};
    for (auto [accented, base] : accentedAndBase) {
        EXPECT_NE(std::memcmp(glyph(accented), glyph(base), 16), 0) << std::hex << accented;
    }

    // Each letter of the code page, and §, is drawn as that character is drawn in the
    // console fonts the font is made from (in the first of them that has it).
    std::vector<tools::ConsoleFont> fonts;
    std::string paths = PROGRAM_FONT_SOURCES;
    for (std::size_t at = 0; at <= paths.size();) {
        std::size_t end = std::min(paths.find(':', at), paths.size());
        ASSERT_TRUE(tools::readConsoleFont(paths.substr(at, end - at), fonts.emplace_back())) << paths.substr(at, end - at);
        at = end + 1;
    }
    // The Kamenický code page from 80h on: its 44 letters, then ¼ and §.
    const std::u32string_view lettersFrom80 = U"ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ¼§";
    for (std::size_t i = 0; i < lettersFrom80.size(); ++i) {
        const int code = 0x80 + static_cast<int>(i);
        const std::uint8_t* source = tools::glyphOfCharacter(fonts, lettersFrom80[i]);
        ASSERT_NE(source, nullptr) << std::hex << code;
        EXPECT_EQ(std::memcmp(glyph(code), source, 16), 0) << std::hex << code;
    }
}

}  // namespace
