// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The line editor's state and its one-key step, and the history ring, for their tests.

#include <cstdint>
#include <string_view>

#include "common/short_string.h"
#include "platform/keyboard.h"
#include "screen/line_editor.h"

namespace screen::internal {

constexpr std::uint16_t historyRingSize = 512;
constexpr std::uint8_t historySlots = 32;

// The input history: entries stored one after the other in a ring of bytes, each as its
// length byte and its characters, wrapping from offset 511 to 0.
struct InputHistory {
    std::uint8_t ring[historyRingSize] = {};
    std::uint16_t starts[historySlots] = {};  // ring offset of each slot's entry
    std::uint8_t head = 0;                    // slot of the newest entry
    std::uint8_t count = 0;                   // entries available, 0..32
};

extern InputHistory inputHistory;

// One editLine call in progress.
struct LineEdit {
    common::Text255 line;
    std::uint8_t pos = 1;  // edit position from 1; length + 1 is after the last character
    std::uint8_t maxLength = longestEditedLine;
    std::uint8_t fieldWidth = inputFieldWidth;  // cells of the field; the cursor may stand one further
    std::uint16_t fieldStart = 0;               // screen position of the field's first cell
    std::uint8_t scroll = 0;                    // characters of the line left of the field
    std::uint8_t historyIndex = 0;              // 0 = the line being edited, n = history entry n
    bool finished = false;
    // The full-line bell rang for a key of keys that arrived together (a paste): the
    // rest of them stay silent, so that a long paste rings once, not once a character.
    bool bellInBurst = false;
};

// Starts an edit at the cursor: takes the pre-fill and writes it.
LineEdit beginEdit(std::uint8_t maxLength, std::string_view prefill, std::uint8_t fieldWidth);
// Handles one key: changes the line, echoes what changed and puts the cursor at the edit
// position.
void editKey(LineEdit& edit, platform::KeyCode key);

}  // namespace screen::internal
