// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "screen/line_editor.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/line_editor_internal.h"

namespace screen {

const common::Text255 cancelText("\x1b");

namespace internal {
InputHistory inputHistory;
}  // namespace internal

namespace {

using common::Text255;
using internal::inputHistory;
using internal::LineEdit;
using platform::KeyCode;

constexpr std::uint8_t bellCharacter = 7;
constexpr std::uint8_t backspaceCharacter = 8;
constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t escapeCharacter = 27;
constexpr std::uint8_t firstPrintable = 32;
// A control character of a pre-fill or a history entry would move the teletype's cursor
// out of the field; the echo shows it as this instead. The line keeps it.
constexpr unsigned char controlStandIn = '?';

constexpr std::uint8_t homeScan = platform::scanCodeOf(platform::keys::home);
constexpr std::uint8_t endScan = platform::scanCodeOf(platform::keys::end);
constexpr std::uint8_t leftScan = platform::scanCodeOf(platform::keys::left);
constexpr std::uint8_t rightScan = platform::scanCodeOf(platform::keys::right);
constexpr std::uint8_t ctrlLeftScan = platform::scanCodeOf(platform::keys::ctrlLeft);
constexpr std::uint8_t ctrlRightScan = platform::scanCodeOf(platform::keys::ctrlRight);
constexpr std::uint8_t deleteScan = platform::scanCodeOf(platform::keys::del);
constexpr std::uint8_t ctrlEndScan = platform::scanCodeOf(platform::keys::ctrlEnd);
constexpr std::uint8_t ctrlHomeScan = platform::scanCodeOf(platform::keys::ctrlHome);
constexpr std::uint8_t upScan = platform::scanCodeOf(platform::keys::up);
constexpr std::uint8_t downScan = platform::scanCodeOf(platform::keys::down);
constexpr std::uint8_t pageUpScan = platform::scanCodeOf(platform::keys::pageUp);
constexpr std::uint8_t pageDownScan = platform::scanCodeOf(platform::keys::pageDown);

// What one key writes while the line fits its field: text from a cell of the field on,
// and perhaps the full-line bell.
struct Echo {
    bool bell = false;
    bool write = false;
    std::uint8_t offset = 0;  // field cell the text starts in
    Text255 text;
};

// The echo writes text from a field cell on, then blanks over what the key took away.
void echoFrom(Echo& echo, std::uint8_t offset, std::string_view text, int blanksAfter = 0) {
    echo.write = true;
    echo.offset = offset;
    echo.text = text;
    for (int i = 0; i < blanksAfter; ++i) echo.text += ' ';
}

// The characters of the line from the edit position on.
std::string_view restFrom(const LineEdit& edit) { return edit.line.view().substr(edit.pos - 1); }

void writeEcho(std::string_view bytes) {
    Text255 shown(bytes);
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] < firstPrintable) shown[i] = controlStandIn;
    platform::consoleWrite(platform::ConsoleHandle::output, shown);
}

// The full-line signal is the bell itself, whatever beepChar is.
void writeBell() {
    const char bell = static_cast<char>(bellCharacter);
    platform::consoleWrite(platform::ConsoleHandle::output, std::string_view(&bell, 1));
}

void placeCursor(const LineEdit& edit, int offset) { moveCursor(edit.fieldStart, static_cast<std::int16_t>(offset)); }

bool isSpaceAt(const LineEdit& edit, int pos) { return edit.line[pos - 1] == ' '; }

void wordLeft(LineEdit& edit) {
    while (edit.pos > 1 && isSpaceAt(edit, edit.pos - 1)) --edit.pos;
    while (edit.pos > 1 && !isSpaceAt(edit, edit.pos - 1)) --edit.pos;
}

void wordRight(LineEdit& edit) {
    while (edit.pos <= edit.line.size() && !isSpaceAt(edit, edit.pos)) ++edit.pos;
    while (edit.pos <= edit.line.size() && isSpaceAt(edit, edit.pos)) ++edit.pos;
}

void deleteAtPosition(LineEdit& edit, Echo& echo) {
    if (edit.pos > edit.line.size()) return;
    edit.line.erase(edit.pos - 1);
    echoFrom(echo, edit.pos - 1, restFrom(edit), 1);
}

void cutAtPosition(LineEdit& edit, Echo& echo) {
    echoFrom(echo, edit.pos - 1, "", edit.line.size() - edit.pos + 1);
    edit.line.truncate(edit.pos - 1);
}

void cutBeforePosition(LineEdit& edit, Echo& echo) {
    int removed = edit.pos - 1;
    edit.line.erase(0, removed);
    echoFrom(echo, 0, edit.line, removed);
    edit.pos = 1;
}

// Shows history entry historyIndex (0: the empty line) in place of the line.
void historyStep(LineEdit& edit, Echo& echo) {
    int oldLength = edit.line.size();
    edit.line = getHistory(edit.historyIndex, edit.maxLength);
    echoFrom(echo, 0, edit.line, oldLength - static_cast<int>(edit.line.size()));
    edit.pos = static_cast<std::uint8_t>(edit.line.size() + 1);
}

void extendedKey(LineEdit& edit, std::uint8_t scanCode, Echo& echo) {
    switch (scanCode) {
        case homeScan: edit.pos = 1; break;
        case endScan: edit.pos = static_cast<std::uint8_t>(edit.line.size() + 1); break;
        case leftScan: if (edit.pos > 1) --edit.pos; break;
        case rightScan: if (edit.pos <= edit.line.size()) ++edit.pos; break;
        case ctrlLeftScan: wordLeft(edit); break;
        case ctrlRightScan: wordRight(edit); break;
        case deleteScan: deleteAtPosition(edit, echo); break;
        case ctrlEndScan: cutAtPosition(edit, echo); break;
        case ctrlHomeScan: cutBeforePosition(edit, echo); break;
        case upScan:
            if (edit.historyIndex < inputHistory.count) ++edit.historyIndex;
            historyStep(edit, echo);
            break;
        case downScan:
            if (edit.historyIndex > 0) --edit.historyIndex;
            historyStep(edit, echo);
            break;
        case pageUpScan:
            edit.historyIndex = inputHistory.count;
            historyStep(edit, echo);
            break;
        case pageDownScan:
            edit.historyIndex = 0;
            historyStep(edit, echo);
            break;
        default: break;
    }
}

void backspace(LineEdit& edit, Echo& echo) {
    if (edit.pos <= 1) return;
    --edit.pos;
    deleteAtPosition(edit, echo);
}

void escape(LineEdit& edit, Echo& echo) {
    if (edit.line.empty()) {
        edit.line = cancelText;
        return;
    }
    echoFrom(echo, 0, "", edit.line.size());
    edit.line.clear();
    edit.pos = 1;
}

void printable(LineEdit& edit, std::uint8_t character, Echo& echo) {
    if (edit.pos > edit.line.size()) {
        if (edit.pos > edit.maxLength) {
            echo.bell = true;
            return;
        }
        edit.line += character;
    } else {
        // Inserting into a full line loses its last character.
        edit.line.insert(edit.pos - 1, character);
        edit.line.truncate(edit.maxLength);
    }
    echoFrom(echo, edit.pos - 1, restFrom(edit));
    ++edit.pos;
}

void characterKey(LineEdit& edit, std::uint8_t character, Echo& echo) {
    if (character == backspaceCharacter) backspace(edit, echo);
    else if (character == escapeCharacter) escape(edit, echo);
    else if (character >= firstPrintable) printable(edit, character, echo);
    // Other control characters, Enter among them, change nothing.
}

// The last field cell the cursor may stand on: the one just after the field, for the place
// after the last character as on a full line that fits, unless the field ends the row.
int lastCursorCell(const LineEdit& edit) {
    return std::min<int>(edit.fieldWidth, platform::screenColumns - 1 - (edit.fieldStart & 0xFF));
}

// Keeps the edit position in view: on a cell of the field, or on the cell after it when
// it is the place after the last character.
void keepPositionVisible(LineEdit& edit) {
    int length = edit.line.size();
    int width = edit.fieldWidth;
    int lastCell = lastCursorCell(edit);
    int index = edit.pos - 1;
    int scroll = std::min<int>(edit.scroll, std::max(0, length - lastCell));
    if (index < scroll) scroll = index;
    else if (index == length) scroll = std::max(scroll, length - lastCell);
    else if (index - scroll > width - 1) scroll = index - (width - 1);
    edit.scroll = static_cast<std::uint8_t>(scroll);
}

unsigned char shownAt(const Text255& line, int scroll, int cell) {
    int index = scroll + cell;
    return index < static_cast<int>(line.size()) ? line[index] : ' ';
}

// Rewrites the run of field cells that differ between the old view and the new one.
void redrawChangedCells(const LineEdit& edit, const Text255& oldLine, int oldScroll) {
    int first = -1, last = -1;
    for (int cell = 0; cell < edit.fieldWidth; ++cell) {
        if (shownAt(oldLine, oldScroll, cell) == shownAt(edit.line, edit.scroll, cell)) continue;
        if (first < 0) first = cell;
        last = cell;
    }
    if (first < 0) return;
    Text255 text;
    for (int cell = first; cell <= last; ++cell) text += shownAt(edit.line, edit.scroll, cell);
    placeCursor(edit, first);
    writeEcho(text);
}

std::uint16_t historySlotOf(std::uint8_t n) {
    return static_cast<std::uint16_t>((inputHistory.head + internal::historySlots - (n - 1)) % internal::historySlots);
}

// Bytes that entry n takes in the ring. Entries lie one after the other, so an older
// entry's size is the distance to the start of the entry after it; that stays true when
// a newer entry has overwritten its length byte.
int historyEntrySize(std::uint8_t n) {
    std::uint16_t start = inputHistory.starts[historySlotOf(n)];
    if (n == 1) return inputHistory.ring[start] + 1;
    std::uint16_t next = inputHistory.starts[historySlotOf(static_cast<std::uint8_t>(n - 1))];
    return (next - start + internal::historyRingSize) % internal::historyRingSize;
}

}  // namespace

namespace internal {

LineEdit beginEdit(std::uint8_t maxLength, std::string_view prefill, std::uint8_t fieldWidth) {
    LineEdit edit;
    edit.maxLength = std::min(maxLength, longestEditedLine);
    edit.fieldStart = cursorPosition();
    // The field stays on its row, with room for the cursor after its last cell; a field
    // that starts in the row's last column is that one cell.
    int room = platform::screenColumns - 1 - (edit.fieldStart & 0xFF);
    edit.fieldWidth = static_cast<std::uint8_t>(std::clamp<int>(fieldWidth, 1, std::max(1, room)));
    edit.line = prefill;
    edit.line.truncate(edit.maxLength);
    edit.pos = static_cast<std::uint8_t>(edit.line.size() + 1);
    keepPositionVisible(edit);
    if (!edit.line.empty()) {
        writeEcho(edit.line.view().substr(edit.scroll, edit.fieldWidth));
        placeCursor(edit, edit.pos - 1 - edit.scroll);
    }
    return edit;
}

void editKey(LineEdit& edit, KeyCode key) {
    const Text255 oldLine = edit.line;
    const int oldScroll = edit.scroll;
    if (key == 0) {
        // The host asks the program to close: the dialog is left as with Esc.
        edit.line = cancelText;
        edit.pos = 1;
        edit.finished = true;
        return;
    }
    Echo echo;
    if (platform::isExtendedKey(key)) {
        extendedKey(edit, platform::scanCodeOf(key), echo);
    } else {
        characterKey(edit, platform::characterOf(key), echo);
    }
    keepPositionVisible(edit);

    if (echo.bell && !edit.bellInBurst) writeBell();
    edit.bellInBurst = echo.bell && platform::keyboard().keyWaiting();
    // A line that fits, with the place after it, gets the echo of each key as it is;
    // one that does not is shown by the cells that changed.
    int lastCell = lastCursorCell(edit);
    bool fitsField = static_cast<int>(oldLine.size()) <= lastCell && static_cast<int>(edit.line.size()) <= lastCell;
    if (!fitsField) {
        redrawChangedCells(edit, oldLine, oldScroll);
    } else if (echo.write && !echo.text.empty()) {
        placeCursor(edit, echo.offset);
        writeEcho(echo.text);
    }
    placeCursor(edit, edit.pos - 1 - edit.scroll);

    bool enter = !platform::isExtendedKey(key) && platform::characterOf(key) == carriageReturn;
    edit.finished = enter || edit.line == cancelText;
}

}  // namespace internal

Text255 editLine(std::uint8_t maxLength, std::string_view prefill, std::uint8_t fieldWidth) {
    LineEdit edit = internal::beginEdit(maxLength, prefill, fieldWidth);
    // Text the user pastes is typing here, and only here.
    platform::keyboard().pasteAccepted = true;
    while (!edit.finished) internal::editKey(edit, platform::keyboard().readKey());
    platform::keyboard().pasteAccepted = false;
    if (!edit.line.empty() && !(edit.line == cancelText)) addHistory(edit.line);
    return edit.line;
}

void addHistory(std::string_view text) {
    const Text255 entry(text);
    internal::InputHistory& history = inputHistory;
    std::uint16_t start = 0;
    if (history.count > 0) {
        std::uint16_t newest = history.starts[history.head];
        start = static_cast<std::uint16_t>((newest + history.ring[newest] + 1) % internal::historyRingSize);
        history.head = static_cast<std::uint8_t>((history.head + 1) % internal::historySlots);
    } else {
        history.head = 0;
    }
    history.starts[history.head] = start;
    history.ring[start] = entry.length;
    for (std::size_t i = 0; i < entry.size(); ++i)
        history.ring[(start + 1 + i) % internal::historyRingSize] = entry[i];
    if (history.count < internal::historySlots) ++history.count;

    // Keep the newest entries that fit in the ring together; older ones are overwritten.
    int total = 0;
    std::uint8_t kept = 0;
    for (std::uint8_t n = 1; n <= history.count; ++n) {
        total += historyEntrySize(n);
        if (total > internal::historyRingSize) break;
        kept = n;
    }
    history.count = kept;
}

Text255 getHistory(std::uint8_t n, std::uint8_t maxLength) {
    Text255 entry;
    if (n == 0 || n > inputHistory.count) return entry;
    std::uint16_t start = inputHistory.starts[historySlotOf(n)];
    std::uint8_t length = std::min(inputHistory.ring[start], maxLength);
    for (std::uint8_t i = 0; i < length; ++i)
        entry += inputHistory.ring[(start + 1 + i) % internal::historyRingSize];
    return entry;
}

void initLineEditor() {
    inputHistory = internal::InputHistory{};
}

}  // namespace screen
