// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The diary's side of the user interface: opening the diary file, the diary page of the
// current date, the guard that refuses changes to a diary that may not be written, and
// what happens to the diary file at the end of a run.
//
// The first program that opens a diary holds an advisory lock on it for its whole run;
// another one started on the same diary takes it as read-only and never writes it, so
// that the two never write journal records against each other's slot numbers.

#include <cstdint>
#include <string_view>
#include <vector>

#include "diary/day_entries.h"

namespace diary {

constexpr std::uint8_t shownLimit = 100;

struct DiaryPageState {
    bool diaryReadOnly = true;         // the write guard refuses all changes
    bool lockedElsewhere = false;      // another running program holds the diary's lock
    std::uint16_t diaryFileDate = 0;   // DOS date of the file as openDiary found it; 0 when created
    bool diaryNeedsLoad = true;        // the store has not been loaded yet
    bool diaryChanged = false;         // a line was replaced or deleted in this run
    bool diaryAppended = false;        // a line was appended in this run
    std::uint16_t shownLines[shownLimit] = {};  // slots of the entries last shown, in page order
    std::uint8_t shownCount = 0;       // valid entries of shownLines
    int lockHandle = -1;               // the open diary file that holds the lock, or none
};

extern DiaryPageState diaryPage;

// What the diary page shows when it lists no entry: the diary holds no line at all, or
// none applies to the day.
extern const std::string_view emptyDiaryText;
extern const std::string_view nothingTodayText;

// Adds the entries to the page, one after the other, and remembers their slots for the
// edit list, the first shownLimit of them. A diary without a single line shows that it is
// empty instead; no entries show noneText.
void showEntries(const std::vector<DiaryEntry>& entries, std::string_view noneText);

// Puts the page's state in its initial values. A lock still held is forgotten, not
// released: its file belongs to the platform that opened it, which closes it at its end.
void initDiaryPage();

// Opens or creates the diary file, records its date and whether it may be written, and
// makes it the store's file. False when there is no usable file at the path.
bool openDiary(std::string_view path);
// Loads the store at its first use; an unreadable diary shows as an empty one.
void loadDiaryIfNeeded();
// Composes the diary page of currentDate (diaryDay) into the page composer; the main loop
// shows it.
void showDiaryPage();
// True when writing is refused: the message is shown on the page the dialog has begun
// and a key is awaited.
bool writeGuard();
// Rewrites the diary file when this run replaced or deleted lines, or when the store
// needs it after a failed journal record.
void saveDiaryOnExit();
// Gives the diary file the present date and time when the run wrote nothing to it.
void stampDiaryOnExit();
// Lets go of the diary file's lock; saveDiaryOnExit ends with it.
void releaseDiary();

}  // namespace diary
