// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Where the cursor stands on each kind of page, as the program shows them: on what the
// page is about, where screen readers and braille displays follow it. It is hidden on
// pages without input, and visible at the input on the dialogs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/kamenicky_literal.h"
#include "platform/hooks.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"
#include "tools/sample_year_data.h"

using namespace common::literals;

namespace {

namespace keys = platform::keys;
using platform::KeyCode;

// A key no page has a use for: the screen is looked at when it is read.
constexpr KeyCode lookKey = 0xFF00;

// The screen at a key read, as far as the cursor goes.
struct AtCursor {
    std::string text;  // the cursor's row from the cursor on, trailing blanks left out
    std::string before;  // the cursor's row up to the cursor, inside the frame
    bool visible = false;
    int row = 0;
    std::string screen;
};
std::vector<AtCursor> seenAtLookKeys;

KeyCode lookAtCursor(KeyCode key) {
    if (key != lookKey) return key;
    const platform::TextScreen& screen = platform::screen();
    AtCursor seen;
    seen.row = screen.cursorRow;
    for (int column = 0; column < platform::screenColumns; ++column) {
        char c = static_cast<char>(screen.cells[screen.cursorRow * platform::screenColumns + column].character);
        if (column < screen.cursorColumn) {
            if (column > 9) seen.before += c;  // the text columns start at 10
        } else {
            seen.text += c;
        }
    }
    seen.text.erase(seen.text.find_last_not_of(' ') + 1);
    seen.visible = (screen.cursorShape & platform::cursorHiddenBit) == 0;
    for (int row = 0; row < platform::screenRows; ++row) {
        for (int column = 0; column < platform::screenColumns; ++column)
            seen.screen += static_cast<char>(screen.cells[row * platform::screenColumns + column].character);
        seen.screen += '\n';
    }
    seenAtLookKeys.push_back(seen);
    return key;
}

class PageFocus : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;

    void SetUp() override {
        vp.setToday(24, 12, 1999);  // a Friday
        vp.writeFile("TAVRA99.TVD", tools::sampleYearData(1999, 0));
        shell::resetProgramState();
        seenAtLookKeys.clear();
    }
    void TearDown() override { platform::hookVectors().keyRead = nullptr; }

    // Runs the program on the keys, with a look at the cursor wherever lookKey stands
    // among them; then the host closes it.
    void run(const std::vector<KeyCode>& keysTyped) {
        vp.keyboard.queue.assign(keysTyped.begin(), keysTyped.end());
        platform::hookVectors().keyRead = lookAtCursor;
        try {
            shell::runTavra();
        } catch (const platform::ProgramEnded&) {
        }
    }
};

struct FocusCase {
    const char* page;
    std::string_view diary;  // DIAR.TXT, lines ending in CR LF
    std::vector<KeyCode> keys;  // lookKey last
    std::string_view text;  // held by the cursor's row from the cursor on
    bool visible = false;
};

std::vector<KeyCode> typed(std::string_view text) {
    std::vector<KeyCode> keysTyped;
    for (char c : text) keysTyped.push_back(static_cast<std::uint8_t>(c));
    return keysTyped;
}

std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(PageFocus, TheCursorStandsOnWhatEachPageIsAbout) {
    constexpr std::string_view entries = "24.12 Vánoce\r\n24.12 Dárky\r\n1.1 Nový rok\r\n"_kam;
    const FocusCase cases[] = {
        {"texts page: the day's heading", "", {lookKey}, "Pátek 24. prosince 1999"_kam},
        {"texts page after a day step", "", {keys::down, lookKey}, "Sobota 25. prosince 1999"},
        {"texts page after a day step back", "", {keys::down, keys::up, lookKey}, "Pátek 24. prosince 1999"_kam},
        {"texts page of a year without data", "", {keys::ctrlPageDown, lookKey}, "Data pro rok 2000 nebyla nalezena!"},
        {"diary page: its first entry", entries, {keys::space, lookKey}, "Vánoce"_kam},
        {"diary page of a day without entries", entries, {keys::space, keys::down, keys::down, lookKey},
         "Nic důležitého nezapsáno..."_kam},
        {"diary page of an empty diary", "", {keys::space, lookKey}, "Diář je prázdný!"_kam},
        {"information page: the name", "", {keys::f1, lookKey}, "TAVRA                 DRUŽINY KOLANSKÉ"_kam},
        {"keys page", "", {keys::f1, keys::f1, lookKey}, "OVLÁDÁNÍ PROGRAMU"_kam},
        {"options page", "", {keys::f1, keys::f1, keys::f1, lookKey}, "PŘEHLED PARAMETRŮ"_kam},
        {"search result: its first line", entries,
         std::vector<KeyCode>{keys::space, keys::f3} + typed("d") + std::vector<KeyCode>{keys::enter, lookKey},
         "Dárky"_kam},
        {"search without result", entries,
         std::vector<KeyCode>{keys::space, keys::f3} + typed("xyz") + std::vector<KeyCode>{keys::enter, lookKey},
         "Nenalezeno!"},
        {"list: the chosen entry", entries, {keys::space, keys::f4, lookKey}, "Vánoce"_kam},
        {"list: the entry chosen next", entries, {keys::space, keys::f4, keys::down, lookKey}, "Dárky"_kam},
        {"add dialog: the input", entries, {keys::space, keys::insert, lookKey}, "", true},
        {"go-to-date dialog: the input", "", {keys::f2, lookKey}, "", true},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.page);
        SetUp();
        vp.writeFile("DIAR.TXT", c.diary);
        run(c.keys);
        ASSERT_EQ(seenAtLookKeys.size(), 1u);
        const AtCursor& seen = seenAtLookKeys[0];
        EXPECT_EQ(seen.visible, c.visible);
        if (c.visible) continue;  // the line editor's own place, tested with it
        EXPECT_NE(seen.text.find(c.text), std::string::npos) << seen.screen;
        // The cursor is on the first character of the row's text.
        EXPECT_EQ(seen.before.find_first_not_of(' '), std::string::npos) << "[" << seen.before << "]";
        EXPECT_NE(seen.text.substr(0, 1), " ");
    }
}

}  // namespace
