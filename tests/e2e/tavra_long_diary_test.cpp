// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Diaries past their 1000th line end to end: the real program in a pseudo-terminal, today
// faked to Friday 24 December 1999; entries there edited and deleted with the keys, the
// program killed, a change the diary could not save explained before anything is typed, a
// diary of 200 000 lines opened, searched, changed and saved; the file checked on the disk.

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/kamenicky_literal.h"
#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;
using namespace common::literals;

namespace {

using e2e::dosLines;
namespace keys = e2e::keys;

std::string k(std::string_view kamenicky) { return std::string(kamenicky); }

// A diary of n lines of other days, with the lines given in their slots.
std::vector<std::string> diaryLines(int n, const std::vector<std::pair<int, std::string>>& placed) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        lines.push_back(std::to_string(i % 28 + 1) + "." + std::to_string(i % 11 + 1) + "." + std::to_string(1960 + i % 60) +
                        k(" Ráno procházka, odpoledne práce na zahradě, večer čtení."_kam) + " " + std::to_string(i));
    for (const auto& [slot, text] : placed) lines[static_cast<std::size_t>(slot)] = text;
    return lines;
}

class TavraLongDiaryE2E : public e2e::TavraFixture {
protected:
    void writeDiary(const std::vector<std::string>& lines) {
        std::ofstream out(directory.file("DIAR.TXT"), std::ios::binary | std::ios::trunc);
        out << dosLines(lines);
    }
    std::string diary() const { return directory.read("DIAR.TXT"); }

    static void showDiaryPage(PtySession& session, int timeoutMs = 5000) {
        session.type(" ");
        ASSERT_TRUE(session.waitForText("Pátek 24.12.1999", timeoutMs)) << session.screenText();
        session.settle();
    }
    // F4, the entry `downs` below the first chosen, and the editor there with it.
    static void editEntry(PtySession& session, int downs) {
        session.type(keys::f4);
        ASSERT_TRUE(session.waitForText("Uprav záznam v diáři")) << session.screenText();
        session.settle();
        for (int i = 0; i < downs; ++i) session.type(keys::down);
        session.type("\r");
        session.settle();
        ASSERT_EQ(session.cell(0, 0).text, "E") << session.screenText();
    }
};

TEST_F(TavraLongDiaryE2E, EntriesPastTheThousandthAreChangedAndSavedAtOnceWhateverEndsTheRun) {
    std::vector<std::string> lines =
        diaryLines(1500, {{200, k("24.12 Štědrý den u babičky"_kam)}, {1200, k("24.12 Vánoční koncert v kostele"_kam)}});
    writeDiary(lines);
    const std::string original = diary();
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    EXPECT_TRUE(shows(session, "Štědrý den u babičky")) << session.screenText();
    EXPECT_TRUE(shows(session, "Vánoční koncert v kostele")) << session.screenText();

    // A new entry, the 1501st line: appended as any.
    session.type(keys::insert);
    ASSERT_TRUE(session.waitForText("Přidej do diáře")) << session.screenText();
    session.settle();
    session.type("Dárky rozdány\r");
    ASSERT_TRUE(session.waitForText("Dárky rozdány")) << session.screenText();
    lines.push_back(k("24.12.1999 Dárky rozdány"_kam));
    EXPECT_EQ(diary(), original + lines.back() + "\r\n");

    // The entry of the 1201st line, lengthened: the diary is written anew before the page is
    // back, without a journal record.
    editEntry(session, 1);
    session.type(keys::end);
    session.type(" s Janou\r");
    ASSERT_TRUE(session.waitForText("Vánoční koncert v kostele s Janou")) << session.screenText();
    lines[1200] = k("24.12 Vánoční koncert v kostele s Janou"_kam);
    EXPECT_EQ(diary(), dosLines(lines));

    // The entry of the 201st line, deleted: a record appended.
    editEntry(session, 0);
    escape(session);
    session.type("\r");
    ASSERT_TRUE(session.waitForText("Opravdu chceš vymazat tento záznam (a/n) ?")) << session.screenText();
    session.type("a");
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    session.settle();
    EXPECT_FALSE(shows(session, "Štědrý den")) << session.screenText();
    EXPECT_EQ(diary(), dosLines(lines) + "[$DEL200]\r\n");
    EXPECT_EQ(session.bells, 0);

    // Killed: the diary holds every change, and the next run shows them.
    session.signal(SIGKILL);
    session.waitExit();
    EXPECT_EQ(diary(), dosLines(lines) + "[$DEL200]\r\n");
    PtySession again(25, 80);
    startOnTexts(again);
    showDiaryPage(again);
    EXPECT_TRUE(shows(again, "Vánoční koncert v kostele s Janou")) << again.screenText();
    EXPECT_TRUE(shows(again, "Dárky rozdány")) << again.screenText();
    EXPECT_FALSE(shows(again, "Štědrý den")) << again.screenText();
    again.type("\r");
    expectEnds(again);
}

TEST_F(TavraLongDiaryE2E, AnEditPastTheThousandthThatWouldCutALongLineIsExplainedBeforeItIsTyped) {
    std::vector<std::string> lines = diaryLines(1100, {{3, "1.1 " + std::string(300, 'x')}, {1050, k("24.12 Štědrý den"_kam)}});
    writeDiary(lines);
    const std::string original = diary();
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session);
    session.type(keys::f4);
    ASSERT_TRUE(session.waitForText("Tento záznam nelze změnit")) << session.screenText();
    session.settle();
    EXPECT_TRUE(shows(session, "obsahuje řádek delší než 255")) << session.screenText();
    EXPECT_NE(session.cell(0, 0).text, "E");
    EXPECT_EQ(session.bells, 1);
    session.type(" ");
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    session.settle();
    EXPECT_EQ(diary(), original);
    // A new entry is still taken, after the line the file keeps whole.
    session.type(keys::insert);
    ASSERT_TRUE(session.waitForText("Přidej do diáře")) << session.screenText();
    session.settle();
    session.type("nový\r");
    ASSERT_TRUE(session.waitForText("nový")) << session.screenText();
    session.type("\r");
    expectEnds(session);
    EXPECT_EQ(diary(), original + k("24.12.1999 nový"_kam) + "\r\n");
}

TEST_F(TavraLongDiaryE2E, ADiaryOf200000LinesOpensShowsSearchesChangesAndSaves) {
    std::vector<std::string> lines =
        diaryLines(200000, {{150000, k("24.12 Štědrý den"_kam)}, {199999, k("; poznámka hledaná naposled"_kam)}});
    writeDiary(lines);
    PtySession session(25, 80);
    startOnTexts(session);
    showDiaryPage(session, 20000);
    EXPECT_TRUE(shows(session, "Štědrý den")) << session.screenText();
    session.type(keys::f3);
    ASSERT_TRUE(session.waitForText("Vyhledej v diáři")) << session.screenText();
    session.settle();
    session.type("hledana naposled\r");
    ASSERT_TRUE(session.waitForText("; poznámka hledaná naposled", 20000)) << session.screenText();
    session.settle();
    // F4 on the one line found, the last of the diary.
    session.type(keys::f4);
    ASSERT_TRUE(session.waitForText("Uprav záznam v diáři")) << session.screenText();
    session.settle();
    session.type(keys::end);
    session.type(" a opravená\r");
    ASSERT_TRUE(session.waitForText("Pátek 24.12.1999", 20000)) << session.screenText();
    session.settle();
    lines[199999] = k("; poznámka hledaná naposled a opravená"_kam);
    EXPECT_EQ(diary(), dosLines(lines));
    session.type("\r");
    expectEnds(session, 0, 20000);
    EXPECT_EQ(diary(), dosLines(lines));
}

}  // namespace
