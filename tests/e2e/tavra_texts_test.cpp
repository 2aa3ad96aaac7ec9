// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The texts page end to end, on year files written by the project's sample data tool
// for the faked year.

#include <gtest/gtest.h>
#include <string>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

// Checks the texts page by starting on it with two sample files for 1999, the plain version and
// version A, and waiting for the date line, the day number and the version title. Keys then move a
// day on and back or switch the version.
class TavraTextsE2E : public e2e::TavraFixture {
protected:
    void prepare() override {
        e2e::writeSampleYear(directory.path());
        e2e::writeSampleYear(directory.path(), "1999", "A");
        ASSERT_TRUE(directory.exists("TAVRA99.TVD"));
        ASSERT_TRUE(directory.exists("TAVRA99A.TVD"));
    }
};

TEST_F(TavraTextsE2E, FirstPageShowsTodaysText) {
    PtySession session(25, 80);
    startOnTexts(session);
    EXPECT_TRUE(session.waitForText("Pátek 24. prosince 1999")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Adam a Eva")) << session.screenText();
    // 1999 has 365 days and 24 December is 7 days before the last, so 365 - 7 = 358; the next day
    // must give 359.
    EXPECT_TRUE(session.waitForText("Den roku: 358")) << session.screenText();
    EXPECT_EQ(session.screenText().find("verze A"), std::string::npos);
}

TEST_F(TavraTextsE2E, DayStepShowsTheNextDaysText) {
    PtySession session(25, 80);
    startOnTexts(session);
    ASSERT_TRUE(session.waitForText("Den roku: 358"));
    session.type("\x1bOB");  // Down
    EXPECT_TRUE(session.waitForText("Sobota 25. prosince 1999")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Den roku: 359")) << session.screenText();
    session.type("\x1bOA");  // Up
    EXPECT_TRUE(session.waitForText("Den roku: 358")) << session.screenText();
}

TEST_F(TavraTextsE2E, TabChangesTheTextVersion) {
    PtySession session(25, 80);
    startOnTexts(session);
    ASSERT_TRUE(session.waitForText("- Tavra")) << session.screenText();
    // The title waited for above is also the beginning of "- Tavra, verze A", so only this check
    // shows that the plain version comes first.
    EXPECT_EQ(session.screenText().find("verze A"), std::string::npos);
    session.type("\t");
    EXPECT_TRUE(session.waitForText("- Tavra, verze A")) << session.screenText();
    EXPECT_TRUE(session.waitForText("Pátek 24. prosince 1999")) << session.screenText();
}

}  // namespace
