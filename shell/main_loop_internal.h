// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The parts of the program's run, for their tests.

#include "platform/keyboard.h"

namespace shell::internal {

void startUp();
// One iteration: compose the date page unless a page is pending, show it, read one key
// and dispatch it.
void mainLoopIteration();
void dispatchKey(platform::KeyCode key);

}  // namespace shell::internal
