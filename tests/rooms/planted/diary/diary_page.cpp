// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <cstring>

#include "screen/page.h"
#include "texts/year.h"  // flagged: layers

namespace diary {

using screen::count;

void writes() {
    screen::page.rows = 1;                  // flagged: state
    screen::count += 2;                     // flagged: state
    ++screen::count;                        // flagged: state
    screen::page.cells[screen::count]--;    // flagged: state
    screen::page.title.append("x");         // flagged: state
    screen::internal::hidden = 4;           // flagged: state
    count = 7;                              // flagged: state
    screen::Page& alias = screen::page;     // flagged: state
    std::memset(&screen::page, 0, sizeof screen::page);  // flagged: state
    ::screen :: count = 8;                  // flagged: state
    alias.rows = 2;
}

int reads() {
    int n = screen::count + screen::fixedCount;
    if (screen::count == 2 || screen::count <= 1 || screen::count != 3) ++n;
    const screen::Page& view = screen::page;
    n += view.cells[screen::page.rows];
    n += static_cast<int>(screen::page.title.size());
    // screen::count = 5; in a comment
    const char* text = "screen::count = 5";
    return n + text[0] + texts::yearCount;
}

}  // namespace diary
