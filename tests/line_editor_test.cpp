// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "screen/line_editor.h"
#include "screen/line_editor_internal.h"

namespace {

using platform::KeyCode;
namespace keys = platform::keys;
using screen::internal::LineEdit;

constexpr int fieldRow = 12;
constexpr int fieldColumn = 10;  // where a dialog's input row starts
// The cursor position is packed with the row in the high byte and the column in the low one: row
// 12, column 10 gives 0C0Ah.
constexpr std::uint16_t fieldStart = fieldRow << 8 | fieldColumn;
// Fills the cells around and in the field, so that every cell the editor writes shows.
constexpr char unwritten = '\x01';

// Going through uint8_t prevents sign extension where char is signed: the byte E0h must become
// 00E0h, not FFE0h. The high byte, the scan code, stays 0.
KeyCode typed(char c) { return static_cast<KeyCode>(static_cast<std::uint8_t>(c)); }

// The alphabet repeats after z, so letters(3, 25) is "zab". Different starts give lines of equal
// length that can still be told apart, which the history tests need.
std::string letters(int count, int from = 0) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('a' + (from + i) % 26);
    return text;
}

class LineEditor : public ::testing::Test {
protected:
    // Screen and keyboard live in memory. Keys have to be queued before editLine() is called,
    // because an empty queue answers 0 and that cancels the edit.
    platform::VirtualPlatform host;

    // The history is global and outlives the fixture, so initLineEditor() must empty it for each
    // test. The cells are marked after the initialisation, so nothing written during it is taken
    // for the editor's output.
    void SetUp() override {
        host.screen.enterProgramMode();
        screen::initConsoleServices();
        screen::initLineEditor();
        markUnwritten();
        screen::setCursorPosition(fieldStart);
    }

    // The rows above and below the field are marked too, so that output running off the row is
    // noticed.
    void markUnwritten() {
        for (int row = fieldRow - 1; row <= fieldRow + 1; ++row)
            for (int column = 0; column < platform::screenColumns; ++column)
                host.screen.at(row, column).character = unwritten;
    }

    // A dialog's input row is blank: the editor's echo counts on that.
    void blankField() {
        // Columns 10 to 69 become blank while 70 to 79 keep the mark, so writing past the field's
        // 60 cells still shows.
        for (int column = fieldColumn; column < fieldColumn + 60; ++column) host.screen.at(fieldRow, column).character = ' ';
    }

    std::string row(int r = fieldRow) const { return host.screenRow(r); }

    // The cells of the field row that the editor has written, as (first column, text).
    std::pair<int, std::string> written() const {
        // The span runs from the first written cell to the last, and a cell skipped in between
        // stays in the text as the mark. {-1, ""} says that nothing was written, which differs
        // from blanks written to wipe old text.
        std::string cells = row();
        std::size_t first = cells.find_first_not_of(unwritten);
        if (first == std::string::npos) return {-1, ""};
        std::size_t last = cells.find_last_not_of(unwritten);
        return {static_cast<int>(first), cells.substr(first, last - first + 1)};
    }

    void expectRowsAroundUntouched() const {
        EXPECT_EQ(row(fieldRow - 1), std::string(platform::screenColumns, unwritten));
        EXPECT_EQ(row(fieldRow + 1), std::string(platform::screenColumns, unwritten));
    }

    // The field shows the visible part of the line, padded with blanks where it has been
    // written, nothing is written outside it, and the cursor stands at the edit position.
    void expectFieldShows(const LineEdit& edit) {
        // Field cell n shows character scroll + n of the line: with scroll 140, cell 0 shows
        // line[140]. Cells past the line's end must be blank, so a test has to call blankField()
        // first unless the editor itself has written them. A failing ASSERT leaves only this
        // helper, not the calling test.
        std::string cells = row();
        std::string line(edit.line.view());
        for (int cell = 0; cell < edit.fieldWidth; ++cell) {
            std::size_t index = edit.scroll + cell;
            char shown = cells[fieldColumn + cell];
            if (index < line.size()) {
                ASSERT_EQ(shown, line[index]) << "cell " << cell << " of \"" << line << "\" scroll " << int(edit.scroll);
            } else {
                ASSERT_EQ(shown, ' ') << "cell " << cell;
            }
        }
        ASSERT_EQ(cells.substr(0, fieldColumn), std::string(fieldColumn, unwritten));
        ASSERT_EQ(cells.substr(fieldColumn + edit.fieldWidth),
                  std::string(platform::screenColumns - fieldColumn - edit.fieldWidth, unwritten));
        expectRowsAroundUntouched();
        ASSERT_EQ(host.screen.cursorRow, fieldRow);
        // pos counts from 1 and may stand one past the last character. For 200 characters with pos
        // 201 and scroll 140 the cursor is at 10 + 200 - 140 = 70, just behind the field's last
        // cell, which is why the next check allows the field's full width.
        ASSERT_EQ(host.screen.cursorColumn, fieldColumn + edit.pos - 1 - edit.scroll);
        ASSERT_LE(host.screen.cursorColumn, fieldColumn + edit.fieldWidth);
    }

    // An edit of line at pos in a field of 60 at fieldStart, as editLine would have it.
    LineEdit editAt(const std::string& line, int pos, int maxLength = 60) {
        // The edit is built by hand instead of with beginEdit(), so nothing is drawn and the cells
        // written afterwards come from the key alone. The cursor is placed without regard to
        // scrolling, so this fits only lines that the field shows whole.
        LineEdit edit;
        edit.line = line;
        edit.pos = static_cast<std::uint8_t>(pos);
        edit.maxLength = static_cast<std::uint8_t>(maxLength);
        edit.fieldWidth = 60;
        edit.fieldStart = fieldStart;
        screen::setCursorPosition(static_cast<std::uint16_t>(fieldStart + pos - 1));
        return edit;
    }

    screen::internal::InputHistory& history() { return screen::internal::inputHistory; }

    // Confirms lines through the editor, as a user typing them and pressing Enter.
    void confirm(const std::vector<std::string>& lines) {
        // editLine() takes the place of the field from the cursor, and the previous edit has moved
        // it, so it is set back before each line. The newest history entry is the last one of the
        // list.
        for (const std::string& line : lines) {
            host.keyboard.typeText(line);
            host.keyboard.type({keys::enter});
            screen::setCursorPosition(fieldStart);
            EXPECT_EQ(screen::editLine(60).view(), line);
        }
    }
};

// pos counts from 1 but writtenFrom from 0, so position 2 is cell 1. writtenCells includes the
// blanks that wipe leftovers, and bells defaults to 0 so that most rows can omit it.
struct KeyCase {
    const char* what;
    std::string line;
    int pos;
    KeyCode key;
    std::string lineAfter;
    int posAfter;
    int writtenFrom;  // field cell of the first written cell, -1 for none
    std::string writtenCells;
    int bells = 0;
};

TEST_F(LineEditor, EditingKeysChangeLineAndPositionAndRewriteOnlyWhatChanged) {
    const std::string full = letters(60);
    // Delete at position 2 of "abcd" writes "cd " from cell 1: the tail moves left and a blank
    // wipes the old d. Mere cursor movement writes nothing. In a full line, a letter typed inside
    // pushes the last character out without a bell, while one typed after the end is refused with
    // a bell. Literals such as "\xA0" "bc" are split because b would extend the hex escape.
    const KeyCase cases[] = {
        {"Home", "abc def", 5, keys::home, "abc def", 1, -1, ""},
        {"End", "abc def", 2, keys::end, "abc def", 8, -1, ""},
        {"Left", "abc", 3, keys::left, "abc", 2, -1, ""},
        {"Left at the start", "abc", 1, keys::left, "abc", 1, -1, ""},
        {"Right", "abc", 3, keys::right, "abc", 4, -1, ""},
        {"Right at the end", "abc", 4, keys::right, "abc", 4, -1, ""},
        {"Ctrl+Left inside a word", "abc def ghi", 10, keys::ctrlLeft, "abc def ghi", 9, -1, ""},
        {"Ctrl+Left at a word's start", "abc def ghi", 9, keys::ctrlLeft, "abc def ghi", 5, -1, ""},
        {"Ctrl+Left over blanks", "abc   def", 7, keys::ctrlLeft, "abc   def", 1, -1, ""},
        {"Ctrl+Left at the end", "abc def", 8, keys::ctrlLeft, "abc def", 5, -1, ""},
        {"Ctrl+Right inside a word", "abc def ghi", 2, keys::ctrlRight, "abc def ghi", 5, -1, ""},
        {"Ctrl+Right from a blank", "abc  def", 4, keys::ctrlRight, "abc  def", 6, -1, ""},
        {"Ctrl+Right in the last word", "abc def", 6, keys::ctrlRight, "abc def", 8, -1, ""},
        {"Delete", "abcd", 2, keys::del, "acd", 2, 1, "cd "},
        {"Delete the last character", "abcd", 4, keys::del, "abc", 4, 3, " "},
        {"Delete at the end", "abcd", 5, keys::del, "abcd", 5, -1, ""},
        {"Ctrl+End", "abcd", 2, keys::ctrlEnd, "a", 2, 1, "   "},
        {"Ctrl+End at the start", "abcd", 1, keys::ctrlEnd, "", 1, 0, "    "},
        {"Ctrl+End at the end", "abcd", 5, keys::ctrlEnd, "abcd", 5, -1, ""},
        {"Ctrl+Home", "abcd", 3, keys::ctrlHome, "cd", 1, 0, "cd  "},
        {"Ctrl+Home at the end", "abcd", 5, keys::ctrlHome, "", 1, 0, "    "},
        {"Ctrl+Home at the start", "abcd", 1, keys::ctrlHome, "abcd", 1, 0, "abcd"},
        {"Backspace", "abcd", 3, keys::backspace, "acd", 2, 1, "cd "},
        {"Backspace at the end", "abcd", 5, keys::backspace, "abc", 4, 3, " "},
        {"Backspace at the start", "abcd", 1, keys::backspace, "abcd", 1, -1, ""},
        {"Esc on a line", "abcd", 3, keys::escape, "", 1, 0, "    "},
        {"Tab", "abcd", 3, keys::tab, "abcd", 3, -1, ""},
        {"Ctrl+A", "abcd", 3, 0x1E01, "abcd", 3, -1, ""},
        {"Enter", "abcd", 3, keys::enter, "abcd", 3, -1, ""},
        {"F2", "abcd", 3, keys::f2, "abcd", 3, -1, ""},
        {"Insert", "abcd", 3, keys::insert, "abcd", 3, -1, ""},
        {"Ctrl+PageUp", "abcd", 3, keys::ctrlPageUp, "abcd", 3, -1, ""},
        {"a letter at the end", "abc", 4, typed('x'), "abcx", 5, 3, "x"},
        {"a letter inside", "abc", 2, typed('x'), "axbc", 3, 1, "xbc"},
        {"a blank at the start", "abc", 1, keys::space, " abc", 2, 0, " abc"},
        {"a byte above 127", "abc", 2, 0x00A0, "a\xA0" "bc", 3, 1, "\xA0" "bc"},
        {"E0h with scan code 0", "abc", 4, 0x00E0, "abc\xE0", 5, 3, "\xE0"},
        {"a letter after a full line", full, 61, typed('x'), full, 61, -1, "", 1},
        {"a letter inside a full line", full, 1, typed('x'), "x" + full.substr(0, 59), 2, 0, "x" + full.substr(0, 59)},
        {"a letter before a full line's end", full, 60, typed('x'), full.substr(0, 59) + "x", 61, 59, "x"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The marks are renewed for each key, otherwise cells written by the row before would
        // count as this key's.
        markUnwritten();
        int bellsBefore = host.screen.bells;
        LineEdit edit = editAt(c.line, c.pos);
        screen::internal::editKey(edit, c.key);
        EXPECT_EQ(edit.line.view(), c.lineAfter);
        EXPECT_EQ(edit.pos, c.posAfter);
        auto [from, cells] = written();
        // The table counts cells within the field, the screen counts columns: cell 1 is column 11.
        // -1 stays as it is, meaning nothing was written.
        EXPECT_EQ(from, c.writtenFrom < 0 ? -1 : fieldColumn + c.writtenFrom);
        EXPECT_EQ(cells, c.writtenCells);
        EXPECT_EQ(host.screen.bells - bellsBefore, c.bells);
        EXPECT_EQ(host.screen.cursorRow, fieldRow);
        EXPECT_EQ(host.screen.cursorColumn, fieldColumn + c.posAfter - 1);
        // Esc on a line that has text must not finish the edit; of the keys in the table, Enter
        // alone does.
        EXPECT_EQ(edit.finished, c.key == keys::enter);
    }
}

TEST_F(LineEditor, EnterReturnsTheLineAndEscOnAnEmptyLineCancels) {
    host.keyboard.typeText("abc");
    host.keyboard.type({keys::enter});
    EXPECT_EQ(screen::editLine(60).view(), "abc");
    // The mark in the fourth cell shows that the editor writes just the typed characters and does
    // not pad the field.
    EXPECT_EQ(row().substr(fieldColumn, 4), "abc\x01");

    host.keyboard.type({keys::enter});
    EXPECT_EQ(screen::editLine(60).view(), "");

    host.keyboard.typeText("xyz");
    // The first Esc only empties "xyz"; the second finds an empty line and cancels.
    host.keyboard.type({keys::escape, keys::escape});
    // Cancelling returns a line holding a single Esc character, so a caller can tell it from the
    // empty line that Enter returned above.
    EXPECT_EQ(screen::editLine(60), screen::cancelText);
    EXPECT_EQ(screen::cancelText.view(), "\x1b");

    // Only the confirmed non-empty line went into the history.
    EXPECT_EQ(history().count, 1);
    EXPECT_EQ(screen::getHistory(1, 60).view(), "abc");
}

TEST_F(LineEditor, EscOnALineEmptiesItAndEditingGoesOn) {
    host.keyboard.typeText("abc");
    host.keyboard.type({keys::escape});
    host.keyboard.typeText("de");
    host.keyboard.type({keys::enter});
    EXPECT_EQ(screen::editLine(60).view(), "de");
    // The c in the third cell is wiped with a blank, while the fourth cell was never reached and
    // keeps its mark.
    EXPECT_EQ(row().substr(fieldColumn, 4), "de \x01");
}

TEST_F(LineEditor, PreFillIsCutToTheMaximumAndUsedOnce) {
    host.keyboard.type({keys::enter});
    // The pre-fill has 17 characters and the maximum is 10, so the blank and the word after the
    // date are lost before editing starts.
    EXPECT_EQ(screen::editLine(10, "24.12.1999 porada").view(), "24.12.1999");
    EXPECT_EQ(row().substr(fieldColumn, 11), "24.12.1999\x01");

    host.keyboard.type({keys::enter});
    screen::setCursorPosition(fieldStart);
    // Without a pre-fill argument the line starts empty, so nothing of the earlier one may linger.
    EXPECT_EQ(screen::editLine(10).view(), "");
}

TEST_F(LineEditor, PreFillStartsWithTheEditPositionAfterItsEnd) {
    // The d lands behind "abc" without any cursor key before it, which shows where the edit
    // position starts. After Home, the > goes in front.
    host.keyboard.type({typed('d'), keys::home, typed('>'), keys::enter});
    EXPECT_EQ(screen::editLine(60, "abc").view(), ">abcd");
    EXPECT_EQ(row().substr(fieldColumn, 6), ">abcd\x01");
}

TEST_F(LineEditor, MaximumAbove254CountsAs254) {
    // 254 letters fit and the 255th is refused with the one bell. Behind a line of 254 characters
    // the edit position is 255, the largest value a byte can hold.
    host.keyboard.typeText(letters(255));
    host.keyboard.type({keys::enter});
    int bellsBefore = host.screen.bells;
    EXPECT_EQ(screen::editLine(255).view(), letters(254));
    EXPECT_EQ(host.screen.bells - bellsBefore, 1);
}

TEST_F(LineEditor, FullLineBellRingsWhateverTheBeepSetting) {
    // The bell for a full line must not depend on beepChar: the 61st letter still rings.
    screen::beepChar = 0;
    host.keyboard.typeText(letters(61));
    host.keyboard.type({keys::enter});
    int bellsBefore = host.screen.bells;
    EXPECT_EQ(screen::editLine(60).view(), letters(60));
    EXPECT_EQ(host.screen.bells - bellsBefore, 1);
}

TEST_F(LineEditor, HistoryPagesFromNewestToOldestAndBackToTheEmptyLine) {
    confirm({"first line", "B", "third"});
    markUnwritten();
    // The steps below compare all 60 cells, and cells behind the line that the editor never
    // touches must already be blank.
    blankField();
    screen::setCursorPosition(fieldStart);
    LineEdit edit = screen::internal::beginEdit(60, {}, 60);
    struct Step {
        KeyCode key;
        const char* line;
    };
    // The walk stops at both ends instead of wrapping round: Up on the oldest entry repeats it,
    // and Down past the newest gives the empty line and stays there. PageUp jumps to the oldest
    // entry, PageDown to the empty line.
    const Step steps[] = {
        {keys::up, "third"}, {keys::up, "B"},         {keys::pageUp, "first line"}, {keys::up, "first line"},
        {keys::down, "B"},   {keys::pageDown, ""},    {keys::down, ""},             {keys::pageUp, "first line"},
        {keys::up, "first line"},
    };
    for (const Step& step : steps) {
        screen::internal::editKey(edit, step.key);
        EXPECT_EQ(edit.line.view(), step.line);
        EXPECT_EQ(edit.pos, edit.line.size() + 1);
        expectFieldShows(edit);
    }
    // "B" over "third": the rest of the old line is wiped.
    screen::internal::editKey(edit, keys::down);
    // The last step left "first line" in the field, ten characters. B replaces the first, blanks
    // wipe the other nine, and the eleventh cell was blank already.
    EXPECT_EQ(row().substr(fieldColumn, 11), "B          ");
    expectFieldShows(edit);
}

TEST_F(LineEditor, HistoryKeysWithoutHistoryEmptyTheLine) {
    for (KeyCode key : {keys::up, keys::down, keys::pageDown, keys::pageUp}) {
        markUnwritten();
        // With no entry to show, these keys still discard the typed text: three blanks wipe "abc"
        // and the position returns to 1.
        LineEdit edit = editAt("abc", 2);
        screen::internal::editKey(edit, key);
        EXPECT_EQ(edit.line.view(), "");
        EXPECT_EQ(edit.pos, 1);
        EXPECT_EQ(written(), std::make_pair(fieldColumn, std::string("   ")));
    }
}

TEST_F(LineEditor, HistoryEntryIsCutToTheEditsMaximum) {
    confirm({"24.12.1999 porada"});
    host.keyboard.type({keys::up, keys::enter});
    // The entry was confirmed at 17 characters under a maximum of 60; recalling it into an edit of
    // 5 must obey the smaller limit.
    EXPECT_EQ(screen::editLine(5).view(), "24.12");
}

TEST_F(LineEditor, ThirtyThreeShortLinesLeaveTheThirtyTwoNewest) {
    // An entry takes its length plus one byte, so the 33 numbers need 9 * 2 + 24 * 3 = 90 bytes.
    // The ring has room for them, and it is the limit of 32 entries that drops "1".
    for (int i = 1; i <= 33; ++i) screen::addHistory(std::to_string(i));
    EXPECT_EQ(history().count, 32);
    EXPECT_EQ(screen::getHistory(1, 60).view(), "33");
    EXPECT_EQ(screen::getHistory(32, 60).view(), "2");
    EXPECT_EQ(screen::getHistory(33, 60).view(), "");
    // Entries count from 1, the newest. Numbers outside the stored range give an empty line, not
    // an error.
    EXPECT_EQ(screen::getHistory(0, 60).view(), "");
}

TEST_F(LineEditor, LinesOfSixtyCharactersLeaveTheEightNewest) {
    // Each entry takes 61 bytes, so eight make 488 and fit. The newest was made with i = 11, hence
    // entry n must equal letters(60, 12 - n).
    for (int i = 0; i < 12; ++i) screen::addHistory(letters(60, i));
    EXPECT_EQ(history().count, 8);  // nine would take 549 bytes of the 512
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(screen::getHistory(n, 60).view(), letters(60, 12 - n)) << n;
}

TEST_F(LineEditor, EntryAcrossTheRingsEndComesBackIntact) {
    for (int i = 0; i < 5; ++i) screen::addHistory(letters(99, i));  // 500 bytes
    // This entry starts at offset 500 and needs 31 bytes: 12 fit before the ring's end at 512 and
    // 19 wrap round to offsets 0 to 18, over the oldest entry.
    screen::addHistory(letters(30, 7));
    // head is the slot of the newest entry, and starts holds the offset of its length byte in the
    // ring.
    EXPECT_EQ(history().starts[history().head], 500);
    EXPECT_EQ(history().count, 5);  // 31 + 4 * 100 bytes; the oldest is overwritten
    EXPECT_EQ(screen::getHistory(1, 60).view(), letters(30, 7));
    // The maximum of 254 keeps the lookup from cutting the 99 characters. This was the second line
    // added and is now the oldest one left.
    EXPECT_EQ(screen::getHistory(5, 254).view(), letters(99, 1));
    EXPECT_EQ(screen::getHistory(6, 254).view(), "");
}

TEST_F(LineEditor, EntryWhoseLengthByteWasOverwrittenIsDropped) {
    // 201 + 251 bytes, then an entry of 101 bytes from offset 452 that wraps and writes
    // its 60th character, 'a' (97), over the first entry's length byte at offset 0.
    screen::addHistory(std::string(200, 'x'));
    screen::addHistory(std::string(250, 'y'));
    // The length byte goes to offset 452 and character k to 452 + k, so the 60th lands on 512,
    // which wraps to 0.
    std::string third = std::string(59, 'z') + "a" + std::string(40, 'z');
    screen::addHistory(third);
    EXPECT_EQ(history().ring[0], 'a');
    // Offset 0 now holds 97, which would pass for a length. The first entry must therefore be
    // dropped because its bytes were reused, not because its length looks wrong. The second one,
    // at offsets 201 to 451, lies clear of the new entry.
    EXPECT_EQ(history().count, 2);
    EXPECT_EQ(screen::getHistory(1, 254).view(), third);
    EXPECT_EQ(screen::getHistory(2, 254).view(), std::string(250, 'y'));
    EXPECT_EQ(screen::getHistory(3, 254).view(), "");
}

TEST_F(LineEditor, HistoryRestartsAtTheRingsStartAfterAReset) {
    screen::addHistory("abc");
    screen::initLineEditor();
    EXPECT_EQ(history().count, 0);
    EXPECT_EQ(screen::getHistory(1, 60).view(), "");
    screen::addHistory("de");
    // Emptying the count is not enough: after the reset the next entry must start at offset 0
    // again, not behind the bytes of "abc".
    EXPECT_EQ(history().starts[history().head], 0);
    EXPECT_EQ(screen::getHistory(1, 60).view(), "de");
}

TEST_F(LineEditor, LongLineIsEditedWholeAtItsStartAndItsEndInsideTheField) {
    const std::string original = letters(200);
    blankField();
    // The field shows the last 60 of 200 characters, so scroll is 200 - 60 = 140.
    LineEdit edit = screen::internal::beginEdit(254, original, 60);
    // The end of the line shows, the cursor just after it.
    EXPECT_EQ(edit.scroll, 140);
    expectFieldShows(edit);

    screen::internal::editKey(edit, keys::home);
    EXPECT_EQ(edit.scroll, 0);
    expectFieldShows(edit);
    // After the < the position stands before the original first letter, so Delete removes that
    // letter and the [ takes its place.
    screen::internal::editKey(edit, typed('<'));
    screen::internal::editKey(edit, keys::del);
    screen::internal::editKey(edit, typed('['));
    expectFieldShows(edit);

    screen::internal::editKey(edit, keys::end);
    expectFieldShows(edit);
    screen::internal::editKey(edit, keys::backspace);
    screen::internal::editKey(edit, typed(']'));
    screen::internal::editKey(edit, typed('>'));
    expectFieldShows(edit);
    EXPECT_EQ(host.screen.cursorColumn, fieldColumn + 60);

    // Both ends were changed while the other end was out of view. The original's first and last
    // letters are gone, leaving 198 between the brackets, and the line has 202 characters.
    EXPECT_EQ(edit.line.view(), "<[" + original.substr(1, 198) + "]>");
    screen::internal::editKey(edit, keys::enter);
    EXPECT_TRUE(edit.finished);
    expectRowsAroundUntouched();
}

TEST_F(LineEditor, LongLineMovesByWordsAndCharactersWithTheFieldFollowing) {
    std::string line;
    // Forty words of four letters, each with a blank behind it, make 200 characters.
    for (int i = 0; i < 40; ++i) line += letters(4, i) + " ";
    blankField();
    LineEdit edit = screen::internal::beginEdit(254, line, 60);
    // 45 steps are more than the 40 words, so the last ones press Ctrl+Left at the line's start,
    // where the position must stay at 1.
    for (int i = 0; i < 45; ++i) {
        screen::internal::editKey(edit, keys::ctrlLeft);
        expectFieldShows(edit);
    }
    EXPECT_EQ(edit.pos, 1);
    // 250 steps run past the 200 characters, so the field has to follow to the end and then hold
    // still.
    for (int i = 0; i < 250; ++i) {
        screen::internal::editKey(edit, keys::right);
        expectFieldShows(edit);
    }
    for (int i = 0; i < 45; ++i) {
        screen::internal::editKey(edit, keys::ctrlRight);
        expectFieldShows(edit);
    }
    EXPECT_EQ(edit.line.view(), line);
}

TEST_F(LineEditor, AnyKeySequenceKeepsTheFieldTrueAndTheLineWithinItsMaximum) {
    // Keys a user might press, drawn by a fixed generator, on long and short lines.
    const KeyCode pool[] = {
        keys::home,     keys::end,     keys::left,   keys::right,     keys::ctrlLeft,  keys::ctrlRight,
        keys::del,      keys::ctrlEnd, keys::ctrlHome, keys::up,      keys::down,      keys::pageUp,
        keys::pageDown, keys::backspace, keys::escape, typed(' '),    typed('x'),      typed('7'),
        typed('.'),     keys::tab,     0x0087,       keys::f1,        keys::insert,
    };
    // One history entry is longer than the field and than two of the maxima below, the other is
    // short, so recalling them switches between scrolled and unscrolled lines.
    screen::addHistory(letters(200, 3));
    screen::addHistory("kratky");
    // The fixed seed makes a failing run repeat exactly. The multiplication overflows on purpose,
    // which is well defined for an unsigned type.
    std::uint32_t seed = 12345;
    for (int maxLength : {254, 60, 100}) {
        markUnwritten();
        blankField();
        screen::setCursorPosition(fieldStart);
        LineEdit edit = screen::internal::beginEdit(static_cast<std::uint8_t>(maxLength), letters(150), 60);
        for (int step = 0; step < 4000; ++step) {
            seed = seed * 1103515245 + 12345;
            // The key is chosen from the upper bits because the low bits of such a generator
            // repeat after a short cycle.
            KeyCode key = pool[(seed >> 16) % std::size(pool)];
            // Typing comes in runs, so that long lines arise.
            int repeat = (seed >> 8) % 4 == 0 ? 30 : 1;
            for (int r = 0; r < repeat; ++r) {
                screen::internal::editKey(edit, key);
                // Enter is not in the pool, so the edit can finish only by Esc on an empty line,
                // and the line then holds the cancel text. Clearing it and the flag lets the run
                // go on in the same field, which is already blank.
                if (edit.finished) {
                    ASSERT_EQ(edit.line, screen::cancelText);
                    edit.line.clear();
                    edit.finished = false;
                }
                ASSERT_LE(edit.line.size(), static_cast<std::size_t>(maxLength));
                ASSERT_GE(edit.pos, 1);
                ASSERT_LE(edit.pos, edit.line.size() + 1);
                // Checking after each key, also within a run of 30, points to the key that broke
                // the display instead of some later one.
                expectFieldShows(edit);
            }
        }
    }
}

TEST_F(LineEditor, EveryKeyCodeLeavesALineWithinItsMaximumAndTheCursorInTheField) {
    screen::addHistory(letters(60));
    // The counter is wider than a key code: a 16-bit one would wrap from FFFFh to 0 and the loop
    // would never end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        // The line is full and the position is in its middle, so there is text on both sides to
        // delete or move over, and inserting must push a character out.
        LineEdit edit = editAt(letters(60), 31);
        screen::internal::editKey(edit, static_cast<KeyCode>(code));
        ASSERT_LE(edit.line.size(), 60u) << std::hex << code;
        ASSERT_GE(edit.pos, 1);
        ASSERT_LE(edit.pos, edit.line.size() + 1);
        ASSERT_EQ(host.screen.cursorRow, fieldRow);
        ASSERT_LE(host.screen.cursorColumn, fieldColumn + 60);
        ASSERT_GE(host.screen.cursorColumn, fieldColumn);
    }
    expectRowsAroundUntouched();
    EXPECT_EQ(row().substr(0, fieldColumn), std::string(fieldColumn, unwritten));
    // Nothing was marked anew during the sweep, so this covers all 65536 codes at once.
    EXPECT_EQ(row().substr(fieldColumn + 60), std::string(10, unwritten));
}

TEST_F(LineEditor, PasteOfTenThousandCharactersFillsTheFieldAndRingsOnceForTheRest) {
    std::string paste;
    // The text cycles through the 95 printable ASCII characters, 32 to 126, so no character of the
    // paste acts as an editing key.
    for (int i = 0; i < 10000; ++i) paste += static_cast<char>(32 + i % 95);
    host.keyboard.typeText(paste);
    host.keyboard.type({keys::enter});
    int bellsBefore = host.screen.bells;
    EXPECT_EQ(screen::editLine(60).view(), paste.substr(0, 60));
    // The keys arrived together: the full line rings once for them, not 9940 times.
    EXPECT_EQ(host.screen.bells - bellsBefore, 1);
    EXPECT_EQ(row().substr(fieldColumn, 60), paste.substr(0, 60));
    EXPECT_EQ(row().substr(fieldColumn + 60), std::string(10, unwritten));
    EXPECT_EQ(host.screen.cursorColumn, fieldColumn + 60);
    expectRowsAroundUntouched();
    // The history gets the line as it was cut to 60 characters, not the whole paste.
    EXPECT_EQ(screen::getHistory(1, 254).view(), paste.substr(0, 60));
}

TEST_F(LineEditor, KeysTypedOneByOneRingTheFullLineEachTimeAndABurstOnce) {
    screen::internal::LineEdit edit = screen::internal::beginEdit(3, {}, 60);
    int bellsBefore = host.screen.bells;
    // a, b and c fill the line; d, e and f are refused one at a time with an empty queue behind
    // them.
    for (char c : std::string("abcdef")) screen::internal::editKey(edit, static_cast<KeyCode>(static_cast<unsigned char>(c)));
    EXPECT_EQ(edit.line.view(), "abc");
    EXPECT_EQ(host.screen.bells - bellsBefore, 3);  // nothing was waiting after each key

    // Three more keys while others wait behind them: one bell; a later key alone rings again.
    host.keyboard.type({'x', 'y'});
    // While w is handled, x and y wait in the queue, and y waits while x is handled. Only behind y
    // is the queue empty. The three refusals together may add one bell, taking the count from 3 to
    // 4.
    screen::internal::editKey(edit, 'w');
    screen::internal::editKey(edit, host.keyboard.readKey());
    screen::internal::editKey(edit, host.keyboard.readKey());
    EXPECT_EQ(host.screen.bells - bellsBefore, 4);
    // The burst must not silence the bell for good: a refused key with nothing behind it rings
    // again.
    screen::internal::editKey(edit, 'z');
    EXPECT_EQ(host.screen.bells - bellsBefore, 5);
    EXPECT_EQ(edit.line.view(), "abc");
}

TEST_F(LineEditor, PasteIntoALongLineScrollsAndKeepsTheFirst254) {
    std::string paste = letters(10000);
    host.keyboard.typeText(paste);
    host.keyboard.type({keys::enter});
    // Of the 10000 letters the first 254 stay. The field shows the last 60 of them, starting at
    // 254 - 60 = 194.
    EXPECT_EQ(screen::editLine(254).view(), paste.substr(0, 254));
    // The end of the line shows in the field, the cursor just after it.
    EXPECT_EQ(row().substr(fieldColumn, 60), paste.substr(194, 60));
    EXPECT_EQ(row().substr(fieldColumn + 60), std::string(10, unwritten));
    EXPECT_EQ(host.screen.cursorColumn, fieldColumn + 60);
    expectRowsAroundUntouched();
}

TEST_F(LineEditor, ControlCharactersOfAPreFillShowAsStandInsAndStayInTheLine) {
    int bellsBefore = host.screen.bells;
    host.keyboard.type({keys::home, keys::enter});
    // The returned line keeps the control characters unchanged; only their display is replaced.
    // Sent to the screen as they are, they could move the cursor or ring the bell, which the
    // checks below rule out.
    EXPECT_EQ(screen::editLine(60, "a\rb\nc\bd\a").view(), "a\rb\nc\bd\a");
    EXPECT_EQ(row().substr(fieldColumn, 9), "a?b?c?d?\x01");
    EXPECT_EQ(host.screen.bells, bellsBefore);
    EXPECT_EQ(host.screen.cursorColumn, fieldColumn);
    expectRowsAroundUntouched();
}

TEST_F(LineEditor, FieldNearTheRowsEndIsNarrowedToTheRow) {
    screen::setCursorPosition(fieldRow << 8 | 50);
    host.keyboard.typeText(letters(40));
    host.keyboard.type({keys::enter});
    EXPECT_EQ(screen::editLine(60).view(), letters(40));
    // 29 cells and the cursor's place after them fit on the row.
    EXPECT_EQ(row().substr(50, 29), letters(29, 11));
    EXPECT_EQ(row()[79], unwritten);
    EXPECT_EQ(host.screen.cursorColumn, 79);
    expectRowsAroundUntouched();
}

TEST_F(LineEditor, FieldInTheRowsLastColumnKeepsTheCursorOnTheRow) {
    screen::setCursorPosition(fieldRow << 8 | 79);
    host.keyboard.typeText("abc");
    host.keyboard.type({keys::left, typed('x'), keys::enter});
    // Left puts the position before the c, and x goes in there.
    EXPECT_EQ(screen::editLine(60).view(), "abxc");
    EXPECT_EQ(host.screen.cursorRow, fieldRow);
    EXPECT_EQ(host.screen.cursorColumn, 79);
    // The field has a single column, which has to serve both the text and the cursor. It shows the
    // character at the edit position, here the c behind the inserted x.
    EXPECT_EQ(row()[79], 'c');
    expectRowsAroundUntouched();
}

TEST_F(LineEditor, CloseRequestCancelsTheEdit) {
    host.keyboard.typeText("abc");
    // The keyboard answers 0 once the keys run out, as on a close request.
    EXPECT_EQ(screen::editLine(60), screen::cancelText);
    // A cancelled edit leaves no trace in the history, although "abc" had been typed.
    EXPECT_EQ(history().count, 0);
}

}  // namespace
