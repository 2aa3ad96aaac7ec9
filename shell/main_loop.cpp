// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/main_loop.h"
#include "shell/main_loop_internal.h"
#include "shell/program_state.h"

#include <cstdint>

#include "calendar/calendar.h"
#include "diary/diary_dialogs.h"
#include "diary/diary_page.h"
#include "encoding/console_encoding.h"
#include "files/data_locations.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"
#include "screen/video_state.h"
#include "shell/go_to_date.h"
#include "shell/help_pages.h"
#include "shell/options.h"
#include "shell/shell_state.h"
#include "texts/year_file.h"

namespace shell {

namespace {

// F3 and F4 work on the diary page; on the texts page they beep.
void searchDiary() {
    if (state.textMode == PageMode::diary) diary::searchDialog();
    else screen::beep();
}

void editDiaryEntry() {
    if (state.textMode == PageMode::diary) diary::editEntryDialog();
    else screen::beep();
}

void leaveWithEnter() {
    if (!state.datePageShown) return;
    diary::stampDiaryOnExit();
    exitSequence();
}

// Esc: back to today; on today's texts page it ends the program, on today's diary page
// it goes to the texts page.
void escape() {
    if (!state.datePageShown) return;
    if (!(calendar::readToday() == calendar::currentDate)) calendar::goToday();
    else if (state.textMode == PageMode::texts) exitSequence();
    else state.textMode = PageMode::texts;
}

void toggleTextMode() {
    state.textMode = state.textMode == PageMode::texts ? PageMode::diary : PageMode::texts;
}

// The same unmapped key twice in a row on the date page ends the program; once, it beeps.
// What the terminal sends for no key at all (a mouse report, say) only beeps, however often.
void unmappedKey() {
    if (!state.datePageShown) return;
    if (state.lastKey == state.previousKey && state.lastKey != platform::keys::unknown) exitSequence();
    else screen::beep();
}

using KeyAction = void (*)();

struct KeyBinding {
    std::uint8_t code;  // the scan code of an extended key, the character of any other
    KeyAction action;
};

constexpr KeyBinding extendedKeyTable[] = {
    {platform::scanCodeOf(platform::keys::up), calendar::prevDay},
    {platform::scanCodeOf(platform::keys::left), calendar::prevDay},
    {platform::scanCodeOf(platform::keys::down), calendar::nextDay},
    {platform::scanCodeOf(platform::keys::right), calendar::nextDay},
    {platform::scanCodeOf(platform::keys::ctrlUp), calendar::prevWeek},
    {platform::scanCodeOf(platform::keys::ctrlLeft), calendar::prevWeek},
    {platform::scanCodeOf(platform::keys::ctrlDown), calendar::nextWeek},
    {platform::scanCodeOf(platform::keys::ctrlRight), calendar::nextWeek},
    {platform::scanCodeOf(platform::keys::pageUp), calendar::prevMonth},
    {platform::scanCodeOf(platform::keys::pageDown), calendar::nextMonth},
    {platform::scanCodeOf(platform::keys::ctrlPageUp), calendar::prevYear},
    {platform::scanCodeOf(platform::keys::ctrlPageDown), calendar::nextYear},
    {platform::scanCodeOf(platform::keys::home), calendar::goMonthStart},
    {platform::scanCodeOf(platform::keys::end), calendar::goMonthEnd},
    {platform::scanCodeOf(platform::keys::ctrlHome), calendar::goYearStart},
    {platform::scanCodeOf(platform::keys::ctrlEnd), calendar::goYearEnd},
    {platform::scanCodeOf(platform::keys::f1), nextHelpPage},
    {platform::scanCodeOf(platform::keys::ctrlF1), keysPageAtOnce},
    {platform::scanCodeOf(platform::keys::f2), goToDateDialog},
    {platform::scanCodeOf(platform::keys::f3), searchDiary},
    {platform::scanCodeOf(platform::keys::f4), editDiaryEntry},
    {platform::scanCodeOf(platform::keys::insert), diary::addEntryDialog},
};

constexpr KeyBinding characterKeyTable[] = {
    {platform::characterOf(platform::keys::enter), leaveWithEnter},
    {platform::characterOf(platform::keys::escape), escape},
    {platform::characterOf(platform::keys::space), toggleTextMode},
    {platform::characterOf(platform::keys::tab), texts::nextTextVersion},
};

template <std::size_t N>
KeyAction actionFor(const KeyBinding (&table)[N], std::uint8_t code) {
    for (const KeyBinding& binding : table)
        if (binding.code == code) return binding.action;
    return unmappedKey;
}

void showDatePage() {
    if (state.textMode == PageMode::texts) texts::showTextsPage();
    else diary::showDiaryPage();
}

}  // namespace

// The keyboard paints the screen before it waits.
platform::KeyCode readKey() {
    return platform::keyboard().readKey();
}

void internal::dispatchKey(platform::KeyCode key) {
    KeyAction action = platform::isExtendedKey(key) ? actionFor(extendedKeyTable, platform::scanCodeOf(key))
                                          : actionFor(characterKeyTable, platform::characterOf(key));
    action();
}

void exitSequence() {
    texts::closeYearFile();
    const bool saved = diary::saveDiaryOnExit();
    platform::endProgram(saved ? 0 : diary::unsavedExitCode);
}

void internal::startUp() {
    resetProgramState();
    // The screen's encoding is chosen first and the keyboard's last among the
    // initialisations.
    encoding::detectScreenEncoding();
    encoding::detectKeyboardEncoding();

    diary::openDiary(files::defaultDiaryPath());

    // The warning page, or the information page of /?, is the first page shown; with
    // every argument valid the empty warning page is thrown away. /A may end here.
    if (parseOptions()) screen::dropPendingPage();

    // The user's screen is kept before the program's mode clears it; the exit chain
    // puts it back on every way out. A mode set replaces a loaded font: the font last.
    screen::saveScreen();
    screen::initVideo();
    if (programFontRequested) screen::loadProgramFont();
}

void internal::mainLoopIteration() {
    helpRoundAwaitsKey();
    state.datePageShown = !screen::composer.pagePending;
    if (state.datePageShown) showDatePage();
    screen::showPage();
    state.previousKey = state.lastKey;
    state.lastKey = readKey();
    internal::dispatchKey(state.lastKey);
    // The key that closes a special page never counts as the previous key.
    if (!state.datePageShown) state.lastKey = 0;
}

void runTavra() {
    internal::startUp();
    for (;;) internal::mainLoopIteration();
}

}  // namespace shell
