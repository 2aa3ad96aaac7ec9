// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The diary file in memory: numbered line slots, each with the encoding in which its line
// stands in the file, as many as memory holds. Every change is appended to the file at once
// as a journal record, and loading replays those records; the whole file is written anew
// only on request, and for a change that no journal record can name.
//
// The file is a DOS text file whose lines are entries, encoding headers ("[Latin2]",
// "[UTF-8]") and journal records ("[$DEL007]", "[$UPD007]" followed by the new text). A
// line ends at CR LF, CR or LF; the store writes CR LF. A record names its
// slot by three digits, so records reach only the first journalSlots slots: a replacement
// or deletion of a later line is saved by the rewrite at once (a new file flushed to the
// disk and renamed over the old one), after which the store's slots are numbered as the
// new file's; a new line is appended as a data line wherever it falls. A record with more
// digits, written by some other program, names no slot.
//
// Safety rules kept by the store:
// - A change is saved when the call returns true: its journal record is flushed to the
//   disk first. A change whose record cannot be written stays in memory, unsaved, with
//   the reason in `writeError`; every later change and the end of the run write the
//   unsaved changes again first, in the order they were made, so that the slot numbers of
//   the file and of the store always agree.
// - The store remembers the file's identity after each load and each of its own writes.
//   Before every write it looks again (`fileChangedElsewhere`): a file that another
//   program changed, replaced or removed is loaded as it now is, and the unsaved changes
//   are made again on it; the edit or deletion of a line that is no longer there is
//   refused (`refusedChanges`). A rewrite replaces only the file the store loaded.
// - The file is held open for writing under a write lock (files::holdFile), written
//   through that open file only while its name still leads to it, and never through
//   another user's symbolic link.
// - A rewrite writes a new file next to the diary, flushes it to the disk and renames it
//   over the old one, keeping the old file's permissions, owner and group: at any moment
//   the diary on the disk is either the old file or the new one, whole. An existing diary
//   that may not be written, or that has more than one name, is not replaced: its changes
//   stay as journal records.
// - A store that does not hold the whole file (loading stopped for lack of memory or with
//   all slots in use, or the file could not be read) is never rewritten and takes no new
//   lines; replacements and deletions still go to the journal, so nothing is lost, and
//   those of lines beyond the journal's reach are refused.
// - A store that holds a line cut to 255 characters (the file's line is longer) is never
//   rewritten either, so the file keeps the line whole; it still takes new lines and
//   journal records, whose slot numbers agree with the file's, and refuses replacements and
//   deletions beyond the journal's reach. So does a file that may not be replaced (it has
//   more names than one, or its directory takes no new file), and a file with two headers
//   in a row, one of which may be an entry that an older program wrote. `refusalOf` tells
//   all this before a change is typed.
// - A UTF-8 line that the internal code page cannot hold (characters it lacks, bytes that
//   are no UTF-8) is shown with "?" and kept as the file has it (`keptBytes`): every
//   rewrite writes those bytes back unchanged. Such a line may be deleted; replacing it
//   replaces the bytes too.
// - A file that hides text after a Ctrl+Z (two diaries joined, say) takes no change at
//   all: appending and journal records begin by cutting the file at that mark, and the
//   rewrite would drop the hidden text; the diary page shows such a diary read-only.
// - appendLine and updateLine refuse, with `recordLike`, a text that would read back as an
//   encoding header or a journal record, or that holds a CR or a Ctrl+Z.
// - Appending first cuts the file at its first Ctrl+Z (only a mark that hides nothing), ends an unterminated last line,
//   writes an encoding header when the encoding in force at the end of the file is not the
//   new line's, and cancels an update record left without its text at the end of the file.
//   A new line takes the encoding in force at the end of the file; a diary the store
//   creates is UTF-8 and begins with its header.
// - While changes are unsaved, the whole diary as it stands in memory can be written to a
//   rescue file (writeRescueFile), which the diary page keeps up to date.
//
// The diary page rewrites the store at the end of a run when it replaced or deleted lines,
// and also whenever changes are still unsaved.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/short_string.h"
#include "encoding/encoding_tables.h"
#include "files/file_access.h"
#include "files/file_layer.h"
#include "platform/heap.h"
#include "platform/platform.h"

namespace diary {

// The number of a line slot, counting from 0 in file order.
using SlotNumber = std::uint32_t;
// Journal records name the slots below this by their three digits.
constexpr SlotNumber journalSlots = 1000;
// The most slots a store holds: some 11 000 years of daily entries. It bounds what a file
// of nothing but line ends takes, whose per-line costs the heap's budget does not see.
constexpr SlotNumber slotLimit = SlotNumber{1} << 22;
// The slot table takes this many bytes of the heap a slot, and grows by this many slots
// at the least.
constexpr std::size_t slotBytes = sizeof(unsigned char*) + sizeof(common::EncodingId);
constexpr SlotNumber slotTableGrowth = 1024;
constexpr std::uint16_t diaryBufferSize = 10240;

// Gives the slot table its memory from the program's heap, so that the table's growth is
// tested against the heap's budget like the texts it points to.
template <class T>
struct HeapAllocator {
    using value_type = T;
    HeapAllocator() = default;
    template <class U>
    HeapAllocator(const HeapAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(platform::heap().allocate(static_cast<std::uint32_t>(n * sizeof(T)))); }
    void deallocate(T* block, std::size_t n) { platform::heap().release(block, static_cast<std::uint32_t>(n * sizeof(T))); }
    template <class U>
    bool operator==(const HeapAllocator<U>&) const { return true; }
};

enum class DiaryStatus : std::uint8_t {
    ok = 0,
    noMemory = 1,           // the heap has no block large enough for a line's text
    full = 2,               // all slotLimit slots are in use
    cannotOpen = 3,         // the file cannot be opened (load, setFileTime)
    cannotWrite = 4,        // the file cannot be written (journal record, rewrite)
    badIndex = 5,           // a slot number not below count
    journalSuppressed = 6,  // a journal record was asked for while replaying
    recordLike = 7,         // the text would not read back as an entry of its own
    partlyLoaded = 8,       // the store does not hold the whole file
    lineGone = 9,           // another program changed the file, and the line is no longer in it
    // A replacement or deletion beyond the journal's reach, which only a rewrite saves, in
    // a store that holds a line cut to 255 characters (the rewrite would cut it in the file).
    cutLines = 10,
    // The same in a file that may not be replaced (`writeError` says why: it has more names
    // than one, or its directory takes no new file).
    notReplaceable = 11,
    // The same in a file with two headers in a row (the rewrite would drop one of them).
    headersInARow = 12,
    replaying = 254,        // set by load just before it applies a journal record
};

// A change the store made in memory: a new line, a replacement or a deletion of a slot,
// with the line's text before it (to find the line again in a file another program
// changed).
enum class ChangeKind : std::uint8_t { append, update, remove };
struct PendingChange {
    ChangeKind kind = ChangeKind::append;
    SlotNumber slot = 0;
    std::string text;      // the new text (append, update)
    std::string previous;  // the text before (update, remove)
    bool previousDeleted = false;  // an update that gave a deleted slot a text again
};

struct DiaryStore {
    files::PathText fileName;
    SlotNumber count = 0;  // slots in use, deleted ones included
    // Slot i's text (a length byte and the characters, or none) and the encoding of its line
    // in the file; both hold exactly count entries.
    std::vector<unsigned char*, HeapAllocator<unsigned char*>> lines;
    std::vector<common::EncodingId, HeapAllocator<common::EncodingId>> encodings;
    SlotNumber cursor = 0;  // next slot for sequential reading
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
    // The encoding in force at the end of the file, and whether the file ends with an
    // update record still waiting for its text.
    common::EncodingId fileEndEncoding = common::encodingKamenicky;
    bool updatePendingAtEnd = false;
    // The encoding new lines take: the one in force at the end of the file, UTF-8 for a
    // file that is not there yet. A rewrite leaves UTF-8 in force at the end.
    common::EncodingId newLineEncoding = common::encodingUtf8;
    // The file has two headers in a row: a rewrite would drop one, so it is never rewritten.
    bool headersInARow = false;
    // The file's own bytes of the lines whose text cannot give them back, by slot.
    std::map<SlotNumber, std::string> keptBytes;

    // The file as the store last loaded or wrote it: whether it was looked at, whether it
    // was there, and its identity then.
    bool fileKnown = false;
    bool filePresent = false;
    platform::FileIdentity knownIdentity;
    std::uint32_t fileOwner = 0;  // the file's owner and group then
    std::uint32_t fileGroup = 0;
    // The file, held open and locked while it may be written.
    files::HeldFile held;
    // The changes in memory that the file lacks, in the order they were made, and why the
    // last write failed (a DOS error number, or one of the file layer's reasons).
    std::vector<PendingChange> unsaved;
    files::IoStatus writeError = files::ioOk;
    // Why the file may not be replaced, when a change was refused as notReplaceable.
    files::IoStatus replaceRefusal = files::ioOk;
    // Changes that another program's version of the file no longer had room or memory
    // for: their texts, kept for the rescue file.
    std::vector<std::string> dropped;
    // Edits and deletions refused since the caller last asked, because another program
    // changed the file and their lines are no longer in it.
    std::uint16_t refusedChanges = 0;
    // The rescue file written while changes were unsaved, and its identity.
    std::string rescuePath;
    platform::FileIdentity rescueIdentity;
};

extern DiaryStore diaryStore;

// Frees every text and puts the store back into its state at program start (marker clear).
void initDiaryStore();
// Brings the store into its initial state if its marker is not set, and sets the marker.
void ensureDiaryStoreInitialised();
// Names the file that the store loads and writes, without opening it.
void nameDiaryFile(std::string_view name);

bool load(std::string_view name);
// Writes the file anew. With an empty name or the store's own, it replaces only the file
// the store loaded (one changed meanwhile is loaded again first); with another name, the
// store's lines are written to that file, whatever is there.
bool rewrite(std::string_view name);
bool getLine(SlotNumber index, common::Text255& text);
bool updateLine(SlotNumber index, std::string_view text);
bool deleteLine(SlotNumber index);
bool appendLine(std::string_view text);
// Appends the lines in order as appendLine does, each checked the same way, and saves them
// with one write and one flush (a long run of new lines, such as an import's). The result
// is how many were taken; `status` says why the next one was not, or that the write failed
// (those taken then stay unsaved, as a failed appendLine's line does).
std::size_t appendLines(const std::vector<std::string>& texts);
// Why the store would not take a change of that kind (of that slot, for a replacement or
// a deletion), as far as that is known before its text is typed: ok when nothing stands in
// its way. The status is not touched.
DiaryStatus refusalOf(ChangeKind kind, SlotNumber slot);
// The encoding in which the next appended line is written to the file.
common::EncodingId appendEncoding(const DiaryStore& store);
// The text of a slot as the store holds it, without touching its status or cursor; empty
// for a deleted slot and for a slot not in use.
std::string_view slotText(const DiaryStore& store, SlotNumber slot);
void rewind();
SlotNumber nextLine(common::Text255& text);
bool atEndOfLines();
// The DOS date in the high 16 bits, the time in the low 16 bits.
bool setFileTime(std::uint32_t dateTime);
// Appends an optional record line and a data line to the file.
bool writeJournal(std::string_view record, std::string_view data);

// Holds the diary's file open and locked (files::holdFile), letting go of one held before.
files::HoldState holdDiaryFile();
// Lets go of the held file and its lock.
void releaseDiaryFile();
// True when another program changed, replaced or removed the file since the store last
// loaded or wrote it, or its name no longer leads to it.
bool fileChangedElsewhere();
// Empties the store and loads the file as it now is, keeping the store's name and its
// unsaved changes, which are made again on it. False when the file is there but could not
// be read: the store stays as it was, its changes unsaved.
bool reload();
// Writes the unsaved changes to the file; true when none is left.
bool saveUnsaved();
// True while changes are only in memory.
bool hasUnsavedChanges();
// Whether the line of a slot was added or replaced and is not in the file yet.
bool slotUnsaved(SlotNumber slot);
// The edits and deletions refused since the last call, which resets the count.
std::uint16_t takeRefusedChanges();
// Writes the whole diary as it stands in memory, as a DOS text file in the diary's form,
// to the rescue file: the one written before, or a new one of the given name (mode 0600)
// in the first of the directories where that can be done. True when written; the path is
// in `rescuePath`.
bool writeRescueFile(const std::vector<std::string>& directories, const std::string& name);
// Removes the rescue file (the store's own, as it wrote it).
void removeRescueFile();

// Whether a slot's line holds what its text cannot show, kept as the file has it: it is not
// edited in the program, only deleted.
bool slotKeepsFileBytes(SlotNumber slot);
// Puts every line of the store in one encoding, for the rewrite that converts the diary:
// characters that encoding lacks become "?", and kept bytes stay only in UTF-8.
void convertLines(common::EncodingId encoding);

// The header of UTF-8: a line of exactly these characters.
constexpr std::string_view utf8Header = "[UTF-8]";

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
