// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The page composer: a page of up to 40 rows of 60 columns, composed with a colour
// stack and an alignment stack, and shown in a 64-column single-line frame centred on
// the screen, with the invisible status mark in the top-left screen cell.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/attributes.h"
#include "common/short_string.h"

namespace screen {

enum class Alignment : std::uint8_t { left = 0, centre = 1, right = 2, indent = 3, justify = 4 };

constexpr int pageColumns = 60;
constexpr int pageRows = 40;
constexpr int stackDepth = 11;
constexpr std::uint8_t hardSpace = 254;
constexpr std::uint8_t baseColour = common::attribute::frame;

struct PageComposer {
    std::uint8_t pageChars[pageRows * pageColumns] = {};
    std::uint8_t pageAttrs[pageRows * pageColumns] = {};
    std::uint8_t currentLine = 0;
    std::uint8_t currentColumn = 0;
    std::uint8_t colourStack[stackDepth] = {baseColour};
    std::uint8_t colourTop = 0;
    Alignment alignmentStack[stackDepth] = {Alignment::left};
    std::uint8_t alignmentTop = 0;
    bool pagePending = false;
    bool inputMark = false;
    bool listMark = false;
    // The page row of what the page is about, where showPage puts the hidden cursor for
    // screen readers; 0 until a page marks one: then its first row below the heading
    // that holds text.
    std::uint8_t focusRow = 0;
};

extern PageComposer composer;

// One row of a page as laid out: its characters (Kamenický) and their attributes.
struct PageRow {
    std::array<std::uint8_t, pageColumns> chars{};
    std::array<std::uint8_t, pageColumns> attributes{};
    std::string_view text() const { return {reinterpret_cast<const char*>(chars.data()), chars.size()}; }
    bool operator==(const PageRow&) const = default;
};

// Screen geometry, set by the video set-up; the values of the program's mode.
extern std::uint8_t screenColumns;   // 80
extern std::uint8_t lastScreenRow;   // 24
extern std::uint8_t screenColour;    // 15 after start-up

// Puts the composer and the geometry in their initial state; setScreenColour(15).
void initPageComposer();

// The layout of a page into a page record of its own: what a page holds is data that
// anyone may lay out and read, and the record that showPage puts on the screen is the
// composer's.
void beginPage(PageComposer& page, std::string_view title, std::uint8_t colour, Alignment alignment);
void addText(PageComposer& page, std::string_view text);
void newLine(PageComposer& page);
void backLine(PageComposer& page);
void pushColour(PageComposer& page, std::uint8_t colour);
void pushAlignment(PageComposer& page, Alignment alignment);
void popColour(PageComposer& page);
void popAlignment(PageComposer& page);
// Marks the current line as the page's focus.
void markFocus(PageComposer& page);
// The last row that holds the page's text: the current line, or the one before it while
// that is still empty; 0, the heading row, at least. Past the page's last row when the
// text ran beyond it.
int lastTextRow(const PageComposer& page);
// A row of the page, 0 the heading row over the frame's line; rows past the page's last
// one are empty.
PageRow pageRow(const PageComposer& page, int row);

// The same on the composer.
void beginPage(std::string_view title, std::uint8_t colour, Alignment alignment);
void addText(std::string_view text);
void newLine();
void backLine();
void pushColour(std::uint8_t colour);
void pushAlignment(Alignment alignment);
void popColour();
void popAlignment();
void markFocus();
// Shows the composer's page in its frame.
void showPage();
// The next showPage shows an input page (mark "E", the cursor at the start of the last
// row) or a selection list (mark "L", the screen around the window left as it is).
void markInputPage();
void markListPage();
// Throws the pending page away, so that the main loop composes the date page instead.
void dropPendingPage();

// Screen access.
void setScreenColour(std::uint8_t attribute);
void clearScreen();
void clearWindow(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right, std::uint8_t attribute);
void setCursor(std::uint8_t row, std::uint8_t column);
void setCursorShape(std::uint16_t shape);
// The input field of the page on the screen; width 0 for none.
void setInputField(std::uint8_t row, std::uint8_t column, std::uint8_t width);
void drawFrame(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right, std::uint8_t style);

}  // namespace screen
