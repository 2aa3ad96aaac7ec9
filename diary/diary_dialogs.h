// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The three diary commands of the main loop: Insert adds an entry, F4 chooses one of the
// entries just shown and edits or deletes it, F3 searches the whole diary and leaves its
// result page pending for the main loop to show.

namespace diary {

// Insert, in either page mode: a new entry, pre-filled with the date of the page. New and
// edited entries take up to the editor's longest line (254 characters).
void addEntryDialog();
// F4 on the diary page or a search result: the entry to edit is chosen from those shown;
// with none shown it adds an entry instead.
void editEntryDialog();
// F3 on the diary page: the lines that hold the typed text, whatever its case; letters
// typed without diacritics find them with or without (entriesContaining).
void searchDialog();

}  // namespace diary
