// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The PC's colours on the terminals people use, end to end: what the program sends for
// the chosen entry of F4's list (attribute 7Fh, bright white on light grey) on terminals
// of 256, 16 and 8 colours, of direct colour and with NO_COLOR; and hidden text (the page
// marks, the information page's name for screen readers) where colours cannot hide it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/kamenicky_literal.h"
#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;
using namespace common::literals;

namespace {

constexpr const char* f1 = "\x1bOP";
constexpr const char* f4 = "\x1bOS";

// The attributes the output has set at a place in it: the SGR parameters of the colours
// as sent, and the attributes on.
struct Rendition {
    std::string foreground, background;  // "" for the terminal's own
    bool bold = false, reverse = false, invisible = false, blink = false;
    bool coloured = false;  // a colour was set anywhere before, whatever came after
};

// Follows the SGR sequences (ESC [ ... m) of the output up to a place in it.
Rendition renditionAt(std::string_view output, std::size_t place) {
    Rendition in;
    for (std::size_t i = 0; i + 1 < place; ++i) {
        if (output[i] != '\x1b' || output[i + 1] != '[') continue;
        std::size_t end = i + 2;
        while (end < place && ((output[end] >= '0' && output[end] <= '9') || output[end] == ';')) ++end;
        if (end >= place || output[end] != 'm') continue;
        std::vector<std::string> parameters = e2e::splitAt(output.substr(i + 2, end - i - 2), ';');
        for (std::size_t p = 0; p < parameters.size(); ++p) {
            const std::string& n = parameters[p];
            if (n.empty() || n == "0") {
                bool coloured = in.coloured;
                in = Rendition{};
                in.coloured = coloured;
            } else if (n == "1") {
                in.bold = true;
            } else if (n == "5") {
                in.blink = true;
            } else if (n == "7") {
                in.reverse = true;
            } else if (n == "8") {
                in.invisible = true;
            } else if (n == "38" || n == "48") {
                // 38;5;n or 38;2;r;g;b: the whole colour, as sent.
                std::size_t count = p + 1 < parameters.size() && parameters[p + 1] == "2" ? 4 : 2;
                std::string colour = n;
                for (std::size_t k = 1; k <= count && p + k < parameters.size(); ++k) colour += ";" + parameters[p + k];
                (n == "38" ? in.foreground : in.background) = colour;
                in.coloured = true;
                p += count;
            } else if (n[0] == '3' || n[0] == '9') {
                in.foreground = n;
                in.coloured = true;
            } else if (n[0] == '4' || n.rfind("10", 0) == 0) {
                in.background = n;
                in.coloured = true;
            }
        }
        i = end;
    }
    return in;
}

std::string describe(const Rendition& r) {
    return "fg [" + r.foreground + "] bg [" + r.background + "]" + (r.bold ? " bold" : "") + (r.reverse ? " reverse" : "") +
           (r.invisible ? " invisible" : "") + (r.blink ? " blink" : "");
}

bool terminfoHas(const std::string& type) {
    return e2e::runCommand("infocmp " + e2e::shellQuoted(type) + " >/dev/null 2>&1").status == 0;
}

class TavraColoursE2E : public e2e::TavraFixture {
protected:
    void prepare() override {
        e2e::writeSampleYear(directory.path());
        std::ofstream diary(directory.file("DIAR.TXT"), std::ios::binary);
        diary << "24.12 Vánoce\r\n24.12 Dárky\r\n"_kam;
    }

    // Starts the program in a terminal and opens F4's list: where in the output F4's
    // update begins.
    std::size_t openList(PtySession& session, const std::vector<std::string>& environment) {
        start(session, {}, environment);
        EXPECT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
        session.type(" ");
        EXPECT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
        session.settle();
        std::size_t before = session.output.size();
        session.type(f4);
        EXPECT_TRUE(session.waitForText("Uprav záznam v diáři")) << session.screenText();
        session.settle();
        return before;
    }
};

// The chosen entry is bright white on light grey as on a PC, whatever the theme: palette
// entries 231 on 248 where the terminal has 256 colours (not its own entries 15 and 7,
// which themes set as they like: xterm's 7 is E5E5E5h), the colours themselves where it
// takes RGB, its own sixteen or eight where it has no more; with NO_COLOR no colour at
// all, the entry bold in reverse video.
TEST_F(TavraColoursE2E, TheChosenEntryIsBrightWhiteOnLightGreyOnEveryTerminal) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        Rendition expected;
    };
    const Case cases[] = {
        {"256 colours", {"TERM=xterm-256color"}, {"38;5;231", "48;5;248"}},
        {"16 colours", {"TERM=xterm-16color"}, {"97", "47"}},
        {"8 colours", {"TERM=xterm"}, {"37", "47", true}},
        {"COLORTERM=truecolor", {"TERM=xterm-256color", "COLORTERM=truecolor"}, {"38;2;255;255;255", "48;2;170;170;170"}},
        {"COLORTERM=24bit", {"TERM=xterm-16color", "COLORTERM=24bit"}, {"38;2;255;255;255", "48;2;170;170;170"}},
        {"terminfo's RGB flag", {"TERM=xterm-direct"}, {"38;2;255;255;255", "48;2;170;170;170"}},
        {"NO_COLOR", {"TERM=xterm-256color", "COLORTERM=truecolor", "NO_COLOR=1"}, {"", "", true, true}},
    };
    for (const char* type : {"xterm-16color", "xterm-direct"})
        if (!terminfoHas(type)) GTEST_SKIP() << "no terminfo entry " << type << " here (Debian's ncurses-term)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession session(25, 80);
        const std::string& output = session.output;
        std::size_t list = openList(session, c.environment);
        std::size_t entry = output.find("24.12 Vánoce", list);
        ASSERT_NE(entry, std::string::npos) << output.substr(list);
        EXPECT_EQ(describe(renditionAt(output, entry)), describe(c.expected));
        // The entry's second line, in the frame's colours, is not reversed.
        std::size_t other = output.find("24.12 Dárky", list);
        ASSERT_NE(other, std::string::npos);
        EXPECT_FALSE(renditionAt(output, other).reverse);
        // No colour anywhere in the whole session where none is wanted.
        if (c.expected.foreground.empty()) {
            EXPECT_FALSE(renditionAt(session.output, session.output.size()).coloured);
        }
        escape(session);
        expectEnterEnds(session);
    }
}

// Text in its background's colour stays hidden: on a terminal without colours it is sent
// invisible (NO_COLOR on xterm), or as blanks where the terminal has no invisible
// attribute (vt100); the list's mark "L" and the information page's "TAVRA" as much as
// any. With colours the colour hides it, and it is sent as it is.
TEST_F(TavraColoursE2E, HiddenTextStaysHiddenWithoutColours) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        bool sentInvisible, blanked;
    };
    const Case cases[] = {
        {"vt100", {"TERM=vt100"}, false, true},
        {"NO_COLOR", {"TERM=xterm-256color", "NO_COLOR=yes"}, true, false},
        {"256 colours", {"TERM=xterm-256color"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession session(25, 80);
        const std::string& output = session.output;
        std::size_t list = openList(session, c.environment);
        // The list's mark in the top-left cell.
        EXPECT_EQ(session.cell(0, 0).text, c.blanked ? " " : "L");
        std::size_t mark = output.find("\x1b[1;1H", list);
        ASSERT_NE(mark, std::string::npos) << output.substr(list);
        if (!c.blanked) {
            std::size_t letter = output.find('L', mark + std::string_view("\x1b[1;1H").size());
            EXPECT_EQ(renditionAt(output, letter).invisible, c.sentInvisible);
        }
        escape(session);
        session.settle();

        std::size_t before = session.output.size();
        session.type(f1);
        ASSERT_TRUE(session.waitForText("DRUŽINY KOLANSKÉ")) << session.screenText();
        session.settle();
        std::size_t name = output.find("TAVRA", before);
        if (c.blanked) {
            EXPECT_EQ(name, std::string::npos) << output.substr(before);
            EXPECT_EQ(session.screenText().find("TAVRA"), std::string::npos) << session.screenText();
        } else {
            ASSERT_NE(name, std::string::npos) << output.substr(before);
            Rendition shown = renditionAt(output, name);
            EXPECT_EQ(shown.invisible, c.sentInvisible);
            if (!c.sentInvisible) {
                EXPECT_EQ(shown.foreground.substr(3), shown.background.substr(3));  // blue on blue
            }
            // The rest of the row is not hidden.
            EXPECT_FALSE(renditionAt(output, output.find("DRUŽINY", name)).invisible);
        }
        session.type("\r");  // the information page lasts one key
        session.settle();
        expectEnterEnds(session);
    }
}

// Without colours the input field is set apart in reverse video, as the window's colour
// sets it apart on a PC: the go-to-date dialog's row, the field's 60 cells and not the
// frame; back on the texts page nothing is reversed.
TEST_F(TavraColoursE2E, WithoutColoursTheInputFieldIsInReverseVideo) {
    PtySession session(25, 80);
    start(session, {}, {"NO_COLOR=1"});
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    session.type("\x1bOQ");  // F2
    ASSERT_TRUE(session.waitForText("Přejdi na")) << session.screenText();
    session.settle();
    int row = session.cursor().row;
    EXPECT_EQ(session.cursor().column, 10);
    for (int column = 0; column < 80; ++column)
        EXPECT_EQ(session.cell(row, column).reverse, column >= 10 && column < 70) << column;
    session.type("15");
    session.settle();
    EXPECT_TRUE(session.cell(row, 10).reverse);  // what is typed too
    EXPECT_EQ(session.cell(row, 10).text, "1");
    escape(session);
    escape(session);
    ASSERT_TRUE(session.waitForText("Pátek 24. prosince 1999")) << session.screenText();
    session.settle();
    for (int r = 0; r < 25; ++r)
        for (int column = 0; column < 80; ++column) ASSERT_FALSE(session.cell(r, column).reverse) << r << "," << column;
    expectEnterEnds(session);
}

}  // namespace
