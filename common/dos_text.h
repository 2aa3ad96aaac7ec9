// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The bytes of DOS text files: lines end in CR LF, and Ctrl+Z ends the file.

#include <string_view>

namespace common {

constexpr unsigned char ctrlZ = 26;
constexpr unsigned char carriageReturn = 13;
constexpr unsigned char lineFeed = 10;
constexpr std::string_view crLf = "\r\n";

}  // namespace common
