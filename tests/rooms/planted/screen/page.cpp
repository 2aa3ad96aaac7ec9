// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "screen/page.h"

namespace screen {

Page page;
int count = 0;
const int fixedCount = 3;

namespace internal {
int hidden = 0;
}  // namespace internal

// A room writes its own state.
void reset() {
    page = Page{};
    count += common::twice(1);
    ++internal::hidden;
}

}  // namespace screen
