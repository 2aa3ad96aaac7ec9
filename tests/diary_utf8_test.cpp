// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary in its UTF-8 form and with the line ends of Linux tools: what each form of
// file shows on its days, and the file after every kind of change and the rewrite at the
// end of a run; lines the internal code page cannot hold, kept byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "diary/day_entries.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "encoding/utf8_conversion.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

using diary::diaryPage;
using diary::diaryStore;

std::string k(std::string_view kamenicky) { return std::string(kamenicky); }

const calendar::CalendarDate christmasEve{24, 12, 2026};
const calendar::CalendarDate newYear{1, 1, 2027};

class DiaryUtf8 : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;
    std::string diaryPath = vp.path("DIAR.TXT");

    void SetUp() override { shell::resetProgramState(); }
    void TearDown() override { diary::releaseDiary(); }

    // The program started on the file as it is, its diary read.
    void start() {
        diary::releaseDiary();
        shell::resetProgramState();
        ASSERT_TRUE(diary::openDiary(diaryPath));
        diary::loadDiaryIfNeeded();
    }
    std::string file() const { return vp.readFile("DIAR.TXT"); }
    // The entries of a day as its page shows them, in UTF-8.
    static std::vector<std::string> entriesOn(const calendar::CalendarDate& date) {
        std::vector<std::string> texts;
        for (const diary::DiaryEntry& entry : diary::diaryDay(diaryStore, date).entries)
            texts.push_back(encoding::kamenickyToUtf8(entry.text));
        return texts;
    }
    static diary::SlotNumber firstSlotOn(const calendar::CalendarDate& date) {
        return diary::diaryDay(diaryStore, date).entries.at(0).slot;
    }
    // The end of the run, as the way out takes it after lines were replaced or deleted.
    void endRun() {
        diaryPage.diaryChanged = true;
        EXPECT_TRUE(diary::saveDiaryOnExit());
    }
};

struct FileCase {
    const char* name;
    std::string file;
    // What each change appends to the file, and the file the end of the run writes.
    std::string added, edited, deleted, rewritten;
};

TEST_F(DiaryUtf8, EachFormOfDiaryShowsItsDaysAndTakesEveryChange) {
    const std::string updateRecord = "[$UPD000]\r\n", deleteRecord = "[$DEL001]\r\n";
    const FileCase cases[] = {
        {"a DOS diary", k("24.12 Štědrý den\r\n1.1 Nový rok\r\n"_kam), k("24.12 nový\r\n"_kam),
         updateRecord + k("24.12 změněný\r\n"_kam), deleteRecord, k("24.12 změněný\r\n24.12 nový\r\n"_kam)},
        {"a UTF-8 diary", "[UTF-8]\r\n24.12 Štědrý den\r\n1.1 Nový rok\r\n", "24.12 nový\r\n",
         updateRecord + "24.12 změněný\r\n", deleteRecord, "[UTF-8]\r\n24.12 změněný\r\n24.12 nový\r\n"},
        // echo '[UTF-8]' >> DIAR.TXT; echo '1.1 Nový rok' >> DIAR.TXT
        {"a DOS diary with a UTF-8 tail", k("24.12 Štědrý den\r\n"_kam) + "[UTF-8]\n1.1 Nový rok\n", "24.12 nový\r\n",
         updateRecord + "24.12 změněný\r\n", deleteRecord, k("24.12 změněný\r\n"_kam) + "[UTF-8]\r\n24.12 nový\r\n"},
        {"LF line ends", k("24.12 Štědrý den\n1.1 Nový rok\n"_kam), k("24.12 nový\r\n"_kam),
         updateRecord + k("24.12 změněný\r\n"_kam), deleteRecord, k("24.12 změněný\r\n24.12 nový\r\n"_kam)},
        {"mixed line ends", "[UTF-8]\n24.12 Štědrý den\r\n1.1 Nový rok\r", "24.12 nový\r\n",
         updateRecord + "24.12 změněný\r\n", deleteRecord, "[UTF-8]\r\n24.12 změněný\r\n24.12 nový\r\n"},
        {"no final line end", "[UTF-8]\r\n24.12 Štědrý den\r\n1.1 Nový rok", "\r\n24.12 nový\r\n",
         updateRecord + "24.12 změněný\r\n", deleteRecord, "[UTF-8]\r\n24.12 změněný\r\n24.12 nový\r\n"},
    };
    for (const FileCase& c : cases) {
        vp.writeFile("DIAR.TXT", c.file);
        start();
        EXPECT_EQ(entriesOn(christmasEve), std::vector<std::string>{"Štědrý den"}) << c.name;
        EXPECT_EQ(entriesOn(newYear), std::vector<std::string>{"Nový rok"}) << c.name;

        ASSERT_TRUE(diary::appendLine("24.12 nový"_kam)) << c.name;
        std::string expected = c.file + c.added;
        EXPECT_EQ(file(), expected) << c.name;
        EXPECT_EQ(entriesOn(christmasEve), (std::vector<std::string>{"Štědrý den", "nový"})) << c.name;

        ASSERT_TRUE(diary::updateLine(firstSlotOn(christmasEve), "24.12 změněný"_kam)) << c.name;
        expected += c.edited;
        EXPECT_EQ(file(), expected) << c.name;
        ASSERT_TRUE(diary::deleteLine(firstSlotOn(newYear))) << c.name;
        expected += c.deleted;
        EXPECT_EQ(file(), expected) << c.name;

        // The next run reads the journal as this one left it.
        start();
        EXPECT_EQ(entriesOn(christmasEve), (std::vector<std::string>{"změněný", "nový"})) << c.name;
        EXPECT_TRUE(entriesOn(newYear).empty()) << c.name;
        endRun();
        EXPECT_EQ(file(), c.rewritten) << c.name;
        start();
        EXPECT_EQ(entriesOn(christmasEve), (std::vector<std::string>{"změněný", "nový"})) << c.name;
    }
}

TEST_F(DiaryUtf8, ANewDiaryIsUtf8AndAnEmptyOneKeepsItsLinesInKamenicky) {
    start();
    ASSERT_TRUE(diary::appendLine("24.12 kůň"_kam));
    EXPECT_EQ(file(), "[UTF-8]\r\n24.12 kůň\r\n");
    // A diary that only holds its header takes its new lines in UTF-8 as well.
    vp.writeFile("DIAR.TXT", "[UTF-8]\n");
    start();
    ASSERT_TRUE(diary::appendLine("24.12 kůň"_kam));
    EXPECT_EQ(file(), "[UTF-8]\n24.12 kůň\r\n");
    // An empty file is one whose encoding in force is Kamenický, as a DOS program made it.
    vp.writeFile("DIAR.TXT", "");
    start();
    ASSERT_TRUE(diary::appendLine("24.12 kůň"_kam));
    EXPECT_EQ(file(), k("24.12 kůň\r\n"_kam));
}

TEST_F(DiaryUtf8, ALineWithCharactersKamenickyLacksSurvivesTenRewritesByteForByte) {
    const std::string foreign = "24.12 dárek za 20 €, „překvapení“ 🎁";
    const std::string notUtf8 = "24.12 z Windows: \xE8\x65sk\xFD\x20r\xE1j";  // Windows-1250 bytes
    vp.writeFile("DIAR.TXT", "[UTF-8]\r\n" + foreign + "\r\n" + notUtf8 + "\r\n24.12 počítadlo 0\r\n");
    start();
    EXPECT_EQ(entriesOn(christmasEve),
              (std::vector<std::string>{"dárek za 20 ?, ?překvapení? ?", "z Windows: ?esk? r?j", "počítadlo 0"}));
    EXPECT_TRUE(diary::slotKeepsFileBytes(0));
    EXPECT_TRUE(diary::slotKeepsFileBytes(1));
    EXPECT_FALSE(diary::slotKeepsFileBytes(2));
    for (int run = 1; run <= 10; ++run) {
        ASSERT_TRUE(diary::updateLine(2, k("24.12 počítadlo "_kam) + std::to_string(run))) << run;
        endRun();
        EXPECT_EQ(file(), "[UTF-8]\r\n" + foreign + "\r\n" + notUtf8 + "\r\n24.12 počítadlo " + std::to_string(run) + "\r\n")
            << run;
        start();
    }
    // Found by what the page shows, and deleted as any other line.
    const std::vector<diary::DiaryEntry> found = diary::entriesContaining(diaryStore, "windows");
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(diary::deleteLine(found[0].slot));
    endRun();
    EXPECT_EQ(file(), "[UTF-8]\r\n" + foreign + "\r\n24.12 počítadlo 10\r\n");
}

// Past the 1000th line a change is saved by the rewrite at once, after which the lines
// are numbered as the new file's: the kept bytes move with their line.
TEST_F(DiaryUtf8, KeptBytesStayWithTheirLineWhenTheRewriteRenumbersTheLines) {
    const std::string foreign = "24.12 dárek za 20 €";
    std::string lines;
    for (int i = 0; i < 1100; ++i) lines += (i == 1050 ? foreign : "1.1. řádek " + std::to_string(i)) + "\r\n";
    vp.writeFile("DIAR.TXT", "[UTF-8]\r\n" + lines);
    start();
    ASSERT_TRUE(diary::slotKeepsFileBytes(1050));
    ASSERT_TRUE(diary::deleteLine(1010));
    EXPECT_TRUE(diary::slotKeepsFileBytes(1049));
    EXPECT_FALSE(diary::slotKeepsFileBytes(1050));
    // Another change past the 1000th line: the file written anew from the renumbered store.
    ASSERT_TRUE(diary::updateLine(1060, k("1.1. změněný"_kam)));
    std::string expected = "[UTF-8]\r\n";
    for (int i = 0; i < 1100; ++i) {
        if (i == 1010) continue;
        expected += (i == 1050 ? foreign : i == 1061 ? "1.1. změněný" : "1.1. řádek " + std::to_string(i)) + "\r\n";
    }
    EXPECT_EQ(file(), expected);
    start();
    EXPECT_TRUE(diary::slotKeepsFileBytes(1049));
}

TEST_F(DiaryUtf8, TheRewriteKeepsUtf8InForceAtTheEndAndWhereAnEditorPutIt) {
    struct Case {
        std::string file;
        std::string rewritten;  // after the line "x" is deleted
    };
    const Case cases[] = {
        // New lines after the rewrite are still UTF-8, as the header at the end said.
        {"a\r\nx\r\n[UTF-8]\r\n", "a\r\n[UTF-8]\r\n"},
        {"[UTF-8]\r\nx\r\n", "[UTF-8]\r\n"},
        // An update written by an editor in the UTF-8 part, with a character Kamenický
        // lacks: the line moves there with its bytes.
        {"24.12 a\r\nx\r\n[UTF-8]\r\n[$UPD000]\r\n24.12 € b\r\n", "[UTF-8]\r\n24.12 € b\r\n"},
        // Another header at the end keeps the rule of the eight: the last line's encoding.
        {"a\r\nx\r\n[Latin2]\r\n", "a\r\n"},
    };
    for (const Case& c : cases) {
        vp.writeFile("DIAR.TXT", c.file);
        start();
        bool deleted = false;
        for (std::uint16_t slot = 0; slot < diaryStore.count; ++slot)
            if (diary::slotText(diaryStore, slot) == "x") deleted = diary::deleteLine(slot);
        ASSERT_TRUE(deleted) << c.file;
        endRun();
        EXPECT_EQ(file(), c.rewritten) << c.file;
    }
}

// Files no editor should write, and a tool might: each shows its page, and no byte of
// them is lost by an entry added, another edited, and the end of the run.
TEST_F(DiaryUtf8, BadInputGivesAPageAndLosesNoByte) {
    struct BadCase {
        const char* name;
        std::vector<std::string> lines;  // of the file after its first line, each ended by CR LF
        std::string shown;               // what the page of 24.12 shows of the bad line
        bool rewritten;                  // the end of the run writes the file anew
    };
    const std::string longLine = "24.12 " + std::string(100000, 'x');
    const BadCase cases[] = {
        {"Latin-2 bytes", {"[UTF-8]", "24.12 \x9F" "aj"}, "?aj", true},
        {"Windows-1250 bytes", {"[UTF-8]", "24.12 \xE8" "aj"}, "?aj", true},
        {"an overlong sequence", {"[UTF-8]", "24.12 \xC0\xA0" "a"}, "??a", true},
        {"a truncated sequence", {"[UTF-8]", "24.12 ko\xC5"}, "ko?", true},
        {"a byte order mark in the middle", {"[UTF-8]", "24.12 \xEF\xBB\xBF" "bom"}, "?bom", true},
        {"NUL bytes", {"[UTF-8]", std::string("24.12 a\0b", 9)}, std::string("a\0b", 3), true},
        // Cut for the page; the file keeps it whole, its changes as records.
        {"a 100 000-byte line", {"[UTF-8]", longLine}, std::string(249, 'x'), false},
        // Either might be an entry that an older program wrote: the file is not rewritten.
        {"two UTF-8 headers in a row", {"[UTF-8]", "[UTF-8]", "24.12 čaj"}, "čaj", false},
        {"a header as the last line", {k("24.12 čaj"_kam), "[UTF-8]"}, "čaj", true},
    };
    for (const BadCase& c : cases) {
        std::string before = "1.1 jiný\r\n";
        for (const std::string& line : c.lines) before += line + "\r\n";
        vp.writeFile("DIAR.TXT", before);
        start();
        const std::vector<diary::DiaryEntry> shown = diary::diaryDay(diaryStore, christmasEve).entries;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(encoding::kamenickyToUtf8(shown[0].text), c.shown) << c.name;

        ASSERT_TRUE(diary::appendLine("24.12 nový"_kam)) << c.name;
        ASSERT_TRUE(diary::updateLine(firstSlotOn(newYear), "1.1 změněný"_kam)) << c.name;
        endRun();
        const std::string after = file();
        EXPECT_EQ(after.rfind(before, 0) != 0, c.rewritten) << c.name;
        // Every line but the one edited is still there, whole and in its order.
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            at = after.find(line + "\r\n", at);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << line.substr(0, 40);
            at += line.size();
        }
        start();
        EXPECT_EQ(entriesOn(christmasEve).size(), 2u) << c.name;
        EXPECT_EQ(entriesOn(newYear), std::vector<std::string>{"změněný"}) << c.name;
    }
}

}  // namespace
