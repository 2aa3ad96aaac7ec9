// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The three help pages: the keys, the options, and the information about the program.
// Each begins a new page in the composer and leaves it pending for the main loop. F1
// steps through them in a round: information, keys, options, then the date page again.

namespace shell {

void showKeysPage();
void showOptionsPage();
// Also begins the round: the keys page goes on with it.
void showInfoPage();

// F1: the page that goes on with the round, when F1 follows the key that showed the
// round's last page; the information page otherwise.
void nextHelpPage();
// Ctrl+F1: the keys page at once; the options page goes on with the round.
void keysPageAtOnce();
// Called by the main loop before it reads each key: the key before it is now the one
// the round looks back to.
void helpRoundAwaitsKey();

}  // namespace shell
