// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// One reset for the whole program's state, in start-up order, so that start-up and every
// test begin from the same state without knowing which globals each room keeps.

namespace shell {

// Runs every room's initialiser in the order of start-up: the shell, the console
// encodings, the video state, the composer and the screen colour, the console services, the line
// editor's history, today's date, the file services, the block readers, the year
// files, the diary store, the diary page.
void resetProgramState();

}  // namespace shell
