// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The line editor of every dialog: reads one line with the editing keys in a field that
// starts at the cursor, echoing through the console output, from the text the dialog
// pre-fills it with, with an input history shared by all dialogs for the whole run.

#include <cstdint>
#include <string_view>

#include "common/short_string.h"

namespace screen {

// The width of a dialog's input row.
constexpr std::uint8_t inputFieldWidth = 60;
// The longest line the editor takes; a larger maximum counts as this.
constexpr std::uint8_t longestEditedLine = 254;

// What editLine returns when the user cancels: the one character Esc (27). Typed input
// never produces it, since only characters of 32 and above are inserted.
extern const common::Text255 cancelText;

// Reads one line of at most maxLength characters in a field of fieldWidth columns from the
// cursor, starting from the pre-fill (cut to maxLength) with the edit position after it.
// A line longer than the field scrolls in it, so that the edit position is always
// visible and nothing is written outside the field. Returns the line on Enter (possibly
// empty), cancelText on Esc on an empty line or when the host asks the program to close.
// A confirmed non-empty line joins the history.
common::Text255 editLine(std::uint8_t maxLength, std::string_view prefill = {},
                         std::uint8_t fieldWidth = inputFieldWidth);

// Adds an entry to the input history; the oldest entries give way.
void addHistory(std::string_view text);
// Entry n of the history (1 the newest), cut to maxLength; empty for 0 or beyond the oldest.
common::Text255 getHistory(std::uint8_t n, std::uint8_t maxLength);

// Empties the history.
void initLineEditor();

}  // namespace screen
