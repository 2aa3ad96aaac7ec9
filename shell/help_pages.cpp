// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/help_pages.h"

#include <string>
#include <string_view>

#include "common/attributes.h"
#include "common/kamenicky_literal.h"
#include "common/short_string.h"
#include "common/version.h"
#include "screen/page_composer.h"
#include "shell/shell_state.h"

namespace shell {

using namespace common::literals;
using screen::Alignment;

namespace {

namespace colour = common::attribute;

constexpr std::size_t keyColumnWidth = 33;
constexpr std::size_t optionColumnWidth = 10;

struct TableLine {
    std::string_view left;
    std::string_view right;
};

constexpr TableLine moveKeys[] = {
    {"šipka nahoru / dolů"_kam, "o den"_kam},
    {"Ctrl+nahoru / Ctrl+dolů"_kam, "o týden"_kam},
    {"PageUp / PageDown"_kam, "o měsíc"_kam},
    {"Ctrl+PageUp / Ctrl+PageDown"_kam, "o rok"_kam},
    {"Home / End"_kam, "na začátek / konec měsíce"_kam},
    {"Ctrl+Home / Ctrl+End"_kam, "na začátek / konec roku"_kam},
    {"F2"_kam, "na zadaný den"_kam},
    {"Esc"_kam, "zpět ke dnešku"_kam},
};

constexpr TableLine actionKeys[] = {
    {"mezerník"_kam, "přepínání Tavra / diář"_kam},
    {"Insert"_kam, "přidání záznamu do diáře"_kam},
    {"F4"_kam, "úprava záznamu v diáři"_kam},
    {"F3"_kam, "hledání v diáři"_kam},
    {"F1"_kam, "informace / nápověda"_kam},
    {"Tab"_kam, "přepínání verze textů Taver"_kam},
    {"Enter"_kam, "konec prohlížení"_kam},
};

// An option's lines; a line without option text continues the option above it.
constexpr TableLine optionLines[] = {
    {"/A"_kam, "program se nespustí, pokud  již  byl  dnes  jednou"_kam},
    {""_kam, "(s příslušným diářem -  viz /D)  spuštěn -  určeno"_kam},
    {""_kam, "pro automatické spouštění z AUTOEXECu ap."_kam},
    {"/B"_kam, "vypne pípání při chybách (a zvuk vydávaný s /A)"_kam},
    {"/Ckód"_kam, "nastavení diakritiky (KAM, LAT, WIN, ASC a STD)"_kam},
    {"/Dsoubor"_kam, "jméno souboru s diářem"_kam},
    {"/F"_kam, "program si nahraje vlastní font pro obrazovku"_kam},
    {"/Vx"_kam, "nastavení výchozí verze textů Taver"_kam},
    {"/?"_kam, "program začne zobrazením informací a nápovědy"_kam},
};

// TAVRA in block letters of 5 x 5 cells, two blank columns apart: full (DBh), upper
// half (DFh) and lower half (DCh) blocks.
constexpr std::string_view bannerLines[] = {
    "█████  ▄███▄  █   █  ████▄  ▄███▄"_kam,
    "  █    █   █  █   █  █   █  █   █"_kam,
    "  █    █████  █   █  ████▀  █████"_kam,
    "  █    █   █  ▀▄ ▄▀  █  █   █   █"_kam,
    "  █    █   █   ▀▄▀   █   █  █   █"_kam,
};

void tableLine(const TableLine& line, std::size_t width) {
    common::Text255 text(line.left);
    while (text.size() < width) text.push_back(' ');
    text.append(line.right);
    screen::addText(text);
    screen::newLine();
}

// One line of text in a colour.
void colouredLine(std::string_view text, std::uint8_t colour) {
    screen::pushColour(colour);
    screen::addText(text);
    screen::newLine();
    screen::popColour();
}

void columnHeader(std::string_view key, std::string_view action) {
    screen::pushColour(colour::heading);
    tableLine({key, action}, keyColumnWidth);
    screen::popColour();
}

// A centred yellow heading with a blank line above and below it.
void pageHeading(std::string_view heading) {
    screen::pushAlignment(Alignment::centre);
    screen::pushColour(colour::emphasis);
    screen::newLine();
    screen::addText(heading);
    screen::newLine();
    screen::newLine();
    screen::popColour();
    screen::popAlignment();
}

// This iteration's key showed a page of the round; next goes on with it.
void roundShowed(HelpPage next) {
    state.nextHelpPage = next;
    state.helpPageJustShown = true;
}

}  // namespace

void showKeysPage() {
    screen::beginPage("NÁPOVĚDA"_kam, colour::heading, Alignment::right);
    pageHeading("OVLÁDÁNÍ PROGRAMU"_kam);
    columnHeader("klávesa"_kam, "přesun"_kam);
    for (const TableLine& line : moveKeys) tableLine(line, keyColumnWidth);
    screen::addText("");
    screen::newLine();
    columnHeader("klávesa"_kam, "akce"_kam);
    for (const TableLine& line : actionKeys) tableLine(line, keyColumnWidth);
    screen::newLine();
    screen::pushAlignment(Alignment::centre);
    colouredLine("F1 = PŘEHLED PARAMETRŮ"_kam, colour::heading);
}

void showOptionsPage() {
    screen::beginPage("NÁPOVĚDA"_kam, colour::heading, Alignment::right);
    pageHeading("PŘEHLED PARAMETRŮ"_kam);
    for (std::size_t i = 0; i < std::size(optionLines); ++i) {
        tableLine(optionLines[i], optionColumnWidth);
        bool lastOfOption = i + 1 == std::size(optionLines) || !optionLines[i + 1].left.empty();
        if (lastOfOption) screen::newLine();
    }
}

void showInfoPage() {
    screen::beginPage("INFORMACE O PROGRAMU"_kam, colour::heading, Alignment::right);
    screen::newLine();
    screen::pushAlignment(Alignment::centre);
    screen::pushColour(colour::emphasis);
    for (std::string_view line : bannerLines) {
        screen::addText(line);
        screen::newLine();
    }
    // The name in the page's text for screen readers, invisible on the screen; its row is
    // the page's focus, since the block letters above it are a picture.
    screen::markFocus();
    screen::pushColour(colour::hiddenText);
    screen::pushAlignment(Alignment::left);
    screen::addText("TAVRA"_kam);
    screen::popColour();
    screen::popAlignment();
    screen::addText("DRUŽINY KOLANSKÉ"_kam);
    screen::newLine();
    screen::popColour();

    colouredLine("prohlížecí program a diář"_kam, colour::heading);
    screen::newLine();
    screen::newLine();
    colouredLine(std::string("verze "_kam) + std::string(common::programVersion), colour::heading);
    for (int i = 0; i < 3; ++i) screen::newLine();
    screen::addText("F1 = NÁPOVĚDA"_kam);
    screen::newLine();
    roundShowed(HelpPage::keys);
}

void nextHelpPage() {
    switch (state.helpRoundGoesOn ? state.nextHelpPage : HelpPage::information) {
        case HelpPage::information: showInfoPage(); break;
        case HelpPage::keys: keysPageAtOnce(); break;
        case HelpPage::options:
            showOptionsPage();
            roundShowed(HelpPage::datePage);
            break;
        // The date page ends the round: the next F1 shows the information page.
        case HelpPage::datePage: state.nextHelpPage = HelpPage::information; break;
    }
}

void keysPageAtOnce() {
    showKeysPage();
    roundShowed(HelpPage::options);
}

void helpRoundAwaitsKey() {
    state.helpRoundGoesOn = state.helpPageJustShown;
    state.helpPageJustShown = false;
}

}  // namespace shell
