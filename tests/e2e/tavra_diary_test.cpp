// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary end to end: the real binary in a pseudo-terminal with today faked to Friday
// 24 December 1999 10:00; entries added, edited, deleted and searched with the keys, and
// the diary file checked on the disk afterwards.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <string>

#include "common/kamenicky_literal.h"
#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;
using namespace common::literals;

namespace {

constexpr const char* insertKey = "\x1b[2~";
constexpr const char* f3 = "\x1bOR";
constexpr const char* f4 = "\x1bOS";
constexpr const char* down = "\x1b[B";
constexpr const char* endKey = "\x1bOF";

class TavraDiaryE2E : public e2e::TavraFixture {
protected:
    void writeDiary(std::string_view bytes) {
        std::ofstream out(directory.file("DIAR.TXT"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string diary() const { return directory.read("DIAR.TXT"); }
    time_t diaryTime() const {
        struct stat info {};
        return stat(directory.file("DIAR.TXT").c_str(), &info) == 0 ? info.st_mtime : 0;
    }
    void setDiaryTime(time_t when) {
        struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, directory.file("DIAR.TXT").c_str(), times, 0), 0);
    }

    void showDiaryPage(PtySession& session) {
        session.type(" ");
        ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
        session.settle();
    }
    // Insert, and the add dialog is there with the date it is pre-filled with.
    static void openAddDialog(PtySession& session) {
        session.type(insertKey);
        ASSERT_TRUE(session.waitForText("Přidej do diáře")) << session.screenText();
        ASSERT_TRUE(session.waitForText("24.12.1999")) << session.screenText();
    }
    // Types an entry into the add dialog after the date it is pre-filled with.
    static void addEntry(PtySession& session, const std::string& text) {
        openAddDialog(session);
        session.type(text + "\r");
        session.settle();
    }
    // F3 and the typed text: the result page is there.
    static void search(PtySession& session, const std::string& typed) {
        session.type(f3);
        ASSERT_TRUE(session.waitForText("Vyhledej v diáři")) << session.screenText();
        session.settle();
        session.type(typed + "\r");
        ASSERT_TRUE(session.waitForText("Hledání: " + typed)) << session.screenText();
    }
    // F4, the first entry chosen, its line emptied and Enter: deleted after the answer "a".
    static void deleteFirstEntry(PtySession& session) {
        session.type(f4);
        ASSERT_TRUE(session.waitForText("Uprav záznam v diáři")) << session.screenText();
        session.settle();
        session.type("\r");
        session.settle();
        escape(session);
        session.type("\r");
        ASSERT_TRUE(session.waitForText("Opravdu chceš vymazat tento záznam (a/n) ?")) << session.screenText();
        session.type("a");
        session.settle();
    }
    void endWith(PtySession& session, const char* key) {
        session.type(key);
        expectEnds(session);
    }
};

// The local time of a faked moment, as the program's clock gives it.
time_t localTime(int year, int month, int day, int hour, int minute) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return mktime(&local);
}

TEST_F(TavraDiaryE2E, AddSeeEditDeleteSearchAndLeaveWithEnter) {
    writeDiary("; moje pozn\xA0mky\r\n");  // "; moje poznámky" in Kamenický
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    EXPECT_TRUE(shows(session, "Nic důležitého nezapsáno...")) << session.screenText();

    addEntry(session, "Vánoce");
    addEntry(session, "Dárky");
    ASSERT_TRUE(session.waitForText("Dárky")) << session.screenText();
    EXPECT_TRUE(shows(session, "Vánoce"));
    EXPECT_FALSE(shows(session, "24.12.1999 Vánoce"));  // the page shows entries without their date

    // F4: the list of both, the second chosen and lengthened.
    session.type(f4);
    ASSERT_TRUE(session.waitForText("Uprav záznam v diáři")) << session.screenText();
    session.settle();
    EXPECT_EQ(session.cell(0, 0).text, "L");
    EXPECT_TRUE(shows(session, "24.12.1999 Vánoce"));  // whole, as stored
    session.type(down);
    session.settle();
    session.type("\r");
    session.settle();
    EXPECT_EQ(session.cell(0, 0).text, "E");
    session.type(endKey);
    session.type(" koupit\r");
    ASSERT_TRUE(session.waitForText("Dárky koupit")) << session.screenText();

    // F4 again: the first entry emptied and deleted after the question.
    deleteFirstEntry(session);
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    EXPECT_FALSE(shows(session, "Vánoce")) << session.screenText();
    EXPECT_TRUE(shows(session, "Dárky koupit"));

    // F3: the search finds the entry in capitals, and its page lasts one key.
    search(session, "DÁRKY");
    EXPECT_TRUE(shows(session, "24.12.1999 Dárky koupit"));
    escape(session);
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();

    time_t before = time(nullptr);
    endWith(session, "\r");
    // The run replaced and deleted lines: the file is written anew, without records.
    EXPECT_EQ(diary(), std::string("; moje pozn\xA0mky\r\n") + std::string("24.12.1999 Dárky koupit"_kam) + "\r\n");
    EXPECT_GE(diaryTime(), before - 2);
}

// The yes/no question lives on the program's screen only: the shell's screen after the
// end shows none of it.
TEST_F(TavraDiaryE2E, TheDeleteQuestionIsNotWrittenAgainAfterTheEnd) {
    writeDiary("24.12.1999 jedna\r\n24.12.1999 dva\r\n");
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    deleteFirstEntry(session);
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    session.settle();
    endWith(session, "\r");
    EXPECT_EQ(session.screenText().find("(a/n)"), std::string::npos) << session.screenText();
    EXPECT_EQ(diary(), "24.12.1999 dva\r\n");
}

TEST_F(TavraDiaryE2E, LookingAndLeavingWithEnterStampsTheFileWithThePresentDateAndTime) {
    writeDiary("PA p\xA0tek\r\n");
    setDiaryTime(localTime(1999, 12, 1, 8, 0));
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    EXPECT_TRUE(shows(session, "pátek")) << session.screenText();
    endWith(session, "\r");
    EXPECT_EQ(diary(), "PA p\xA0tek\r\n");
    time_t stamped = diaryTime();
    EXPECT_GE(stamped, localTime(1999, 12, 24, 10, 0) - 2);
    EXPECT_LE(stamped, localTime(1999, 12, 24, 10, 2));
}

TEST_F(TavraDiaryE2E, LookingAndLeavingWithEscLeavesTheFilesDate) {
    writeDiary("PA p\xA0tek\r\n");
    const time_t old = localTime(1999, 12, 1, 8, 0);
    setDiaryTime(old);
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    escape(session);  // to the texts page
    endWith(session, "\x1b");
    EXPECT_EQ(diary(), "PA p\xA0tek\r\n");
    EXPECT_EQ(diaryTime(), old);
}

TEST_F(TavraDiaryE2E, ASecondProgramOnTheSameDiaryRefusesToWriteIt) {
    writeDiary("jedna\r\n");
    const time_t old = localTime(1999, 12, 1, 8, 0);
    setDiaryTime(old);
    PtySession first(25, 80);
    startOnTexts(first);
    showDiaryPage(first);

    PtySession second(25, 80);
    startOnTexts(second);
    showDiaryPage(second);
    EXPECT_TRUE(shows(second, "jedna"));
    second.type(insertKey);
    ASSERT_TRUE(second.waitForText("jiný běžící program Tavra")) << second.screenText();
    EXPECT_TRUE(shows(second, "Nelze provést"));
    second.type(" ");  // the key the message waits for
    ASSERT_TRUE(second.waitForText("Pátek 24.12.1999")) << second.screenText();
    second.settle();
    endWith(second, "\r");  // Enter would stamp a diary of its own
    EXPECT_EQ(diary(), "jedna\r\n");
    EXPECT_EQ(diaryTime(), old);

    // The first program writes as usual.
    addEntry(first, "dva");
    endWith(first, "\r");
    EXPECT_EQ(diary(), "jedna\r\n24.12.1999 dva\r\n");
}

TEST_F(TavraDiaryE2E, EntriesAddedBeforeTheTerminalClosesAreInTheFile) {
    writeDiary("");
    PtySession session(25, 80);
    startOnTexts(session);
    addEntry(session, "jedna");  // from the texts page: Insert works there too
    showDiaryPage(session);
    addEntry(session, "dva");
    ASSERT_TRUE(session.waitForText("dva")) << session.screenText();
    session.hangUp();
    EXPECT_GE(session.waitExit(), 0);
    EXPECT_EQ(diary(), "24.12.1999 jedna\r\n24.12.1999 dva\r\n");
}

TEST_F(TavraDiaryE2E, ARecordLikeEntryIsExplainedAndCanBeCorrected) {
    writeDiary("");
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    session.type(insertKey);
    ASSERT_TRUE(session.waitForText("Přidej do diáře")) << session.screenText();
    session.settle();
    escape(session);  // away with the date
    session.type("[Kino] 19:00\r");
    ASSERT_TRUE(session.waitForText("Takový záznam nelze uložit")) << session.screenText();
    session.type(" ");
    ASSERT_TRUE(session.waitForText("[Kino] 19:00")) << session.screenText();
    session.settle();
    session.type("\x1bOH(\r");  // Home, a character in front
    ASSERT_TRUE(session.waitForText("([Kino] 19:00")) << session.screenText();
    endWith(session, "\r");
    EXPECT_EQ(diary(), "([Kino] 19:00\r\n");
}

TEST_F(TavraDiaryE2E, ALongNewEntryIsStoredWholeAndShownWrapped) {
    writeDiary("");
    // 150 characters, typed after the pre-filled date.
    const std::string text =
        "Dlouhý záznam o Štědrém dni: ráno úklid, v poledne kapr a salát, odpoledne procházka ke kostelu, "
        "večer dárky pod stromečkem a zpěv koled až do půlnoci";
    constexpr std::string_view stored =
        "24.12.1999 Dlouhý záznam o Štědrém dni: ráno úklid, v poledne kapr a salát, odpoledne procházka ke "
        "kostelu, večer dárky pod stromečkem a zpěv koled až do půlnoci"_kam;
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    openAddDialog(session);
    session.type(text);
    ASSERT_TRUE(session.waitForText("až do půlnoci")) << session.screenText();
    session.settle();
    // The field scrolled: its row shows the end of the line, the cursor stays inside it.
    EXPECT_EQ(session.bells, 0);
    EXPECT_LE(session.cursor().column, 70);
    EXPECT_EQ(session.row(session.cursor().row).find("Dlouhý"), std::string::npos);
    session.type("\r");
    // The page wraps it at the words, as any entry.
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    ASSERT_TRUE(session.waitForText("stromečkem a zpěv koled až do půlnoci")) << session.screenText();
    const std::string wrapped[] = {
        "Dlouhý záznam o Štědrém dni: ráno úklid, v poledne kapr a",
        "salát, odpoledne procházka ke kostelu, večer dárky pod",
        "stromečkem a zpěv koled až do půlnoci",
    };
    int first = -1;
    for (int r = 0; r < session.rows(); ++r)
        if (session.row(r).find(wrapped[0]) != std::string::npos) first = r;
    ASSERT_GE(first, 0) << session.screenText();
    for (int i = 1; i < 3; ++i) EXPECT_NE(session.row(first + i).find(wrapped[i]), std::string::npos) << session.screenText();
    // F4 edits the one entry shown whole, and it may grow further.
    session.type(f4);
    ASSERT_TRUE(session.waitForText("Uprav záznam v diáři")) << session.screenText();
    session.settle();
    session.type(endKey);
    session.type(", pak spát.\r");
    ASSERT_TRUE(session.waitForText("půlnoci, pak spát.")) << session.screenText();
    endWith(session, "\r");
    EXPECT_EQ(diary(), std::string(stored) + std::string(", pak spát."_kam) + "\r\n");
}

TEST_F(TavraDiaryE2E, ASearchTypedWithoutDiacriticsFindsTheEntriesWithThem) {
    writeDiary(std::string("24.12 Štědrý den\r\nŽlutý kůň\r\nkun\r\n"_kam));
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    search(session, "stedry");
    EXPECT_TRUE(shows(session, "24.12 Štědrý den")) << session.screenText();
    escape(session);
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    // Typed with its diacritics, a letter finds only itself.
    search(session, "kůň");
    EXPECT_TRUE(shows(session, "Žlutý kůň")) << session.screenText();
    EXPECT_FALSE(shows(session, "│ kun")) << session.screenText();
    escape(session);
    endWith(session, "\r");
}

TEST_F(TavraDiaryE2E, ADiaryOfJunkGivesAPageAndIsNotWritten) {
    std::string junk("\0\x01\x02 junk \xFF\xFE\r\n", 14);
    junk += std::string(100000, 'x') + "\r\n";
    junk += "[$UPD999]\r\n[Zzz\r\n\x1A after the end";
    writeDiary(junk);
    const time_t old = localTime(1999, 12, 1, 8, 0);
    setDiaryTime(old);
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    EXPECT_TRUE(shows(session, "junk")) << session.screenText();
    escape(session);
    endWith(session, "\x1b");
    EXPECT_EQ(diary(), junk);
    EXPECT_EQ(diaryTime(), old);
}

}  // namespace
