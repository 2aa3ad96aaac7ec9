// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The PC text attributes the pages use (bits 0-3 foreground, 4-6 background, 7 blink).

#include <cstdint>

namespace common::attribute {

constexpr std::uint8_t frame = 31;         // bright white on blue: page base and frame
constexpr std::uint8_t heading = 23;       // light grey on blue: heading rows
constexpr std::uint8_t plain = 23;         // light grey on blue: plain text of the texts page
constexpr std::uint8_t emphasis = 30;      // yellow on blue: emphasised text
constexpr std::uint8_t guard = 30;         // yellow on blue: the write guard's message
constexpr std::uint8_t chosenEntry = 127;  // bright white on light grey: chosen list entry
constexpr std::uint8_t hiddenText = 17;    // blue on blue: text present but invisible
constexpr std::uint8_t startScreen = 15;   // bright white on black: the screen outside the window
constexpr std::uint8_t mark = 0;           // the invisible page marks

}  // namespace common::attribute
