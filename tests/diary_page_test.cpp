// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

using calendar::CalendarDate;
using diary::diaryPage;
using diary::diaryStore;
using screen::composer;
using screen::pageColumns;
namespace keys = platform::keys;

// Drives the diary page and the life of the diary file through a run on the virtual platform. A
// typical test writes DIAR.TXT, opens it with openDiary, composes the page of a date and then
// compares the composer's buffers, the store's slots or the bytes left on disk. The state under
// test is global (composer, diaryPage, diaryStore, calendar::currentDate), so it is reset before a
// test and between the cases of a loop. Order matters: opening records the file and its lock, the
// first composed page loads the lines, changes go to the file's journal, and saveDiaryOnExit ends
// the run. The later fixtures add a lock held through another open of the file and a diary whose
// writes fail.
std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

class DiaryPage : public ::testing::Test {
protected:
    // Declared before diaryPath, whose initializer calls vp.path; members are constructed in the
    // order of their declaration.
    platform::VirtualPlatform vp;
    std::string diaryPath = vp.path("DIAR.TXT");

    // The state is global and outlives a test object, so what an earlier test in the same process
    // left behind has to go first.
    void SetUp() override {
        shell::resetProgramState();
        // As in the running program: console output, beeps included, goes to the screen.
        vp.screen.enterProgramMode();
    }

    // A fresh state for another case of the same test; the diary of the last case is let go.
    void resetState() {
        // Comes before the reset, so that the release still works on the state of the case that is
        // ending, its open file and lock included.
        diary::releaseDiary();
        shell::resetProgramState();
    }

    // Opens the diary but loads nothing yet; the lines reach the store at the first compose. A
    // failed ASSERT leaves this helper only, and the calling test goes on after it.
    void openWith(const std::vector<std::string>& lines) {
        vp.writeFile("DIAR.TXT", dosLines(lines));
        ASSERT_TRUE(diary::openDiary(diaryPath));
    }

    // Sets the global date that the page reads, then builds the page. The first call after
    // openDiary also loads the file; later calls work from memory.
    void compose(CalendarDate date) {
        calendar::currentDate = date;
        diary::showDiaryPage();
    }

    static std::string pageRow(int row) {
        // The page is one flat array, so row r begins at r * pageColumns. The length is given
        // explicitly because a row may hold NUL bytes, as in the case of the 100 MB diary, and a
        // plain C string would stop there.
        return std::string(reinterpret_cast<const char*>(composer.pageChars) + row * pageColumns, pageColumns);
    }
    // The text rows of the page, without their trailing blanks.
    static std::vector<std::string> bodyRows() {
        std::vector<std::string> rows;
        int last = composer.currentColumn == 0 ? composer.currentLine - 1 : composer.currentLine;
        for (int row = 1; row <= last; ++row) {
            std::string text = pageRow(row);
            // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // row is erased and an empty string is pushed.
            text.erase(text.find_last_not_of(' ') + 1);
            rows.push_back(text);
        }
        return rows;
    }
    // Attributes lie in a parallel array with the same row and column layout as the characters.
    static std::uint8_t attributeAt(int row, int column) { return composer.pageAttrs[row * pageColumns + column]; }
};

TEST_F(DiaryPage, HeadingHoldsWeekdayDateAndNameDay) {
    compose({24, 12, 1999});
    // The _kam texts hold one byte for a letter, so size() is also the width in columns: 18 here
    // and 12 for the name day. The filler between them is therefore pageColumns - 30 bytes long.
    const std::string left(" Pátek 24.12.1999 "_kam);
    const std::string right(" Adam a Eva "_kam);
    const std::string expected = left + std::string(pageColumns - left.size() - right.size(), '\xC4') + right;
    EXPECT_EQ(pageRow(0), expected);
    for (int column = 0; column < pageColumns; ++column) {
        // True for columns 0 to 17 and for the last 12; the filler between them must keep the base
        // colour. The sizes are cast to int to match the signed column.
        bool heading = column < static_cast<int>(left.size()) || column >= pageColumns - static_cast<int>(right.size());
        EXPECT_EQ(attributeAt(0, column), heading ? 23 : screen::baseColour) << column;
    }
    // The page goes on in row 1 with the base colour and alignment.
    EXPECT_EQ(composer.currentLine, 1);
    EXPECT_EQ(attributeAt(1, 0), screen::baseColour);
    EXPECT_EQ(composer.colourTop, 0);
    EXPECT_EQ(composer.alignmentTop, 0);
    EXPECT_TRUE(composer.pagePending);
}

// Compares just the two ends of the heading, so the filler's length is not checked here. The dates
// cover a leap day and days and months of one digit, which are printed without a leading zero.
TEST_F(DiaryPage, HeadingOfOtherDays) {
    struct Case {
        CalendarDate date;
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
        // The name day ends at the right edge, so it is looked for in the last right.size()
        // columns of the row.
        EXPECT_EQ(pageRow(0).substr(pageColumns - c.right.size()), c.right);
    }
}

TEST_F(DiaryPage, WhichEntriesShowOnWhichDay) {
    // A line's position here is its slot number. The comment and the empty line take slots 6 and 7
    // although they are never shown, which is why the entry of 25 December has slot 8 and the last
    // line slot 9.
    openWith({
        std::string("24.12.1999 Vánoce"_kam),  // one day
        std::string("24.12 Štědrý den"_kam),   // that day of every year
        std::string("24 výplata"_kam),         // that day of every month
        std::string("PA pátek"_kam),           // every Friday
        std::string("po pondělí"_kam),         // every Monday, the prefix in small letters
        std::string("každý den"_kam),          // no date and no prefix: every day
        std::string("; poznámka"_kam),         // a comment: never
        "",                              // an empty line: never
        std::string("25.12.1999 Boží hod"_kam),  // another day
        std::string("Út není předpona"_kam),     // accented letters are no weekday prefix
    });
    struct Case {
        CalendarDate date;
        std::vector<std::string> rows;
        std::vector<std::uint16_t> slots;
    };
    // The texts as the page shows them: a matching date or weekday prefix is taken off, so
    // "24.12.1999 Vánoce" appears as "Vánoce". The last entry keeps its first word, because that
    // word counts as text.
    const std::string vanoce("Vánoce"_kam), stedry("Štědrý den"_kam), vyplata("výplata"_kam),
        patek("pátek"_kam), pondeli("pondělí"_kam), kazdy("každý den"_kam), hod("Boží hod"_kam),
        ut("Út není předpona"_kam);
    const Case cases[] = {
        {{24, 12, 1999}, {vanoce, stedry, vyplata, patek, kazdy, ut}, {0, 1, 2, 3, 5, 9}},  // a Friday
        {{24, 12, 2000}, {stedry, vyplata, kazdy, ut}, {1, 2, 5, 9}},                       // a Sunday
        {{24, 1, 2000}, {vyplata, pondeli, kazdy, ut}, {2, 4, 5, 9}},                       // a Monday
        {{25, 12, 1999}, {kazdy, hod, ut}, {5, 8, 9}},                                      // a Saturday
        {{31, 12, 1999}, {patek, kazdy, ut}, {3, 5, 9}},                                    // a Friday
    };
    for (const Case& c : cases) {
        compose(c.date);
        EXPECT_EQ(bodyRows(), c.rows) << int(c.date.day) << "." << int(c.date.month) << "." << c.date.year;
        // Has to hold before the loop, which reads shownLines by the expected count; places past
        // shownCount do not belong to this page.
        ASSERT_EQ(diaryPage.shownCount, c.slots.size());
        for (std::size_t i = 0; i < c.slots.size(); ++i) EXPECT_EQ(diaryPage.shownLines[i], c.slots[i]);
    }
}

// Two messages must be told apart: one for a store without lines, the other for a store whose
// lines do not match the day. The second diary holds a comment and an entry for 1 January, so its
// store is not empty.
TEST_F(DiaryPage, EmptyDiaryAndNothingForTheDay) {
    openWith({});
    compose({24, 12, 1999});
    EXPECT_EQ(bodyRows(), std::vector<std::string>{std::string("Diář je prázdný!"_kam)});
    EXPECT_EQ(diaryPage.shownCount, 0);

    resetState();
    openWith({std::string("; jen poznámka"_kam), std::string("1.1 Nový rok"_kam)});
    compose({24, 12, 1999});
    EXPECT_EQ(bodyRows(), std::vector<std::string>{std::string("Nic důležitého nezapsáno..."_kam)});
    EXPECT_EQ(diaryPage.shownCount, 0);
}

TEST_F(DiaryPage, OnlyTheFirstHundredEntriesCanBeChosen) {
    std::vector<std::string> lines{std::string("; komentář zabírá slot 0"_kam)};
    // 120 matching entries stand in slots 1 to 120, after the comment in slot 0.
    for (int i = 0; i < 120; ++i) lines.push_back("každý den " + std::to_string(i));
    openWith(lines);
    compose({24, 12, 1999});
    EXPECT_EQ(diaryPage.shownCount, 100);
    // Slot numbers are recorded, not positions on the page, hence i + 1: the first choice is slot
    // 1 and the hundredth slot 100. The other 20 entries cannot be chosen.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(diaryPage.shownLines[i], i + 1);
}

TEST_F(DiaryPage, TheDiaryIsLoadedOnceAtItsFirstPage) {
    openWith({"první"});
    // Opening just marks the load as due, so the store is still empty. showDiaryPage does the load
    // and clears the mark.
    EXPECT_TRUE(diaryPage.diaryNeedsLoad);
    EXPECT_EQ(diaryStore.count, 0);
    compose({24, 12, 1999});
    EXPECT_FALSE(diaryPage.diaryNeedsLoad);
    EXPECT_EQ(diaryStore.count, 1);
    // Lines written to the file by someone else meanwhile do not reach this run.
    vp.writeFile("DIAR.TXT", dosLines({"první", "druhá"}));
    compose({25, 12, 1999});
    EXPECT_EQ(diaryStore.count, 1);
}

// --- opening the diary ---

TEST_F(DiaryPage, OpeningAnExistingDiaryRecordsItsDate) {
    vp.writeFile("DIAR.TXT", "x\r\n");
    // A DOS stamp keeps the date in the high 16 bits, as years since 1980 << 9, month << 5 and
    // day, and the time in the low 16 bits with the hour << 11. It is set after the file is
    // written, since writing gives the file a new time. The date word here is 9728 + 384 + 24 =
    // 10136, and that word alone is what diaryFileDate keeps.
    ASSERT_EQ(vp.files.setFileTime(diaryPath, (std::uint32_t{(19 << 9) | (12 << 5) | 24} << 16) | (10 << 11)), 0);
    EXPECT_TRUE(diary::openDiary(diaryPath));
    EXPECT_FALSE(diaryPage.diaryReadOnly);
    EXPECT_EQ(diaryPage.diaryFileDate, (19 << 9) | (12 << 5) | 24);  // 24.12.1999
    EXPECT_EQ(diaryStore.fileName, diaryPath);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "x\r\n");
}

TEST_F(DiaryPage, OpeningAMissingDiaryCreatesItAsAUtf8DiaryDatedAtTheDosEpoch) {
    EXPECT_TRUE(diary::openDiary(diaryPath));
    EXPECT_FALSE(diaryPage.diaryReadOnly);
    // A diary created by this very call records date 0, although the file itself is stamped
    // 1.1.1980. When it is opened again, the stored date word is read: 32 + 1 = 33.
    EXPECT_EQ(diaryPage.diaryFileDate, 0);
    // Only the header: lines that an editor adds are read as the UTF-8 it writes.
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "[UTF-8]\r\n");
    // 1.1.1980 0:00, so that the next run of the day does not take it as stamped today.
    std::uint32_t stamp = 0;
    ASSERT_EQ(vp.files.fileTime(diaryPath, stamp), 0);
    EXPECT_EQ(stamp, std::uint32_t{(0 << 9) | (1 << 5) | 1} << 16);
    // Release and reopen stand for the next run, which finds the file already there.
    diary::releaseDiary();
    EXPECT_TRUE(diary::openDiary(diaryPath));
    EXPECT_EQ(diaryPage.diaryFileDate, (0 << 9) | (1 << 5) | 1);
}

TEST_F(DiaryPage, ADiaryWithoutWritePermissionIsReadOnly) {
    vp.writeFile("DIAR.TXT", "x\r\n");
    // Access denied, as a file without write permission answers a user who is not root.
    vp.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "open" ? platform::dosAccessDenied : 0;
    };
    EXPECT_TRUE(diary::openDiary(diaryPath));
    EXPECT_TRUE(diaryPage.diaryReadOnly);
    // Tells this state from a diary locked by another program; writeGuard chooses its message by
    // the same difference.
    EXPECT_FALSE(diaryPage.lockedElsewhere);
    EXPECT_NE(diaryPage.diaryFileDate, 0);
    EXPECT_EQ(diaryStore.fileName, diaryPath);
}

TEST_F(DiaryPage, WhatIsNoDiaryIsNeitherOpenedNorReplaced) {
    // A directory, a missing directory and a path too long to hold whole.
    mkdir(vp.path("slozka").c_str(), 0755);
    const std::string paths[] = {vp.path("slozka"), vp.path("chybi/DIAR.TXT"), vp.path(std::string(300, 'd'))};
    for (const std::string& path : paths) {
        EXPECT_FALSE(diary::openDiary(path)) << path;
        // An empty name means that no diary was taken on, so a later save has no path to write to.
        EXPECT_TRUE(diaryStore.fileName.empty()) << path;
    }
    struct stat info {};
    EXPECT_EQ(stat(vp.path("slozka").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // An empty path opens nothing and changes nothing.
    EXPECT_TRUE(diary::openDiary(""));
    EXPECT_TRUE(diaryStore.fileName.empty());
}

TEST_F(DiaryPage, AFifoAsDiaryIsNeitherReadNorReplaced) {
    // Opening a FIFO for reading normally blocks until a writer comes, so reaching the checks
    // below already shows that nothing waited on it.
    ASSERT_EQ(mkfifo(diaryPath.c_str(), 0600), 0);
    diary::openDiary(diaryPath);
    compose({24, 12, 1999});
    EXPECT_EQ(bodyRows(), std::vector<std::string>{std::string("Diář je prázdný!"_kam)});
    struct stat info {};
    ASSERT_EQ(stat(diaryPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(DiaryPage, BadDiariesGiveAPageAndAreNeverWritten) {
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string firstRow;  // of the page's body
    };
    // The length must be given because the text starts with a NUL, which would otherwise end it at
    // once: 9 bytes of text, then CR and LF, make 11.
    std::string junk("\0\x01 junk \xFF\r\n", 11);
    // Adds a line far beyond the 255 characters a slot can hold, an update record for a slot that
    // does not exist, an unclosed header and text after a Ctrl+Z end mark.
    junk += std::string(100000, 'x') + "\r\n[$UPD999]\r\n[Zzz\r\n\x1A\r\nafter the end\r\n";
    const std::string empty(std::string("Diář je prázdný!"_kam));
    const Case cases[] = {
        {"junk", [&] { vp.writeFile("DIAR.TXT", junk); }, std::string("\0\x01 junk \xFF", 9)},
        {"100 MB of NUL bytes",
         [this] {
             vp.writeFile("DIAR.TXT", "");
             // Growing an empty file by truncate gives it 104857600 bytes that read as NUL,
             // without writing them. It is a single line without an end, and its first row fills
             // the page's width.
             ASSERT_EQ(truncate(diaryPath.c_str(), 100 * 1024 * 1024), 0);
         },
         std::string(pageColumns, '\0')},
        {"a directory", [this] { mkdir(diaryPath.c_str(), 0755); }, empty},
        {"a FIFO", [this] { mkfifo(diaryPath.c_str(), 0600); }, empty},
    };
    for (const Case& c : cases) {
        resetState();
        // remove_all copes with a file, a directory and a FIFO alike, so whatever the case before
        // made is gone. It follows resetState, which has let go of that diary.
        std::filesystem::remove_all(diaryPath);
        c.make();
        struct stat before {};
        ASSERT_EQ(stat(diaryPath.c_str(), &before), 0) << c.name;
        diary::openDiary(diaryPath);
        compose({24, 12, 1999});
        ASSERT_FALSE(bodyRows().empty()) << c.name;
        std::string first = bodyRows()[0];
        // The expected row is trimmed as bodyRows trims the real one. NUL bytes are not blanks, so
        // they stay in both.
        EXPECT_EQ(first, c.firstRow.substr(0, c.firstRow.find_last_not_of(' ') + 1)) << c.name;
        diary::saveDiaryOnExit();
        struct stat after {};
        ASSERT_EQ(stat(diaryPath.c_str(), &after), 0) << c.name;
        // Inode, size, time and mode are compared together: a rewrite through a new file and a
        // rename would change the inode even if the contents came out the same.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_size, before.st_size) << c.name;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    }
    struct stat last {};
    ASSERT_EQ(stat(diaryPath.c_str(), &last), 0);
    EXPECT_TRUE(S_ISFIFO(last.st_mode));
}

TEST_F(DiaryPage, ADiaryThatCannotBeReadShowsEmptyAndIsNotWritten) {
    vp.writeFile("DIAR.TXT", "jedna\r\n");
    // Access denied to every open, as a file without read permission answers.
    vp.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "open" ? platform::dosAccessDenied : 0;
    };
    EXPECT_TRUE(diary::openDiary(diaryPath));
    EXPECT_TRUE(diaryPage.diaryReadOnly);
    compose({24, 12, 1999});
    EXPECT_EQ(bodyRows(), std::vector<std::string>{std::string("Diář je prázdný!"_kam)});
    // The fault is lifted before the save, so writing would now succeed. The unchanged file shows
    // that the save itself holds back from a diary it could not read.
    vp.files.fault = nullptr;
    diary::saveDiaryOnExit();
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "jedna\r\n");
}

// A second program on the same diary: the lock is taken through another open of the file.
class DiaryHeldElsewhere : public DiaryPage {
protected:
    // -1 while nothing is held. A test that closes the handle sets it back to -1.
    int otherHandle = -1;
    // The lock belongs to this open of the file and not to the process, so the diary code meets it
    // as it would meet another program's lock.
    void holdElsewhere() {
        ASSERT_EQ(vp.files.open(diaryPath, platform::OpenMode::readWrite, otherHandle), 0);
        ASSERT_EQ(vp.files.lock(otherHandle), 0);
    }
};

TEST_F(DiaryHeldElsewhere, TheSecondProgramTakesTheDiaryAsReadOnly) {
    vp.writeFile("DIAR.TXT", dosLines({std::string("každý den"_kam)}));
    holdElsewhere();
    EXPECT_TRUE(diary::openDiary(diaryPath));
    EXPECT_TRUE(diaryPage.diaryReadOnly);
    EXPECT_TRUE(diaryPage.lockedElsewhere);
    // The page still lists the entries.
    compose({24, 12, 1999});
    EXPECT_EQ(bodyRows(), std::vector<std::string>{std::string("každý den"_kam)});
}

TEST_F(DiaryHeldElsewhere, TheFirstProgramHoldsTheLockUntilItEnds) {
    vp.writeFile("DIAR.TXT", "");
    ASSERT_TRUE(diary::openDiary(diaryPath));
    int other = -1;
    ASSERT_EQ(vp.files.open(diaryPath, platform::OpenMode::readWrite, other), 0);
    EXPECT_EQ(vp.files.lock(other), platform::dosLockViolation);
    // Ends the hold on the file even though there was nothing to save; the same lock call that was
    // refused above now succeeds.
    diary::saveDiaryOnExit();
    EXPECT_EQ(vp.files.lock(other), 0);
}

TEST_F(DiaryHeldElsewhere, OpeningTheDiaryAgainKeepsItWritableAndLocked) {
    vp.writeFile("DIAR.TXT", "");
    ASSERT_TRUE(diary::openDiary(diaryPath));
    // The second call meets the lock that the first one took. It must know that lock as its own,
    // or the diary would turn read-only with lockedElsewhere set.
    ASSERT_TRUE(diary::openDiary(diaryPath));
    EXPECT_FALSE(diaryPage.diaryReadOnly);
    // A diary that cannot be opened leaves the one open so far, still locked.
    EXPECT_FALSE(diary::openDiary(vp.path("chybi/DIAR.TXT")));
    EXPECT_EQ(diaryStore.fileName, diaryPath);
    EXPECT_FALSE(diaryPage.diaryReadOnly);
    int other = -1;
    ASSERT_EQ(vp.files.open(diaryPath, platform::OpenMode::readWrite, other), 0);
    EXPECT_EQ(vp.files.lock(other), platform::dosLockViolation);
    vp.files.close(other);
}

// --- the write guard ---

TEST_F(DiaryPage, WriteGuardLetsAWritableDiaryThrough) {
    openWith({});
    screen::beginPage("Přidej do diáře"_kam, 31, screen::Alignment::left);
    // False lets the caller go on with its change, and true tells it to stop. On the free path the
    // guard reads no key, rings no bell and leaves the begun page pending.
    EXPECT_FALSE(diary::writeGuard());
    EXPECT_EQ(vp.keyboard.reads, 0);
    EXPECT_EQ(vp.screen.bells, 0);
    EXPECT_TRUE(composer.pagePending);
}

TEST_F(DiaryHeldElsewhere, WriteGuardSaysWhyAndWaitsForAKey) {
    struct Case {
        bool elsewhere;
        std::string_view message;
    };
    const Case cases[] = {
        {false, "Nelze provést - diář v tuto chvíli není přístupný pro zápis!"_kam},
        {true, "Nelze provést - diář má otevřený jiný běžící program Tavra; zde je jen ke čtení!"_kam},
    };
    for (const Case& c : cases) {
        resetState();
        vp.writeFile("DIAR.TXT", "");
        if (c.elsewhere) {
            holdElsewhere();
            ASSERT_TRUE(diary::openDiary(diaryPath));
        } else {
            vp.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
                return operation == "open" ? platform::dosAccessDenied : 0;
            };
            ASSERT_TRUE(diary::openDiary(diaryPath));
        }
        // The bell counter belongs to vp and runs on through all cases, so the difference is what
        // counts.
        int bellsBefore = vp.screen.bells;
        // Two keys are queued so that reading one can be told from emptying the queue: one must
        // remain.
        vp.keyboard.type({keys::space, keys::enter});
        screen::beginPage("Přidej do diáře"_kam, 31, screen::Alignment::left);
        EXPECT_TRUE(diary::writeGuard());
        // One key was read and thrown away; the message stands in the guard's colour.
        EXPECT_EQ(vp.keyboard.queue.size(), 1u);
        vp.keyboard.queue.clear();
        EXPECT_EQ(vp.screen.bells, bellsBefore + 1);
        EXPECT_FALSE(composer.pagePending);
        std::string shown;
        for (int row = 0; row < platform::screenRows; ++row) shown += vp.screenRow(row);
        // The message may wrap, so just its start is searched for in the joined rows. Thirty
        // characters are enough to tell the two apart: both begin with the same 21, then go on
        // with "v tuto ch" or "má otevře".
        std::string firstWords(c.message.substr(0, 30));
        EXPECT_NE(shown.find(firstWords), std::string::npos) << c.elsewhere;
        EXPECT_EQ(attributeAt(1, 0), 30);
        // Neither the fault nor the other program's lock may reach the next case.
        vp.files.fault = nullptr;
        if (otherHandle >= 0) {
            vp.files.close(otherHandle);
            otherHandle = -1;
        }
    }
}

// --- the end of a run ---

constexpr std::uint32_t packedOf(int day, int month, int year, int hour, int minute, int second) {
    // Packs a DOS stamp; << binds tighter than |, so the fields need no brackets of their own.
    // 15.6.2005 13:45:20 gives the date word 12800 + 192 + 15 = 13007 and the time word 26624 +
    // 1440 + 10 = 28074. Seconds are kept in steps of two, so an odd second is rounded down.
    return std::uint32_t((year - 1980) << 9 | month << 5 | day) << 16 | std::uint32_t(hour << 11 | minute << 5 | second / 2);
}

TEST_F(DiaryPage, StampGivesTheFileThePresentDateAndTimeOnlyWhenNothingWasWritten) {
    struct Case {
        bool changed, appended, elsewhere;
        bool stamped;
    };
    const Case cases[] = {
        {false, false, false, true},
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, false},
    };
    // An old time that differs from the clock's, so a stamp or its absence can be seen in the
    // file.
    const std::uint32_t old = packedOf(1, 1, 1999, 8, 0, 0);
    for (const Case& c : cases) {
        resetState();
        vp.writeFile("DIAR.TXT", "x\r\n");
        ASSERT_EQ(vp.files.setFileTime(diaryPath, old), 0);
        int other = -1;
        if (c.elsewhere) {
            ASSERT_EQ(vp.files.open(diaryPath, platform::OpenMode::readWrite, other), 0);
            ASSERT_EQ(vp.files.lock(other), 0);
        }
        ASSERT_TRUE(diary::openDiary(diaryPath));
        // The flags are set by hand in place of real changes. stampDiaryOnExit has to run while
        // they and the lock still stand, before saveDiaryOnExit ends the run.
        diaryPage.diaryChanged = c.changed;
        diaryPage.diaryAppended = c.appended;
        vp.clock.current = {2005, 6, 15, 13, 45, 20, 0};
        diary::stampDiaryOnExit();
        diary::saveDiaryOnExit();
        std::uint32_t stamp = 0;
        ASSERT_EQ(vp.files.fileTime(diaryPath, stamp), 0);
        if (c.stamped) {
            EXPECT_EQ(stamp, packedOf(15, 6, 2005, 13, 45, 20));
        } else if (!c.changed) {
            EXPECT_EQ(stamp, old);
        }
        if (other >= 0) vp.files.close(other);
    }
}

TEST_F(DiaryPage, SaveRewritesOnlyAChangedStore) {
    openWith({"jedna", std::string("dvě"_kam)});
    compose({24, 12, 1999});
    diary::saveDiaryOnExit();
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"jedna", std::string("dvě"_kam)}));

    ASSERT_TRUE(diary::deleteLine(0));
    // deleteLine has already appended its record to the file; this flag is what makes the save
    // write the diary anew. The rewrite then drops both the deleted line and the record
    // "[$DEL000]".
    diaryPage.diaryChanged = true;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"jedna", std::string("dvě"_kam), "[$DEL000]"}));
    diary::saveDiaryOnExit();
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({std::string("dvě"_kam)}));
}

TEST_F(DiaryPage, SaveRewritesAStoreWhoseJournalFailedEvenWithoutAChange) {
    openWith({"jedna"});
    compose({24, 12, 1999});
    vp.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "write" ? platform::dosDiskFull : 0;
    };
    EXPECT_FALSE(diary::appendLine("dva"));
    vp.files.fault = nullptr;
    // The change flag stays false after the failed append, so the save has to go by
    // hasUnsavedChanges as well. The line "dva" is in memory only until that rewrite.
    EXPECT_FALSE(diaryPage.diaryChanged);
    EXPECT_TRUE(diary::hasUnsavedChanges());
    EXPECT_TRUE(diary::saveDiaryOnExit());
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"jedna", "dva"}));
}

// --- a read-only diary that becomes writable ---

TEST_F(DiaryHeldElsewhere, TheSecondProgramWritesOnceTheFirstHasEnded) {
    vp.writeFile("DIAR.TXT", dosLines({"24.12 jedna", "24.12 dva"}));
    holdElsewhere();
    ASSERT_TRUE(diary::openDiary(diaryPath));
    compose({24, 12, 1999});
    ASSERT_EQ(diaryPage.shownCount, 2);
    vp.keyboard.type({keys::space});
    screen::beginPage("Přidej do diáře"_kam, 31, screen::Alignment::left);
    // The guard tries for the lock again when it is called, and here it is still taken, so the
    // diary stays read-only.
    EXPECT_TRUE(diary::writeGuard());
    EXPECT_TRUE(diaryPage.diaryReadOnly);

    // The first program writes a line at the top and ends.
    vp.writeFile("DIAR.TXT", dosLines({"24.12 nula", "24.12 jedna", "24.12 dva"}));
    vp.files.close(otherHandle);
    otherHandle = -1;
    screen::beginPage("Přidej do diáře"_kam, 31, screen::Alignment::left);
    EXPECT_FALSE(diary::writeGuard());
    EXPECT_FALSE(diaryPage.diaryReadOnly);
    EXPECT_FALSE(diaryPage.lockedElsewhere);
    // The diary is read as the first program left it; the entries shown are found again.
    EXPECT_EQ(diaryStore.count, 3);
    // Still 2: the shown entries are matched to their new slots by text, and "24.12 nula" is not
    // added to the choices although it falls on the same day.
    ASSERT_EQ(diaryPage.shownCount, 2);
    EXPECT_EQ(diary::slotText(diaryStore, diaryPage.shownLines[0]), "24.12 jedna");
    EXPECT_EQ(diary::slotText(diaryStore, diaryPage.shownLines[1]), "24.12 dva");
    EXPECT_TRUE(diary::appendLine("24.12 tri"));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"24.12 nula", "24.12 jedna", "24.12 dva", "24.12 tri"}));
    // It holds the lock now.
    int third = -1;
    ASSERT_EQ(vp.files.open(diaryPath, platform::OpenMode::readWrite, third), 0);
    EXPECT_EQ(vp.files.lock(third), platform::dosLockViolation);
    vp.files.close(third);
}

// --- the end of a run that cannot save ---

class UnsavedDiary : public DiaryPage {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the state that openWith and compose then
        // fill. The page is composed so that the lines are loaded before a test changes them.
        DiaryPage::SetUp();
        vp.environment.variables["XDG_DATA_HOME"] = vp.path("xdg");
        vp.environment.variables["HOME"] = vp.path("home");
        // The home directory is made here but the one named by XDG_DATA_HOME is not, so a rescue
        // file there needs its directories created first.
        std::filesystem::create_directory(vp.path("home"));
        openWith({"jedna"});
        compose({24, 12, 1999});
    }
    // Writes to the diary and to the files named after it fail from here on.
    void fillTheDiarysDisk() {
        vp.files.fault = [this](const std::string& operation, const std::string& path) -> platform::DosError {
            // rfind with position 0 tests whether the path begins with diaryPath. That covers the
            // diary, a rewrite's new file and a rescue file beside it, which leaves the user's
            // data directory as the first place that takes one.
            return operation == "write" && path.rfind(diaryPath, 0) == 0 ? platform::dosDiskFull : 0;
        };
    }
};

TEST_F(UnsavedDiary, AFatalSignalFindsTheRescueFileNamedAndItsLineReady) {
    fillTheDiarysDisk();
    EXPECT_FALSE(diary::appendLine("dva"));
    diary::keepRescueCurrent();
    const std::string rescue = diaryStore.rescuePath;
    ASSERT_EQ(rescue.rfind(vp.path("xdg/tavra/DIAR.TXT.zachrana-"), 0), 0u) << rescue;
    // readFile takes a name relative to the virtual directory, so that prefix is cut off the full
    // path.
    EXPECT_EQ(vp.readFile(rescue.substr(vp.directory.size())), dosLines({"jedna", "dva"}));
    // The whole message is ready before any signal comes, because little can be done inside a
    // handler.
    EXPECT_EQ(vp.streams.fatalSignalMessage,
              "CHYBA! Diář se nepodařilo uložit (disk je plný); celý diář i s neuloženými změnami je v souboru " + rescue +
                  "\r\n");
    // A later change keeps the same file up to date.
    EXPECT_FALSE(diary::appendLine("tri"));
    diary::keepRescueCurrent();
    EXPECT_EQ(diaryStore.rescuePath, rescue);
    EXPECT_EQ(vp.readFile(rescue.substr(vp.directory.size())), dosLines({"jedna", "dva", "tri"}));
    // Once the disk has room, the next change saves all and the rescue file goes.
    vp.files.fault = nullptr;
    // This change writes the two unsaved lines first and then its own, so the file gets them in
    // the order they were added. The rescue file is removed by the keepRescueCurrent that follows.
    EXPECT_TRUE(diary::appendLine("ctyri"));
    diary::keepRescueCurrent();
    EXPECT_FALSE(std::filesystem::exists(rescue));
    EXPECT_TRUE(vp.streams.fatalSignalMessage.empty());
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"jedna", "dva", "tri", "ctyri"}));
}

TEST_F(UnsavedDiary, TheRescueFileGoesWhereItCanBeWritten) {
    struct Case {
        const char* what;
        std::vector<std::string> refusing;  // directories where no new file can be made
        std::string expected;               // where the rescue file goes; empty for nowhere
    };
    // The refusals grow from case to case and so show the order in which places are tried: beside
    // the diary, the data directory, the home directory, then none.
    const Case cases[] = {
        {"next to the diary", {}, vp.directory},
        {"in the user's data directory", {diaryPath + ".zachrana-"}, vp.path("xdg/tavra/")},
        {"in the home directory", {diaryPath + ".zachrana-", vp.path("xdg/")}, vp.path("home/")},
        {"nowhere", {diaryPath + ".zachrana-", vp.path("xdg/"), vp.path("home/")}, ""},
    };
    for (const Case& c : cases) {
        resetState();
        std::filesystem::remove_all(vp.path("xdg"));
        openWith({"jedna"});
        compose({24, 12, 1999});
        // Captures c by reference, so the hook must be cleared before the iteration ends.
        vp.files.fault = [&](const std::string& operation, const std::string& path) -> platform::DosError {
            // Neither the journal nor the rewrite can write the diary.
            if (path == diaryPath && operation == "write") return platform::dosDiskFull;
            // A rewrite asks for a new file under exactly this prefix, while the rescue file uses
            // the longer ".zachrana-". The full comparison therefore stops the rewrite and leaves
            // the rescue to the refusals of the case.
            if (path == diaryPath + "." && operation == "createUnique") return platform::dosDiskFull;
            for (const std::string& refusing : c.refusing)
                if (operation == "createUnique" && path.rfind(refusing, 0) == 0) return platform::dosAccessDenied;
            return 0;
        };
        platform::errorsWrittenDuringRun().clear();
        EXPECT_FALSE(diary::appendLine("dva"));
        EXPECT_FALSE(diary::saveDiaryOnExit()) << c.what;
        vp.files.fault = nullptr;
        const std::string errors = platform::errorsWrittenDuringRun();
        if (c.expected.empty()) {
            EXPECT_TRUE(diaryStore.rescuePath.empty()) << c.what;
            // With nowhere left to write, the unsaved entries themselves are printed, so "dva" can
            // still be copied from the error text.
            EXPECT_EQ(errors,
                      "CHYBA! Diář se nepodařilo uložit (disk je plný) ani zachránit do jiného souboru. Neuložené "
                      "záznamy:\r\ndva\r\n")
                << c.what;
            continue;
        }
        const std::string rescue = diaryStore.rescuePath;
        EXPECT_EQ(rescue.rfind(c.expected + "DIAR.TXT.zachrana-", 0), 0u) << c.what << ": " << rescue;
        EXPECT_NE(errors.find(rescue + "\r\n"), std::string::npos) << c.what << ": " << errors;
        EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"jedna"})) << c.what;
        std::filesystem::remove(rescue);
    }
}

TEST_F(UnsavedDiary, EveryWayOutSavesTheDiaryOrEndsWithStatus74) {
    struct Case {
        const char* what;
        bool diskFull;
        // The step that ends the program. When the diary is saved, its own exit code stands, 0 or
        // 162; when it cannot be saved, unsavedExitCode takes the place of both.
        std::function<void()> end;
        int exitCode;
    };
    const Case cases[] = {
        {"the way out with Enter", false, [] { shell::exitSequence(); }, 0},
        {"the way out with Enter, the disk full", true, [] { shell::exitSequence(); }, diary::unsavedExitCode},
        {"a fatal file step", false, [] { platform::runtimeError(162, "test"); }, 162},
        {"a fatal file step, the disk full", true, [] { platform::runtimeError(162, "test"); }, diary::unsavedExitCode},
    };
    for (const Case& c : cases) {
        resetState();
        openWith({"jedna"});
        compose({24, 12, 1999});
        // writableBytes is the room left on the disk, and -1 means no limit. At 0 the append fails
        // and leaves "dva" unsaved; room is given back at once unless the case wants the disk to
        // stay full through the exit.
        vp.files.writableBytes = 0;
        EXPECT_FALSE(diary::appendLine("dva")) << c.what;
        if (!c.diskFull) vp.files.writableBytes = -1;
        // Stays -1 if the step returns without ending the program, which matches no expected code.
        // The virtual platform ends a program by throwing ProgramEnded.
        int exitCode = -1;
        try {
            c.end();
        } catch (const platform::ProgramEnded& ended) {
            exitCode = ended.exitCode;
        }
        vp.files.writableBytes = -1;
        EXPECT_EQ(exitCode, c.exitCode) << c.what;
        if (!c.diskFull) {
            EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"jedna", "dva"})) << c.what;
        }
        // Exit handlers outlast the caught exception, so without this those of one case would run
        // again at the end of the next.
        platform::clearExitHandlers();
    }
}

}  // namespace
