// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/terminal_paint.h"

#include <string_view>

namespace platform::terminal {

namespace {

constexpr std::u32string_view noticeSentences[] = {
    U"Zvětšete okno terminálu alespoň na 80 × 24 znaků.",
    U"Make the terminal window at least 80 × 24 characters.",
};

}  // namespace

std::vector<std::u32string> tooSmallNotice(int width) {
    std::vector<std::u32string> lines;
    if (width < 1) width = 1;
    auto limit = static_cast<std::size_t>(width);
    for (std::u32string_view sentence : noticeSentences) {
        std::u32string line;
        while (!sentence.empty()) {
            std::size_t space = sentence.find(U' ');
            std::u32string_view word = sentence.substr(0, space);
            std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
            if (!line.empty() && needed > limit) {
                lines.push_back(line);
                line.clear();
            }
            if (!line.empty()) line += U' ';
            // A word longer than the line is cut into pieces of the line's width.
            while (word.size() > limit) {
                lines.push_back(std::u32string(word.substr(0, limit)));
                word.remove_prefix(limit);
            }
            line += word;
            sentence = space == std::u32string_view::npos ? std::u32string_view() : sentence.substr(space + 1);
        }
        lines.push_back(line);
    }
    return lines;
}

CellStyle cellStyle(std::uint8_t attribute, int terminalColours) {
    CellStyle style;
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    style.blink = (attribute & 0x80) != 0;
    if (terminalColours >= 16) {
        style.foreground = ansiColour(foreground) + (foreground & 8);
        style.background = ansiColour(background);
    } else if (terminalColours >= 8) {
        style.foreground = ansiColour(foreground);
        style.background = ansiColour(background);
        style.bold = (foreground & 8) != 0;
    } else {
        // Without colours: bright as bold; a light background (the chosen entry) reversed;
        // text as dark as its background (the page marks, hidden text) invisible.
        style.bold = (foreground & 8) != 0;
        style.foreground = 7;
        style.background = 0;
        style.invisible = foreground == background;
        style.reverse = background == 7;
    }
    return style;
}

namespace {

constexpr bool onBlackWithoutBlink(const ScreenCell& cell) { return (cell.attribute & 0xF0) == 0; }
constexpr bool blankOnBlack(const ScreenCell& cell) {
    return (cell.character == ' ' || cell.character == 0) && onBlackWithoutBlink(cell);
}


// The style of each attribute, for a terminal of 16, 8 or no colours; one that looks like
// the default style is the default style.
struct StyleTable {
    CellStyle styles[256];
};

StyleTable makeStyleTable(int terminalColours) {
    StyleTable table;
    const CellStyle plain;
    for (int attribute = 0; attribute < 256; ++attribute) {
        CellStyle style = cellStyle(static_cast<std::uint8_t>(attribute), terminalColours);
        bool looksPlain = style.foreground == plain.foreground && style.background == plain.background &&
                          !style.bold && !style.blink && !style.reverse && !style.invisible;
        table.styles[attribute] = looksPlain ? plain : style;
    }
    return table;
}

// Each table is made when first asked for: a terminal needs only one of them.
const CellStyle* styleTable(int terminalColours) {
    if (terminalColours >= 16) {
        static const StyleTable sixteen = makeStyleTable(16);
        return sixteen.styles;
    }
    if (terminalColours >= 8) {
        static const StyleTable eight = makeStyleTable(8);
        return eight.styles;
    }
    static const StyleTable none = makeStyleTable(0);
    return none.styles;
}

// The style of the cell at column, whose colours come from the cell at source (the cell
// itself, or the nearest one to its left that is not a blank on black; -1 for none).
CellStyle styleFrom(const ScreenCell* row, int column, int source, const CellStyle* styles) {
    if (source < 0 || (source != column && !onBlackWithoutBlink(row[source]))) return CellStyle{};
    CellStyle style = styles[row[source].attribute];
    // A blank shows its background alone, hidden or not.
    if (style.invisible && (row[column].character == ' ' || row[column].character == 0)) style.invisible = false;
    return style;
}

}  // namespace

CellStyle paintedStyle(const ScreenCell* row, int column, int terminalColours) {
    int source = column;
    while (source >= 0 && blankOnBlack(row[source])) --source;
    return styleFrom(row, column, source, styleTable(terminalColours));
}

void paintedRow(const ScreenCell* row, int terminalColours, CellStyle* styles) {
    const CellStyle* table = styleTable(terminalColours);
    int source = -1;
    for (int column = 0; column < screenColumns; ++column) {
        if (!blankOnBlack(row[column])) source = column;
        styles[column] = styleFrom(row, column, source, table);
    }
}

bool showsAsCleared(const ScreenCell& cell, const CellStyle& style) {
    CellStyle plain;
    return (cell.character == ' ' || cell.character == 0) && style.foreground == plain.foreground &&
           style.background == plain.background && !style.bold && !style.blink && !style.reverse;
}

bool rowBlank(const ScreenCell* cells, int row) {
    const ScreenCell* first = cells + row * screenColumns;
    for (int column = 0; column < screenColumns; ++column) {
        const ScreenCell& cell = first[column];
        if ((cell.character != ' ' && cell.character != 0) || cell.attribute != first[0].attribute) return false;
    }
    return true;
}

int rowToLeaveOut(const ScreenCell* cells, int cursorRow) {
    constexpr int top = 0, bottom = screenRows - 1;
    if (rowBlank(cells, bottom)) return bottom;
    if (rowBlank(cells, top)) return top;
    return cursorRow == bottom ? top : bottom;
}

ScreenOrigin screenOrigin(int terminalRows, int terminalColumns, int hiddenRow) {
    ScreenOrigin origin;
    if (terminalColumns < screenColumns || terminalRows < screenRows - 1) return origin;
    origin.fits = true;
    origin.column = (terminalColumns - screenColumns) / 2;
    if (terminalRows >= screenRows) {
        origin.row = (terminalRows - screenRows) / 2;
    } else {
        origin.hiddenRow = hiddenRow == 0 ? 0 : screenRows - 1;
        origin.row = origin.hiddenRow == 0 ? -1 : 0;
    }
    return origin;
}

}  // namespace platform::terminal
