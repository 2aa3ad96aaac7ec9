// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The UTF-8 diary end to end: the real binary in a pseudo-terminal on Friday 24 December
// 1999, its diary edited between two runs by a script that writes as vim with
// fileformat=unix and echo >> do (UTF-8, LF line ends), then the page, then the file;
// and tavra-data diary convert and show on the same diary, before and after.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

constexpr const char* insertKey = "\x1b[2~";
constexpr const char* f4 = "\x1bOS";
constexpr const char* down = "\x1b[B";
constexpr const char* endKey = "\x1bOF";

// The diary where a Linux install keeps it, which the program makes: in the user's data
// directory.
const std::string diaryFile = "data/tavra/DIAR.TXT";

class TavraUtf8DiaryE2E : public e2e::TavraFixture {
protected:
    void prepare() override { e2e::writeSampleYear(directory.path()); }

    void startWithDataDirectory(PtySession& session) {
        start(session, {}, {"XDG_DATA_HOME=" + directory.file("data")});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    }
    std::string diary() const { return directory.read(diaryFile); }
    // A shell command run in the program's directory; its status.
    int inDirectory(const std::string& command) const {
        return e2e::runCommand("cd " + e2e::shellQuoted(directory.path()) + " && " + command).status;
    }
    e2e::CommandResult tool(const std::string& arguments) const {
        return e2e::runCommand("cd " + e2e::shellQuoted(directory.path()) + " && " + e2e::shellQuoted(TAVRA_DATA_TOOL) + " " +
                               arguments + " 2>&1");
    }
    void showDiaryPage(PtySession& session) {
        session.type(" ");
        ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
        session.settle();
    }
    static void addEntry(PtySession& session, const std::string& text) {
        session.type(insertKey);
        ASSERT_TRUE(session.waitForText("Přidej do diáře")) << session.screenText();
        session.settle();
        session.type(text + "\r");
        session.settle();
    }
};

TEST_F(TavraUtf8DiaryE2E, ADiaryEditedByLinuxToolsBetweenRunsKeepsEveryLine) {
    // The first run makes the diary: UTF-8 from its first line.
    {
        PtySession session(25, 80);
        startWithDataDirectory(session);
        showDiaryPage(session);
        addEntry(session, "Vánoce");
        ASSERT_TRUE(session.waitForText("Vánoce")) << session.screenText();
        expectEnterEnds(session);
    }
    ASSERT_EQ(diary(), "[UTF-8]\r\n24.12.1999 Vánoce\r\n");
    EXPECT_EQ(tool("diary show " + diaryFile).output,
              "    1  header  [UTF-8]  (the lines after it are in UTF-8)\n"
              "    2  entry   24.12.1999 Vánoce\n");

    // Between the runs: saved by vim with fileformat=unix, lines added by echo.
    ASSERT_EQ(inDirectory("sed -i 's/\\r$//' " + diaryFile), 0);
    ASSERT_EQ(inDirectory("echo '24.12. dárek za 20 €' >> " + diaryFile), 0);
    ASSERT_EQ(inDirectory("printf '24.12. třetí\\n22.12. jindy\\n' >> " + diaryFile), 0);
    const std::string edited = "[UTF-8]\n24.12.1999 Vánoce\n24.12. dárek za 20 €\n24.12. třetí\n22.12. jindy\n";
    ASSERT_EQ(diary(), edited);

    {
        PtySession session(25, 80);
        startWithDataDirectory(session);
        showDiaryPage(session);
        // Each line an entry of its own; what Kamenický lacks shown as "?".
        EXPECT_TRUE(shows(session, "Vánoce")) << session.screenText();
        EXPECT_TRUE(shows(session, "dárek za 20 ?")) << session.screenText();
        EXPECT_TRUE(shows(session, "třetí")) << session.screenText();
        EXPECT_FALSE(shows(session, "jindy")) << session.screenText();

        // While the program runs, the tool does not convert the diary it holds.
        const e2e::CommandResult held = tool("diary convert " + diaryFile + " --to K");
        EXPECT_EQ(held.status, 1) << held.output;
        EXPECT_NE(held.output.find("a running Tavra has the diary open"), std::string::npos) << held.output;

        // F4 on the line with the euro sign: only the explanation and the delete question.
        session.type(f4);
        ASSERT_TRUE(session.waitForText("Uprav záznam v diáři")) << session.screenText();
        session.settle();
        session.type(down);
        session.settle();
        session.type("\r");
        ASSERT_TRUE(session.waitForText("v textovém editoru")) << session.screenText();
        ASSERT_TRUE(session.waitForText("Opravdu chceš vymazat tento záznam (a/n) ?")) << session.screenText();
        session.type("n");
        session.settle();

        // The first entry edited, a new one added.
        session.type(f4);
        ASSERT_TRUE(session.waitForText("Uprav záznam v diáři")) << session.screenText();
        session.settle();
        session.type("\r");
        session.settle();
        session.type(std::string(endKey) + "!\r");
        session.settle();
        addEntry(session, "čtvrtý");
        ASSERT_TRUE(session.waitForText("čtvrtý")) << session.screenText();
        EXPECT_TRUE(shows(session, "Vánoce!")) << session.screenText();
        EXPECT_EQ(diary(), edited + "[$UPD000]\r\n24.12.1999 Vánoce!\r\n24.12.1999 čtvrtý\r\n");
        expectEnterEnds(session);
    }
    // The end rewrote the diary: every line of the script whole, its line ends CR LF.
    EXPECT_EQ(diary(), "[UTF-8]\r\n24.12.1999 Vánoce!\r\n24.12. dárek za 20 €\r\n24.12. třetí\r\n22.12. jindy\r\n"
                       "24.12.1999 čtvrtý\r\n");

    // To a DOS encoding only with the euro sign replaced; then back.
    const e2e::CommandResult lacking = tool("diary convert " + diaryFile + " --to L");
    EXPECT_EQ(lacking.status, 1);
    EXPECT_NE(lacking.output.find(diaryFile + ":3: Latin2 lacks \"€\""), std::string::npos) << lacking.output;
    const e2e::CommandResult replaced = tool("diary convert " + diaryFile + " --to L --replace");
    EXPECT_EQ(replaced.status, 0) << replaced.output;
    EXPECT_EQ(tool("diary convert " + diaryFile + " --to UTF-8").status, 0);
    EXPECT_EQ(diary(), "[UTF-8]\r\n24.12.1999 Vánoce!\r\n24.12. dárek za 20 ?\r\n24.12. třetí\r\n22.12. jindy\r\n"
                       "24.12.1999 čtvrtý\r\n");
}

}  // namespace
