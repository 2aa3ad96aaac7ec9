// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "texts/year.h"

#include "nowhere/thing.h"  // flagged: layers
#include "screen/page.h"

namespace texts {

int yearCount = 0;

void show() {
    screen::page.rows = yearCount;  // flagged: state
}

}  // namespace texts
