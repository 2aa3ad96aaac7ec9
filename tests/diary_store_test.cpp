// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "diary/diary_store.h"
#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "files/file_access.h"
#include "screen/file_errors.h"
#include "shell/program_state.h"
#include "texts/block_reader.h"
#include "tests/returns_in_time.h"

using namespace common::literals;

namespace {

using platform::DosError;

std::string str(std::string_view text) { return std::string(text); }

std::string inEncoding(std::string_view kamenicky, common::EncodingId to) {
    return encoding::convertedBytes(kamenicky, common::encodingKamenicky, to);
}

std::string fromEncoding(std::string_view bytes, common::EncodingId from) {
    return encoding::convertedBytes(bytes, from, common::encodingKamenicky);
}

std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

// All 45 letters of the encoding table, with some ASCII around them.
std::string alphabet() {
    std::string text = "Abc ";
    for (int p = 0; p < common::alphabetSize; ++p) text += static_cast<char>(common::encodingAlphabets[common::encodingKamenicky][p]);
    return text + " xyz";
}

class DiaryStoreTest : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;
    std::string diary = vp.path("DIAR.TXT");

    void SetUp() override { shell::resetProgramState(); }
    void TearDown() override { diary::initDiaryStore(); }

    bool loadFile(std::string_view bytes) {
        vp.writeFile("DIAR.TXT", bytes);
        return diary::load(diary);
    }
    // The texts of all slots; a deleted slot shows as "<deleted>".
    std::vector<std::string> slots() const {
        std::vector<std::string> texts;
        for (diary::SlotNumber i = 0; i < diary::diaryStore.count; ++i)
            texts.push_back(diary::diaryStore.lines[i] == nullptr
                                ? "<deleted>"
                                : std::string(reinterpret_cast<const char*>(diary::diaryStore.lines[i] + 1), diary::diaryStore.lines[i][0]));
        return texts;
    }
    // Loads the diary file afresh, as the next run would.
    std::vector<std::string> reloaded(diary::DiaryStatus expected = diary::DiaryStatus::ok) {
        diary::initDiaryStore();
        diary::load(diary);
        EXPECT_EQ(diary::diaryStore.status, expected);
        return slots();
    }
    // Leaves the heap room for the slot table's first block and `bytes` more.
    static void leaveFreeMemory(std::size_t bytes) {
        platform::heap().budget =
            platform::heap().used + static_cast<std::uint32_t>(diary::slotTableGrowth * diary::slotBytes + bytes);
    }
    // Loads ten lines of 100 characters of which memory holds only the first three: a store
    // that does not hold the whole file. The heap has room again afterwards.
    std::vector<std::string> loadPartly() {
        std::vector<std::string> lines(10, std::string(100, 'm'));
        vp.writeFile("DIAR.TXT", dosLines(lines));
        leaveFreeMemory(350);  // three texts of 101 bytes
        EXPECT_FALSE(diary::load(diary));
        platform::heap().budget = platform::Heap{}.budget;
        EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::noMemory);
        EXPECT_EQ(diary::diaryStore.count, 3u);
        return lines;
    }
    std::vector<std::string> directoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(vp.directory))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Makes the n-th call of an operation (counting from 1; 0 for every call) fail with an
    // error; with a path given, only calls on that path count, or with a prefix, on paths
    // that begin with it.
    void failCall(const std::string& operation, int n, DosError error, const std::string& onPath = {},
                  bool prefix = false) {
        auto seen = std::make_shared<int>(0);
        vp.files.fault = [=](const std::string& op, const std::string& path) -> DosError {
            bool onIt = onPath.empty() || path == onPath || (prefix && path.rfind(onPath, 0) == 0);
            if (op != operation || !onIt) return 0;
            return ++*seen == n || n == 0 ? error : 0;
        };
    }
    // A store loaded whole, rewritten and loaded again holds the same entries, and a
    // second rewrite gives the same bytes.
    void expectStableRewrite() {
        if (diary::diaryStore.holdsCutLines || diary::diaryStore.hidesBytesAfterEnd || diary::diaryStore.headersInARow) {
            std::string before = vp.readFile("DIAR.TXT");
            EXPECT_FALSE(diary::rewrite(""));
            EXPECT_EQ(vp.readFile("DIAR.TXT"), before);
            return;
        }
        if (diary::diaryStore.status != diary::DiaryStatus::ok || !diary::diaryStore.wholeFile) return;
        std::vector<std::string> entries;
        for (const std::string& text : slots())
            if (text != "<deleted>") entries.push_back(text);
        ASSERT_TRUE(diary::rewrite(""));
        std::string first = vp.readFile("DIAR.TXT");
        std::vector<std::string> again = reloaded();
        EXPECT_EQ(again.size(), entries.size());
        ASSERT_TRUE(diary::rewrite(""));
        EXPECT_EQ(vp.readFile("DIAR.TXT"), first);
    }
};

// ---- Loading ----

TEST_F(DiaryStoreTest, EmptyFileAndFileOfHeadersLoadAsEmptyStore) {
    for (std::string bytes : {std::string(), dosLines({"[Latin2]", "[w]", "[8KOI8CS]"})}) {
        diary::initDiaryStore();
        EXPECT_TRUE(loadFile(bytes));
        EXPECT_EQ(diary::diaryStore.count, 0);
        EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::ok);
    }
}

TEST_F(DiaryStoreTest, MissingFileOrEmptyNameCannotBeOpened) {
    EXPECT_FALSE(diary::load(vp.path("NONE.TXT")));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotOpen);
    diary::initDiaryStore();
    EXPECT_FALSE(diary::load(""));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotOpen);
    EXPECT_TRUE(vp.streams.error.empty());
}

TEST_F(DiaryStoreTest, LoadingOrRewritingStopsTheFileErrorReportsForTheRestOfTheRun) {
    // Before: a missing year file is reported and ends the program.
    texts::BlockReader reader;
    EXPECT_THROW(texts::openReader(vp.path("TAVRA99.TVD"), reader, 1.0), platform::ProgramEnded);
    EXPECT_FALSE(vp.streams.error.empty());

    for (bool rewriting : {false, true}) {
        shell::resetProgramState();
        vp.streams.error.clear();
        if (rewriting) diary::rewrite(diary);
        else diary::load(diary);
        // After: the same is only its status, for the texts page to show.
        texts::openReader(vp.path("TAVRA99.TVD"), reader, 1.0);
        EXPECT_EQ(files::lastIoStatus, platform::dosFileNotFound) << rewriting;
        EXPECT_FALSE(reader.file.open) << rewriting;
        EXPECT_TRUE(vp.streams.error.empty()) << rewriting;
    }
}

TEST_F(DiaryStoreTest, MixedFileReplaysItsJournal) {
    // The update's text is in the internal code page whatever header stands before it:
    // byte 9Fh is ť in Kamenický (and č in Latin2) and must stay 9Fh.
    std::string third = "t\x9F" "eti";
    ASSERT_TRUE(loadFile(dosLines({"prvni", "[Latin2]", "druh\xA0", "[$UPD000]", third, "[$DEL001]"})));
    EXPECT_EQ(slots(), (std::vector<std::string>{third, "<deleted>"}));
    EXPECT_EQ(diary::diaryStore.encodings[0], common::encodingKamenicky);
    EXPECT_EQ(diary::diaryStore.encodings[1], common::encodingLatin2);
    common::Text255 text("x");
    EXPECT_TRUE(diary::getLine(1, text));
    EXPECT_TRUE(text.empty());

    ASSERT_TRUE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), third + "\r\n");
}

TEST_F(DiaryStoreTest, HeadersAreToldByTheirSecondCharacter) {
    struct Case {
        std::string header;
        common::EncodingId expected;
    };
    const Case cases[] = {
        {"[Latin2]", common::encodingLatin2},    {"[l]", common::encodingLatin2},       {"[windows]", common::encodingWindows1250},
        {"[ISO-8859-2]", common::encodingIso8859_2}, {"[8KOI8CS]", common::encodingKoi8cs}, {"[KOI8CS]", common::encodingKamenicky},
        {"[MacintoshCE]", common::encodingMacintoshCe}, {"[s]", common::encodingStandard437}, {"[ascii7]", common::encodingAscii7},
        {str("[Kamenických]"_kam), common::encodingKamenicky}, {"[A", common::noEncoding}, {"[]ASCII7", common::noEncoding},
    };
    for (const Case& c : cases) {
        diary::initDiaryStore();
        // A header before Latin2 text; a data line when it is no header.
        std::string entry = inEncoding("žluťoučký kůň"_kam, c.expected == common::noEncoding ? 0 : c.expected);
        ASSERT_TRUE(loadFile(dosLines({"[Latin2]", c.header, entry})));
        if (c.expected == common::noEncoding) {
            EXPECT_EQ(slots(), (std::vector<std::string>{fromEncoding(c.header, common::encodingLatin2), fromEncoding(entry, common::encodingLatin2)}))
                << c.header;
            continue;
        }
        ASSERT_EQ(diary::diaryStore.count, 1) << c.header;
        EXPECT_EQ(diary::diaryStore.encodings[0], c.expected) << c.header;
        EXPECT_EQ(slots()[0], fromEncoding(entry, c.expected)) << c.header;
    }
}

TEST_F(DiaryStoreTest, LinesThatOnlyResembleHeadersOrRecordsAreEntries) {
    std::vector<std::string> entries = {"[]", "[x] not a header", "[ahoj", "[$D]", "[$DE]", "[ $DEL001]", "[", "x[$DEL001]"};
    ASSERT_TRUE(loadFile(dosLines(entries)));
    EXPECT_EQ(slots(), entries);
}

TEST_F(DiaryStoreTest, JournalRecordsWithBadOrForeignNumbers) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"a", "b", "[$DEL999]"}, {"a", "b"}},
        {{"a", "b", "[$DELabc]"}, {"a", "b"}},
        {{"a", "b", "[$DEL]"}, {"a", "b"}},
        {{"a", "b", "[$DEL  1]"}, {"a", "<deleted>"}},
        {{"a", "b", "[$DEL0001]"}, {"a", "b"}},         // four digits: beyond any record's slot
        {{"a", "b", "[$UPD1001]", "x"}, {"a", "b", "x"}},
        {{"a", "b", "[DEL 001]"}, {"a", "<deleted>"}},  // "DEL " stands in "$DEL $UPD " too
        {{"a", "b", "[$UPD000]"}, {"a", "b"}},          // an update without its text
        {{"a", "[$UPDxyz]", "b"}, {"a", "b"}},          // names no slot: nothing pending
        {{"a", "[$UPD005]", "b", "c"}, {"a", "c"}},     // for a slot that is not there
        {{"a", "[$DEL000]", "[$UPD000]", "again"}, {"again"}},
        {{"a", "[$UPD000]", "[$UPD001]", "b", "x"}, {"a", "x"}},  // the later record wins
        {{"a", "[$UPD000]", "[Latin2]", "[$DEL000]", "new", "b"}, {"new", "b"}},
    };
    for (const Case& c : cases) {
        diary::initDiaryStore();
        EXPECT_TRUE(loadFile(dosLines(c.lines)));
        EXPECT_EQ(slots(), c.expected) << c.lines.back();
    }
}

TEST_F(DiaryStoreTest, LongLinesAreCutAndCtrlZEndsTheFile) {
    std::string longLine(300, 'x');
    longLine[254] = 'y';
    longLine[255] = 'z';
    EXPECT_TRUE(loadFile(longLine + "\r\nnext\r\nlast\x1A" "hidden\r\nalso hidden\r\n"));
    EXPECT_EQ(slots(), (std::vector<std::string>{longLine.substr(0, 255), "next", "last"}));
}

TEST_F(DiaryStoreTest, ADiaryWithALineTooLongForTheStoreIsNeverRewrittenButTakesChanges) {
    std::string longLine = std::string(250, 'x') + str(" konec dlouhého řádku"_kam);
    ASSERT_TRUE(loadFile(str("24.12 krátký\r\n"_kam) + longLine + "\r\nposlední\r\n"));
    EXPECT_TRUE(diary::diaryStore.holdsCutLines);
    EXPECT_TRUE(diary::updateLine(0, "24.12 opravený"_kam));
    EXPECT_TRUE(diary::appendLine("nový"_kam));
    EXPECT_TRUE(diary::deleteLine(2));
    std::string journalled = vp.readFile("DIAR.TXT");
    EXPECT_FALSE(diary::rewrite(""));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::partlyLoaded);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), journalled);
    EXPECT_NE(journalled.find(longLine + "\r\n"), std::string::npos);  // the long line whole

    // The changes come back from the journal.
    std::vector<std::string> next = reloaded();
    EXPECT_EQ(next, (std::vector<std::string>{str("24.12 opravený"_kam), longLine.substr(0, 255), "<deleted>", str("nový"_kam)}));

    // A file whose lines all fit is rewritten as before.
    diary::initDiaryStore();
    ASSERT_TRUE(loadFile("a\r\nb\r\n"));
    EXPECT_FALSE(diary::diaryStore.holdsCutLines);
    EXPECT_TRUE(diary::deleteLine(0));
    EXPECT_TRUE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "b\r\n");
}

TEST_F(DiaryStoreTest, AFailedRecordInAStoreWithACutLineKeepsTheJournalGoing) {
    ASSERT_TRUE(loadFile(std::string(300, 'x') + "\r\nb\r\n"));
    vp.files.writableBytes = 0;
    EXPECT_FALSE(diary::updateLine(1, "c"));
    EXPECT_TRUE(diary::hasUnsavedChanges());
    vp.files.writableBytes = -1;
    // The unsaved record goes first, then the new one: the file's slots still agree.
    EXPECT_TRUE(diary::updateLine(1, "d"));
    EXPECT_FALSE(diary::hasUnsavedChanges());
    EXPECT_EQ(reloaded()[1], "d");
}

TEST_F(DiaryStoreTest, ALoneLineFeedEndsALineAsCrLfAndCrDo) {
    EXPECT_TRUE(loadFile("a\nb\r\nc\r\rd"));
    EXPECT_EQ(slots(), (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

TEST_F(DiaryStoreTest, MemoryRuleStopsTheStoringOfLines) {
    loadPartly();
    EXPECT_FALSE(diary::appendLine(""));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::partlyLoaded);
    EXPECT_EQ(diary::diaryStore.count, 3u);
}

// The slot table takes its memory from the heap too: a table that cannot grow stops the
// loading, and refuses a new line, as a text would.
TEST_F(DiaryStoreTest, MemoryRuleCountsTheSlotTable) {
    std::vector<std::string> lines(diary::slotTableGrowth + 1, "");
    vp.writeFile("DIAR.TXT", dosLines(lines));
    // The first block and its empty texts fit (and no file buffer beside them); the
    // second block does not.
    leaveFreeMemory(diary::slotTableGrowth);
    EXPECT_FALSE(diary::load(diary));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::noMemory);
    EXPECT_EQ(diary::diaryStore.count, diary::slotTableGrowth);

    diary::initDiaryStore();
    lines.pop_back();
    vp.writeFile("DIAR.TXT", dosLines(lines));
    leaveFreeMemory(diary::slotTableGrowth);
    ASSERT_TRUE(diary::load(diary));
    EXPECT_FALSE(diary::appendLine("y"));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::noMemory);
    EXPECT_EQ(diary::diaryStore.count, diary::slotTableGrowth);
    platform::heap().budget = platform::Heap{}.budget;
    EXPECT_TRUE(diary::appendLine("y"));
    lines.push_back("y");
    EXPECT_EQ(reloaded(), lines);
}

// ---- Reading in sequence ----

TEST_F(DiaryStoreTest, SequentialReadingGivesSlotNumbersAndEmptyDeletedSlots) {
    ASSERT_TRUE(loadFile(dosLines({"a", "b", "[$DEL001]", "c"})));
    diary::rewind();
    std::vector<std::pair<int, std::string>> seen;
    while (!diary::atEndOfLines()) {
        common::Text255 text;
        int index = diary::nextLine(text);
        seen.emplace_back(index, str(text));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, "a"}, {1, ""}, {2, "c"}}));
    common::Text255 text("kept");
    EXPECT_EQ(diary::nextLine(text), 3);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(diary::getLine(3, text));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::badIndex);
}

// ---- Changes and their journal ----

TEST_F(DiaryStoreTest, ChangesAreJournalledAndReplayed) {
    std::string original = dosLines({"a", "b"});
    ASSERT_TRUE(loadFile(original));
    EXPECT_TRUE(diary::updateLine(0, "změna"_kam));
    EXPECT_TRUE(diary::deleteLine(1));
    EXPECT_TRUE(diary::appendLine("c"));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), original + dosLines({"[$UPD000]", str("změna"_kam), "[$DEL001]", "c"}));
    EXPECT_EQ(reloaded(), (std::vector<std::string>{str("změna"_kam), "<deleted>", "c"}));
}

TEST_F(DiaryStoreTest, ChangesWithNothingToDoWriteNothingAndKeepTheStatus) {
    ASSERT_TRUE(loadFile(dosLines({"a", "b", "[$DEL001]"})));
    std::string before = vp.readFile("DIAR.TXT");
    diary::diaryStore.status = diary::DiaryStatus::cannotWrite;  // the outcome of an earlier change
    EXPECT_FALSE(diary::updateLine(0, "a"));
    EXPECT_FALSE(diary::deleteLine(1));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotWrite);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), before);

    EXPECT_FALSE(diary::updateLine(2, "x"));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::badIndex);
    EXPECT_FALSE(diary::deleteLine(2));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::badIndex);
}

TEST_F(DiaryStoreTest, UpdateGivesDeletedSlotItsTextAgainAndResizesTexts) {
    ASSERT_TRUE(loadFile(dosLines({"abc", "def"})));
    std::uint32_t used = platform::heap().used;
    EXPECT_TRUE(diary::deleteLine(0));
    EXPECT_EQ(platform::heap().used, used - 4);
    EXPECT_TRUE(diary::updateLine(0, "back again"));
    EXPECT_TRUE(diary::updateLine(1, "xyz"));
    EXPECT_EQ(platform::heap().used, used - 4 + 11);
    EXPECT_EQ(slots(), (std::vector<std::string>{"back again", "xyz"}));
    EXPECT_EQ(reloaded(), slots());
}

TEST_F(DiaryStoreTest, MemoryRuleRefusesChangesWithoutChangingAnything) {
    ASSERT_TRUE(loadFile(dosLines({"abc"})));
    platform::heap().budget = platform::heap().used + 10;
    EXPECT_FALSE(diary::appendLine(std::string(10, 'x')));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::noMemory);
    EXPECT_FALSE(diary::updateLine(0, std::string(10, 'x')));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::noMemory);
    EXPECT_TRUE(diary::appendLine(std::string(9, 'y')));
    EXPECT_EQ(slots(), (std::vector<std::string>{"abc", std::string(9, 'y')}));
}

TEST_F(DiaryStoreTest, AppendedLineTakesTheEncodingOfTheLastSlot) {
    ASSERT_TRUE(loadFile(dosLines({"[Latin2]", "a", "[$DEL000]"})));
    std::string before = vp.readFile("DIAR.TXT");
    EXPECT_TRUE(diary::appendLine("kůň"_kam));
    EXPECT_EQ(diary::diaryStore.encodings[1], common::encodingLatin2);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), before + inEncoding("kůň"_kam, common::encodingLatin2) + "\r\n");

    diary::initDiaryStore();
    vp.writeFile("DIAR.TXT", "");
    ASSERT_TRUE(diary::load(diary));
    EXPECT_TRUE(diary::appendLine("kůň"_kam));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), str("kůň"_kam) + "\r\n");
}

TEST_F(DiaryStoreTest, ChangesToMissingFileCreateItAsAUtf8Diary) {
    EXPECT_FALSE(diary::load(diary));
    EXPECT_TRUE(diary::appendLine("první"_kam));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "[UTF-8]\r\nprvní\r\n");
}

TEST_F(DiaryStoreTest, JournalWhileReplayingWritesNothing) {
    ASSERT_TRUE(loadFile(dosLines({"a"})));
    diary::diaryStore.status = diary::DiaryStatus::replaying;
    EXPECT_FALSE(diary::writeJournal("[$DEL000]", "x"));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::journalSuppressed);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "a\r\n");
}

TEST_F(DiaryStoreTest, SetFileTimeStampsTheDiary) {
    ASSERT_TRUE(loadFile(dosLines({"a"})));
    const std::uint32_t stamp = (44u << 9 | 3u << 5 | 15u) << 16 | (10u << 11 | 20u << 5 | 15u);
    EXPECT_TRUE(diary::setFileTime(stamp));
    std::uint32_t found = 0;
    ASSERT_EQ(platform::files().fileTime(diary, found), 0);
    EXPECT_EQ(found, stamp);
    std::filesystem::remove(diary);
    EXPECT_FALSE(diary::setFileTime(stamp));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotOpen);
}

// ---- Rewriting ----

TEST_F(DiaryStoreTest, RewriteWritesHeadersOnlyWhereTheEncodingChanges) {
    ASSERT_TRUE(loadFile(dosLines({"a", "[Latin2]", "b", "c", "[$UPD001]", "B", "[K]", "d", "[$DEL002]", "[I]"})));
    ASSERT_TRUE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"a", "[Latin2]", "B", str("[Kamenických]"_kam), "d"}));
    EXPECT_FALSE(diary::hasUnsavedChanges());
}

TEST_F(DiaryStoreTest, RoundTripThroughEveryEncoding) {
    for (common::EncodingId e = 0; e < common::encodingCount; ++e) {
        diary::initDiaryStore();
        std::string inFile = inEncoding(alphabet(), e);
        std::string expected = fromEncoding(inFile, e);
        std::string original = dosLines({"ascii only", str(diary::encodingHeader(e)), inFile, inFile});
        ASSERT_TRUE(loadFile(original)) << int(e);
        EXPECT_EQ(slots(), (std::vector<std::string>{"ascii only", expected, expected})) << int(e);
        ASSERT_TRUE(diary::rewrite("")) << int(e);
        if (e != common::encodingKamenicky) {
            EXPECT_EQ(vp.readFile("DIAR.TXT"), original) << int(e);
        }
        EXPECT_EQ(reloaded(), (std::vector<std::string>{"ascii only", expected, expected})) << int(e);
        if (e <= common::encodingMacintoshCe) {
            EXPECT_EQ(expected, alphabet()) << int(e);
        }
    }
}

TEST_F(DiaryStoreTest, KoiHeaderCarriesItsEight) {
    EXPECT_EQ(str(diary::encodingHeader(common::encodingKoi8cs)), "[8KOI8CS]");
    EXPECT_EQ(diary::classifyDiaryLine(diary::encodingHeader(common::encodingKoi8cs)).encoding, common::encodingKoi8cs);
    for (common::EncodingId e = 0; e < common::encodingCount; ++e) EXPECT_EQ(diary::classifyDiaryLine(diary::encodingHeader(e)).encoding, e);
}

TEST_F(DiaryStoreTest, RewriteGoesThroughNewFileFlushedBeforeTheRename) {
    ASSERT_TRUE(loadFile(dosLines({"a", "b"})));
    ASSERT_TRUE(diary::updateLine(0, "x"));
    std::vector<std::string> log;
    vp.files.fault = [&](const std::string& op, const std::string& path) -> DosError {
        if (op == "sync" || op == "rename" || op == "syncDirectory" || op == "truncate") log.push_back(op + " " + path);
        return 0;
    };
    ASSERT_TRUE(diary::rewrite(""));
    ASSERT_FALSE(log.empty());
    std::string temporary = log[0].substr(5);
    EXPECT_EQ(temporary.rfind(diary + ".", 0), 0u) << temporary;
    EXPECT_EQ(log, (std::vector<std::string>{"sync " + temporary, "rename " + diary, "syncDirectory " + vp.directory}));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"x", "b"}));
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"DIAR.TXT"});
}

TEST_F(DiaryStoreTest, RewriteKeepsThePermissionsOfTheDiary) {
    ASSERT_TRUE(loadFile(dosLines({"a"})));
    ::chmod(diary.c_str(), 0640);
    ASSERT_TRUE(diary::updateLine(0, "b"));
    ASSERT_TRUE(diary::rewrite(""));
    struct stat info {};
    ASSERT_EQ(::stat(diary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(DiaryStoreTest, RewriteOfALinkedDiaryWritesWhereTheLinkPointsAndKeepsTheLink) {
    std::filesystem::create_directory(vp.path("kept"));
    vp.writeFile("kept/diary.txt", dosLines({"a", "b"}));
    std::filesystem::create_symlink(vp.path("kept/diary.txt"), diary);
    ASSERT_TRUE(diary::load(diary));
    ASSERT_TRUE(diary::deleteLine(0));
    ASSERT_TRUE(diary::rewrite(""));
    EXPECT_TRUE(std::filesystem::is_symlink(diary));
    EXPECT_EQ(vp.readFile("kept/diary.txt"), dosLines({"b"}));
    EXPECT_EQ(reloaded(), (std::vector<std::string>{"b"}));
}

// A failure at any step of a rewrite leaves the old file as it was and no new file behind.
TEST_F(DiaryStoreTest, FailedRewriteLeavesTheOldFileWhole) {
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) lines.push_back("entry " + std::to_string(i) + std::string(40, '.'));
    std::vector<std::string> changed = lines;
    changed[3] = "changed";
    const auto newSize = static_cast<std::int64_t>(dosLines(changed).size());
    const std::string temporary = diary + ".";  // the new file's name begins so
    struct Fault {
        std::string what;
        std::string operation;  // empty: a disk that fills up after writableBytes bytes
        int call;
        std::int64_t writable;
        DosError error;
    };
    const Fault faults[] = {
        {"first write", "write", 1, -1, platform::dosWriteProtected},
        {"second write", "write", 2, -1, platform::dosHardwareFailure},
        {"sync", "sync", 1, -1, platform::dosHardwareFailure},
        {"close", "close", 1, -1, platform::dosHardwareFailure},
        {"rename", "rename", 1, -1, platform::dosAccessDenied},
        {"permissions", "setPermissions", 1, -1, platform::dosAccessDenied},
        {"create", "createUnique", 0, -1, platform::dosAccessDenied},
        {"disk full at once", "", 0, 0, 0},
        {"disk full at byte 1", "", 0, 1, 0},
        {"disk full midway", "", 0, newSize / 2, 0},
        {"disk full at the last byte", "", 0, newSize - 1, 0},
    };
    for (const Fault& f : faults) {
        diary::initDiaryStore();
        vp.files.fault = nullptr;
        vp.files.writableBytes = -1;
        ASSERT_TRUE(loadFile(dosLines(lines)));
        ASSERT_TRUE(diary::updateLine(3, "changed"));
        std::string before = vp.readFile("DIAR.TXT");
        if (f.operation.empty()) vp.files.writableBytes = f.writable;
        else if (f.operation == "rename") failCall(f.operation, f.call, f.error, diary);
        else failCall(f.operation, f.call, f.error, temporary, true);
        EXPECT_FALSE(diary::rewrite("")) << f.what;
        EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotWrite) << f.what;
        vp.files.fault = nullptr;
        vp.files.writableBytes = -1;
        EXPECT_EQ(vp.readFile("DIAR.TXT"), before) << f.what;
        EXPECT_EQ(directoryEntries(), std::vector<std::string>{"DIAR.TXT"}) << f.what;
        // The journal still holds the change.
        EXPECT_EQ(reloaded()[3], "changed") << f.what;
    }
}

// The new file of a rewrite is created under a name of its own: whatever lies next to the
// diary under a name like it, a file or a link, is never touched.
TEST_F(DiaryStoreTest, ARewriteNeverTouchesAFileOrALinkWhereItsNewFileCouldBe) {
    struct Case {
        const char* what;
        const char* diaryName;
        const char* neighbour;  // a name that a rewrite might once have used
        bool link;              // the neighbour is a link to precious.txt
    };
    const Case cases[] = {
        {"the user's own file", "DIAR.TXT", "DIAR.TX~", false},
        {"a link to a precious file", "DIAR.TXT", "DIAR.TX~", true},
        {"a link for a diary ending in a tilde", "notes~", "notes$", true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(vp.directory);
        std::filesystem::create_directory(vp.directory);
        diary::initDiaryStore();
        vp.writeFile("precious.txt", "precious\n");
        if (c.link) std::filesystem::create_symlink(vp.path("precious.txt"), vp.path(c.neighbour));
        else vp.writeFile(c.neighbour, "mine\n");
        vp.writeFile(c.diaryName, dosLines({"a", "b"}));
        ASSERT_TRUE(diary::load(vp.path(c.diaryName))) << c.what;
        ASSERT_TRUE(diary::deleteLine(0));
        ASSERT_TRUE(diary::rewrite("")) << c.what;

        EXPECT_EQ(vp.readFile(c.diaryName), dosLines({"b"})) << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink(vp.path(c.diaryName))) << c.what;
        EXPECT_EQ(vp.readFile("precious.txt"), "precious\n") << c.what;
        EXPECT_EQ(std::filesystem::is_symlink(vp.path(c.neighbour)), c.link) << c.what;
        if (!c.link) {
            EXPECT_EQ(vp.readFile(c.neighbour), "mine\n") << c.what;
        }
        std::vector<std::string> entries = directoryEntries();
        std::sort(entries.begin(), entries.end());
        std::vector<std::string> expected = {c.diaryName, c.neighbour, "precious.txt"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries, expected) << c.what << ": nothing is left behind";
    }
}

// Two programs rewrite two diaries whose names differ in the last character at the same
// time: each new file is the rewrite's own, and both diaries come out whole.
TEST_F(DiaryStoreTest, TwoDiariesThatDifferInTheLastCharacterAreRewrittenAtOnceEachWhole) {
    vp.writeFile("notes", dosLines({"notes 1", "notes 2"}));
    vp.writeFile("noter", dosLines({"noter 1", "noter 2"}));
    ASSERT_TRUE(diary::load(vp.path("notes")));
    ASSERT_TRUE(diary::deleteLine(0));
    const pid_t parent = getpid();
    bool otherRan = false;
    int otherStatus = -1;
    // While the new file of "notes" is written but not yet in place, another process
    // rewrites "noter" from start to end.
    vp.files.fault = [&](const std::string& op, const std::string&) -> DosError {
        if (op != "sync" || otherRan || getpid() != parent) return 0;
        otherRan = true;
        pid_t child = fork();
        if (child == 0) {
            diary::initDiaryStore();
            bool good = diary::load(vp.path("noter")) && diary::deleteLine(1) && diary::rewrite("");
            _exit(good ? 0 : 1);
        }
        waitpid(child, &otherStatus, 0);
        return 0;
    };
    EXPECT_TRUE(diary::rewrite(""));
    vp.files.fault = nullptr;
    ASSERT_TRUE(otherRan);
    EXPECT_TRUE(WIFEXITED(otherStatus) && WEXITSTATUS(otherStatus) == 0);
    EXPECT_EQ(vp.readFile("notes"), dosLines({"notes 2"}));
    EXPECT_EQ(vp.readFile("noter"), dosLines({"noter 1"}));
    std::vector<std::string> entries = directoryEntries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"noter", "notes"}));
}

// A diary whose name leaves no room for the new file's longer name is still rewritten.
TEST_F(DiaryStoreTest, ADiaryWithTheLongestNameIsRewritten) {
    std::string name(255, 'd');
    vp.writeFile(name, dosLines({"a", "b"}));
    ASSERT_TRUE(diary::load(vp.path(name)));
    ASSERT_TRUE(diary::deleteLine(0));
    ASSERT_TRUE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile(name), dosLines({"b"}));
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{name});
}

TEST_F(DiaryStoreTest, ReadOnlyDiaryIsNotReplaced) {
    ASSERT_TRUE(loadFile(dosLines({"a"})));
    std::string before = vp.readFile("DIAR.TXT");
    // From here on the diary refuses to be opened, as a read-only file refuses writing.
    vp.files.fault = [&](const std::string& op, const std::string& path) -> DosError {
        return (op == "open" || op == "mayWrite") && path == diary ? platform::dosAccessDenied : 0;
    };
    EXPECT_FALSE(diary::updateLine(0, "b"));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotWrite);
    EXPECT_EQ(diary::diaryStore.writeError, platform::dosAccessDenied);
    EXPECT_TRUE(diary::hasUnsavedChanges());
    EXPECT_FALSE(diary::rewrite(""));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotWrite);
    vp.files.fault = nullptr;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), before);
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"DIAR.TXT"});
}

// Behaviour 1 with a real process: a rewrite killed at any moment leaves a whole diary.
TEST_F(DiaryStoreTest, KilledRewriteLeavesTheOldOrTheNewFile) {
    auto generation = [](char mark) {
        std::vector<std::string> lines;
        for (int i = 0; i < 1000; ++i) {
            std::string line = std::string(1, mark) + " " + std::to_string(i) + " ";
            line.resize(255, static_cast<char>('a' + i % 26));
            lines.push_back(line);
        }
        return lines;
    };
    const char marks[] = {'A', 'B', 'C'};
    vp.writeFile("A.TXT", dosLines(generation('A')));
    vp.writeFile("B.TXT", dosLines(generation('B')));
    vp.writeFile("DIAR.TXT", dosLines(generation('C')));
    int temporaryLeft = 0;
    for (int delayUs = 0; delayUs < 24000; delayUs += 1500) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int g = 0;; ++g) {
                diary::initDiaryStore();
                diary::load(vp.path(g % 2 == 0 ? "A.TXT" : "B.TXT"));
                diary::rewrite(diary);
            }
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (const std::string& name : directoryEntries())
            if (name.rfind("DIAR.TXT.", 0) == 0) ++temporaryLeft;

        std::vector<std::string> texts = reloaded();
        ASSERT_EQ(texts.size(), 1000u) << delayUs;
        char mark = texts[0][0];
        EXPECT_NE(std::find(std::begin(marks), std::end(marks), mark), std::end(marks));
        EXPECT_EQ(texts, generation(mark)) << delayUs;
    }
    std::cout << "rewrites killed with their new file unfinished: " << temporaryLeft << "\n";
}

// ---- Past the journal's reach ----

// Line i of a numbered test diary: Czech letters, so that the Latin2 half is converted.
std::string numberedLine(int i) { return str("řádek "_kam) + std::to_string(i); }

// A diary of n numbered lines, the second half in Latin2.
std::vector<std::string> numberedLines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        if (i == n / 2) lines.push_back("[Latin2]");
        lines.push_back(inEncoding(numberedLine(i), i >= n / 2 ? common::encodingLatin2 : common::encodingKamenicky));
    }
    return lines;
}

std::vector<std::string> withoutDeleted(std::vector<std::string> texts) {
    std::erase(texts, "<deleted>");
    return texts;
}

constexpr diary::SlotNumber noSlot = 0xFFFFFFFFu;

// The slot that holds a text, or noSlot.
diary::SlotNumber slotOf(const std::string& text) {
    for (diary::SlotNumber i = 0; i < diary::diaryStore.count; ++i)
        if (diary::slotText(diary::diaryStore, i) == text && diary::diaryStore.lines[i] != nullptr) return i;
    return noSlot;
}

// Changes on both sides of the 1000th line of diaries of 999 to 5000 lines. A change that
// a record names is appended to the file; one beyond, written anew at once. After any of
// them the file reads back as the store holds it, slot for slot: the numbers of the
// records written after a rewrite name the lines they mean.
TEST_F(DiaryStoreTest, ChangesOnBothSidesOfTheThousandthLine) {
    using Kind = diary::ChangeKind;
    struct Step {
        Kind kind;
        std::string line;  // the line changed (by its text)
        std::string text;  // its new text, or the new line
    };
    for (int n : {999, 1000, 1001, 5000}) {
        SCOPED_TRACE(n);
        diary::initDiaryStore();
        ASSERT_TRUE(loadFile(dosLines(numberedLines(n))));
        ASSERT_EQ(diary::diaryStore.count, diary::SlotNumber(n));
        std::vector<std::string> entries;
        for (int i = 0; i < n; ++i) entries.push_back(numberedLine(i));
        const std::vector<Step> steps = {
            {Kind::append, "", str("nový záznam"_kam)},
            {Kind::update, numberedLine(5), str("pátý"_kam)},
            {Kind::remove, numberedLine(7), ""},
            {Kind::update, numberedLine(999), str("poslední, který záznam jmenuje"_kam)},  // slot 999
            {Kind::update, numberedLine(1000), str("první za jeho dosahem"_kam)},          // slot 1000
            {Kind::update, numberedLine(10), str("desátý"_kam)},
            {Kind::remove, numberedLine(n - 2), ""},
            {Kind::update, str("nový záznam"_kam), str("nový záznam, jinak"_kam)},
            {Kind::append, "", str("poslední záznam"_kam)},
            {Kind::remove, str("poslední záznam"_kam), ""},
        };
        int journaled = 0, rewritten = 0;
        for (const Step& step : steps) {
            const diary::SlotNumber slot = step.kind == Kind::append ? diary::diaryStore.count : slotOf(step.line);
            if (slot == noSlot) continue;  // a line this diary does not have
            SCOPED_TRACE(step.text + " at " + std::to_string(slot));
            const std::string before = vp.readFile("DIAR.TXT");
            const bool done = step.kind == Kind::append   ? diary::appendLine(step.text)
                              : step.kind == Kind::update ? diary::updateLine(slot, step.text)
                                                          : diary::deleteLine(slot);
            ASSERT_TRUE(done);
            EXPECT_FALSE(diary::hasUnsavedChanges());
            if (step.kind == Kind::append) {
                entries.push_back(step.text);
            } else {
                auto at = std::find(entries.begin(), entries.end(), step.line);
                ASSERT_NE(at, entries.end());
                if (step.kind == Kind::update) *at = step.text;
                else entries.erase(at);
            }
            const std::string after = vp.readFile("DIAR.TXT");
            if (step.kind == Kind::append || slot < diary::journalSlots) {
                // Appended: the file before is where the file now begins.
                EXPECT_EQ(after.compare(0, before.size(), before), 0);
                EXPECT_GT(after.size(), before.size());
                ++journaled;
            } else {
                // Written anew: not a journal record in it.
                EXPECT_EQ(after.find("[$"), std::string::npos);
                ++rewritten;
            }
        }
        EXPECT_GT(journaled, 0);
        EXPECT_GT(rewritten, 0);
        // The run killed here: the file as it is holds the store's slots.
        const std::vector<std::string> held = slots();
        EXPECT_EQ(withoutDeleted(held), entries);
        EXPECT_EQ(reloaded(), held);
        // The run ended by its way out, which writes the diary anew.
        ASSERT_TRUE(diary::rewrite(""));
        EXPECT_EQ(reloaded(), entries);
    }
}

TEST_F(DiaryStoreTest, ARecordWhoseNumberGoesPastThreeDigitsNamesNoSlot) {
    std::vector<std::string> lines = numberedLines(1500);
    for (const char* record : {"[$DEL1200]", "[$DEL0005]", "[$UPD1100]", "[$DEL 1000]"}) lines.push_back(record);
    lines.push_back(str("nový"_kam));  // after the update record that names no slot: a line of its own
    ASSERT_TRUE(loadFile(dosLines(lines)));
    std::vector<std::string> expected;
    for (int i = 0; i < 1500; ++i) expected.push_back(numberedLine(i));
    expected.push_back(str("nový"_kam));
    EXPECT_EQ(slots(), expected);
}

// A rewrite of a change beyond the records' reach that fails keeps the diary as it was and
// the change in memory, unsaved; the next change writes both.
TEST_F(DiaryStoreTest, AFailedRewriteOfAChangeBeyondTheRecordsKeepsItUnsaved) {
    const std::string original = dosLines(numberedLines(1200));
    struct Case {
        const char* what;
        const char* operation;
        int n;
    };
    const Case cases[] = {
        {"the rename", "rename", 1},
        {"the flush of the new file", "sync", 1},
        {"a write of the new file", "write", 2},
        {"the new file", "createUnique", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        diary::initDiaryStore();
        ASSERT_TRUE(loadFile(original));
        failCall(c.operation, c.n, platform::dosHardwareFailure);
        EXPECT_FALSE(diary::updateLine(1100, str("změněný"_kam)));
        EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotWrite);
        EXPECT_EQ(diary::diaryStore.writeError, platform::dosHardwareFailure);
        vp.files.fault = nullptr;
        EXPECT_EQ(vp.readFile("DIAR.TXT"), original);
        EXPECT_EQ(directoryEntries(), std::vector<std::string>{"DIAR.TXT"});
        EXPECT_TRUE(diary::hasUnsavedChanges());
        EXPECT_TRUE(diary::slotUnsaved(1100));
        // A change the journal could take is written with it, by the rewrite.
        EXPECT_TRUE(diary::updateLine(3, str("třetí"_kam)));
        EXPECT_FALSE(diary::hasUnsavedChanges());
        EXPECT_EQ(vp.readFile("DIAR.TXT").find("[$"), std::string::npos);
        std::vector<std::string> expected;
        for (int i = 0; i < 1200; ++i) expected.push_back(numberedLine(i));
        expected[3] = str("třetí"_kam);
        expected[1100] = str("změněný"_kam);
        EXPECT_EQ(reloaded(), expected);
    }
}

// Where the diary may not be written anew, a change beyond the records' reach is refused
// before anything changes, and refusalOf says so beforehand; changes the journal takes
// still go through.
TEST_F(DiaryStoreTest, AChangeBeyondTheRecordsIsRefusedWhereTheDiaryMayNotBeWrittenAnew) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> editLines;  // the diary's lines
        std::function<void()> arrange;                             // the file's world
        diary::DiaryStatus refusal;
        files::IoStatus reason;  // for notReplaceable
        bool takesNewLines;
    };
    const Case cases[] = {
        {"a line longer than 255 characters", [](std::vector<std::string>& lines) { lines[20] = std::string(300, 'x'); },
         [] {}, diary::DiaryStatus::cutLines, 0, true},
        {"a second name", [](std::vector<std::string>&) {},
         [this] { ASSERT_EQ(::link(diary.c_str(), vp.path("second").c_str()), 0); },
         diary::DiaryStatus::notReplaceable, files::ioHardLinked, true},
        {"a directory that takes no new file", [](std::vector<std::string>&) {},
         [this] {
             vp.files.fault = [this](const std::string& op, const std::string& path) -> DosError {
                 return op == "mayWrite" && path == vp.directory ? platform::dosAccessDenied : 0;
             };
         },
         diary::DiaryStatus::notReplaceable, files::ioDirectoryRefuses, true},
        {"a diary read only in part",
         // Lines of about 110 bytes, of which the twelve reads before the failing one hold
         // some 1100.
         [](std::vector<std::string>& lines) {
             for (std::string& line : lines) line += std::string(100, ' ');
         },
         [this] { failCall("read", 13, platform::dosHardwareFailure, diary); }, diary::DiaryStatus::partlyLoaded, 0,
         false},
    };
    constexpr diary::SlotNumber beyond = 1050;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        diary::initDiaryStore();
        std::filesystem::remove(vp.path("second"));
        std::vector<std::string> lines = numberedLines(1200);
        c.editLines(lines);
        vp.writeFile("DIAR.TXT", dosLines(lines));
        c.arrange();
        diary::load(diary);
        ASSERT_GT(diary::diaryStore.count, beyond);
        const std::vector<std::string> heldBefore = slots();
        const std::string before = vp.readFile("DIAR.TXT");
        EXPECT_EQ(diary::refusalOf(diary::ChangeKind::update, beyond), c.refusal);
        EXPECT_EQ(diary::refusalOf(diary::ChangeKind::remove, beyond), c.refusal);
        EXPECT_FALSE(diary::updateLine(beyond, "jinak"));
        EXPECT_EQ(diary::diaryStore.status, c.refusal);
        if (c.refusal == diary::DiaryStatus::notReplaceable) {
            EXPECT_EQ(diary::diaryStore.replaceRefusal, c.reason);
        }
        EXPECT_FALSE(diary::deleteLine(beyond));
        EXPECT_EQ(diary::diaryStore.status, c.refusal);
        EXPECT_EQ(slots(), heldBefore);
        EXPECT_EQ(vp.readFile("DIAR.TXT"), before);
        EXPECT_FALSE(diary::hasUnsavedChanges());
        // A record still names slot 999.
        EXPECT_EQ(diary::refusalOf(diary::ChangeKind::update, 999), diary::DiaryStatus::ok);
        EXPECT_TRUE(diary::updateLine(999, "jinak"));
        EXPECT_EQ(diary::refusalOf(diary::ChangeKind::append, 0),
                  c.takesNewLines ? diary::DiaryStatus::ok : diary::DiaryStatus::partlyLoaded);
        EXPECT_EQ(diary::appendLine(str("nový"_kam)), c.takesNewLines);
        vp.files.fault = nullptr;
    }
}

// A real process killed while it saves changes beyond the records' reach, again and again:
// the diary on the disk holds the old state or the new one, whole, and the copies that a
// killed rewrite left go when the diary is next held.
TEST_F(DiaryStoreTest, KilledChangeBeyondTheRecordsLeavesTheOldOrTheNewDiary) {
    const std::vector<std::string> original = numberedLines(1500);
    vp.writeFile("DIAR.TXT", dosLines(original));
    auto generationText = [](int g) { return str("změna číslo "_kam) + std::to_string(g); };
    int changedSeen = 0;
    for (int delayUs = 0; delayUs < 30000; delayUs += 2000) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            diary::initDiaryStore();
            diary::load(diary);
            for (int g = 0;; ++g) diary::updateLine(static_cast<diary::SlotNumber>(1000 + g % 400), generationText(g));
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        std::vector<std::string> texts = reloaded();
        ASSERT_EQ(texts.size(), 1500u) << delayUs;
        for (int i = 0; i < 1500; ++i) {
            if (texts[i] == numberedLine(i)) continue;
            // A line of the changed range holds the text of one whole generation.
            ASSERT_GE(i, 1000) << delayUs;
            ASSERT_EQ(texts[i].rfind(str("změna číslo "_kam), 0), 0u) << delayUs << " " << i;
            ++changedSeen;
        }
        EXPECT_EQ(diary::holdDiaryFile(), files::HoldState::writable);
        diary::releaseDiaryFile();
        EXPECT_EQ(directoryEntries(), std::vector<std::string>{"DIAR.TXT"}) << delayUs;
    }
    std::cout << "lines found changed after the kills: " << changedSeen << "\n";
}

// ---- A store that does not hold the whole file ----

TEST_F(DiaryStoreTest, PartlyLoadedStoreIsNeverRewrittenButKeepsItsJournal) {
    std::vector<std::string> lines = loadPartly();
    EXPECT_TRUE(diary::updateLine(0, "changed"));
    EXPECT_TRUE(diary::deleteLine(1));
    std::string before = vp.readFile("DIAR.TXT");
    EXPECT_FALSE(diary::rewrite(""));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::partlyLoaded);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), before);

    lines[0] = "changed";
    lines[1] = "<deleted>";
    EXPECT_EQ(reloaded(), lines);
}

TEST_F(DiaryStoreTest, UnreadableDiaryIsNeitherReplacedNorAppendedTo) {
    vp.writeFile("DIAR.TXT", dosLines({"a"}));
    vp.files.fault = [&](const std::string& op, const std::string& path) -> DosError {
        return op == "open" && path == diary ? platform::dosHardwareFailure : 0;
    };
    EXPECT_FALSE(diary::load(diary));
    vp.files.fault = nullptr;
    EXPECT_FALSE(diary::appendLine("b"));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::partlyLoaded);
    EXPECT_FALSE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "a\r\n");
}

TEST_F(DiaryStoreTest, AFifoOrALinkToADeviceIsADiaryThatIsNotThereAndStaysAsItWas) {
    ASSERT_EQ(mkfifo(vp.path("FIFO.TXT").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", vp.path("ZERO.TXT").c_str()), 0);
    for (const char* name : {"FIFO.TXT", "ZERO.TXT"}) {
        std::string path = vp.path(name);
        // Each step returns at once: none waits for a writer or reads without end.
        EXPECT_TRUE(testing_support::returnsInTime([&] {
            diary::initDiaryStore();
            bool loaded = diary::load(path);
            bool unopened = diary::diaryStore.status == diary::DiaryStatus::cannotOpen;
            bool appended = diary::appendLine("new entry");
            bool rewritten = diary::rewrite("");
            return !loaded && unopened && diary::diaryStore.count == 1 && !appended && !rewritten;
        })) << name;
    }
    struct stat info {};
    ASSERT_EQ(lstat(vp.path("FIFO.TXT").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(vp.path("ZERO.TXT").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(vp.path("ZERO.TXT")), "/dev/zero");
}

TEST_F(DiaryStoreTest, ReadFailureLeavesThePartBeyondItAlone) {
    std::vector<std::string> lines(400, std::string(100, 'r'));
    vp.writeFile("DIAR.TXT", dosLines(lines));
    std::string before = vp.readFile("DIAR.TXT");
    failCall("read", 2, platform::dosHardwareFailure, diary);
    EXPECT_FALSE(diary::load(diary));
    vp.files.fault = nullptr;
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotOpen);
    EXPECT_LT(diary::diaryStore.count, 400);
    EXPECT_FALSE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), before);
}

TEST_F(DiaryStoreTest, DiaryIsReadInLargeTransfers) {
    std::vector<std::string> lines(200, std::string(100, 'r'));  // about 20 kB
    vp.writeFile("DIAR.TXT", dosLines(lines));
    ASSERT_TRUE(diary::load(diary));
    EXPECT_LE(vp.files.calls["read"], 3);
}

// ---- A journal record that cannot be written ----

TEST_F(DiaryStoreTest, AFailedRecordStaysUnsavedAndIsWrittenFirstAtTheNextChange) {
    struct Fault {
        std::string what;
        std::string operation;
        std::int64_t writable;
    };
    const Fault faults[] = {
        {"write refused", "write", -1},
        {"sync refused", "sync", -1},
        {"disk full at once", "", 0},
        {"disk full in the record", "", 4},
        {"disk full in the text", "", 13},
    };
    for (const Fault& f : faults) {
        diary::initDiaryStore();
        vp.files.fault = nullptr;
        vp.files.writableBytes = -1;
        std::string original = dosLines({"a", "b"});
        ASSERT_TRUE(loadFile(original));
        if (f.operation.empty()) vp.files.writableBytes = f.writable;
        else failCall(f.operation, 1, platform::dosHardwareFailure);

        EXPECT_FALSE(diary::updateLine(1, "changed line")) << f.what;
        EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotWrite) << f.what;
        EXPECT_EQ(diary::diaryStore.writeError, f.operation.empty() ? platform::dosDiskFull : platform::dosHardwareFailure)
            << f.what;
        EXPECT_TRUE(diary::hasUnsavedChanges()) << f.what;
        EXPECT_TRUE(diary::slotUnsaved(1)) << f.what;
        vp.files.fault = nullptr;
        vp.files.writableBytes = -1;
        // The file is taken back to where it was: no part of the record stays in it.
        EXPECT_EQ(vp.readFile("DIAR.TXT"), original) << f.what;
        EXPECT_EQ(slots(), (std::vector<std::string>{"a", "changed line"})) << f.what;

        // The next change writes the unsaved one first, so that its slot numbers agree.
        EXPECT_TRUE(diary::appendLine("appended")) << f.what;
        EXPECT_FALSE(diary::hasUnsavedChanges()) << f.what;
        EXPECT_TRUE(diary::deleteLine(0)) << f.what;
        EXPECT_EQ(vp.readFile("DIAR.TXT"), original + dosLines({"[$UPD001]", "changed line", "appended", "[$DEL000]"}))
            << f.what;
        EXPECT_EQ(reloaded(), (std::vector<std::string>{"<deleted>", "changed line", "appended"})) << f.what;
    }
}

// A run of new lines is written as one append with one flush; a line the store would not
// take stops the run there, and a failed write leaves them all unsaved, to be written first
// by the next change.
TEST_F(DiaryStoreTest, ARunOfNewLinesIsSavedByOneWriteAndOneFlush) {
    const std::string original = dosLines({"a"});
    ASSERT_TRUE(loadFile(original));
    auto writes = std::make_shared<int>(0), syncs = std::make_shared<int>(0);
    vp.files.fault = [this, writes, syncs](const std::string& op, const std::string& path) -> DosError {
        if (path == diary && op == "write") ++*writes;
        if (path == diary && op == "sync") ++*syncs;
        return 0;
    };
    EXPECT_EQ(diary::appendLines({"b", "c", "d"}), 3u);
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::ok);
    EXPECT_EQ(*writes, 1);
    EXPECT_EQ(*syncs, 1);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"a", "b", "c", "d"}));

    // A record-like line: those before it are taken and saved, it and the rest are not.
    EXPECT_EQ(diary::appendLines({"e", "[$DEL000]", "f"}), 1u);
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::recordLike);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"a", "b", "c", "d", "e"}));

    // A full disk: nothing of the run stays in the file, all of it stays unsaved.
    const std::string before = vp.readFile("DIAR.TXT");
    vp.files.writableBytes = 3;
    EXPECT_EQ(diary::appendLines({"g", "h"}), 2u);
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotWrite);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), before);
    EXPECT_TRUE(diary::slotUnsaved(5));
    EXPECT_TRUE(diary::slotUnsaved(6));
    vp.files.writableBytes = -1;
    EXPECT_TRUE(diary::appendLine("i"));
    EXPECT_FALSE(diary::hasUnsavedChanges());
    EXPECT_EQ(reloaded(), (std::vector<std::string>{"a", "b", "c", "d", "e", "g", "h", "i"}));
}

TEST_F(DiaryStoreTest, FailedAppendFollowedByFailedRewriteLeavesTheFileAsBefore) {
    std::string original = dosLines({"a", "b"});
    ASSERT_TRUE(loadFile(original));
    vp.files.writableBytes = 2;
    EXPECT_FALSE(diary::appendLine("new entry"));
    EXPECT_FALSE(diary::updateLine(0, "x"));
    EXPECT_FALSE(diary::rewrite(""));
    vp.files.writableBytes = -1;
    EXPECT_TRUE(diary::hasUnsavedChanges());
    EXPECT_EQ(vp.readFile("DIAR.TXT"), original);
    EXPECT_EQ(reloaded(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DiaryStoreTest, APartlyLoadedStoreWritesItsFailedRecordBeforeTheNext) {
    std::vector<std::string> lines = loadPartly();
    std::string before = vp.readFile("DIAR.TXT");
    vp.files.writableBytes = 3;
    EXPECT_FALSE(diary::updateLine(0, "first"));
    vp.files.writableBytes = -1;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), before);
    EXPECT_TRUE(diary::updateLine(1, "second"));
    lines[0] = "first";
    lines[1] = "second";
    EXPECT_EQ(reloaded(), lines);
}

// A store that may not be rewritten (it holds a line cut to 255 characters) on a full
// disk: entries added while the disk is full stay unsaved and keep their slots, so that
// the records written once there is room name the lines they mean.
TEST_F(DiaryStoreTest, EntriesAddedToAFullDiskKeepTheFilesSlotNumbers) {
    const std::string longLine(300, 'x');
    ASSERT_TRUE(loadFile(dosLines({longLine, "old"})));
    ASSERT_TRUE(diary::diaryStore.holdsCutLines);
    vp.files.writableBytes = 0;
    for (const char* text : {"one", "two", "three"}) EXPECT_FALSE(diary::appendLine(text)) << text;
    vp.files.writableBytes = -1;
    EXPECT_TRUE(diary::appendLine("four"));
    EXPECT_TRUE(diary::deleteLine(2));  // "one", the first entry added
    EXPECT_FALSE(diary::rewrite(""));
    EXPECT_EQ(reloaded(), (std::vector<std::string>{longLine.substr(0, 255), "old", "<deleted>", "two", "three", "four"}));
    EXPECT_NE(vp.readFile("DIAR.TXT").find(longLine + "\r\n"), std::string::npos);
}

// ---- Another program's changes ----

// What another program does to the diary between two changes of the store.
enum class Foreign { replacedByRename, rewrittenInPlace, deleted, truncated };

class DiaryChangedElsewhere : public DiaryStoreTest {
protected:
    // The other program's version of the diary.
    const std::vector<std::string> theirs = {"x", "b", "y"};

    void change(Foreign how) {
        switch (how) {
            case Foreign::replacedByRename:
                vp.writeFile("DIAR.TXT.theirs", dosLines(theirs));
                ASSERT_EQ(::rename(vp.path("DIAR.TXT.theirs").c_str(), diary.c_str()), 0);
                break;
            case Foreign::rewrittenInPlace: vp.writeFile("DIAR.TXT", dosLines(theirs)); break;
            case Foreign::deleted: ASSERT_EQ(::unlink(diary.c_str()), 0); break;
            case Foreign::truncated: ASSERT_EQ(::truncate(diary.c_str(), 0), 0); break;
        }
    }
    static bool keepsTheirs(Foreign how) { return how == Foreign::replacedByRename || how == Foreign::rewrittenInPlace; }
};

TEST_F(DiaryChangedElsewhere, TheFileAsItNowIsTakesTheChangeOrRefusesAnEditOfALineItLacks) {
    enum class Action { add, editALineTheyKept, deleteALineTheyDropped };
    struct Row {
        Foreign how;
        Action action;
    };
    std::vector<Row> rows;
    for (Foreign how : {Foreign::replacedByRename, Foreign::rewrittenInPlace, Foreign::deleted, Foreign::truncated})
        for (Action action : {Action::add, Action::editALineTheyKept, Action::deleteALineTheyDropped}) rows.push_back({how, action});
    for (const Row& row : rows) {
        const std::string what = std::to_string(int(row.how)) + "/" + std::to_string(int(row.action));
        diary::initDiaryStore();
        ASSERT_TRUE(loadFile(dosLines({"a", "b"})));
        ASSERT_TRUE(diary::appendLine("first")) << what;
        // A second name of the file as the store holds it, to see that nothing more is
        // written to it once the diary's name leads to another file or to none.
        std::filesystem::remove(vp.path("held"));
        ASSERT_EQ(::link(diary.c_str(), vp.path("held").c_str()), 0);
        const std::string held = vp.readFile("held");
        change(row.how);
        EXPECT_TRUE(diary::fileChangedElsewhere()) << what;

        bool done = false;
        std::vector<std::string> after;
        if (row.action == Action::add) {
            done = diary::appendLine("second");
            after = keepsTheirs(row.how) ? std::vector<std::string>{"x", "b", "y", "second"} : std::vector<std::string>{"second"};
        } else if (row.action == Action::editALineTheyKept) {
            done = diary::updateLine(1, "B");  // "b", at slot 1 in both
            after = keepsTheirs(row.how) ? std::vector<std::string>{"x", "B", "y"} : std::vector<std::string>{};
        } else {
            done = diary::deleteLine(0);  // "a", which they do not have
            after = keepsTheirs(row.how) ? theirs : std::vector<std::string>{};
        }
        const bool refused = row.action == Action::deleteALineTheyDropped ||
                             (row.action == Action::editALineTheyKept && !keepsTheirs(row.how));
        EXPECT_EQ(done, !refused) << what;
        EXPECT_EQ(diary::diaryStore.status, refused ? diary::DiaryStatus::lineGone : diary::DiaryStatus::ok) << what;
        EXPECT_FALSE(diary::hasUnsavedChanges()) << what;
        // The store holds the file as it is now, and so does the next run.
        std::vector<std::string> held_now;
        for (const std::string& text : slots())
            if (text != "<deleted>") held_now.push_back(text);
        EXPECT_EQ(held_now, after) << what;
        if (row.how == Foreign::replacedByRename || row.how == Foreign::deleted) {
            EXPECT_EQ(vp.readFile("held"), held) << what;
        }
        const bool fileThere = keepsTheirs(row.how) || row.how == Foreign::truncated || row.action == Action::add;
        EXPECT_EQ(std::filesystem::exists(diary), fileThere) << what;
        if (!fileThere) continue;
        std::vector<std::string> next;
        for (const std::string& text : reloaded())
            if (text != "<deleted>") next.push_back(text);
        EXPECT_EQ(next, after) << what;
    }
}

TEST_F(DiaryChangedElsewhere, UnsavedChangesAreMadeAgainOnTheirFile) {
    ASSERT_TRUE(loadFile(dosLines({"a", "b"})));
    vp.files.writableBytes = 0;
    EXPECT_FALSE(diary::appendLine("unsaved"));
    EXPECT_FALSE(diary::updateLine(1, "b changed"));
    EXPECT_FALSE(diary::updateLine(0, "a changed"));
    vp.files.writableBytes = -1;
    change(Foreign::replacedByRename);
    // "a" is not in their file: its edit is refused; the rest is made on their file.
    EXPECT_TRUE(diary::appendLine("next"));
    EXPECT_EQ(diary::takeRefusedChanges(), 1);
    EXPECT_EQ(diary::takeRefusedChanges(), 0);
    EXPECT_EQ(reloaded(), (std::vector<std::string>{"x", "b changed", "y", "unsaved", "next"}));
}

TEST_F(DiaryChangedElsewhere, TheRewriteReplacesOnlyTheFileTheStoreLoaded) {
    ASSERT_TRUE(loadFile(dosLines({"a", "b"})));
    ASSERT_TRUE(diary::deleteLine(0));
    change(Foreign::replacedByRename);
    // The store loads their file first: nothing of theirs is undone, not even by the
    // deletion it journalled in the file they replaced.
    EXPECT_TRUE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines(theirs));

    // A file replaced while the new one is written is not replaced by it.
    diary::initDiaryStore();
    ASSERT_TRUE(loadFile(dosLines({"a", "b"})));
    ASSERT_TRUE(diary::deleteLine(0));
    vp.files.fault = [&](const std::string& op, const std::string& path) -> DosError {
        if (op == "sync" && path != diary && !vp.files.calls.count("replaced")) {
            ++vp.files.calls["replaced"];
            change(Foreign::replacedByRename);
        }
        return 0;
    };
    EXPECT_FALSE(diary::rewrite(""));
    vp.files.fault = nullptr;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines(theirs));
    EXPECT_EQ(directoryEntries().size(), 1u);
}

TEST_F(DiaryChangedElsewhere, ALinkOfAnotherUserPutInTheDiarysPlaceIsNotWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "links of other users can only be made by root";
    ASSERT_TRUE(loadFile(dosLines({"a"})));
    vp.writeFile("victim.txt", "private\r\n");
    ASSERT_EQ(::unlink(diary.c_str()), 0);
    ASSERT_EQ(::symlink(vp.path("victim.txt").c_str(), diary.c_str()), 0);
    ASSERT_EQ(::lchown(diary.c_str(), 4242, 4242), 0);
    EXPECT_FALSE(diary::appendLine("new"));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::cannotWrite);
    EXPECT_EQ(diary::diaryStore.writeError, files::ioForeignLink);
    EXPECT_TRUE(diary::hasUnsavedChanges());
    EXPECT_FALSE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile("victim.txt"), "private\r\n");
}

// ---- Entries that would not read back as entries ----

TEST_F(DiaryStoreTest, EntriesThatReadAsHeadersOrRecordsAreRefused) {
    ASSERT_TRUE(loadFile(dosLines({"a", "[ASCII7]", "b"})));
    std::string before = vp.readFile("DIAR.TXT");
    std::vector<std::string> refused = {"[Latin2]", "[l]", "[$DEL000]", "[$UPD001]", "[DEL 001]", "[ $UP]",
                                        "[UTF-8]", "a\x1A" "b", "a\rb", "a\nb"};
    for (const std::string& text : refused) {
        EXPECT_FALSE(diary::appendLine(text)) << text;
        EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::recordLike) << text;
        EXPECT_FALSE(diary::updateLine(0, text)) << text;
        EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::recordLike) << text;
    }
    // The last slot is in ASCII7, where this entry would be written as "[a]".
    EXPECT_FALSE(diary::appendLine("[á]"_kam));
    EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::recordLike);
    EXPECT_EQ(slots(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), before);

    // Only the seven characters of the header are one; the second character still tells
    // the others.
    const std::vector<std::string> entries = {"[]", "[x]", "[ahoj", "[utf-8]", "[UTF-8] ", "[Upominka] 19:00"};
    for (const std::string& text : entries) EXPECT_TRUE(diary::appendLine(text)) << text;
    std::vector<std::string> expected = {"a", "b"};
    expected.insert(expected.end(), entries.begin(), entries.end());
    EXPECT_EQ(reloaded(), expected);
}

TEST_F(DiaryStoreTest, RewriteKeepsEntriesThatAnEncodingWithoutAccentsWouldTurnIntoHeaders) {
    std::string tricky = str("[á]"_kam);  // in ASCII7 it would become "[a]"
    ASSERT_TRUE(loadFile(dosLines({"[ASCII7]", "x", tricky, "y"})));
    ASSERT_TRUE(diary::rewrite(""));
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"[ASCII7]", "x", str("[Kamenických]"_kam), tricky, "[ASCII7]", "y"}));
    EXPECT_EQ(reloaded(), (std::vector<std::string>{"x", tricky, "y"}));
}

// ---- Appending to a file that does not end as the store expects ----

TEST_F(DiaryStoreTest, AppendAfterTrailingHeaderTakesThatHeadersEncoding) {
    ASSERT_TRUE(loadFile(dosLines({"a", "[Latin2]"})));
    EXPECT_TRUE(diary::appendLine("kůň"_kam));
    EXPECT_TRUE(diary::appendLine("žena"_kam));
    EXPECT_EQ(vp.readFile("DIAR.TXT"),
              dosLines({"a", "[Latin2]", inEncoding("kůň"_kam, common::encodingLatin2), inEncoding("žena"_kam, common::encodingLatin2)}));
    EXPECT_EQ(reloaded(), (std::vector<std::string>{"a", str("kůň"_kam), str("žena"_kam)}));
}

TEST_F(DiaryStoreTest, AppendAfterUpdateWithoutItsTextIsNotTakenForThatText) {
    ASSERT_TRUE(loadFile(dosLines({"a", "b", "[$UPD000]"})));
    EXPECT_TRUE(diary::appendLine("c"));
    EXPECT_EQ(reloaded(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(diary::appendLine("d"));
    EXPECT_EQ(reloaded(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(DiaryStoreTest, AppendCutsTheFileAtAnEndMarkThatHidesNothing) {
    struct Case {
        std::string file;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a\r\nb\r\n\x1A", {"a", "b", "new"}},
        {"a\r\nb\x1A", {"a", "b", "new"}},
        {"a\r\nb\r\n" + std::string(200, '\x1A'), {"a", "b", "new"}},
        {"a\r\nb", {"a", "b", "new"}},
        {"a\r\nb\r", {"a", "b", "new"}},
        {"a\nb\n", {"a", "b", "new"}},
        {"a\nb", {"a", "b", "new"}},
    };
    for (const Case& c : cases) {
        diary::initDiaryStore();
        EXPECT_TRUE(loadFile(c.file));
        EXPECT_FALSE(diary::diaryStore.hidesBytesAfterEnd) << c.file;
        EXPECT_TRUE(diary::appendLine("new"));
        EXPECT_EQ(reloaded(), c.expected) << c.file;
        EXPECT_EQ(vp.readFile("DIAR.TXT").find('\x1A'), std::string::npos) << c.file;
    }
}

TEST_F(DiaryStoreTest, AFileThatHidesTextAfterAnEndMarkTakesNoChangeAtAll) {
    // Two diaries joined, the first ending in Ctrl+Z: cutting at the mark would lose the second.
    const std::string cases[] = {
        "a\r\nb\x1A" "c\r\n",
        "a\r\n\x1A" + std::string(5000, 'h') + "\r\n\x1A",
        "\x1A" "everything hidden\r\n",
        "a\r\n\x1A\x1A\r\n",
    };
    for (const std::string& file : cases) {
        diary::initDiaryStore();
        EXPECT_TRUE(loadFile(file));
        EXPECT_TRUE(diary::diaryStore.hidesBytesAfterEnd) << file;
        std::vector<std::string> before = slots();
        EXPECT_FALSE(diary::appendLine("new"));
        EXPECT_EQ(diary::diaryStore.status, diary::DiaryStatus::partlyLoaded);
        if (diary::diaryStore.count > 0) {
            EXPECT_FALSE(diary::updateLine(0, "changed"));
            EXPECT_FALSE(diary::deleteLine(0));
        }
        EXPECT_FALSE(diary::rewrite(""));
        EXPECT_EQ(slots(), before) << file;
        EXPECT_EQ(vp.readFile("DIAR.TXT"), file);
    }
}

// ---- Bad input ----

TEST_F(DiaryStoreTest, JunkLoadsAndRewritesStably) {
    // Random bytes, and random lines made of the characters that records and headers use.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    std::string bytes, soup;
    const std::string parts[] = {"[", "]", "$DEL", "$UPD", "0", "07", " ", "\r\n", "\r", "\n", "L", "8", "a",
                                 "\xA0", "\x87", "\x9F", "[A]", "[8]", "[L]", "[S]", "[$DEL001]", "[$UPD002]"};
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(next());
    for (int i = 0; i < 40000; ++i) soup += parts[next() % std::size(parts)];
    const std::string inputs[] = {bytes, soup, std::string(70000, 'x'), std::string(5000, '['),
                                  dosLines(std::vector<std::string>(5000, "[L]")),
                                  dosLines(std::vector<std::string>(3000, "[$UPD1x]")),
                                  dosLines(std::vector<std::string>(3000, "[$DEL000]"))};
    for (const std::string& input : inputs) {
        diary::initDiaryStore();
        loadFile(input);
        EXPECT_LE(diary::diaryStore.count, diary::slotLimit);
        expectStableRewrite();
    }
}

}  // namespace
