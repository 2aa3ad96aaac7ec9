// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The state of a room as the checks see it: variables declared extern in its headers.

#include <string>

#include "common/text.h"

namespace screen {

struct Page {
    int rows = 0;
    int cells[4] = {};
    std::string title;
};

extern Page page;
extern int count;
extern const int fixedCount;

namespace internal {
extern int hidden;
}  // namespace internal

}  // namespace screen
