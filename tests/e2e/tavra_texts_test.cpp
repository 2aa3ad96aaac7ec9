// The texts page end to end, on year files written by the project's sample data tool
// for the faked year.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/pty_session.h"

using e2e::PtySession;

namespace {

class TavraTextsE2E : public ::testing::Test {
protected:
    e2e::TempDirectory directory;
    std::string program;

    void SetUp() override {
        if (e2e::fakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
        program = directory.copyIn(TAVRA_BINARY, "tavra");
        writeYear("1999", "");
        writeYear("1999", "A");
        ASSERT_TRUE(directory.exists("TAVRA99.TVD"));
        ASSERT_TRUE(directory.exists("TAVRA99A.TVD"));
    }

    void writeYear(const std::string& year, const std::string& letter) {
        std::string command = std::string("'") + YEAR_DATA_TOOL + "' " + year + " '" + directory.path() + "' " + letter;
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }

    void start(PtySession& session) {
        ASSERT_TRUE(session.startOn("1999-12-24 10:00:00", program, {}, directory.path()));
        ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    }
};

TEST_F(TavraTextsE2E, FirstPageShowsTodaysText) {
    PtySession session(25, 80);
    start(session);
    EXPECT_TRUE(session.waitForText("Pátek 24. prosince 1999")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Adam a Eva")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Den roku: 358")) << session.screenText();
    EXPECT_EQ(session.screenText().find("verze A"), std::string::npos);
}

TEST_F(TavraTextsE2E, DayStepShowsTheNextDaysText) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("Den roku: 358"));
    session.type("\x1bOB");  // Down
    EXPECT_TRUE(session.waitForText("Sobota 25. prosince 1999")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Den roku: 359")) << session.screenText();
    session.type("\x1bOA");  // Up
    EXPECT_TRUE(session.waitForText("Den roku: 358")) << session.screenText();
}

TEST_F(TavraTextsE2E, TabChangesTheTextVersion) {
    PtySession session(25, 80);
    start(session);
    ASSERT_TRUE(session.waitForText("- Tavra")) << session.screenText();
    EXPECT_EQ(session.screenText().find("verze A"), std::string::npos);
    session.type("\t");
    EXPECT_TRUE(session.waitForText("- Tavra, verze A")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Pátek 24. prosince 1999")) << session.screenText();
}

}  // namespace
