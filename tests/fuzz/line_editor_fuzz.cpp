// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Any pre-fill and any sequence of keys in a field anywhere on its row, with any maximum
// and width: the line stays within its maximum, the field shows the visible part of the
// line, nothing is written outside the field, the cursor stands at the edit position, and
// the history keeps only whole entries. The rest of the input is read as a date text:
// every weekday found lies in 0..6.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "calendar/calendar.h"
#include "calendar/date_parsing.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "screen/line_editor.h"
#include "screen/line_editor_internal.h"

namespace {

namespace keys = platform::keys;

constexpr std::uint8_t unwritten = 0x01;  // every cell but the field's, which are blank as in a dialog
constexpr int fieldRow = 12;

// Editing keys, drawn often, so that the inputs reach every branch.
constexpr platform::KeyCode editingKeys[] = {
    keys::home, keys::end, keys::left, keys::right, keys::ctrlLeft, keys::ctrlRight, keys::del,
    keys::ctrlEnd, keys::ctrlHome, keys::up, keys::down, keys::pageUp, keys::pageDown,
    keys::backspace, keys::escape, keys::enter, keys::space, 0x1E61, 0x3920,
};

platform::VirtualPlatform& virtualPlatform() {
    static platform::VirtualPlatform vp;
    return vp;
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t take() { return at < size ? data[at++] : 0; }
};

void check(bool condition) {
    if (!condition) std::abort();
}

// Marks every cell, blanks the field's row from its start and puts the cursor there.
void prepareScreen(platform::VirtualPlatform& vp, int column, std::uint8_t fieldWidth) {
    for (platform::ScreenCell& cell : vp.screen.cells) cell.character = unwritten;
    // The field as the editor narrows it: on the row, with a cell for the cursor after it.
    int width = std::clamp<int>(fieldWidth, 1, std::max(1, platform::screenColumns - 1 - column));
    for (int c = column; c < column + width; ++c)
        vp.screen.cells[fieldRow * platform::screenColumns + c].character = ' ';
    screen::setCursorPosition(static_cast<std::uint16_t>(fieldRow << 8 | column));
}

void checkField(const platform::VirtualPlatform& vp, const screen::internal::LineEdit& edit, int column) {
    for (int row = 0; row < platform::screenRows; ++row) {
        for (int c = 0; c < platform::screenColumns; ++c) {
            std::uint8_t shown = vp.screen.cells[row * platform::screenColumns + c].character;
            bool inField = row == fieldRow && c >= column && c < column + edit.fieldWidth;
            if (!inField) {
                check(shown == unwritten);
                continue;
            }
            std::size_t index = edit.scroll + static_cast<std::size_t>(c - column);
            if (index < edit.line.size()) {
                std::uint8_t expected = edit.line[index] < 32 ? '?' : edit.line[index];
                check(shown == expected);
            } else {
                check(shown == ' ');
            }
        }
    }
    check(vp.screen.cursorRow == fieldRow);
    check(vp.screen.cursorColumn == column + edit.pos - 1 - edit.scroll);
    check(vp.screen.cursorColumn <= column + edit.fieldWidth);
}

void checkHistory() {
    const screen::internal::InputHistory& history = screen::internal::inputHistory;
    check(history.count <= screen::internal::historySlots);
    int total = 0;
    for (std::uint8_t n = 1; n <= history.count; ++n) total += static_cast<int>(screen::getHistory(n, 255).size()) + 1;
    check(total <= screen::internal::historyRingSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::VirtualPlatform& vp = virtualPlatform();
    vp.screen.enterProgramMode();
    screen::initConsoleServices();
    if (size > 0 && data[0] == 0) screen::initLineEditor();  // else the history of earlier inputs goes on

    Input input{data, size};
    std::uint8_t maxLength = input.take();
    std::uint8_t fieldWidth = input.take();
    int column = input.take() % platform::screenColumns;
    std::uint8_t preFillLength = input.take();
    common::Text255 preFill;
    for (std::uint8_t i = 0; i < preFillLength && !input.empty(); ++i) preFill += input.take();

    prepareScreen(vp, column, fieldWidth);
    screen::internal::LineEdit edit = screen::internal::beginEdit(maxLength, preFill, fieldWidth);
    checkField(vp, edit, column);
    int keyCount = input.take() * 4;
    for (int k = 0; k < keyCount && !input.empty(); ++k) {
        std::uint8_t choice = input.take();
        platform::KeyCode key = choice < 128 ? editingKeys[choice % std::size(editingKeys)]
                                             : static_cast<platform::KeyCode>(input.take() << 8 | input.take());
        screen::internal::editKey(edit, key);
        check(edit.line.size() <= (maxLength > 254 ? 254 : maxLength) || edit.line == screen::cancelText);
        check(edit.pos >= 1 && edit.pos <= edit.line.size() + 1);
        if (edit.finished) {
            // As editLine ends: a confirmed line joins the history; then a new edit begins.
            if (!edit.line.empty() && !(edit.line == screen::cancelText)) screen::addHistory(edit.line);
            checkHistory();
            prepareScreen(vp, column, fieldWidth);
            edit = screen::internal::beginEdit(maxLength, {}, fieldWidth);
        }
        checkField(vp, edit, column);
    }

    common::Text255 text;
    while (!input.empty()) text += input.take();
    calendar::currentDate = calendar::CalendarDate{10, 3, 1999};
    std::uint8_t weekday = calendar::parseWeekdayPrefix(text);
    check(weekday <= 6 || weekday == calendar::noWeekday);
    calendar::CalendarDate date = calendar::parseDate(text);
    (void)calendar::isValidDate(date.day, date.month, date.year);
    return 0;
}
