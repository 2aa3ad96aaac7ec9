// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/help_pages.h"
#include "shell/program_state.h"
#include "shell/shell_state.h"

using namespace common::literals;

namespace {

// The horizontal line character that fills row 0 of a page wherever the title does not cover it.
constexpr unsigned char rule = 196;

// A run of text in the page: its row, first column, bytes and colour.
struct TextRun {
    int row;
    int column;
    // Already in the page's character set, one byte a cell, so size() is also the width in
    // columns.
    std::string text;
    // A text mode attribute: background times 16 plus foreground. Thus 31 is bright white, 30
    // yellow and 23 light grey on blue (1 * 16 + 15, 14 and 7), while 17 is blue on blue.
    std::uint8_t colour;
};

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// A line of the two-column tables: the left text padded with blanks to width, then the
// right text, all in one colour.
std::vector<TextRun> tableLine(int row, std::string_view left, std::string_view right, std::size_t width,
                           std::uint8_t colour = 31) {
    // The left text must not be longer than width, or the unsigned subtraction wraps round. "F2"
    // with width 33 gives 2 bytes, 31 blanks and the right text from column 33. The blanks are a
    // run of their own because they carry the line's colour, which shows in the attributes of the
    // table headings in colour 23.
    return {{row, 0, std::string(left), colour},
            {row, static_cast<int>(left.size()), spaces(width - left.size()), colour},
            {row, static_cast<int>(width), std::string(right), colour}};
}

// The page as it should be: the rule row and blanks in the base colour, then the runs.
struct ExpectedPage {
    std::uint8_t chars[screen::pageRows * screen::pageColumns];
    std::uint8_t attrs[screen::pageRows * screen::pageColumns];

    explicit ExpectedPage(const std::vector<TextRun>& runs) {
        for (int i = 0; i < screen::pageRows * screen::pageColumns; ++i) {
            chars[i] = i < screen::pageColumns ? rule : ' ';
            attrs[i] = 31;
        }
        // Runs are laid down in order, so a later one overwrites an earlier one, as the title does
        // with the rule. Nothing checks their bounds: a run that is too long would go on into the
        // next row, and one past the last row would write outside the arrays.
        for (const TextRun& run : runs)
            for (std::size_t k = 0; k < run.text.size(); ++k) {
                int at = run.row * screen::pageColumns + run.column + static_cast<int>(k);
                chars[at] = static_cast<std::uint8_t>(run.text[k]);
                attrs[at] = run.colour;
            }
    }
};

void append(std::vector<TextRun>& to, const std::vector<TextRun>& runs) { to.insert(to.end(), runs.begin(), runs.end()); }

// Compares every cell of the composed page with the expected one and the line count.
void expectPage(const std::vector<TextRun>& runs, int lines) {
    ExpectedPage expected(runs);
    for (int row = 0; row < screen::pageRows; ++row)
        for (int column = 0; column < screen::pageColumns; ++column) {
            // Cells lie row after row in both arrays, so one index serves the composed and the
            // expected page.
            int at = row * screen::pageColumns + column;
            EXPECT_EQ(screen::composer.pageChars[at], expected.chars[at]) << "row " << row << " column " << column;
            EXPECT_EQ(screen::composer.pageAttrs[at], expected.attrs[at]) << "row " << row << " column " << column;
        }
    // The line count is one more than the index of the last line written, as rows count from 0.
    // Column 0 means that this line was ended too, and the pending flag that the page is composed
    // but not yet shown.
    EXPECT_EQ(screen::composer.currentLine, lines);
    EXPECT_EQ(screen::composer.currentColumn, 0);
    EXPECT_TRUE(screen::composer.pagePending);
}

class HelpPages : public ::testing::Test {
protected:
    platform::VirtualPlatform host;
    void SetUp() override {
        shell::resetProgramState();
        // Whatever was being composed before is replaced.
        screen::beginPage("POZOR! Neplatné parametry!"_kam, 31, screen::Alignment::left);
        // Leaves text on many rows and a high line count behind. A page function that did not
        // start afresh would fail on stray "/X" cells or on the count.
        for (int i = 0; i < 30; ++i) {
            screen::addText("/X"_kam);
            screen::newLine();
        }
    }
};

TEST_F(HelpPages, KeysPage) {
    // The title's 10 bytes end at the right edge of the 60 columns. Headings are centred with the
    // odd column to the right: 17 bytes give (60 - 17) / 2 = 21.
    std::vector<TextRun> runs = {
        {0, 50, std::string(" NÁPOVĚDA "_kam), 23},
        {2, 21, std::string("OVLÁDÁNÍ PROGRAMU"_kam), 30},
    };
    append(runs, tableLine(4, "klávesa"_kam, "přesun"_kam, 33, 23));
    const std::pair<std::string_view, std::string_view> moves[] = {
        {"šipka nahoru / dolů"_kam, "o den"_kam},
        {"Ctrl+nahoru / Ctrl+dolů"_kam, "o týden"_kam},
        {"PageUp / PageDown"_kam, "o měsíc"_kam},
        {"Ctrl+PageUp / Ctrl+PageDown"_kam, "o rok"_kam},
        {"Home / End"_kam, "na začátek / konec měsíce"_kam},
        {"Ctrl+Home / Ctrl+End"_kam, "na začátek / konec roku"_kam},
        {"F2"_kam, "na zadaný den"_kam},
        {"Esc"_kam, "zpět ke dnešku"_kam},
    };
    // Row 4 holds the table heading. The eight moves take rows 5 to 12, row 13 stays blank, the
    // second heading is on row 14 and the seven actions take rows 15 to 21.
    int row = 5;
    for (auto [key, action] : moves) append(runs, tableLine(row++, key, action, 33));
    ++row;  // a blank line
    append(runs, tableLine(row++, "klávesa"_kam, "akce"_kam, 33, 23));
    const std::pair<std::string_view, std::string_view> actions[] = {
        {"mezerník"_kam, "přepínání Tavra / diář"_kam},
        {"Insert"_kam, "přidání záznamu do diáře"_kam},
        {"F4"_kam, "úprava záznamu v diáři"_kam},
        {"F3"_kam, "hledání v diáři"_kam},
        {"F1"_kam, "informace / nápověda"_kam},
        {"Tab"_kam, "přepínání verze textů Taver"_kam},
        {"Enter"_kam, "konec prohlížení"_kam},
    };
    for (auto [key, action] : actions) append(runs, tableLine(row++, key, action, 33));
    // Guards the tables above: a line added or removed there would no longer fit the footer's
    // fixed row 23, which follows one blank row.
    EXPECT_EQ(row, 22);
    runs.push_back({23, 19, std::string("F1 = PŘEHLED PARAMETRŮ"_kam), 23});

    shell::showKeysPage();
    expectPage(runs, 24);  // 24 lines with the title line, the footer on the last
}

TEST_F(HelpPages, OptionsPage) {
    std::vector<TextRun> runs = {
        {0, 50, std::string(" NÁPOVĚDA "_kam), 23},
        {2, 21, std::string("PŘEHLED PARAMETRŮ"_kam), 30},
    };
    // Each option's lines, then a blank line.
    const std::vector<std::pair<std::string_view, std::string_view>> options[] = {
        {{"/A"_kam, "program se nespustí, pokud  již  byl  dnes  jednou"_kam},
         {""_kam, "(s příslušným diářem -  viz /D)  spuštěn -  určeno"_kam},
         {""_kam, "pro automatické spouštění z AUTOEXECu ap."_kam}},
        {{"/B"_kam, "vypne pípání při chybách (a zvuk vydávaný s /A)"_kam}},
        {{"/Ckód"_kam, "nastavení diakritiky (KAM, LAT, WIN, ASC a STD)"_kam}},
        {{"/Dsoubor"_kam, "jméno souboru s diářem"_kam}},
        {{"/F"_kam, "program si nahraje vlastní font pro obrazovku"_kam}},
        {{"/Vx"_kam, "nastavení výchozí verze textů Taver"_kam}},
        {{"/?"_kam, "program začne zobrazením informací a nápovědy"_kam}},
    };
    int row = 4;
    // The three lines of /A take rows 4 to 6 and row 7 is blank, so /B starts on row 8. The others
    // take two rows each, which puts /? on row 18 and leaves row at 20, the line count expected
    // below; the blank line after the last option therefore counts as well.
    for (const auto& option : options) {
        for (auto [text, description] : option) append(runs, tableLine(row++, text, description, 10));
        ++row;
    }
    // The two first lines of /A fill the page's width exactly.
    EXPECT_EQ(("program se nespustí, pokud  již  byl  dnes  jednou"_kam).size(), 50u);
    // With 50 bytes from column 10 these lines end in the last column. If the composer wrapped
    // there and then also obeyed the line break, every later row would be one too low.
    EXPECT_EQ(("(s příslušným diářem -  viz /D)  spuštěn -  určeno"_kam).size(), 50u);

    shell::showOptionsPage();
    expectPage(runs, row);
}

TEST_F(HelpPages, InformationPage) {
    const std::string_view banner[] = {
        "█████  ▄███▄  █   █  ████▄  ▄███▄"_kam,
        "  █    █   █  █   █  █   █  █   █"_kam,
        "  █    █████  █   █  ████▀  █████"_kam,
        "  █    █   █  ▀▄ ▄▀  █  █   █   █"_kam,
        "  █    █   █   ▀▄▀   █   █  █   █"_kam,
    };
    std::vector<TextRun> runs = {{0, 38, std::string(" INFORMACE O PROGRAMU "_kam), 23}};
    for (int i = 0; i < 5; ++i) {
        // Five letters of 5 columns and four gaps of 2 make 33. A line of another width would
        // shift part of the banner, so the test stops here instead of reporting every cell.
        ASSERT_EQ(banner[i].size(), 33u);
        runs.push_back({2 + i, 13, std::string(banner[i]), 30});
    }
    // Shares row 7 with the centred name below; the cells between the two keep the base colour.
    runs.push_back({7, 0, "TAVRA", 17});
    runs.push_back({7, 22, std::string("DRUŽINY KOLANSKÉ"_kam), 30});
    runs.push_back({8, 17, std::string("prohlížecí program a diář"_kam), 23});
    runs.push_back({11, 25, "verze 1.1", 23});
    runs.push_back({15, 23, std::string("F1 = NÁPOVĚDA"_kam), 31});

    // Set to the other page first, so that the last check holds only if showInfoPage itself makes
    // the keys page the next one.
    shell::state.nextHelpPage = shell::HelpPage::options;
    shell::showInfoPage();
    expectPage(runs, 16);
    EXPECT_EQ(shell::state.nextHelpPage, shell::HelpPage::keys);
}

TEST_F(HelpPages, BannerIsDrawnWithBlocksAndBlanksOnly) {
    shell::showInfoPage();
    for (int row = 2; row <= 6; ++row)
        for (int column = 13; column < 13 + 33; ++column) {
            std::uint8_t c = screen::composer.pageChars[row * screen::pageColumns + column];
            // The full block, the upper half, the lower half and the blank. The gaps checked below
            // start at 5 and repeat every 7 columns, a letter and its gap.
            EXPECT_TRUE(c == 0xDB || c == 0xDF || c == 0xDC || c == ' ') << row << "," << column;
        }
    // Every letter fills 5 columns, the letters 2 blank columns apart.
    for (int gap : {5, 12, 19, 26})
        for (int row = 2; row <= 6; ++row)
            for (int column = 13 + gap; column < 13 + gap + 2; ++column)
                EXPECT_EQ(screen::composer.pageChars[row * screen::pageColumns + column], ' ');
}

// On the screen only DRUŽINY KOLANSKÉ is seen on the line after the banner; TAVRA is
// there in blue on blue.
TEST_F(HelpPages, HiddenNameIsInTheScreensTextButBlueOnBlue) {
    shell::showInfoPage();
    // The other tests read the composer; this one needs the page on the screen, where its text
    // starts at column 10.
    screen::showPage();
    // The page is found by its title, so the test does not depend on the row where the page is
    // placed. The value stays -1 if the title is missing, and the assertion then stops the test
    // before top is used as a row.
    int top = -1;
    for (int row = 0; row < platform::screenRows && top < 0; ++row)
        if (host.screenRow(row).find(" INFORMACE O PROGRAMU "_kam) != std::string::npos) top = row;
    ASSERT_GE(top, 0);
    // The title is on row 0 of the page, so top + 7 is the line under the banner. Page columns 0
    // and 22 become screen columns 10 and 32.
    std::string line = host.screenRow(top + 7);
    EXPECT_EQ(line.substr(10, 5), "TAVRA");
    EXPECT_EQ(line.substr(32, 16), std::string("DRUŽINY KOLANSKÉ"_kam));
    for (int column = 10; column < 15; ++column) EXPECT_EQ(host.screen.at(top + 7, column).attribute, 17);
}

}  // namespace
