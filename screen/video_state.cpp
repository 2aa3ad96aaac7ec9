// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "screen/video_state.h"

#include "platform/platform.h"
#include "screen/page_composer.h"

namespace screen {

// Keeps the user's text screen and video settings in one shared record and puts them back at exit.
// saveScreen measures the screen by the mode then in force, so its first call belongs before
// initVideo changes that mode. initVideo records the settings and registers restoreVideoAtExit,
// which reads the same record to decide what has to be undone.
VideoState videoState;

namespace {

constexpr std::uint16_t programCursorShape = 0x0607;
constexpr std::uint8_t eightLineFont = 8;

platform::TextScreen& adapter() { return platform::screen(); }

std::uint16_t pageZeroCursor() {
    const platform::TextScreen& video = adapter();
    // Row 5, column 10 packs to 0x050A; restoreVideoAtExit splits it the same way.
    return static_cast<std::uint16_t>(video.cursorRow << 8 | video.cursorColumn);
}

}  // namespace

void saveScreen() {
    platform::TextScreen& video = adapter();
    if (videoState.savedScreen == nullptr) {
        videoState.savedCursor = pageZeroCursor();
        // lastRow counts from 0: a last row of 24 with 80 columns gives 25 * 80 * 2 = 4000 bytes.
        videoState.savedScreenSize = static_cast<std::uint16_t>((video.lastRow + 1) * video.modeColumns * 2);
        // Without a large enough block the pointer stays null, and the exit handler then leaves
        // out both screen and cursor.
        if (videoState.savedScreenSize <= platform::heap().largestFreeBlock())
            videoState.savedScreen = static_cast<std::uint8_t*>(platform::heap().allocate(videoState.savedScreenSize));
    }
    if (videoState.savedScreen != nullptr) video.readVideoMemory(0, videoState.savedScreen, videoState.savedScreenSize);
}

void initVideo() {
    platform::TextScreen& video = adapter();
    videoState.startMode = video.videoMode;
    videoState.startPage = video.displayPage;
    videoState.startFontHeight = video.characterHeight;
    videoState.startCursorShape = video.cursorShape;

    video.setVideoMode(programVideoMode);
    screenColumns = video.modeColumns;
    lastScreenRow = video.lastRow;
    video.cursorShape = programCursorShape;

    platform::registerExitHandler(restoreVideoAtExit);
}

void loadProgramFont() {
    adapter().loadUserFont(programFont, 256, 0, 0, programFontHeight);
    videoState.fontLoaded = true;
}

void restoreVideoAtExit() {
    // The chain goes on with the handler registered before this one by itself.
    platform::TextScreen& video = adapter();
    bool eightLines = videoState.startFontHeight == eightLineFont;
    // A user already in mode 3 with 16-line characters and no program font loaded keeps the mode
    // untouched.
    if (videoState.startMode != programVideoMode || eightLines || videoState.fontLoaded)
        video.setVideoMode(videoState.startMode);
    if (eightLines) video.load8x8Font();
    video.selectDisplayPage(videoState.startPage);
    video.cursorShape = videoState.startCursorShape;
    if (videoState.savedScreen != nullptr) {
        video.writeVideoMemory(0, videoState.savedScreen, videoState.savedScreenSize);
        video.cursorRow = static_cast<std::uint8_t>(videoState.savedCursor >> 8);
        video.cursorColumn = static_cast<std::uint8_t>(videoState.savedCursor & 0xFF);
    }
    // The host's own screen, cursor and terminal modes come back last.
    video.leaveProgramMode();
}

void initVideoState() {
    // The release needs the old pointer and size, so it comes before the reset.
    if (videoState.savedScreen != nullptr) platform::heap().release(videoState.savedScreen, videoState.savedScreenSize);
    videoState = VideoState{};
}

}  // namespace screen
