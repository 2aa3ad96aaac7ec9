// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The diary's side of the user interface: opening the diary file, the diary page of the
// current date, the guard that refuses changes to a diary that may not be written, and
// what happens to the diary file at the end of a run.
//
// The first program that opens a diary holds a write lock on it for its whole run;
// another one started on the same diary takes it as read-only and never writes it, so
// that the two never write journal records against each other's slot numbers. The second
// asks for the lock again at each Insert and F4, and once the first has ended it reads the
// diary anew and writes it.
//
// A change that could not be written stays in memory, marked on the page as unsaved. An
// end of the run that still cannot write it keeps the whole diary in a rescue file
// (DIAR.TXT.zachrana-YYYYMMDD-HHMMSS next to the diary, else in the user's data directory,
// else in $HOME), says so in one line on the standard error and ends with status 74; the
// rescue file is kept up to date while changes are unsaved, so that it also holds them
// after an end that no way out sees (a fatal signal, a kill).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diary/day_entries.h"
#include "files/file_layer.h"

namespace diary {

constexpr std::uint8_t shownLimit = 100;
// The exit status of a run that ended with changes it could not write to the diary.
constexpr int unsavedExitCode = 74;

struct DiaryPageState {
    bool diaryReadOnly = true;         // the write guard refuses all changes
    bool lockedElsewhere = false;      // another running program holds the diary's lock
    std::uint16_t diaryFileDate = 0;   // DOS date of the file as openDiary found it; 0 when created
    bool diaryNeedsLoad = true;        // the store has not been loaded yet
    bool diaryChanged = false;         // a line was replaced or deleted in this run
    bool diaryAppended = false;        // a line was appended in this run
    SlotNumber shownLines[shownLimit] = {};  // slots of the entries last shown, in page order
    std::uint8_t shownCount = 0;       // valid entries of shownLines
    // The last diary openDiary refused (a directory, another user's link ...), and why.
    std::string refusedName;
    files::NameReach refusal = files::NameReach::file;
    bool savedAtExit = false;          // saveDiaryOnExit has run
    bool exitHandlerSet = false;       // the exit handler that saves the diary is registered
};

extern DiaryPageState diaryPage;

// What the diary page shows when it lists no entry: the diary holds no line at all, or
// none applies to the day.
extern const std::string_view emptyDiaryText;
extern const std::string_view nothingTodayText;
// Why a diary that hides text after its end mark is only shown.
extern const std::string_view hiddenTextMessage;

// Adds the entries to the page, one after the other, and remembers their slots for the
// edit list, the first shownLimit of them. A diary without a single line shows that it is
// empty instead; no entries show noneText.
void showEntries(const std::vector<DiaryEntry>& entries, std::string_view noneText);

// Puts the page's state in its initial values.
void initDiaryPage();

// Opens or creates the diary file, records its date and whether it may be written, and
// makes it the store's file. False when there is no usable file at the path (a directory,
// another user's symbolic link, a link to nothing ...): the store keeps the file it had.
bool openDiary(std::string_view path);
// Loads the store at its first use; an unreadable diary shows as an empty one.
void loadDiaryIfNeeded();
// Composes the diary page of currentDate (diaryDay) into the page composer; the main loop
// shows it.
void showDiaryPage();
// True when writing is refused: the message is shown on the page the dialog has begun
// and a key is awaited. A read-only diary is asked for again first: once the program that
// held it has ended (or its permission is back), it is read anew and written.
bool writeGuard();
// Writes the unsaved changes, and rewrites the diary file when this run replaced or
// deleted lines or changes are still unsaved; what still cannot be written goes to the
// rescue file, with a line on the standard error. True when everything is in the diary.
// An exit handler runs it on every way out that did not.
bool saveDiaryOnExit();
// After a change: the rescue file holds the whole diary while changes are unsaved, and
// is removed once they are written.
void keepRescueCurrent();
// Why the diary's file could not be written, in plain words (Kamenický).
std::string writeFailureReason(files::IoStatus error);
// A path of the system (UTF-8) in the internal code page, for a message.
std::string pathForMessage(std::string_view path);
// Gives the diary file the present date and time when the run wrote nothing to it.
void stampDiaryOnExit();
// Lets go of the diary file's lock; saveDiaryOnExit ends with it.
void releaseDiary();

}  // namespace diary
