// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "screen/page_composer.h"
#include "screen/page_composer_internal.h"

#include <algorithm>

#include "encoding/console_encoding.h"
#include "encoding/encoding_tables.h"
#include "platform/platform.h"
#include "screen/console_services.h"

namespace screen {

// Composes a page of text in memory and draws it, framed and centred, on the platform's text
// screen. beginPage blanks the page and writes the heading, addText then breaks text into rows at
// the current line and column in the colour and alignment on top of two stacks, and showPage
// copies the result to the screen and places the cursor. The calls without a page argument work on
// the shared composer, which is also the one showPage draws. markInputPage and markListPage must
// come before showPage, which uses each mark up.
PageComposer composer;

std::uint8_t screenColumns = 80;
std::uint8_t lastScreenRow = 24;
std::uint8_t screenColour = common::attribute::startScreen;

namespace {

// The 60 text columns, a blank cell on either side of them and the two border columns.
constexpr std::uint8_t frameWidth = 64;
constexpr std::uint8_t markAttribute = 0;
constexpr std::uint8_t listMarkChar = 'L';
constexpr std::uint8_t inputMarkChar = 'E';
constexpr std::uint16_t visibleCursor = 0x0607;
constexpr std::uint16_t hiddenCursor = 0x2000;
constexpr std::uint8_t space = ' ';
constexpr std::uint8_t ruleChar = 196;

enum Orientation { horizontal = 0, vertical = 1 };

// [orientation][style]
constexpr std::uint8_t frameLineChars[2][2] = {{196, 205}, {179, 186}};
// [style][corner]: top-left, top-right, bottom-right, bottom-left
constexpr std::uint8_t frameCornerChars[2][4] = {{218, 191, 217, 192}, {201, 187, 188, 200}};
enum Corner { topLeft = 0, topRight = 1, bottomRight = 2, bottomLeft = 3 };

// The cells of the screen that exist both in the geometry and in the platform's array;
// everything else is silently left alone.
bool onScreen(int row, int column) {
    return row >= 0 && column >= 0 && row <= lastScreenRow && column < screenColumns &&
           row < platform::screenRows && column < platform::screenColumns;
}

void putScreenCell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    if (!onScreen(row, column)) return;
    platform::ScreenCell& cell = platform::screen().at(row, column);
    cell.character = character;
    cell.attribute = attribute;
}

// Leaves the attribute alone, so a frame takes the colours already in the cells it is drawn on.
void putScreenChar(int row, int column, std::uint8_t character) {
    if (onScreen(row, column)) platform::screen().at(row, column).character = character;
}

void fillRectangle(int top, int left, int bottom, int right, std::uint8_t attribute) {
    // The part of the rectangle that is on the screen, filled row by row.
    top = std::max(top, 0);
    left = std::max(left, 0);
    // Both ends are inclusive. A rectangle wholly off the screen ends up with top above bottom or
    // left beyond right, and the loops then fill nothing.
    bottom = std::min({bottom, int(lastScreenRow), platform::screenRows - 1});
    right = std::min({right, int(screenColumns) - 1, platform::screenColumns - 1});
    platform::TextScreen& screen = platform::screen();
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) screen.at(row, column) = platform::ScreenCell{space, attribute};
}

// fixed is the column of a vertical line and the row of a horizontal one. With from beyond to,
// nothing is drawn.
void frameLine(Orientation orientation, int from, int to, int fixed, std::uint8_t style) {
    std::uint8_t c = frameLineChars[orientation][style];
    for (int i = from; i <= to; ++i) {
        if (orientation == vertical) putScreenChar(i, fixed, c);
        else putScreenChar(fixed, i, c);
    }
}

std::uint8_t topColour(const PageComposer& page) { return page.colourStack[std::min<int>(page.colourTop, stackDepth - 1)]; }

Alignment topAlignment(const PageComposer& page) {
    return page.alignmentStack[std::min<int>(page.alignmentTop, stackDepth - 1)];
}

// Copies the first count characters of text into the page from (row, column) on in the
// top colour. Cells outside the 40 x 60 page are dropped.
void putText(PageComposer& page, const common::Text255& text, int row, int column, int count) {
    // currentLine may run on to 255, far past the page, so rows that don't exist have to be
    // dropped before the index is computed.
    if (row >= pageRows) return;
    std::uint8_t colour = topColour(page);
    // There is no check against the length of text: count must not exceed it. addText keeps to
    // this, as its n is at most the size of its text.
    for (int i = 0; i < count; ++i) {
        int c = column + i;
        if (c >= pageColumns) break;
        page.pageChars[row * pageColumns + c] = text[i];
        page.pageAttrs[row * pageColumns + c] = colour;
    }
}

bool blankPageCell(int row, int column) { return composer.pageChars[row * pageColumns + column] == space; }

// The page row the hidden cursor goes to: the one the page marked, else the first row
// below the heading that holds text; the heading row on a page of nothing else.
int focusRowOf(int last) {
    // Row 0 means that no row was marked. The limit matters when the page is cut to the screen and
    // the marked row lies below the cut.
    if (composer.focusRow > 0) return std::min<int>(composer.focusRow, last);
    for (int row = 1; row <= last && row < pageRows; ++row)
        for (int column = 0; column < pageColumns; ++column)
            if (!blankPageCell(row, column)) return row;
    // Reached when the search found only blank rows: row 1 if the page goes that far, else the
    // heading row.
    return last > 0 ? 1 : 0;
}

// The column where the text of a page row begins; 0 for a blank row.
int textStartOf(int row) {
    if (row >= pageRows) return 0;
    for (int column = 0; column < pageColumns; ++column)
        if (!blankPageCell(row, column)) return column;
    return 0;
}

// Translates the page in place, so afterwards pageChars holds bytes of the screen encoding. The
// characters of the frame go straight to the screen and don't pass through the map.
void encodePage() {
    common::TranslationMap map;
    encoding::buildMap(map, common::encodingKamenicky, encoding::screenEncoding);
    encoding::applyMap(composer.pageChars, map, pageRows * pageColumns);
}

}  // namespace

void initPageComposer() {
    composer = PageComposer{};
    screenColumns = 80;
    lastScreenRow = 24;
    setScreenColour(common::attribute::startScreen);
}

void beginPage(PageComposer& page, std::string_view title, std::uint8_t colour, Alignment alignment) {
    page.currentLine = 0;
    page.currentColumn = 0;
    // Entry 0 of each stack is the base that popping can't remove, so there is a colour and an
    // alignment even with nothing pushed.
    page.colourStack[0] = baseColour;
    page.alignmentStack[0] = Alignment::left;
    page.colourTop = 0;
    page.alignmentTop = 0;
    std::fill(std::begin(page.pageChars), std::end(page.pageChars), space);
    std::fill(std::begin(page.pageAttrs), std::end(page.pageAttrs), baseColour);
    // The heading row starts as a full rule, and the title is then written over part of it.
    std::fill(page.pageChars, page.pageChars + pageColumns, ruleChar);
    if (!title.empty()) {
        common::Text255 heading;
        // The spaces keep the rule from touching the title. "Menu" becomes 6 characters and, when
        // centred, starts in column (60 - 6) / 2 = 27.
        heading.push_back(space);
        heading.append(title);
        heading.push_back(space);
        pushColour(page, colour);
        pushAlignment(page, alignment);
        addText(page, heading);
        // Taken off again so that the body starts in the base colour and left-aligned.
        popColour(page);
        popAlignment(page);
    }
    // The body starts below the heading, in column 0; without this its first text would go on the
    // heading row.
    newLine(page);
    page.focusRow = 0;
    page.pagePending = true;
}

// Returns how many characters of text go on a row with room for limit. For "one two three" and
// limit 9 the search goes back from the "h" to the space at 7 and returns 7, "one two". With limit
// 7 the result is the same, as the space just after the limit shows that the word ends there.
std::uint8_t internal::findBreak(std::string_view text, std::uint8_t limit) {
    if (limit >= text.size()) return static_cast<std::uint8_t>(text.size());  // nothing to break
    int i = limit;
    // Back to the last position not beyond limit that a space follows ...
    while (i > 0 && text[i] != ' ') --i;
    // ... without the spaces that end the chunk.
    while (i > 0 && text[i - 1] == ' ') --i;
    // No usable space was found, so the first word is cut at the limit. With limit 0 this returns
    // 0.
    if (i == 0) i = limit;
    return static_cast<std::uint8_t>(i);
}

common::Text255 internal::justifyText(std::string_view text, std::uint8_t width) {
    std::size_t first = text.find_first_not_of(' ');
    // For text of spaces alone the result is empty, which ends the loop in addText.
    if (first == std::string_view::npos) return common::Text255{};
    std::size_t last = text.find_last_not_of(' ');
    common::Text255 trimmed(text.substr(first, last - first + 1));
    std::size_t length = trimmed.size();
    // Text that fills or exceeds the width is only trimmed; addText breaks it afterwards if it is
    // too long.
    if (length >= width) return trimmed;
    int gaps = static_cast<int>(std::count(trimmed.view().begin(), trimmed.view().end(), ' '));
    if (gaps == 0) return trimmed;
    int extra = width - static_cast<int>(length);
    common::Text255 result;
    for (std::size_t i = 0; i < length; ++i) {
        result.push_back(trimmed[i]);
        if (trimmed[i] != ' ') continue;
        // Dividing what is left by the gaps that are left makes the width come out exactly. "a bb
        // c" at width 9 has 3 spaces to add in 2 gaps: the first gets 3 / 2 = 1, the last the
        // remaining 2.
        int add = extra / gaps;
        for (int k = 0; k < add; ++k) result.push_back(space);
        extra -= add;
        --gaps;
    }
    return result;
}

void addText(PageComposer& page, std::string_view text) {
    common::Text255 w(text);
    while (!w.empty()) {
        int n = w.size();
        // Centre and right alignment compute the start column from n, so the chunk must be no
        // wider than the page before the switch.
        if (n > pageColumns) n = internal::findBreak(w, pageColumns);
        int column = std::min<int>(page.currentColumn, pageColumns);
        int row = page.currentLine;
        int c = column;
        switch (topAlignment(page)) {
            case Alignment::centre:
            case Alignment::right:
                // With 20 columns used, a right-aligned chunk of 38 starts in column 22 and stays
                // on the row, while one of 39 would start in 21 and moves down. The start doesn't
                // depend on the text before it, so it holds for the new row too.
                c = topAlignment(page) == Alignment::centre ? (pageColumns - n) / 2 : pageColumns - n;
                // A chunk that would touch or overlap the text already on the line goes
                // on the next one.
                if (c <= column + 1) {
                    newLine(page);
                    row = page.currentLine;
                }
                break;
            case Alignment::indent:
                // Column 5 is only the least indent: text added further along a row goes on from
                // there. Rows after a break start in 5 again.
                c = std::max(5, column);
                break;
            case Alignment::justify:
                w = internal::justifyText(w, static_cast<std::uint8_t>(pageColumns - column));
                // The whole remaining text was replaced, so n must be taken anew; it may exceed
                // the page width until the next check cuts it.
                n = w.size();
                break;
            case Alignment::left:
            default:
                break;
        }
        // On a full row c is 60 and the room 0, so left-aligned text gets n = 0: nothing is
        // placed, a new line starts and the next pass tries the same text there.
        if (n + c > pageColumns) n = internal::findBreak(w, static_cast<std::uint8_t>(pageColumns - c));
        for (int i = 0; i < n; ++i)
            if (w[i] == hardSpace) w[i] = space;
        // Hard spaces turn into plain ones only after the break is chosen, so findBreak and
        // justifyText don't take them for gaps between words.
        putText(page, w, row, c, n);
        page.currentColumn = static_cast<std::uint8_t>(c + n);
        // A new line is started only when text remains, so the next addText can go on in the same
        // row.
        if (n < static_cast<int>(w.size())) newLine(page);
        w.erase(0, n);
        // The spaces at the break are dropped, or the next row would begin with them.
        std::size_t spaces = 0;
        while (spaces < w.size() && w[spaces] == space) ++spaces;
        w.erase(0, spaces);
    }
}

// The line count stops at 255 instead of wrapping back onto the heading row.
void newLine(PageComposer& page) {
    if (page.currentLine < 255) ++page.currentLine;
    page.currentColumn = 0;
}

void backLine(PageComposer& page) {
    // Moves only the position; the text already on that row stays until other text is put over it.
    if (page.currentLine > 0) --page.currentLine;
    page.currentColumn = 0;
}

void pushColour(PageComposer& page, std::uint8_t colour) {
    // On a full stack the push replaces the top entry instead of adding one.
    if (page.colourTop < stackDepth - 1) ++page.colourTop;
    page.colourStack[std::min<int>(page.colourTop, stackDepth - 1)] = colour;
}

void pushAlignment(PageComposer& page, Alignment alignment) {
    if (page.alignmentTop < stackDepth - 1) ++page.alignmentTop;
    page.alignmentStack[std::min<int>(page.alignmentTop, stackDepth - 1)] = alignment;
}

void popColour(PageComposer& page) {
    if (page.colourTop > 0) --page.colourTop;
}

void popAlignment(PageComposer& page) {
    if (page.alignmentTop > 0) --page.alignmentTop;
}

void markFocus(PageComposer& page) { page.focusRow = static_cast<std::uint8_t>(std::min<int>(page.currentLine, pageRows - 1)); }

// A current line still in column 0 doesn't count. Right after beginPage with a short title the
// line is 1 and the column 0, so the result is 0, the heading row; blank rows passed by newLine do
// count.
int lastTextRow(const PageComposer& page) {
    return page.currentColumn == 0 && page.currentLine > 0 ? page.currentLine - 1 : page.currentLine;
}

PageRow pageRow(const PageComposer& page, int row) {
    PageRow cells;
    // Rows outside the page come back blank, so callers may ask for any row number.
    if (row < 0 || row >= pageRows) {
        cells.chars.fill(space);
        cells.attributes.fill(baseColour);
        return cells;
    }
    std::copy_n(page.pageChars + row * pageColumns, pageColumns, cells.chars.begin());
    std::copy_n(page.pageAttrs + row * pageColumns, pageColumns, cells.attributes.begin());
    return cells;
}

void beginPage(std::string_view title, std::uint8_t colour, Alignment alignment) {
    beginPage(composer, title, colour, alignment);
}
void addText(std::string_view text) { addText(composer, text); }
void newLine() { newLine(composer); }
void backLine() { backLine(composer); }
void pushColour(std::uint8_t colour) { pushColour(composer, colour); }
void pushAlignment(Alignment alignment) { pushAlignment(composer, alignment); }
void popColour() { popColour(composer); }
void popAlignment() { popAlignment(composer); }
void markFocus() { markFocus(composer); }

void showPage() {
    // A list page is drawn over what the screen already shows; any other page starts on a cleared
    // screen.
    if (composer.listMark) {
        composer.listMark = false;
        putScreenCell(0, 0, listMarkChar, markAttribute);
    } else {
        clearScreen();
    }
    if (encoding::screenEncoding != common::encodingKamenicky && encoding::screenEncoding != common::noEncoding) encodePage();

    // A current line that is still empty is not shown; the heading row always is.
    int last = lastTextRow(composer);
    int left = screenColumns > frameWidth ? (screenColumns - frameWidth) / 2 : 0;
    int top = 0;
    // With last 9 on the 25-row screen, top is (24 - 9) / 2 = 7: the heading lies on row 7, the
    // text ends on row 16 and the bottom border is row 17.
    if (last < lastScreenRow) {
        top = (lastScreenRow - last) / 2;
    } else {
        // The page is too tall: it is cut to the screen, its bottom border falls below the last
        // row and is left out, and the beep tells the user.
        last = lastScreenRow;
        composer.currentLine = static_cast<std::uint8_t>(last);
        beep();
    }
    // Clamps instead of letting a larger value wrap round to a small row or column.
    auto byte = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    clearWindow(byte(top), byte(left), byte(top + last + 1), byte(left + frameWidth - 1), baseColour);
    // The order counts: clearing the window would wipe the frame, and the heading row is meant to
    // replace the middle of the top border.
    drawFrame(byte(top), byte(left), byte(top + last + 1), byte(left + frameWidth - 1), 0);
    for (int i = 0; i <= last && i < pageRows; ++i)
        for (int j = 0; j < pageColumns; ++j)
            putScreenCell(top + i, left + 2 + j, composer.pageChars[i * pageColumns + j],
                          composer.pageAttrs[i * pageColumns + j]);

    if (composer.inputMark) {
        setCursorShape(visibleCursor);
        setCursor(byte(top + last), byte(left + 2));
        setInputField(byte(top + last), byte(left + 2), pageColumns);
        // Written only now because clearScreen would have wiped it; on a page that is also a list
        // it replaces the list mark.
        putScreenCell(0, 0, inputMarkChar, markAttribute);
        composer.inputMark = false;
    } else {
        // Hidden, but on what the page is about: screen readers and braille displays
        // follow the cursor.
        setCursorShape(hiddenCursor);
        // Takes back the field that an earlier input page may have set.
        setInputField(0, 0, 0);
        int focus = focusRowOf(last);
        setCursor(byte(top + focus), byte(left + 2 + textStartOf(focus)));
    }
    if (composer.currentColumn == 0) composer.currentLine = byte(last + 1);
    composer.pagePending = false;
}

void markInputPage() { composer.inputMark = true; }

void markListPage() { composer.listMark = true; }

// Clears only the flag; the composed text and the marks stay in composer.
void dropPendingPage() { composer.pagePending = false; }

void setScreenColour(std::uint8_t attribute) { screenColour = attribute; }

void clearScreen() {
    fillRectangle(0, 0, lastScreenRow, screenColumns - 1, screenColour);
    setCursor(0, 0);
}

void clearWindow(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right, std::uint8_t attribute) {
    fillRectangle(top, left, bottom, right, attribute);
}

void setCursor(std::uint8_t row, std::uint8_t column) {
    platform::TextScreen& screen = platform::screen();
    screen.cursorRow = row;
    screen.cursorColumn = column;
}

void setCursorShape(std::uint16_t shape) { platform::screen().cursorShape = shape; }

void setInputField(std::uint8_t row, std::uint8_t column, std::uint8_t width) {
    platform::TextScreen& screen = platform::screen();
    screen.fieldRow = row;
    screen.fieldColumn = column;
    screen.fieldWidth = width;
}

void drawFrame(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right, std::uint8_t style) {
    // Any style but 0 counts as 1, which keeps the index inside the two-entry tables.
    style = style == 0 ? 0 : 1;
    const std::uint8_t* corners = frameCornerChars[style];
    putScreenChar(top, left, corners[topLeft]);
    frameLine(horizontal, left + 1, right - 1, top, style);
    frameLine(vertical, top + 1, bottom - 1, left, style);
    putScreenChar(top, right, corners[topRight]);
    putScreenChar(bottom, left, corners[bottomLeft]);
    frameLine(vertical, top + 1, bottom - 1, right, style);
    frameLine(horizontal, left + 1, right - 1, bottom, style);
    putScreenChar(bottom, right, corners[bottomRight]);
}

}  // namespace screen
