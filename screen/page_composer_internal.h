// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The composer's layout steps, for their tests.

#include <cstdint>
#include <string_view>

#include "common/short_string.h"

namespace screen::internal {

std::uint8_t findBreak(std::string_view text, std::uint8_t limit);
common::Text255 justifyText(std::string_view text, std::uint8_t width);

}  // namespace screen::internal
