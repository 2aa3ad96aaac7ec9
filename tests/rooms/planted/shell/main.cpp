// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/painter.h"
#include "screen/page.h"

int main() {
    screen::count = 1;  // flagged: state
    return platform::terminal::paint();
}
