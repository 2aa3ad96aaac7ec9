// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The screen encoding chosen by CZ, end to end: the page is converted into it, and the
// terminal shows the letters that code page has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

class TavraEncodingE2E : public e2e::TavraFixture {
protected:
    void prepare() override { e2e::writeSampleYear(directory.path()); }
};

struct PageCase {
    const char* cz;
    std::vector<std::string> shown;   // words of 24 December's page as the screen must show them
    std::vector<std::string> absent;  // letters the code page lacks
};

TEST_F(TavraEncodingE2E, PagesReadInTheLettersOfTheEncodingThatCzChooses) {
    // 24 December 1999: "Pátek 24. prosince 1999" and "Večer je dobrá chvíle poděkovat
    // za to, co se dnes podařilo."
    const PageCase cases[] = {
        {"A", {"Patek 24. prosince 1999", "Vecer", "dobra", "chvile", "podekovat", "podarilo"}, {"á", "ě", "í", "č", "ř"}},
        {"L", {"Pátek 24. prosince 1999", "Večer", "dobrá", "chvíle", "poděkovat", "podařilo"}, {}},
        {"S", {"Pátek 24. prosince 1999", "Vecer", "dobrá", "chvíle", "podekovat", "podarilo"}, {"ě", "č", "ř"}},
        {"W", {"Pátek 24. prosince 1999", "Večer", "dobrá", "chvíle", "poděkovat", "podařilo"}, {}},
    };
    for (const PageCase& c : cases) {
        PtySession session(25, 80);
        ASSERT_TRUE(session.startOn(e2e::christmasEve, program, {}, directory.path(), {std::string("CZ=") + c.cz}));
        ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << c.cz << "\n" << session.screenText();
        for (const std::string& word : c.shown)
            EXPECT_TRUE(session.waitForText(word, 2000)) << "CZ=" << c.cz << ": " << word << "\n" << session.screenText();
        for (const std::string& letter : c.absent)
            EXPECT_EQ(session.screenText().find(letter), std::string::npos) << "CZ=" << c.cz << ": " << letter;
        session.type("\x1b");  // Esc on today's texts page ends the program
        EXPECT_EQ(session.waitExit(), 0) << "CZ=" << c.cz;
        e2e::expectTerminalRestored(session);
    }
}

}  // namespace
