#include "shell/main_loop.h"

#include <cstdint>
#include <string>

#include "calendar/calendar.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"
#include "shell/shell_state.h"
#include "texts/block_reader.h"
#include "texts/file_access.h"
#include "texts/year_file.h"

namespace {

constexpr std::uint8_t startScreenColour = 15;
constexpr std::string_view defaultDiaryName = "DIAR.TXT";

// helpStep values: the +10 of each iteration stops at 20, so that a key between two
// F1 presses makes the next F1 start again at the information page.
constexpr std::uint8_t helpStepIncrement = 10;
constexpr std::uint8_t helpStepCeiling = 20;
constexpr std::uint8_t helpKeysPage = 1;
constexpr std::uint8_t helpOptionsPage = 2;
constexpr std::uint8_t helpDatePage = 3;

// The program's screen is given back on every way out. The video set-up will take
// this over together with the rest of the user's video state.
void restoreUserScreen() { platform::screen().leaveProgramMode(); }

void enterProgramScreen() {
    platform::screen().enterProgramMode();
    platform::registerExitHandler(restoreUserScreen);
}

// The help pages are not there yet: each of them answers with a beep for now.
void showKeysPageForNow() { beep(); }
void showOptionsPageForNow() { beep(); }
void showInfoPageForNow() {
    beep();
    helpStep = 0;  // as the information page does at its end
}

// F1: the information, keys and options pages, then the date page, in turn.
void nextHelpPage() {
    if (helpStep > helpStepIncrement) helpStep -= helpStepIncrement;
    switch (helpStep) {
        case helpKeysPage: showKeysPageForNow(); break;
        case helpOptionsPage: showOptionsPageForNow(); break;
        case helpDatePage: break;
        default: showInfoPageForNow(); break;
    }
    ++helpStep;
}

// Ctrl+F1: the keys page at once; the next F1 shows the options page.
void keysPage() {
    showKeysPageForNow();
    helpStep = helpOptionsPage;
}

// F2, F3, F4 and Insert open dialogs that are not there yet.
void dialogNotYetThere() { beep(); }

void leaveWithEnter() {
    if (!datePageShown) return;
    diary::stampDiaryOnExit();
    exitSequence();
}

// Esc: back to today; on today's texts page it ends the program, on today's diary page
// it goes to the texts page.
void escape() {
    if (!datePageShown) return;
    if (!(readToday() == currentDate)) goToday();
    else if (textMode == 1) exitSequence();
    else textMode = 1;
}

void toggleTextMode() { textMode = static_cast<std::uint8_t>(1 - textMode); }

void nextTextVersion() { textVersion = static_cast<std::uint8_t>((textVersion + 1) % versionCount); }

// The same unmapped key twice in a row on the date page ends the program; once, it beeps.
void unmappedKey() {
    if (!datePageShown) return;
    if (lastKey == previousKey) exitSequence();
    else beep();
}

using KeyAction = void (*)();

struct KeyBinding {
    std::uint8_t code;  // the scan code of an extended key, the character of any other
    KeyAction action;
};

constexpr KeyBinding extendedKeyTable[] = {
    {scanCodeOf(keys::up), prevDay},
    {scanCodeOf(keys::left), prevDay},
    {scanCodeOf(keys::down), nextDay},
    {scanCodeOf(keys::right), nextDay},
    {scanCodeOf(keys::ctrlUp), prevWeek},
    {scanCodeOf(keys::ctrlLeft), prevWeek},
    {scanCodeOf(keys::ctrlDown), nextWeek},
    {scanCodeOf(keys::ctrlRight), nextWeek},
    {scanCodeOf(keys::pageUp), prevMonth},
    {scanCodeOf(keys::pageDown), nextMonth},
    {scanCodeOf(keys::ctrlPageUp), prevYear},
    {scanCodeOf(keys::ctrlPageDown), nextYear},
    {scanCodeOf(keys::home), goMonthStart},
    {scanCodeOf(keys::end), goMonthEnd},
    {scanCodeOf(keys::ctrlHome), goYearStart},
    {scanCodeOf(keys::ctrlEnd), goYearEnd},
    {scanCodeOf(keys::f1), nextHelpPage},
    {scanCodeOf(keys::ctrlF1), keysPage},
    {scanCodeOf(keys::f2), dialogNotYetThere},  // the go-to-date dialog
    {scanCodeOf(keys::f3), dialogNotYetThere},  // diary search; beeps in texts mode
    {scanCodeOf(keys::f4), dialogNotYetThere},  // diary entry edit; beeps in texts mode
    {scanCodeOf(keys::insert), dialogNotYetThere},  // new diary entry
};

constexpr KeyBinding characterKeyTable[] = {
    {characterOf(keys::enter), leaveWithEnter},
    {characterOf(keys::escape), escape},
    {characterOf(keys::space), toggleTextMode},
    {characterOf(keys::tab), nextTextVersion},
};

template <std::size_t N>
KeyAction actionFor(const KeyBinding (&table)[N], std::uint8_t code) {
    for (const KeyBinding& binding : table)
        if (binding.code == code) return binding.action;
    return unmappedKey;
}

void showDatePage() {
    if (textMode == 1) showTextsPage();
    else diary::showDiaryPage();
}

}  // namespace

// The keyboard paints the screen before it waits.
KeyCode readKey() {
    return platform::keyboard().readKey();
}

void dispatchKey(KeyCode key) {
    KeyAction action = isExtendedKey(key) ? actionFor(extendedKeyTable, scanCodeOf(key))
                                          : actionFor(characterKeyTable, characterOf(key));
    action();
}

void exitSequence() {
    closeYearFile();
    diary::saveDiaryOnExit();
    platform::endProgram(0);
}

void startUp() {
    initShellState();
    initPageComposer();
    setScreenColour(startScreenColour);
    initConsoleServices();
    calibrateDelay();
    goToday();
    initFileAccess();
    initBlockReaders();
    initYearFiles();
    diary::initDiaryPage();
    initDiaryStore();

    // Built whole: a cut path would name another file.
    diary::openDiary(std::string(programDirectory.view()) + std::string(defaultDiaryName));

    previousKey = 0;
    textMode = 1;
    helpStep = 0;

    enterProgramScreen();
}

void mainLoopIteration() {
    if (helpStep < helpStepCeiling) helpStep = static_cast<std::uint8_t>(helpStep + helpStepIncrement);
    datePageShown = !composer.pagePending;
    if (datePageShown) showDatePage();
    showPage();
    previousKey = lastKey;
    lastKey = readKey();
    dispatchKey(lastKey);
    // The key that closes a special page never counts as the previous key.
    if (!datePageShown) lastKey = 0;
}

void runTavra() {
    startUp();
    for (;;) mainLoopIteration();
}
