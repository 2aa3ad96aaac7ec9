// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The diary file in memory: numbered line slots, each with the encoding in which its line
// stands in the file. Every change is appended to the file at once as a journal record,
// and loading replays those records; the whole file is written anew only on request.
//
// The file is a DOS text file whose lines are entries, encoding headers ("[Latin2]") and
// journal records ("[$DEL007]", "[$UPD007]" followed by the new text).
//
// Safety rules kept by the store:
// - A rewrite writes a new file next to the diary, flushes it to the disk and renames it
//   over the old one, keeping the old file's permissions: at any moment the diary on the
//   disk is either the old file or the new one, whole. An existing diary that may not be
//   written is not replaced.
// - A store that does not hold the whole file (loading stopped for lack of memory or with
//   all slots in use, or the file could not be read) is never rewritten and takes no new
//   lines; replacements and deletions still go to the journal, so nothing is lost.
// - A store that holds a line cut to 255 characters (the file's line is longer) is never
//   rewritten either, so the file keeps the line whole; it still takes new lines and
//   journal records, whose slot numbers agree with the file's.
// - A file that hides text after a Ctrl+Z (two diaries joined, say) takes no change at
//   all: appending and journal records begin by cutting the file at that mark, and the
//   rewrite would drop the hidden text; the diary page shows such a diary read-only.
// - When a journal record cannot be written, the file is cut back to where it was, no
//   further records are written in this run, and `rewriteNeeded` is set: the file lacks
//   changes that the store holds, and only a whole-file rewrite at the end of the run
//   brings the two together again. If that rewrite fails too, the file stays as it was
//   before the failed record.
// - appendLine and updateLine refuse, with `recordLike`, a text that would read back as an
//   encoding header or a journal record, or that holds a CR or a Ctrl+Z.
// - Appending first cuts the file at its first Ctrl+Z (only a mark that hides nothing), ends an unterminated last line,
//   writes an encoding header when the encoding in force at the end of the file is not the
//   new line's, and cancels an update record left without its text at the end of the file.
//
// The diary page rewrites the store at the end of a run when it replaced or deleted lines,
// and also whenever `diaryStore.rewriteNeeded` is set.

#include <cstdint>
#include <string_view>

#include "encoding/encoding_tables.h"
#include "common/short_string.h"
#include "files/file_access.h"

namespace diary {

constexpr std::uint16_t diarySlots = 1000;
constexpr std::uint16_t diaryBufferSize = 10240;

enum class DiaryStatus : std::uint8_t {
    ok = 0,
    noMemory = 1,           // the heap has no block large enough for a line's text
    full = 2,               // all slots are in use
    cannotOpen = 3,         // the file cannot be opened (load, setFileTime)
    cannotWrite = 4,        // the file cannot be written (journal record, rewrite)
    badIndex = 5,           // a slot number not below count
    journalSuppressed = 6,  // a journal record was asked for while replaying
    recordLike = 7,         // the text would not read back as an entry of its own
    partlyLoaded = 8,       // the store does not hold the whole file
    replaying = 254,        // set by load just before it applies a journal record
};

struct DiaryStore {
    files::PathText fileName;
    std::uint16_t count = 0;                       // slots in use, deleted ones included
    unsigned char* lines[diarySlots] = {};         // length byte + characters, or none
    common::EncodingId encodings[diarySlots] = {};         // encoding of each line in the file
    std::uint16_t cursor = 0;                      // next slot for sequential reading
    DiaryStatus status = DiaryStatus::ok;
    bool initialised = false;

    // The store holds every line of the file with every record applied (an absent file
    // counts as an empty one). Only such a store is rewritten or takes new lines.
    bool wholeFile = true;
    // A line of the file was longer than a line of the store and is held cut: a rewrite
    // would cut it in the file too, so the file is never rewritten. Its slot numbers
    // still agree with the file's, so new lines and journal records are still written.
    bool holdsCutLines = false;
    // The file hides bytes after a Ctrl+Z (two diaries joined, say). Every write would
    // start by cutting the file at that mark, so the store writes nothing at all.
    bool hidesBytesAfterEnd = false;
    // A journal record failed in this run: no more are written, and the file must be
    // rewritten at the end of the run.
    bool journalStopped = false;
    bool rewriteNeeded = false;
    // The encoding in force at the end of the file, and whether the file ends with an
    // update record still waiting for its text.
    common::EncodingId fileEndEncoding = common::encodingKamenicky;
    bool updatePendingAtEnd = false;
    // Set by the first rewrite: a file that appears where the store found none is
    // overwritten without the question.
    bool overwritesWithoutAsking = false;
};

extern DiaryStore diaryStore;

// Frees every text and puts the store back into its state at program start (marker clear).
void initDiaryStore();
// Brings the store into its initial state if its marker is not set, and sets the marker.
void ensureDiaryStoreInitialised();
// Names the file that the store loads and writes, without opening it.
void nameDiaryFile(std::string_view name);

bool load(std::string_view name);
bool rewrite(std::string_view name);
bool getLine(std::uint16_t index, common::Text255& text);
bool updateLine(std::uint16_t index, std::string_view text);
bool deleteLine(std::uint16_t index);
bool appendLine(std::string_view text);
// The encoding in which the next appended line is written to the file.
common::EncodingId appendEncoding(const DiaryStore& store);
// The text of a slot as the store holds it, without touching its status or cursor; empty
// for a deleted slot and for a slot not in use.
std::string_view slotText(const DiaryStore& store, std::uint16_t slot);
void rewind();
std::uint16_t nextLine(common::Text255& text);
bool atEndOfLines();
// The DOS date in the high 16 bits, the time in the low 16 bits.
bool setFileTime(std::uint32_t dateTime);
// Appends an optional record line and a data line to the file.
bool writeJournal(std::string_view record, std::string_view data);

// How the reading rules take a line of the diary file.
enum class DiaryLineKind : std::uint8_t { data, header, deleteRecord, updateRecord };

struct DiaryLineInfo {
    DiaryLineKind kind = DiaryLineKind::data;
    common::EncodingId encoding = common::noEncoding;  // of a header
    int slot = -1;                     // of a journal record; -1 when it names none
};

DiaryLineInfo classifyDiaryLine(std::string_view line);
// The header line that switches the file to an encoding.
common::Text255 encodingHeader(common::EncodingId encoding);

}  // namespace diary
