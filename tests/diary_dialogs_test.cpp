// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_dialogs.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/hooks.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

using diary::diaryPage;
using diary::diaryStore;
using platform::KeyCode;
namespace keys = platform::keys;

// Turns a `_kam` literal into a std::string, so that it can be joined with + and put into lists of
// lines.
std::string k(std::string_view kamenicky) { return std::string(kamenicky); }

// Builds the bytes of a diary file from its lines, with CR LF after each, the last one included.
// No lines give an empty file.
std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

// A screen as the user saw it when a key was read: its rows, each 80 cells.
struct SeenScreen {
    std::vector<std::string> rows;
    std::vector<std::uint8_t> attributes;
    int cursorRow = 0;

    // Looks in one row at a time, so a text that the screen wraps into the next row is not found.
    // Tests therefore ask for short pieces.
    bool shows(std::string_view text) const {
        for (const std::string& row : rows)
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
    // The top left cell, where the dialogs put a letter that tells the pages apart: 'E' while an
    // entry is edited, 'L' while the list is shown.
    char mark() const { return rows[0][0]; }
    // The attributes are kept row after row without gaps, so row 2, column 5 is at 2 *
    // screenColumns + 5.
    std::uint8_t attribute(int row, int column) const { return attributes[row * platform::screenColumns + column]; }
    // The row that holds a cell in the chosen entry's colour; -1 when none does.
    int chosenRow() const {
        // Searches from the top, so for an entry of several rows the result is its first row.
        for (int row = 0; row < platform::screenRows; ++row)
            for (int column = 0; column < platform::screenColumns; ++column)
                if (attribute(row, column) == common::attribute::chosenEntry) return row;
        return -1;
    }
};

// Entry n is the screen at the moment when key n, counted from 0, was read: it shows the effect of
// the keys before it, not of that key. It is global because the hook function has no access to the
// fixture.
std::vector<SeenScreen> screensAtKeys;

// Installed as the keyRead hook, it copies the screen for each key read. The key must be returned
// unchanged, since the return value is what the dialog receives.
KeyCode recordScreen(KeyCode key) {
    const platform::TextScreen& shown = platform::screen();
    SeenScreen seen;
    for (int row = 0; row < platform::screenRows; ++row) {
        std::string text;
        for (int column = 0; column < platform::screenColumns; ++column) {
            const platform::ScreenCell& cell = shown.cells[row * platform::screenColumns + column];
            text += static_cast<char>(cell.character);
            seen.attributes.push_back(cell.attribute);
        }
        seen.rows.push_back(text);
    }
    seen.cursorRow = shown.cursorRow;
    screensAtKeys.push_back(seen);
    return key;
}

// Runs the dialogs without a user: a test queues its keys first, then calls the dialog, which
// reads them until it is done. Results are checked in four places: the bytes of DIAR.TXT, the
// flags in diaryPage, the bell count, and the screens that recordScreen collected on the way.
class DiaryDialogs : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;
    std::string diaryPath = vp.path("DIAR.TXT");

    void SetUp() override {
        // Comes first, because the program state outlives a single test; the screen mode, hook and
        // date below are then set on a fresh state.
        shell::resetProgramState();
        vp.screen.enterProgramMode();
        screensAtKeys.clear();
        platform::hookVectors().keyRead = recordScreen;
        calendar::currentDate = {24, 12, 1999};  // a Friday
    }
    // The hook table is global, so the recorder is taken out before a test of another fixture
    // reads keys.
    void TearDown() override { platform::hookVectors().keyRead = nullptr; }

    // Opens the diary without showing it; its lines are loaded later, by the page or by the first
    // dialog that needs them. A failed ASSERT here leaves this helper only, not the test that
    // called it.
    void openWith(const std::vector<std::string>& lines) {
        vp.writeFile("DIAR.TXT", dosLines(lines));
        ASSERT_TRUE(diary::openDiary(diaryPath));
    }
    // Composes the diary page and puts it on the screen. Tests call it before editing, because the
    // entries on the page, held in diaryPage, are the ones that the edit dialog offers.
    void showPage() {
        diary::showDiaryPage();
        screen::showPage();
    }
    void type(std::initializer_list<KeyCode> keysTyped) { vp.keyboard.type(keysTyped); }
    void typeText(std::string_view text) { vp.keyboard.typeText(text); }
    std::string file() const { return vp.readFile("DIAR.TXT"); }
    int bells() const { return vp.screen.bells; }
    // Uses at(), so a test that expects more keys than were read gets an exception instead of a
    // stray read.
    const SeenScreen& seenAt(std::size_t key) const { return screensAtKeys.at(key); }
};

// --- adding ---

TEST_F(DiaryDialogs, AddStoresTheTypedEntryAfterTheDateOfThePage) {
    openWith({k("stará"_kam)});
    showPage();
    typeText("Vánoce"_kam);
    type({keys::enter});
    diary::addEntryDialog();
    // The entry is in the file as soon as the dialog returns, without the save at the end of the
    // run.
    EXPECT_EQ(file(), dosLines({k("stará"_kam), k("24.12.1999 Vánoce"_kam)}));
    // Adding and changing have separate flags: a new entry sets only this one, a replaced or
    // deleted entry diaryChanged.
    EXPECT_TRUE(diaryPage.diaryAppended);
    EXPECT_FALSE(diaryPage.diaryChanged);
    // The input page: its heading, the mark "E", the pre-filled date on the input row.
    EXPECT_TRUE(seenAt(0).shows(" Přidej do diáře "_kam));
    EXPECT_EQ(seenAt(0).mark(), 'E');
    EXPECT_TRUE(seenAt(0).shows("24.12.1999 "));
    EXPECT_EQ(bells(), 0);
}

TEST_F(DiaryDialogs, AddThatIsCancelledOrEmptyStoresNothing) {
    const std::vector<std::vector<KeyCode>> ways = {
        {keys::escape, keys::escape},  // the first Esc empties the line, the second cancels
        {keys::escape, keys::enter},   // an empty line
    };
    for (const std::vector<KeyCode>& keysTyped : ways) {
        // Each way starts from a diary written and opened anew, so the previous one has to be
        // released first.
        diary::releaseDiary();
        shell::resetProgramState();
        openWith({"a"});
        vp.keyboard.queue.assign(keysTyped.begin(), keysTyped.end());
        diary::addEntryDialog();
        EXPECT_EQ(file(), dosLines({"a"}));
        EXPECT_FALSE(diaryPage.diaryAppended);
        // An empty queue proves that both keys were read: the first Esc did not already close the
        // dialog.
        EXPECT_TRUE(vp.keyboard.queue.empty());
    }
}

TEST_F(DiaryDialogs, EnterRightAwayStoresTheDateWithAnEmptyText) {
    openWith({});
    type({keys::enter});
    diary::addEntryDialog();
    // The pre-filled date with its space counts as text, so this is an entry, unlike the emptied
    // line in the test above.
    EXPECT_EQ(file(), dosLines({"24.12.1999 "}));
    showPage();
    EXPECT_EQ(diaryPage.shownCount, 1);
}

TEST_F(DiaryDialogs, AddBeforeTheDiaryWasShownPutsTheEntryAfterTheFilesLines) {
    openWith({"a", "b"});
    // The lines are still unread here. The dialog has to load them before it adds, or the new
    // entry would get slot 0 instead of the slot after "a" and "b".
    ASSERT_TRUE(diaryPage.diaryNeedsLoad);
    typeText("x");
    type({keys::enter});
    diary::addEntryDialog();
    EXPECT_EQ(diaryStore.count, 3);
    // Slots count from 0, so the third line is slot 2.
    common::Text255 line;
    ASSERT_TRUE(diary::getLine(2, line));
    EXPECT_EQ(line.view(), "24.12.1999 x");
    EXPECT_EQ(file(), dosLines({"a", "b", "24.12.1999 x"}));
}

TEST_F(DiaryDialogs, ARecordLikeEntryIsExplainedAndKeptForCorrection) {
    openWith({});
    type({keys::escape});  // away with the pre-filled date
    typeText("[Kino] 19:00");
    type({keys::enter});
    type({keys::space});  // the key that the explanation waits for
    type({keys::home});
    typeText(" ");
    type({keys::enter});
    diary::addEntryDialog();
    // The space typed at the start is what makes the entry acceptable: the line no longer begins
    // with a bracket, as the diary's own headers and records do.
    EXPECT_EQ(file(), dosLines({" [Kino] 19:00"}));
    EXPECT_TRUE(diaryPage.diaryAppended);
    // Key 14 was read under the explanation, key 15 in the editor with the typed text.
    const SeenScreen& explanation = seenAt(14);
    EXPECT_TRUE(explanation.shows("Takový záznam nelze uložit"_kam));
    EXPECT_NE(explanation.mark(), 'E');
    EXPECT_EQ(bells(), 1);
    EXPECT_TRUE(seenAt(15).shows("[Kino] 19:00"));
    EXPECT_EQ(seenAt(15).mark(), 'E');
}

TEST_F(DiaryDialogs, ARefusedEntryCancelledAfterItsExplanationStoresNothing) {
    openWith({"a"});
    type({keys::escape});
    typeText("[Auto] servis");
    // Enter is refused, the space dismisses the explanation, and the editor returns with the text.
    // From there Esc works as usual: the first empties the line, the second cancels.
    type({keys::enter, keys::space, keys::escape, keys::escape});
    diary::addEntryDialog();
    EXPECT_EQ(file(), dosLines({"a"}));
    EXPECT_FALSE(diaryPage.diaryAppended);
}

TEST_F(DiaryDialogs, NewAndEditedEntriesTakeUpToTheEditorsLongestLine) {
    openWith({"kratky"});
    showPage();
    // After the pre-filled date (11 characters), 243 more fit; the rest ring, once for
    // the one burst of keys.
    const std::string typed(250, 'x');
    typeText(typed);
    type({keys::enter});
    diary::addEntryDialog();
    // The limit applies to the whole line: 11 characters of date and 243 typed ones make 254, and
    // the last 7 of the 250 are dropped.
    const std::string added = "24.12.1999 " + typed.substr(0, 243);
    EXPECT_EQ(file(), dosLines({"kratky", added}));
    EXPECT_EQ(bells(), 1);
    // A short entry edited grows as far as well.
    showPage();
    ASSERT_EQ(diaryPage.shownCount, 2);
    // Two entries are shown, so the list comes first: Enter picks "kratky", and End then moves the
    // editor's cursor behind its text.
    type({keys::enter, keys::end});
    typeText(std::string(300, 'y'));
    type({keys::enter});
    diary::editEntryDialog();
    // The same limit of 254: 6 characters of "kratky" and 248 new ones.
    const std::string edited = "kratky" + std::string(248, 'y');
    EXPECT_EQ(file(), dosLines({"kratky", added, "[$UPD000]", edited}));
    common::Text255 stored;
    // The replacement stands at the end of the file, but in memory it takes over slot 0, so the
    // entry keeps its number.
    ASSERT_TRUE(diary::getLine(0, stored));
    EXPECT_EQ(stored.view(), edited);
}

TEST_F(DiaryDialogs, AFailedAppendSaysWhyAndKeepsTheEntryMarkedUnsaved) {
    openWith({"a"});
    showPage();
    // Only writes to the diary itself fail, with a full disk. The rescue file has another path, so
    // it can still be written.
    vp.files.fault = [this](const std::string& operation, const std::string& path) -> platform::DosError {
        return operation == "write" && path == diaryPath ? platform::dosDiskFull : 0;
    };
    typeText("b");
    type({keys::enter, keys::space});
    diary::addEntryDialog();
    vp.files.fault = nullptr;
    // The key after the entry was read on the page that says what failed.
    ASSERT_EQ(screensAtKeys.size(), 3u);
    EXPECT_TRUE(seenAt(2).shows("Změnu se nepodařilo zapsat do diáře: disk je plný."_kam));
    EXPECT_TRUE(seenAt(2).shows("Zatím je celý diář zachráněn v souboru"_kam));
    EXPECT_EQ(bells(), 1);
    // The flag stays set although the write failed; it records that the diary in memory holds an
    // entry the file lacks.
    EXPECT_TRUE(diaryPage.diaryAppended);
    EXPECT_EQ(file(), dosLines({"a"}));
    // The page marks the entry, and the end of the run writes it.
    showPage();
    std::string shown;
    for (int row = 0; row < platform::screenRows; ++row) shown += vp.screenRow(row) + "\n";
    EXPECT_NE(shown.find(k("(neuloženo) b"_kam)), std::string::npos) << shown;
    const std::string rescue = diaryStore.rescuePath;
    ASSERT_FALSE(rescue.empty());
    EXPECT_EQ(rescue.rfind(diaryPath + ".zachrana-", 0), 0u) << rescue;
    // readFile takes a name inside the temporary directory, so the directory is cut off the rescue
    // path. The file holds the whole diary with the new entry, not the new entry alone.
    EXPECT_EQ(vp.readFile(rescue.substr(vp.directory.size())), dosLines({"a", "24.12.1999 b"}));
    // The fault is gone by now, so the save at the end of the run can write the entry that failed
    // before.
    EXPECT_TRUE(diary::saveDiaryOnExit());
    EXPECT_EQ(file(), dosLines({"a", "24.12.1999 b"}));
    // Saved at last: the rescue file is gone.
    EXPECT_FALSE(std::filesystem::exists(rescue));
}

// --- choosing and editing ---

class DiaryEditing : public DiaryDialogs {
protected:
    // Three entries shown on 24.12.1999, slots 0, 2 and 3; slot 1 is a comment.
    const std::vector<std::string> lines = {k("PA pátek"_kam), "; komentář", "každý den", k("24.12 Štědrý"_kam)};
    // The page is shown before each test because the list offers the entries on it, not the lines
    // of the file.
    void SetUp() override {
        DiaryDialogs::SetUp();
        openWith(lines);
        showPage();
        ASSERT_EQ(diaryPage.shownCount, 3);
    }
};

TEST_F(DiaryEditing, TheChosenEntryIsEditedAndRewrittenAtTheEnd) {
    type({keys::down, keys::down, keys::enter, keys::end});
    typeText(" den");
    type({keys::enter});
    diary::editEntryDialog();
    // Two steps down from the first entry reach the third one shown, which is slot 3 because the
    // comment in slot 1 is not offered. The record must therefore carry the slot, 003, and not the
    // position in the list.
    EXPECT_EQ(file(), dosLines({lines[0], lines[1], lines[2], lines[3], "[$UPD003]", k("24.12 Štědrý den"_kam)}));
    EXPECT_TRUE(diaryPage.diaryChanged);
    // The end of the run applies the journal: the record disappears and the new text stands where
    // the old one was.
    diary::saveDiaryOnExit();
    EXPECT_EQ(file(), dosLines({lines[0], lines[1], lines[2], k("24.12 Štědrý den"_kam)}));
}

TEST_F(DiaryEditing, TheListShowsTheEntriesWholeWithTheChoiceMarked) {
    type({keys::down, keys::escape});
    diary::editEntryDialog();
    const SeenScreen& first = seenAt(0);
    EXPECT_EQ(first.mark(), 'L');
    EXPECT_TRUE(first.shows(" Uprav záznam v diáři "_kam));
    EXPECT_TRUE(first.shows("PA pátek"_kam));  // as stored, with its prefix
    EXPECT_TRUE(first.shows("24.12 Štědrý"_kam));
    int chosen = first.chosenRow();
    ASSERT_GE(chosen, 0);
    EXPECT_NE(first.rows[chosen].find("PA pátek"_kam), std::string::npos);
    EXPECT_EQ(first.cursorRow, chosen);
    // Down moves the choice and the cursor one entry down.
    EXPECT_EQ(seenAt(1).chosenRow(), chosen + 1);
    EXPECT_EQ(seenAt(1).cursorRow, chosen + 1);
    // Esc in the list changes nothing.
    EXPECT_EQ(file(), dosLines(lines));
    EXPECT_FALSE(diaryPage.diaryChanged);
}

TEST_F(DiaryEditing, ListKeys) {
    struct Case {
        std::vector<KeyCode> keys;
        int chosen;  // the entry chosen at the last key
        int bells;
    };
    // The three entries are numbered 0 to 2. Moving past either end rings and stays, so three
    // times Down ends at 2 with one bell. The list fits on one page, so Page Down goes to its last
    // entry and Up then gives 1. Keys without a meaning in the list ring too.
    const Case cases[] = {
        {{keys::up}, 0, 1},
        {{keys::down, keys::down, keys::down}, 2, 1},
        {{keys::end}, 2, 0},
        {{keys::pageDown, keys::home}, 0, 0},
        {{keys::ctrlPageDown, keys::up, keys::pageUp}, 0, 0},
        {{keys::ctrlPageDown, keys::up, keys::ctrlPageUp}, 0, 0},
        {{keys::pageDown, keys::up}, 1, 0},
        {{keys::f1}, 0, 1},
        {{KeyCode{'x'}}, 0, 1},
    };
    for (const Case& c : cases) {
        screensAtKeys.clear();
        int bellsBefore = bells();
        vp.keyboard.queue.assign(c.keys.begin(), c.keys.end());
        // Esc is added behind the keys of the case, so the last recorded screen shows what all of
        // them together did.
        type({keys::escape});
        diary::editEntryDialog();
        const SeenScreen& last = screensAtKeys.back();  // at the Esc
        // The list opens with the first entry chosen, and each entry here takes one row, so the
        // distance in rows from this one is the number of the chosen entry.
        int firstRow = seenAt(0).chosenRow();
        EXPECT_EQ(last.chosenRow(), firstRow + c.chosen) << std::hex << c.keys.front();
        EXPECT_EQ(bells() - bellsBefore, c.bells) << std::hex << c.keys.front();
    }
    EXPECT_EQ(file(), dosLines(lines));
}

TEST_F(DiaryEditing, EmptyingAnEntryAsksBeforeDeletingIt) {
    // Down and Enter open the entry in slot 2, Esc empties it, and Enter on the empty line brings
    // up the question. The answer "n" keeps the entry, "a" deletes it.
    type({keys::down, keys::enter, keys::escape, keys::enter, KeyCode{'n'}});
    diary::editEntryDialog();
    EXPECT_EQ(file(), dosLines(lines));
    EXPECT_FALSE(diaryPage.diaryChanged);

    type({keys::down, keys::enter, keys::escape, keys::enter, KeyCode{'a'}});
    diary::editEntryDialog();
    // Deleting also only appends a record at first; the line itself stays in the file until the
    // end of the run.
    EXPECT_EQ(file(), dosLines({lines[0], lines[1], lines[2], lines[3], "[$DEL002]"}));
    EXPECT_TRUE(diaryPage.diaryChanged);
    EXPECT_TRUE(vp.screen.at(0, 0).character != 'L');
    diary::saveDiaryOnExit();
    EXPECT_EQ(file(), dosLines({lines[0], lines[1], lines[3]}));
}

TEST_F(DiaryEditing, AnEntryConfirmedUnchangedOrCancelledWritesNothing) {
    // What counts is the resulting text, not whether keys were typed: the third way removes the
    // "k" of "pátek" and types it again, which is no change.
    const std::vector<std::vector<KeyCode>> ways = {
        {keys::enter, keys::enter},                 // confirmed as it is
        {keys::enter, keys::escape, keys::escape},  // emptied, then cancelled
        {keys::enter, keys::end, keys::backspace, KeyCode{'k'}, keys::enter},  // typed back as it was
    };
    for (const std::vector<KeyCode>& keysTyped : ways) {
        vp.keyboard.queue.assign(keysTyped.begin(), keysTyped.end());
        diary::editEntryDialog();
        EXPECT_TRUE(vp.keyboard.queue.empty());
        EXPECT_EQ(file(), dosLines(lines));
        EXPECT_FALSE(diaryPage.diaryChanged);
    }
    EXPECT_EQ(bells(), 0);
}

TEST_F(DiaryEditing, ARecordLikeReplacementIsExplainedAndKeptForCorrection) {
    type({keys::enter, keys::escape});
    typeText("[Auto] servis");
    type({keys::enter, keys::space, keys::home});
    typeText("PA ");
    type({keys::enter});
    diary::editEntryDialog();
    // The prefix "PA " moves the bracket away from the start of the line, and the text is then
    // stored as the new text of slot 0.
    EXPECT_EQ(file(), dosLines({lines[0], lines[1], lines[2], lines[3], "[$UPD000]", "PA [Auto] servis"}));
    EXPECT_TRUE(diaryPage.diaryChanged);
    bool explained = false;
    // Any of the recorded screens may show the explanation, so this check does not depend on
    // counting the typed keys.
    for (const SeenScreen& seen : screensAtKeys) explained = explained || seen.shows("Takový záznam nelze uložit"_kam);
    EXPECT_TRUE(explained);
}

TEST_F(DiaryDialogs, WithOneEntryShownF4EditsItAtOnce) {
    openWith({k("1.1 Nový rok"_kam), k("2.1 jiný"_kam)});
    calendar::currentDate = {1, 1, 2000};
    showPage();
    ASSERT_EQ(diaryPage.shownCount, 1);
    // No key is spent on choosing: with a single entry there is no list, so End is already read by
    // the editor.
    type({keys::end});
    typeText("!");
    type({keys::enter});
    diary::editEntryDialog();
    EXPECT_EQ(seenAt(0).mark(), 'E');
    EXPECT_TRUE(seenAt(0).shows("1.1 Nový rok"_kam));
    EXPECT_EQ(file(), dosLines({k("1.1 Nový rok"_kam), k("2.1 jiný"_kam), "[$UPD000]", k("1.1 Nový rok!"_kam)}));
}

// With nothing to choose from, the edit dialog turns into the add dialog, with its heading and its
// pre-filled date.
TEST_F(DiaryDialogs, WithNoEntryShownF4AddsOne) {
    openWith({"1.1 jindy"});
    showPage();
    ASSERT_EQ(diaryPage.shownCount, 0);
    typeText("nový"_kam);
    type({keys::enter});
    diary::editEntryDialog();
    EXPECT_TRUE(seenAt(0).shows(" Přidej do diáře "_kam));
    EXPECT_EQ(file(), dosLines({"1.1 jindy", k("24.12.1999 nový"_kam)}));
    EXPECT_TRUE(diaryPage.diaryAppended);
}

TEST_F(DiaryDialogs, F4OnAnEntryWithCharactersThatCannotBeShownOnlyOffersToDeleteIt) {
    const std::string diary = "[UTF-8]\r\n24.12 cena 5 €\r\n24.12 obyčejný\r\n";
    vp.writeFile("DIAR.TXT", diary);
    ASSERT_TRUE(diary::openDiary(diaryPath));
    // The first pass answers "n" and must leave the entry, so the second pass finds both entries
    // again and deletes one with "a".
    for (const char* answer : {"n", "a"}) {
        screensAtKeys.clear();
        showPage();
        ASSERT_EQ(diaryPage.shownCount, 2);
        type({keys::enter});  // the first entry of the list
        typeText(answer);
        diary::editEntryDialog();
        // Key 0 chose the entry in the list, and key 1 already answers the question. There is no
        // editor in between: it would hold "?" in place of "€", and storing that text would lose
        // the character.
        const SeenScreen& question = seenAt(1);
        EXPECT_TRUE(question.shows("neumí zobrazit"_kam)) << answer;
        EXPECT_TRUE(question.shows("v textovém editoru"_kam)) << answer;
        EXPECT_TRUE(question.shows("24.12 cena 5 ?")) << answer;
        EXPECT_TRUE(question.shows("Opravdu chceš vymazat tento záznam"_kam)) << answer;
        EXPECT_EQ(question.mark(), 'E') << answer;
        EXPECT_TRUE(vp.keyboard.queue.empty()) << answer;
    }
    // Kept whole while it stayed; deleted by its record.
    EXPECT_EQ(file(), diary + "[$DEL000]\r\n");
    EXPECT_TRUE(diaryPage.diaryChanged);
}

TEST_F(DiaryDialogs, ALongEntryIsEditedWhole) {
    const std::string longEntry = "dlouhy " + std::string(120, 'x') + " konec";
    openWith({longEntry, std::string(255, 'y')});
    showPage();
    // Confirmed unchanged, neither is shortened nor written.
    type({keys::enter, keys::enter, keys::end, keys::enter, keys::enter});
    diary::editEntryDialog();
    diary::editEntryDialog();
    EXPECT_EQ(file(), dosLines({longEntry, std::string(255, 'y')}));
    EXPECT_FALSE(diaryPage.diaryChanged);
    // A character added at the end of the long entry keeps all the others.
    type({keys::enter, keys::end});
    typeText("!");
    type({keys::enter});
    diary::editEntryDialog();
    EXPECT_TRUE(vp.keyboard.queue.empty());
    // The long entry has 133 characters, so it fills more than one row of the screen; the new text
    // holds every one of them and the added "!".
    EXPECT_EQ(file(), dosLines({longEntry, std::string(255, 'y'), "[$UPD000]", longEntry + "!"}));
}

TEST_F(DiaryDialogs, TheListScrollsSoThatTheChoiceIsAlwaysOnTheScreen) {
    // Forty entries, every fifth of them two rows long.
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        std::string entry = "den " + std::to_string(i);
        if (i % 5 == 0) entry += " " + std::string(70, 'z');
        lines.push_back(entry);
    }
    openWith(lines);
    showPage();
    ASSERT_EQ(diaryPage.shownCount, 40);
    const int bellsBefore = bells();  // the diary page itself is too long for the screen
    // 39 steps down from the first of 40 entries reach the last one, so the list has to scroll on
    // the way.
    for (int i = 0; i < 39; ++i) type({keys::down});
    type({keys::up, keys::home, keys::end, keys::escape});
    diary::editEntryDialog();
    // 39 times Down and the four keys after them make 43 keys.
    ASSERT_EQ(screensAtKeys.size(), 43u);
    for (std::size_t key = 0; key < screensAtKeys.size(); ++key) {
        const SeenScreen& seen = screensAtKeys[key];
        // Key n sees the choice after n steps down, up to 39. Key 40 sees the effect of Up, 38;
        // key 41 that of Home, 0; key 42 that of End, 39.
        int expected = key < 40 ? static_cast<int>(key) : key == 40 ? 38 : key == 41 ? 0 : 39;
        int row = seen.chosenRow();
        ASSERT_GE(row, 0) << key;
        // The entry's text starts in column 10. The length covers "den ", the digits and one
        // space, so that "den 3" is not taken for "den 39".
        EXPECT_EQ(seen.rows[row].substr(10, 5 + std::to_string(expected).size()), "den " + std::to_string(expected) + " ")
            << key;
        EXPECT_EQ(seen.cursorRow, row) << key;
        // The whole window is on the screen: its bottom line is in the last row or above.
        EXPECT_EQ(seen.mark(), 'L');
    }
    EXPECT_EQ(bells(), bellsBefore);  // no list page overflowed
}

TEST_F(DiaryDialogs, AListPageOfAnotherHeightLeavesNothingOfTheListShownBefore) {
    // Entries of one to four rows: the pages of the list differ in height as it scrolls.
    std::vector<std::string> lines;
    // The repeat count runs through 0, 60, 120 and 180, so each group of four entries has one of
    // each height from one to four rows.
    for (int i = 0; i < 40; ++i) lines.push_back("den " + std::to_string(i) + std::string(i % 4 * 60, 'z'));
    openWith(lines);
    showPage();
    for (int i = 0; i < 39; ++i) type({keys::down});
    type({keys::home, keys::end, keys::up, keys::escape});
    diary::editEntryDialog();
    ASSERT_EQ(screensAtKeys.size(), 43u);
    // The rows that start with a frame corner, and of the top ones those of the list.
    auto rowsStartingWith = [](const SeenScreen& seen, unsigned char corner, std::string_view title) {
        int count = 0;
        // The cast matters where char is signed: the corner's code 218 would otherwise be compared
        // with a negative number and never match. An empty title is found in any row, so it leaves
        // only the corner to decide.
        for (const std::string& row : seen.rows)
            if (static_cast<unsigned char>(row[8]) == corner && row.find(title) != std::string::npos) ++count;
        return count;
    };
    const std::string listTitle = k("Uprav záznam"_kam);
    for (std::size_t key = 0; key < screensAtKeys.size(); ++key) {
        EXPECT_EQ(rowsStartingWith(seenAt(key), 218, listTitle), 1) << key;
        // A taller page drawn earlier would leave its bottom corner below the new one, and the
        // count would be two.
        EXPECT_EQ(rowsStartingWith(seenAt(key), 192, ""), 1) << key;
        int chosenCells = 0;
        for (std::uint8_t attribute : seenAt(key).attributes) chosenCells += attribute == common::attribute::chosenEntry;
        // The tallest entry has four rows of 60 cells, so more coloured cells would mean that an
        // earlier choice kept its colour.
        EXPECT_LE(chosenCells, 4 * 60) << key;  // only the chosen entry is in its colour
    }
}

// --- searching ---

TEST_F(DiaryDialogs, SearchFindsTheTextInAnyCaseCzechLettersIncluded) {
    openWith({k("Schůze v ČERVNU"_kam), k("; poznámka o červnu"_kam), "nic", k("Červený Čtvrtek"_kam), ""});
    struct Case {
        std::string pattern;
        std::vector<std::uint16_t> slots;
    };
    // The numbers are slots, in the order of the file. Slot 1 is a comment, which the day's page
    // leaves out but the search finds. "ČeRvN" misses slot 3, because "Červený" has an "e" where
    // the pattern has an "n".
    const Case cases[] = {
        {k("červ"_kam), {0, 1, 3}},
        {k("ČeRvN"_kam), {0, 1}},
        {k("čt"_kam), {3}},
        {k("ŮZE"_kam), {0}},
        // Letters typed without their diacritics find them.
        {"cerv", {0, 1, 3}},
        {"SCHUZE V CERVNU", {0}},
    };
    for (const Case& c : cases) {
        typeText(c.pattern);
        type({keys::enter});
        diary::searchDialog();
        // The search only composes its result and marks it as pending; the caller has to put it on
        // the screen, as showPage() does below.
        EXPECT_TRUE(screen::composer.pagePending) << c.pattern;
        ASSERT_EQ(diaryPage.shownCount, c.slots.size()) << c.pattern;
        for (std::size_t i = 0; i < c.slots.size(); ++i) EXPECT_EQ(diaryPage.shownLines[i], c.slots[i]) << c.pattern;
        screen::showPage();
        EXPECT_TRUE(vp.screen.at(0, 0).character != 'L');
        // The heading repeats the pattern as it was typed, not in the form used for comparing.
        std::string heading = " " + k("Hledání: "_kam) + c.pattern + " ";
        bool shown = false;
        for (int row = 0; row < platform::screenRows; ++row) shown = shown || vp.screenRow(row).find(heading) != std::string::npos;
        EXPECT_TRUE(shown) << c.pattern;
    }
}

TEST_F(DiaryDialogs, SearchWithoutAFindOrCancelled) {
    openWith({"a"});
    typeText("zzz");
    type({keys::enter});
    diary::searchDialog();
    EXPECT_EQ(diaryPage.shownCount, 0);
    screen::showPage();
    bool said = false;
    for (int row = 0; row < platform::screenRows; ++row) said = said || vp.screenRow(row).find("Nenalezeno!") != std::string::npos;
    EXPECT_TRUE(said);

    showPage();
    ASSERT_EQ(diaryPage.shownCount, 1);
    type({keys::escape});
    diary::searchDialog();
    // Cancelling does not bring back the entry that the page showed before: the list of shown
    // lines is empty and no new page waits to be shown.
    EXPECT_EQ(diaryPage.shownCount, 0);
    EXPECT_FALSE(screen::composer.pagePending);
}

TEST_F(DiaryDialogs, F4AfterASearchOffersTheLinesFoundCommentsIncluded) {
    openWith({"1.1 jindy", k("; schovaná poznámka"_kam)});
    typeText("pozn");
    type({keys::enter});
    diary::searchDialog();
    ASSERT_EQ(diaryPage.shownCount, 1);
    screen::showPage();
    type({keys::end});
    typeText("!");
    type({keys::enter});
    // The edit dialog takes its choice from the lines last shown, here the search result, so a
    // comment can be edited as well. It is the only line found, and the editor opens at once.
    diary::editEntryDialog();
    EXPECT_EQ(file(), dosLines({"1.1 jindy", k("; schovaná poznámka"_kam), "[$UPD001]", k("; schovaná poznámka!"_kam)}));
}

// --- a diary that may not be written ---

TEST_F(DiaryDialogs, TheWriteGuardStopsAddingAndEditing) {
    openWith({"a"});
    showPage();
    // From here on the diary refuses writing, as a file without write permission does.
    diary::releaseDiary();
    diaryPage.diaryReadOnly = true;
    vp.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "open" ? platform::dosAccessDenied : 0;
    };
    // One key for each dialog: both explain and wait for a single key, and neither gets as far as
    // an editor or a list.
    type({keys::space, keys::space});
    diary::addEntryDialog();
    diary::editEntryDialog();
    EXPECT_TRUE(vp.keyboard.queue.empty());
    EXPECT_EQ(bells(), 2);
    EXPECT_EQ(file(), dosLines({"a"}));
    // Checked before the search adds screens of its own, so the two screens here are those of the
    // two refusals.
    for (const SeenScreen& seen : screensAtKeys)
        EXPECT_TRUE(seen.shows("Nelze provést - diář v tuto chvíli"_kam));
    // The search works as usual.
    typeText("a");
    type({keys::enter});
    diary::searchDialog();
    EXPECT_EQ(diaryPage.shownCount, 1);
}

TEST_F(DiaryDialogs, ADiaryThatHidesTextAfterAnEndMarkIsOnlyShown) {
    // Two diaries joined, the first ending in Ctrl+Z: a change would cut the second away.
    const std::string joined = dosLines({"24.12 first"}) + "\x1A" + dosLines({"second diary"});
    vp.writeFile("DIAR.TXT", joined);
    ASSERT_TRUE(diary::openDiary(diaryPath));
    type({keys::space});
    // The refusal must not depend on the page having loaded the lines, so adding is tried first
    // without it.
    diary::addEntryDialog();  // before the page was ever shown
    EXPECT_TRUE(vp.keyboard.queue.empty());
    EXPECT_TRUE(screensAtKeys.back().shows("Nelze provést - diář skrývá za znakem konce souboru (Ctrl+Z)"_kam));
    showPage();
    type({keys::space});
    diary::editEntryDialog();
    EXPECT_EQ(file(), joined);
    diary::saveDiaryOnExit();
    // Both steps that end a run are made, to show that neither touches a file with hidden text.
    diary::stampDiaryOnExit();
    EXPECT_EQ(file(), joined);
}

// --- past the 1000th line ---

// A diary of 1100 lines on New Year's Day, with entries of 24.12 at the slots given.
std::vector<std::string> diaryWithChristmasAt(const std::vector<std::pair<int, std::string>>& christmas) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1100; ++i) lines.push_back(k("1.1 řádek "_kam) + std::to_string(i));
    for (const auto& [slot, text] : christmas) lines[slot] = text;
    return lines;
}

TEST_F(DiaryDialogs, EntriesPastTheThousandthAreEditedAndDeletedLikeAnyOther) {
    std::vector<std::string> lines =
        diaryWithChristmasAt({{500, k("24.12 pětistý"_kam)}, {1050, k("24.12 Štědrý den"_kam)}, {1080, "24.12 posledni"}});
    openWith(lines);
    // The first entry of the page, below the 1000th: deleted by a record.
    showPage();
    ASSERT_EQ(diaryPage.shownCount, 3);
    type({keys::enter, keys::escape, keys::enter, KeyCode{'a'}});
    diary::editEntryDialog();
    // Slot 500 fits the three digits of a record, so this deletion is a line added at the end,
    // like in a short diary.
    EXPECT_EQ(file(), dosLines(lines) + "[$DEL500]\r\n");
    // From here on `lines` is the diary with that deletion applied, and the later entries move up
    // by one: 1050 becomes 1049 and 1080 becomes 1079.
    lines.erase(lines.begin() + 500);
    // The next one, past the 1000th: the diary is written anew at once.
    showPage();
    ASSERT_EQ(diaryPage.shownCount, 2);
    type({keys::enter, keys::end});
    typeText(" u babičky"_kam);
    type({keys::enter});
    diary::editEntryDialog();
    lines[1049] = k("24.12 Štědrý den u babičky"_kam);
    // No record is left in the file: the full rewrite also applied the waiting [$DEL500].
    EXPECT_EQ(file(), dosLines(lines));
    // The page lists the diary as it now is: the last entry is deleted where it now stands.
    showPage();
    ASSERT_EQ(diaryPage.shownCount, 2);
    // Down reaches the second of the two entries. It has to be found by its present slot, 1079;
    // the old number, 1080, would delete another line.
    type({keys::down, keys::enter, keys::escape, keys::enter, KeyCode{'a'}});
    diary::editEntryDialog();
    lines.erase(lines.begin() + 1079);
    EXPECT_EQ(file(), dosLines(lines));
    showPage();
    ASSERT_EQ(diaryPage.shownCount, 1);
    EXPECT_TRUE(vp.keyboard.queue.empty());
    EXPECT_EQ(bells(), 0);
    EXPECT_TRUE(diary::saveDiaryOnExit());
    EXPECT_EQ(file(), dosLines(lines));
}

// A change the diary would refuse is explained before anything is typed: the key read
// after F4 or Insert is the one that dismisses the explanation, not the editor's first.
TEST_F(DiaryDialogs, AChangeTheDiaryCannotSaveIsExplainedBeforeAnythingIsTyped) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> editLines;
        // Changes the lines before they are written to the file, while `arrange` below acts on the
        // finished file after it was opened.
        std::function<void()> arrange;   // before the diary is first shown
        void (*dialog)();
        std::string said;                // a part of the explanation
    };
    // The first three cases edit slot 1050, which no three-digit record can name, so the whole
    // diary would have to be rewritten, and the long line, the double header or the second name
    // rules that out. The last case fails the second read of the file, so only a part of the diary
    // is loaded.
    const Case cases[] = {
        {"an edit past the 1000th in a diary that holds a longer line than 255",
         [](std::vector<std::string>& lines) { lines[3] = "1.1 " + std::string(300, 'x'); }, [] {},
         diary::editEntryDialog, k("obsahuje řádek delší než 255"_kam)},
        {"an edit past the 1000th in a diary with two headers in a row",
         [](std::vector<std::string>& lines) {
             lines[3] = "[Latin2]";
             lines[4] = "[Windows-1250]";
         },
         [] {}, diary::editEntryDialog, k("dvě hlavičky kódování"_kam)},
        {"an edit past the 1000th in a diary with a second name", [](std::vector<std::string>&) {},
         [this] { ASSERT_EQ(::link(diaryPath.c_str(), vp.path("druhé jméno").c_str()), 0); }, diary::editEntryDialog,
         k("diáře má více jmen."_kam)},
        {"a new entry in a diary read only in part", [](std::vector<std::string>&) {},
         [this] {
             // The counter is shared so that it keeps counting when the function object holding it
             // is copied.
             auto reads = std::make_shared<int>(0);
             vp.files.fault = [this, reads](const std::string& op, const std::string& path) -> platform::DosError {
                 return op == "read" && path == diaryPath && ++*reads == 2 ? platform::dosHardwareFailure : 0;
             };
         },
         diary::addEntryDialog, k("Diář se nepodařilo načíst celý"_kam)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        diary::releaseDiary();
        shell::resetProgramState();
        calendar::currentDate = {24, 12, 1999};
        // Removes the second name that an earlier case may have given to the file; it does nothing
        // when there is none.
        std::filesystem::remove(vp.path("druhé jméno"));
        screensAtKeys.clear();
        vp.screen.bells = 0;
        std::vector<std::string> lines = diaryWithChristmasAt({{1050, k("24.12 Štědrý den"_kam)}});
        c.editLines(lines);
        openWith(lines);
        c.arrange();
        showPage();
        // Lifted after loading, so the refusal has to come from what the diary remembers about the
        // failed read.
        vp.files.fault = nullptr;
        const std::string before = file();
        // Only the space may be read. The "x" and the Enter are there to be caught by an editor
        // that opens by mistake, and would then change the diary.
        type({keys::space, KeyCode{'x'}, keys::enter});
        c.dialog();
        ASSERT_FALSE(screensAtKeys.empty());
        EXPECT_TRUE(seenAt(0).shows(c.said));
        EXPECT_NE(seenAt(0).mark(), 'E');
        // A single recorded screen means a single key read: the dialog ended with its explanation
        // and opened no editor after it.
        EXPECT_EQ(screensAtKeys.size(), 1u);
        EXPECT_EQ(bells(), 1);
        EXPECT_EQ(file(), before);
        EXPECT_FALSE(diaryPage.diaryChanged || diaryPage.diaryAppended);
        // Throws away the two unread keys, which the next case would otherwise take as its own.
        vp.keyboard.queue.clear();
    }
}

// An entry that memory cannot take is explained, and what was typed comes back for
// another try.
TEST_F(DiaryDialogs, AnEntryThatMemoryCannotTakeIsExplainedAndOfferedAgain) {
    openWith({"a"});
    showPage();
    // Leaves only a few bytes above what is in use, too few for an entry of 17 characters.
    platform::heap().budget = platform::heap().used + 8;
    typeText("Vánoce"_kam);
    type({keys::enter, keys::space, keys::escape, keys::escape});
    diary::addEntryDialog();
    // Sets the budget back to the default of a new Heap, because the heap is shared with the tests
    // that follow.
    platform::heap().budget = platform::Heap{}.budget;
    // Six letters are keys 0 to 5, Enter is key 6, the space under the explanation key 7, and the
    // two Esc keys 8 and 9. The first Esc sees the text that was offered again.
    ASSERT_EQ(screensAtKeys.size(), 10u);
    EXPECT_TRUE(seenAt(7).shows("Záznam se nevešel do paměti"_kam));
    EXPECT_TRUE(seenAt(7).shows("můžeš záznam zkrátit a zkusit to znovu"_kam));
    EXPECT_EQ(seenAt(8).mark(), 'E');
    EXPECT_TRUE(seenAt(8).shows("24.12.1999 Vánoce"_kam));
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(file(), dosLines({"a"}));
    EXPECT_FALSE(diaryPage.diaryAppended);
}

// --- the host asks the program to close ---

TEST_F(DiaryDialogs, ACloseRequestLeavesEveryDialog) {
    openWith({"a", "b"});
    showPage();
    // No keys are queued: each dialog must leave on the close request alone, and treat it as
    // cancelling, not as confirming.
    vp.keyboard.hostClosing = true;
    diary::editEntryDialog();  // in the list
    diary::addEntryDialog();   // in the editor
    diary::searchDialog();
    EXPECT_EQ(file(), dosLines({"a", "b"}));
    EXPECT_FALSE(diaryPage.diaryChanged || diaryPage.diaryAppended);
    // Bounds the reads of the three dialogs together, so a dialog that keeps asking for keys after
    // the request would be noticed.
    EXPECT_LT(vp.keyboard.reads, 10);
}

}  // namespace
