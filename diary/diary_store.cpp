// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "diary/diary_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "common/dos_text.h"
#include "diary/diary_lines.h"
#include "encoding/encoding_tables.h"
#include "encoding/utf8_conversion.h"
#include "files/file_access.h"
#include "files/file_layer.h"
#include "platform/platform.h"
#include "screen/file_errors.h"

namespace diary {

DiaryStore diaryStore;

namespace {

constexpr std::string_view recordNames = "$DEL $UPD ";
// Bytes that would end a line, or the whole file, in the middle of an entry.
constexpr std::string_view lineBreakers = "\r\n\x1A";
// An update record that names no slot: it cancels an update left waiting for its text.
constexpr std::string_view updateWithoutSlot = "[$UPD---]";
// How often a load reads the file again when it changed while being read.
constexpr int loadAttempts = 3;
// fchown's "no change" for an owner or a group.
constexpr std::uint32_t unchangedOwner = 0xFFFFFFFFu;

DiaryStore& store = diaryStore;

bool succeeded() { return store.status == DiaryStatus::ok; }

// Memory rule: a text of length n needs a free block larger than n bytes.
bool memoryAllows(std::size_t length) { return platform::heap().largestFreeBlock() > length; }

std::string_view textOf(const unsigned char* block) {
    return {reinterpret_cast<const char*>(block + 1), block[0]};
}

unsigned char* newText(std::string_view text) {
    auto* block = static_cast<unsigned char*>(platform::heap().allocate(static_cast<std::uint32_t>(text.size() + 1)));
    block[0] = static_cast<unsigned char>(text.size());
    std::memcpy(block + 1, text.data(), text.size());
    return block;
}

void freeText(unsigned char*& block) {
    if (block == nullptr) return;
    platform::heap().release(block, block[0] + 1u);
    block = nullptr;
}

// A text that the next load would not read back as the entry it is.
bool isRecordLike(std::string_view text) {
    if (classifyDiaryLine(text).kind != DiaryLineKind::data) return true;
    return text.find_first_of(lineBreakers) != std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters 6 to 8 of a record as a slot number: leading spaces skipped, then digits only.
// A digit right after them carries the number past three digits, beyond any slot that a
// record names: such a record, written by some other program, names no slot.
int slotNumber(std::string_view line) {
    std::string_view digits = line.size() > 5 ? line.substr(5, 3) : std::string_view();
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    if (digits.empty() || (line.size() > 8 && isDigit(line[8]))) return -1;
    int number = 0;
    for (char c : digits) {
        if (!isDigit(c)) return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// A journal record of a slot below journalSlots.
common::Text255 recordLine(std::string_view kind, SlotNumber index) {
    common::Text255 line("[");
    line.append(kind);
    line.push_back(static_cast<unsigned char>('0' + index / 100 % 10));
    line.push_back(static_cast<unsigned char>('0' + index / 10 % 10));
    line.push_back(static_cast<unsigned char>('0' + index % 10));
    line.push_back(']');
    return line;
}

bool indexOutOfRange(SlotNumber index) {
    if (index < store.count) return false;
    store.status = DiaryStatus::badIndex;
    return true;
}

// Whether one more slot may be added: ok, or why not. The slot table grows here, by
// doubling while the heap allows, else by a little.
DiaryStatus roomForSlot() {
    if (store.count >= slotLimit) return DiaryStatus::full;
    const std::size_t capacity = store.lines.capacity();
    if (store.count < capacity) return DiaryStatus::ok;
    for (std::size_t grown : {capacity * 2, capacity + slotTableGrowth}) {
        grown = std::min<std::size_t>(std::max<std::size_t>(grown, slotTableGrowth), slotLimit);
        if (!memoryAllows(grown * slotBytes)) continue;
        store.lines.reserve(grown);
        store.encodings.reserve(grown);
        return DiaryStatus::ok;
    }
    return DiaryStatus::noMemory;
}

// Puts a text in a new slot, after roomForSlot and the memory rule allowed it.
SlotNumber addSlot(std::string_view text, common::EncodingId encoding) {
    store.lines.push_back(newText(text));
    store.encodings.push_back(encoding);
    return store.count++;
}

// Frees every line and forgets what loading found; the name, the held file and the
// unsaved changes stay.
void clearLines() {
    for (unsigned char*& block : store.lines) freeText(block);
    decltype(store.lines)().swap(store.lines);
    decltype(store.encodings)().swap(store.encodings);
    store.count = 0;
    store.cursor = 0;
    store.wholeFile = true;
    store.holdsCutLines = false;
    store.hidesBytesAfterEnd = false;
    store.fileEndEncoding = common::encodingKamenicky;
    store.updatePendingAtEnd = false;
    store.newLineEncoding = common::encodingUtf8;
    store.headersInARow = false;
    store.keptBytes.clear();
    store.fileKnown = false;
    store.filePresent = false;
    store.knownIdentity = {};
}

void resetStore() {
    clearLines();
    files::releaseHeldFile(store.held);
    store.held = files::HeldFile{};
    store.fileName.clear();
    store.status = DiaryStatus::ok;
    store.unsaved.clear();
    store.writeError = files::ioOk;
    store.replaceRefusal = files::ioOk;
    store.dropped.clear();
    store.refusedChanges = 0;
    store.rescuePath.clear();
    store.rescueIdentity = {};
}

// What loading has met so far: the reading of the file, and whether storing has stopped.
struct LoadProgress {
    DiaryReading reading;
    bool outOfMemory = false;
    bool outOfSlots = false;
    bool replayLost = false;
};

// Gives a slot a new text, with the file's bytes kept when the text cannot give them back.
void putText(SlotNumber slot, std::string_view text, const std::string* fileBytes) {
    unsigned char*& line = store.lines[slot];
    freeText(line);
    line = newText(text);
    if (fileBytes != nullptr) store.keptBytes[slot] = *fileBytes;
    else store.keptBytes.erase(slot);
}

// Takes one line of the file: a record is replayed, and any other data line is stored in
// the next slot.
void loadLine(const FileLine& line, LoadProgress& progress) {
    if (line.info.kind == DiaryLineKind::deleteRecord) {
        if (line.slot >= 0) {
            store.status = DiaryStatus::replaying;
            deleteLine(static_cast<SlotNumber>(line.slot));
        }
        return;
    }
    if (line.info.kind != DiaryLineKind::data) return;
    const LineText text = textOfLine(line, progress.reading);
    if (line.cut || text.cut) store.holdsCutLines = true;
    const std::string* kept = text.exact ? nullptr : &line.bytes;
    if (line.updateText) {
        // Failures have no effect: a slot that is not there, a text without memory.
        if (line.slot < 0 || static_cast<SlotNumber>(line.slot) >= store.count) return;
        if (!memoryAllows(text.text.size())) {
            progress.replayLost = true;
            return;
        }
        const auto slot = static_cast<SlotNumber>(line.slot);
        putText(slot, text.text, kept);
        // A line kept as the file has it stays in the UTF-8 part of the file.
        if (kept != nullptr) store.encodings[slot] = common::encodingUtf8;
    } else if (progress.outOfMemory || progress.outOfSlots) {
        // Storing has stopped; the rest of the file is still read, so that the records of
        // changes to the stored lines are applied.
    } else if (DiaryStatus room = roomForSlot(); room != DiaryStatus::ok) {
        (room == DiaryStatus::full ? progress.outOfSlots : progress.outOfMemory) = true;
    } else if (!memoryAllows(text.text.size())) {
        progress.outOfMemory = true;
    } else {
        const SlotNumber slot = addSlot(text.text, line.encoding);
        if (kept != nullptr) store.keptBytes[slot] = *kept;
    }
}

// The store as the file could be read: a file that cannot be opened is an empty diary
// when it is not there, and one that is not the store's to write otherwise.
// Why the last load could not read the file.
files::IoStatus lastReadError = files::ioOk;

void loadFailed(files::IoStatus error, const files::ReachedName& reached) {
    lastReadError = error;
    store.status = DiaryStatus::cannotOpen;
    store.fileKnown = true;
    store.filePresent = false;
    const bool nothingToRead = reached.reach != files::NameReach::file && reached.reach != files::NameReach::unreadable;
    store.wholeFile = nothingToRead || error == platform::dosFileNotFound || error == platform::dosPathNotFound;
}

enum class ReadResult : std::uint8_t { read, failed, changedWhileRead };

// Reads the file that the name reaches into the empty store, and its identity.
ReadResult readFile(const files::ReachedName& reached) {
    files::TextFile file;
    files::openTextNoFollow(reached.path, file, diaryBufferSize);
    if (files::lastIoStatus != files::ioOk) {
        loadFailed(files::lastIoStatus, reached);
        return ReadResult::failed;
    }
    platform::FileIdentity before, after;
    platform::files().identity(file.handle, before);
    LoadProgress progress;
    FileLine line;
    while (readDiaryLine(file, progress.reading, line)) loadLine(line, progress);
    // A read that failed ended the file early: the rest of it is not in the store.
    bool readFailed = file.readFailure != files::ioOk;
    bool endMarkSeen = file.endMarkSeen;
    platform::files().identity(file.handle, after);
    files::closeText(file);
    if (!(before == after) && !readFailed) return ReadResult::changedWhileRead;
    if (readFailed) lastReadError = file.readFailure;
    store.status = readFailed             ? DiaryStatus::cannotOpen
                   : progress.outOfMemory ? DiaryStatus::noMemory
                   : progress.outOfSlots  ? DiaryStatus::full
                                          : DiaryStatus::ok;
    store.wholeFile = !readFailed && !progress.outOfMemory && !progress.outOfSlots && !progress.replayLost;
    store.fileEndEncoding = progress.reading.block;
    store.updatePendingAtEnd = progress.reading.pendingUpdate >= 0;
    store.newLineEncoding = progress.reading.block;
    store.headersInARow = progress.reading.headersInARow;
    store.fileKnown = true;
    store.filePresent = true;
    store.knownIdentity = after;
    store.fileOwner = reached.status.owner;
    store.fileGroup = reached.status.group;
    store.hidesBytesAfterEnd = endMarkSeen && files::hasBytesAfterEndMark(reached.path);
    return ReadResult::read;
}

// Loads the file the store's name reaches into the empty store. A file that another
// program writes while it is read is read again.
bool loadFile() {
    if (store.fileName.empty()) {
        store.status = DiaryStatus::cannotOpen;
        return false;
    }
    for (int attempt = 1;; ++attempt) {
        files::ReachedName reached = files::reachName(store.fileName);
        if (reached.reach != files::NameReach::file) {
            loadFailed(files::reachFailure(reached), reached);
            return false;
        }
        ReadResult result = readFile(reached);
        if (result != ReadResult::changedWhileRead) return result == ReadResult::read && succeeded();
        if (attempt == loadAttempts) {
            // Still changing: what was read stands, but the next write looks again.
            store.status = DiaryStatus::ok;
            store.fileKnown = true;
            store.filePresent = true;
            store.knownIdentity = {};
            return true;
        }
        clearLines();
    }
}

// A slot's line as the file is to have it in the slot's encoding; `encoding` becomes the
// encoding it is written in.
std::string lineInFile(SlotNumber slot, common::EncodingId& encoding, common::EncodingId& mapped,
                       common::TranslationMap& map) {
    const std::string_view text = textOf(store.lines[slot]);
    if (encoding == common::encodingKamenicky) return std::string(text);
    if (encoding == common::encodingUtf8) {
        auto kept = store.keptBytes.find(slot);
        return kept != store.keptBytes.end() ? kept->second : encoding::kamenickyToUtf8(text);
    }
    if (encoding != mapped) {
        encoding::buildMap(map, common::encodingKamenicky, encoding);
        mapped = encoding;
    }
    std::string line(text);
    for (char& c : line) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
    // An encoding without accented letters can turn an entry into something that reads as
    // a header or a record; such a line is kept in the internal code page.
    if (isRecordLike(line)) {
        encoding = common::encodingKamenicky;
        return std::string(text);
    }
    return line;
}

// Writes every line of the store in the file's encodings, with a header wherever the
// encoding changes, and at the end the header of the encoding new lines take when that is
// not the last line's. The result is the encoding in force at the end, through `current`.
bool writeStoreLines(files::TextFile& file, common::EncodingId& current) {
    current = common::encodingKamenicky;
    common::EncodingId mapped = common::noEncoding;
    common::TranslationMap map;
    for (SlotNumber i = 0; i < store.count; ++i) {
        if (store.lines[i] == nullptr) continue;
        common::EncodingId encoding = store.encodings[i];
        const std::string line = lineInFile(i, encoding, mapped, map);
        if (encoding != current) {
            current = encoding;
            if (files::writeLine(file, encodingHeader(current)) != files::ioOk) return false;
        }
        if (files::writeLine(file, line) != files::ioOk) return false;
    }
    return true;
}

// Ends a file written anew with the header of UTF-8 when new lines are to be UTF-8 and
// another encoding is in force at its end: a header at the end of the file keeps its
// meaning, and a new diary without lines still begins with it.
bool writeEndHeader(files::TextFile& file, common::EncodingId& current) {
    if (current == store.newLineEncoding || store.newLineEncoding != common::encodingUtf8) return true;
    current = store.newLineEncoding;
    return files::writeLine(file, encodingHeader(current)) == files::ioOk;
}

// Writes the store's lines, and the dropped texts after them, to a new file that takes the
// target's place. The new file stays open and locked in `replacement.handle`.
files::IoStatus replaceWithStore(files::Replacement& replacement, const std::string& target, bool expectedPresent,
                                 const platform::FileIdentity& expected, std::uint32_t owner, std::uint32_t group,
                                 bool withDropped, common::EncodingId& current) {
    if (files::IoStatus refused = files::prepareReplacement(target, replacement)) return refused;
    if (files::IoStatus failed = files::beginReplacement(replacement, diaryBufferSize, owner, group)) return failed;
    bool written = writeStoreLines(replacement.file, current);
    if (withDropped && !store.dropped.empty()) {
        if (written && current != common::encodingKamenicky) written = files::writeLine(replacement.file, encodingHeader(common::encodingKamenicky)) == files::ioOk;
        for (const std::string& text : store.dropped)
            if (written) written = files::writeLine(replacement.file, text) == files::ioOk;
    }
    if (written) written = writeEndHeader(replacement.file, current);
    if (!written) {
        files::IoStatus error = replacement.file.writeFailure != files::ioOk ? replacement.file.writeFailure : platform::dosGeneralFailure;
        files::abandonReplacement(replacement);
        return error;
    }
    return files::commitReplacement(replacement, expectedPresent, expected);
}

// ---- Changes and the file ----

// The lines that write the unsaved changes to the end of the file, in order; the encoding
// in force and the update waiting for its text at the end of the file come out as they
// will be after them.
std::vector<std::string> journalLines(common::EncodingId& endEncoding, bool& updatePending) {
    std::vector<std::string> lines;
    for (const PendingChange& change : store.unsaved) {
        if (change.kind == ChangeKind::append) {
            common::EncodingId encoding = store.encodings[change.slot];
            if (updatePending) lines.emplace_back(updateWithoutSlot);
            updatePending = false;
            if (encoding != endEncoding) lines.emplace_back(encodingHeader(encoding).view());
            endEncoding = encoding;
            lines.emplace_back(encoding::convertedBytes(change.text, common::encodingKamenicky, encoding));
        } else if (change.kind == ChangeKind::update) {
            // The record's text goes with it, so an update left waiting at the end of the
            // file is answered as well.
            lines.emplace_back(recordLine("$UPD", change.slot).view());
            lines.push_back(endEncoding == common::encodingUtf8 ? encoding::kamenickyToUtf8(change.text) : change.text);
            updatePending = false;
        } else {
            lines.emplace_back(recordLine("$DEL", change.slot).view());
        }
    }
    return lines;
}

constexpr SlotNumber noSlot = 0xFFFFFFFFu;

// The slot holding a text: the given one when it does, else the first that does.
SlotNumber slotHolding(std::string_view text, SlotNumber preferred) {
    if (slotText(store, preferred) == text && preferred < store.count && store.lines[preferred] != nullptr) return preferred;
    for (SlotNumber i = 0; i < store.count; ++i)
        if (store.lines[i] != nullptr && textOf(store.lines[i]) == text) return i;
    return noSlot;
}

// A rewrite would lose part of the file: lines the store does not hold or holds cut,
// bytes hidden after an end mark, a header of two in a row.
bool rewriteWouldLoseBytes() {
    return !store.wholeFile || store.holdsCutLines || store.hidesBytesAfterEnd || store.headersInARow;
}

// Why the file could not be written anew for a change beyond the journal's reach, as far
// as the store and the file's name tell: ok when nothing stands in the way.
DiaryStatus rewriteRefusal() {
    if (!store.wholeFile || store.hidesBytesAfterEnd) return DiaryStatus::partlyLoaded;
    if (store.holdsCutLines) return DiaryStatus::cutLines;
    if (store.headersInARow) return DiaryStatus::headersInARow;
    store.replaceRefusal = files::replacementRefusal(store.fileName);
    return store.replaceRefusal != files::ioOk ? DiaryStatus::notReplaceable : DiaryStatus::ok;
}

// How a change fared when it was made again on the file as another program left it.
enum class Remade : std::uint8_t { made, refused, noRoom };

// The change whose journal record is being written, if any, and how it fared when the
// file had to be loaded again meanwhile; for one that found no room, why.
bool changeInHand = false;
Remade changeInHandRemade = Remade::made;
DiaryStatus noRoomReason = DiaryStatus::ok;

Remade noRoomFor(DiaryStatus reason) {
    noRoomReason = reason;
    return Remade::noRoom;
}

// Makes a change again on a store loaded anew: a new line is added, an edit or a deletion
// goes to the line that holds the text it had before. One whose line is gone is refused;
// one that finds no room (a partly loaded file, no memory, a line beyond the journal's
// reach in a file that may not be rewritten) is not made.
Remade makeAgain(PendingChange& change) {
    if (change.kind == ChangeKind::append) {
        if (!store.wholeFile || store.hidesBytesAfterEnd) return noRoomFor(DiaryStatus::partlyLoaded);
        if (DiaryStatus room = roomForSlot(); room != DiaryStatus::ok) return noRoomFor(room);
        if (!memoryAllows(change.text.size())) return noRoomFor(DiaryStatus::noMemory);
        change.slot = addSlot(change.text, appendEncoding(store));
        return Remade::made;
    }
    SlotNumber slot = change.previousDeleted ? noSlot : slotHolding(change.previous, change.slot);
    if (slot == noSlot || store.hidesBytesAfterEnd) return Remade::refused;
    if (change.kind == ChangeKind::update && !memoryAllows(change.text.size())) return noRoomFor(DiaryStatus::noMemory);
    if (slot >= journalSlots && !store.wholeFile) return noRoomFor(DiaryStatus::partlyLoaded);
    if (slot >= journalSlots && store.holdsCutLines) return noRoomFor(DiaryStatus::cutLines);
    if (slot >= journalSlots && store.headersInARow) return noRoomFor(DiaryStatus::headersInARow);
    change.slot = slot;
    if (change.kind == ChangeKind::update) {
        putText(change.slot, change.text, nullptr);
    } else {
        freeText(store.lines[slot]);
        store.keptBytes.erase(change.slot);
    }
    return Remade::made;
}

// The file as the store knows it is not what the name reaches now.
bool nameLeadsElsewhere() {
    files::ReachedName now = files::reachName(store.fileName);
    if (!store.filePresent) return now.reach != files::NameReach::missing;
    return now.reach != files::NameReach::file || !(now.status.identity == store.knownIdentity);
}

// The held file is the file the store knows.
bool holdsKnownFile() {
    if (store.held.handle < 0 || !store.filePresent) return false;
    platform::FileIdentity held;
    return platform::files().identity(store.held.handle, held) == 0 && held.device == store.knownIdentity.device &&
           held.inode == store.knownIdentity.inode;
}

// Holds the file the store knows, before it is written: a name that leads to another file
// than the one held (replaced after it was opened) is held anew, and when that is not the
// file the store loaded, the store loads it.
bool holdForWriting() {
    if (holdsKnownFile()) return true;
    holdDiaryFile();
    // A file there where the store found none, or another than the one it loaded.
    const bool another = store.filePresent ? !holdsKnownFile() : store.held.state == files::HoldState::writable;
    if (files::isWritable(store.held) && another) {
        if (!reload()) return false;
        if (!holdsKnownFile()) holdDiaryFile();
    }
    if (!files::isWritable(store.held)) {
        files::IoStatus reason = files::reachFailure(store.held.reached);
        store.writeError = reason != files::ioOk                                        ? reason
                           : store.held.state == files::HoldState::lockedElsewhere ? platform::dosLockViolation
                                                                                      : platform::dosAccessDenied;
        return false;
    }
    if (store.held.state == files::HoldState::created || !store.filePresent) {
        // The file was not there: the store's lines are all it will hold.
        store.filePresent = true;
        store.fileKnown = true;
        platform::files().identity(store.held.handle, store.knownIdentity);
        store.updatePendingAtEnd = false;
    }
    return true;
}

// Appends the lines of the unsaved changes, and more lines after them, to the held file,
// all or none.
files::IoStatus appendUnsaved(const std::vector<std::string>& more) {
    common::EncodingId endEncoding = store.fileEndEncoding;
    bool updatePending = store.updatePendingAtEnd;
    std::vector<std::string> lines = journalLines(endEncoding, updatePending);
    lines.insert(lines.end(), more.begin(), more.end());
    platform::FileIdentity after;
    files::IoStatus written = files::appendToHeldFile(store.held, lines, after);
    store.writeError = written;
    if (written != files::ioOk) return written;
    store.knownIdentity = after;
    store.fileEndEncoding = endEncoding;
    store.updatePendingAtEnd = updatePending;
    store.unsaved.clear();
    return written;
}

// Whether an unsaved change replaces or deletes a line beyond the journal's reach, so that
// only writing the whole file anew saves it.
bool unsavedNeedRewrite() {
    for (const PendingChange& change : store.unsaved)
        if (change.kind != ChangeKind::append && change.slot >= journalSlots) return true;
    return false;
}

// The file written anew holds no deleted line: the store's slots are numbered as the
// file's again, so that later records name the lines they mean.
void dropDeletedSlots() {
    SlotNumber kept = 0;
    std::map<SlotNumber, std::string> keptBytes;
    for (SlotNumber i = 0; i < store.count; ++i) {
        if (store.lines[i] == nullptr) continue;
        store.lines[kept] = store.lines[i];
        store.encodings[kept] = store.encodings[i];
        if (auto bytes = store.keptBytes.find(i); bytes != store.keptBytes.end())
            keptBytes.emplace(kept, std::move(bytes->second));
        ++kept;
    }
    store.keptBytes = std::move(keptBytes);
    store.lines.resize(kept);
    store.encodings.resize(kept);
    store.count = kept;
    store.cursor = std::min(store.cursor, kept);
}

// Writes the store's file anew from the store, replacing only the file the store knows
// (one changed meanwhile is loaded again first); the new file is held from then on.
bool rewriteStore() {
    if (rewriteWouldLoseBytes()) {
        store.status = DiaryStatus::partlyLoaded;
        return false;
    }
    store.status = DiaryStatus::cannotWrite;
    if (store.fileName.empty()) return false;
    if (fileChangedElsewhere()) {
        if (!reload()) return false;
        if (rewriteWouldLoseBytes()) {
            store.status = DiaryStatus::partlyLoaded;
            return false;
        }
        store.status = DiaryStatus::cannotWrite;
    }
    files::ReachedName reached = files::reachName(store.fileName);
    if (files::IoStatus refused = files::reachFailure(reached)) {
        store.writeError = refused;
        return false;
    }
    bool present = reached.reach == files::NameReach::file;
    // A diary that another program removed is not made again for nothing.
    if (store.fileKnown && !store.filePresent && store.count == 0 && store.unsaved.empty()) {
        store.status = DiaryStatus::ok;
        return true;
    }
    const platform::FileIdentity expected = store.fileKnown ? store.knownIdentity : reached.status.identity;
    if (store.fileKnown && store.filePresent != present) {
        store.writeError = files::ioChangedMeanwhile;
        return false;
    }
    files::Replacement replacement;
    common::EncodingId current = common::encodingKamenicky;
    files::IoStatus result =
        replaceWithStore(replacement, reached.path, present, expected, unchangedOwner, unchangedOwner, false, current);
    if (result != files::ioOk) {
        if (store.writeError == files::ioOk) store.writeError = result;
        return false;
    }
    // The new file is the diary now, held open and locked.
    files::releaseHeldFile(store.held);
    store.held.handle = replacement.handle;
    store.held.path = reached.path;
    store.held.locked = true;
    store.held.state = files::HoldState::writable;
    store.held.openedUnder = platform::installCount();
    store.fileKnown = true;
    store.filePresent = true;
    platform::files().identity(store.held.handle, store.knownIdentity);
    store.status = DiaryStatus::ok;
    store.unsaved.clear();
    store.writeError = files::ioOk;
    store.fileEndEncoding = current;
    store.updatePendingAtEnd = false;
    dropDeletedSlots();
    return true;
}

// Writes the unsaved changes, all or none, after looking whether the file is still the one
// the store knows: as journal records, or by writing the file anew when one of them is
// beyond the journal's reach.
bool writeUnsaved() {
    if (store.unsaved.empty()) return true;
    if (store.fileName.empty()) {
        store.writeError = platform::dosFileNotFound;
        return false;
    }
    if (fileChangedElsewhere() && !reload()) return false;
    if (store.unsaved.empty()) return true;
    if (!holdForWriting()) return false;
    if (store.unsaved.empty()) return true;
    if (unsavedNeedRewrite()) return rewriteStore();
    return appendUnsaved({}) == files::ioOk;
}

// Journals a change made in memory: while replaying nothing is written; otherwise it is
// written after every change still unsaved, or stays unsaved with them.
bool journal(PendingChange change) {
    if (store.status == DiaryStatus::replaying) {
        store.status = DiaryStatus::journalSuppressed;
        return false;
    }
    store.unsaved.push_back(std::move(change));
    changeInHand = true;
    changeInHandRemade = Remade::made;
    bool written = writeUnsaved();
    changeInHand = false;
    // Another program's file no longer had this change's line, or room for it.
    if (changeInHandRemade == Remade::refused) store.status = DiaryStatus::lineGone;
    else if (changeInHandRemade == Remade::noRoom) store.status = noRoomReason;
    else store.status = written ? DiaryStatus::ok : DiaryStatus::cannotWrite;
    return store.status == DiaryStatus::ok;
}

}  // namespace

DiaryLineInfo classifyDiaryLine(std::string_view line) {
    DiaryLineInfo info;
    if (line == utf8Header) {
        info.kind = DiaryLineKind::header;
        info.encoding = common::encodingUtf8;
        return info;
    }
    if (line.size() < 3 || line[0] != '[') return info;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos || close < 2) return info;
    common::EncodingId encoding = encoding::encodingFromLetter(static_cast<unsigned char>(line[1]));
    if (encoding != common::noEncoding) {
        info.kind = DiaryLineKind::header;
        info.encoding = encoding;
        return info;
    }
    std::size_t at = recordNames.find(line.substr(1, 4));
    if (at == std::string_view::npos) return info;
    info.kind = at < 4 ? DiaryLineKind::deleteRecord : DiaryLineKind::updateRecord;
    info.slot = slotNumber(line);
    return info;
}

common::Text255 encodingHeader(common::EncodingId encoding) {
    if (encoding == common::encodingUtf8) return common::Text255(utf8Header);
    common::Text255 header("[");
    if (encoding == common::encodingKoi8cs) header.push_back('8');
    header.append(encoding::encodingNames[encoding]);
    header.push_back(']');
    return header;
}

void initDiaryStore() {
    resetStore();
    store.initialised = false;
}

void ensureDiaryStoreInitialised() {
    if (store.initialised) return;
    resetStore();
    store.initialised = true;
}

void nameDiaryFile(std::string_view name) {
    ensureDiaryStoreInitialised();
    store.fileName = name;
}

files::HoldState holdDiaryFile() {
    files::releaseHeldFile(store.held);
    store.held = files::holdFile(store.fileName);
    if (store.held.state == files::HoldState::created) {
        // A new diary begins with the header of UTF-8, so that lines an editor adds are
        // read as it wrote them. Without it, the first new line writes the header.
        platform::FileIdentity after;
        const bool begun = files::appendToHeldFile(store.held, {std::string(utf8Header)}, after) == files::ioOk;
        store.fileEndEncoding = begun ? common::encodingUtf8 : common::encodingKamenicky;
        store.newLineEncoding = common::encodingUtf8;
    }
    return store.held.state;
}

void releaseDiaryFile() { files::releaseHeldFile(store.held); }

bool fileChangedElsewhere() { return store.fileKnown && nameLeadsElsewhere(); }

bool reload() {
    std::vector<PendingChange> pending = std::move(store.unsaved);
    store.unsaved.clear();
    // The store as it was, kept aside with its lines while the file is read anew; the slot
    // table moves, as copying it could take memory the heap no longer has.
    auto lines = std::move(store.lines);
    auto encodings = std::move(store.encodings);
    store.lines.clear();
    store.encodings.clear();
    auto before = std::make_unique<DiaryStore>(store);
    before->lines = std::move(lines);
    before->encodings = std::move(encodings);
    clearLines();
    loadFile();
    if (store.status == DiaryStatus::cannotOpen && !store.wholeFile) {
        // The file is there but could not be read (a failing disk, say): the store stays as
        // it was, its changes unsaved, and the next write looks again.
        clearLines();
        store = std::move(*before);
        store.unsaved = std::move(pending);
        store.writeError = lastReadError;
        store.status = DiaryStatus::cannotOpen;
        return false;
    }
    for (unsigned char*& block : before->lines) freeText(block);
    // The copy kept aside may have taken the memory the file needs.
    if (store.status == DiaryStatus::noMemory) {
        clearLines();
        loadFile();
    }
    const DiaryStatus loaded = store.status;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        PendingChange& change = pending[i];
        Remade remade = makeAgain(change);
        if (remade == Remade::made) store.unsaved.push_back(std::move(change));
        // The change in hand is the caller's to report; an earlier one is counted as
        // refused, or its text kept for the rescue file.
        if (changeInHand && i + 1 == pending.size()) changeInHandRemade = remade;
        else if (remade == Remade::refused) ++store.refusedChanges;
        else if (remade == Remade::noRoom) store.dropped.push_back(change.text);
    }
    store.status = loaded;
    return true;
}

bool load(std::string_view name) {
    ensureDiaryStoreInitialised();
    if (!name.empty() && name != store.fileName) {
        files::releaseHeldFile(store.held);
        store.held = files::HeldFile{};
        store.fileName = name;
    }
    // From the first load on, file errors are no longer reported: the store answers them.
    screen::stopFileErrorReports();
    clearLines();
    return loadFile();
}

bool writeJournal(std::string_view record, std::string_view data) {
    if (store.status == DiaryStatus::replaying) {
        store.status = DiaryStatus::journalSuppressed;
        return false;
    }
    std::vector<std::string> lines;
    if (!record.empty()) lines.emplace_back(record);
    lines.emplace_back(data);
    bool written = !fileChangedElsewhere() && holdForWriting() && appendUnsaved(lines) == files::ioOk;
    store.status = written ? DiaryStatus::ok : DiaryStatus::cannotWrite;
    return written;
}

bool saveUnsaved() {
    ensureDiaryStoreInitialised();
    return writeUnsaved();
}

bool hasUnsavedChanges() { return !store.unsaved.empty() || !store.dropped.empty(); }

bool slotUnsaved(SlotNumber slot) {
    for (const PendingChange& change : store.unsaved)
        if (change.slot == slot && change.kind != ChangeKind::remove) return true;
    return false;
}

std::uint16_t takeRefusedChanges() { return std::exchange(store.refusedChanges, 0); }

namespace {

// A file that hides bytes after its end mark takes no change: the store stays as the
// file reads.
bool refusesChanges() {
    if (!store.hidesBytesAfterEnd) return false;
    store.status = DiaryStatus::partlyLoaded;
    return true;
}

// A replacement or deletion of a line beyond the journal's reach is saved by writing the
// file anew: one that this store may not do is refused before anything changes.
bool refusesRewrite(SlotNumber index) {
    if (index < journalSlots) return false;
    DiaryStatus refused = rewriteRefusal();
    if (refused == DiaryStatus::ok) return false;
    store.status = refused;
    return true;
}

}  // namespace

DiaryStatus refusalOf(ChangeKind kind, SlotNumber slot) {
    if (store.hidesBytesAfterEnd) return DiaryStatus::partlyLoaded;
    if (kind == ChangeKind::append) {
        if (!store.wholeFile) return DiaryStatus::partlyLoaded;
        return store.count >= slotLimit ? DiaryStatus::full : DiaryStatus::ok;
    }
    if (slot >= store.count) return DiaryStatus::badIndex;
    return slot < journalSlots ? DiaryStatus::ok : rewriteRefusal();
}

namespace {

// Checks a new line as the store takes it and puts it in a new slot: the change to save.
bool addNewLine(std::string_view text, PendingChange& change) {
    if (refusesChanges()) return false;
    if (!store.wholeFile) {
        // The unread part of the file would take the slot numbers first.
        store.status = DiaryStatus::partlyLoaded;
        return false;
    }
    if (DiaryStatus room = roomForSlot(); room != DiaryStatus::ok) {
        store.status = room;
        return false;
    }
    const common::EncodingId encoding = appendEncoding(store);
    common::Text255 entry(text);
    if (isRecordLike(entry) || isRecordLike(encoding::convertedBytes(entry, common::encodingKamenicky, encoding))) {
        store.status = DiaryStatus::recordLike;
        return false;
    }
    if (!memoryAllows(entry.size())) {
        store.status = DiaryStatus::noMemory;
        return false;
    }
    const SlotNumber slot = addSlot(entry, encoding);
    change = PendingChange{ChangeKind::append, slot, std::string(entry.view()), {}, false};
    return true;
}

}  // namespace

bool appendLine(std::string_view text) {
    PendingChange change;
    return addNewLine(text, change) && journal(std::move(change));
}

std::size_t appendLines(const std::vector<std::string>& texts) {
    std::size_t added = 0;
    DiaryStatus refusal = DiaryStatus::ok;
    for (const std::string& text : texts) {
        PendingChange change;
        if (!addNewLine(text, change)) {
            refusal = store.status;
            break;
        }
        store.unsaved.push_back(std::move(change));
        ++added;
    }
    const bool written = added == 0 || writeUnsaved();
    store.status = refusal != DiaryStatus::ok ? refusal : written ? DiaryStatus::ok : DiaryStatus::cannotWrite;
    return added;
}

common::EncodingId appendEncoding(const DiaryStore& from) { return from.newLineEncoding; }

bool updateLine(SlotNumber index, std::string_view text) {
    if (indexOutOfRange(index) || refusesChanges()) return false;
    common::Text255 entry(text);
    if (isRecordLike(entry)) {
        store.status = DiaryStatus::recordLike;
        return false;
    }
    if (!memoryAllows(entry.size())) {
        store.status = DiaryStatus::noMemory;
        return false;
    }
    if (store.lines[index] != nullptr && textOf(store.lines[index]) == entry.view() && !slotKeepsFileBytes(index))
        return succeeded();
    if (refusesRewrite(index)) return false;
    unsigned char*& slot = store.lines[index];
    PendingChange change{ChangeKind::update, index, std::string(entry.view()), {}, slot == nullptr};
    if (slot != nullptr) change.previous = textOf(slot);
    if (slot != nullptr && slot[0] != entry.size()) freeText(slot);
    if (slot == nullptr) slot = newText(entry);
    else std::memcpy(slot + 1, entry.data, entry.size());
    store.keptBytes.erase(index);
    return journal(std::move(change));
}

bool deleteLine(SlotNumber index) {
    if (indexOutOfRange(index) || refusesChanges()) return false;
    if (store.lines[index] == nullptr) return succeeded();
    if (refusesRewrite(index)) return false;
    unsigned char*& slot = store.lines[index];
    PendingChange change{ChangeKind::remove, index, {}, std::string(textOf(slot)), false};
    freeText(slot);
    store.keptBytes.erase(index);
    return journal(std::move(change));
}

bool rewrite(std::string_view name) {
    ensureDiaryStoreInitialised();
    // Another name than the store's own: the lines go to that file, whatever is there.
    const bool anotherFile = !name.empty() && name != store.fileName;
    if (anotherFile) {
        files::releaseHeldFile(store.held);
        store.held = files::HeldFile{};
        store.fileName = name;
        store.fileKnown = false;
    }
    screen::stopFileErrorReports();
    return rewriteStore();
}

bool writeRescueFile(const std::vector<std::string>& directories, const std::string& name) {
    // A run by root gives the rescue file the diary's owner, who is to read it.
    const bool root = platform::files().userId() == 0 && store.fileKnown && store.filePresent;
    const std::uint32_t owner = root ? store.fileOwner : unchangedOwner;
    const std::uint32_t group = root ? store.fileGroup : unchangedOwner;
    common::EncodingId current = common::encodingKamenicky;
    if (!store.rescuePath.empty()) {
        files::Replacement replacement;
        if (replaceWithStore(replacement, store.rescuePath, true, store.rescueIdentity, owner, group, true, current) ==
            files::ioOk) {
            platform::files().identity(replacement.handle, store.rescueIdentity);
            platform::files().close(replacement.handle);
            return true;
        }
    }
    for (const std::string& directory : directories) {
        const std::string path = directory + name;
        if (path == store.rescuePath) continue;
        files::Replacement replacement;
        if (replaceWithStore(replacement, path, false, {}, owner, group, true, current) != files::ioOk) continue;
        platform::FileIdentity written;
        platform::files().identity(replacement.handle, written);
        platform::files().close(replacement.handle);
        removeRescueFile();
        store.rescuePath = path;
        store.rescueIdentity = written;
        return true;
    }
    return false;
}

void removeRescueFile() {
    if (store.rescuePath.empty()) return;
    platform::FileStatus status;
    if (platform::files().linkStatus(store.rescuePath, status) == 0 && status.identity == store.rescueIdentity)
        platform::files().remove(store.rescuePath);
    store.rescuePath.clear();
    store.rescueIdentity = {};
}

bool setFileTime(std::uint32_t dateTime) {
    files::ReachedName reached = files::reachName(store.fileName);
    const bool known = store.fileKnown && !fileChangedElsewhere();
    if (store.fileName.empty() || reached.reach != files::NameReach::file || !files::setFileDateTime(reached.path, dateTime)) {
        store.status = DiaryStatus::cannotOpen;
        return false;
    }
    // The store's own change of the file: it is still the file the store knows.
    if (known) store.knownIdentity = files::reachName(store.fileName).status.identity;
    store.status = DiaryStatus::ok;
    return true;
}

bool getLine(SlotNumber index, common::Text255& text) {
    if (indexOutOfRange(index)) return false;
    const unsigned char* slot = store.lines[index];
    text = slot != nullptr ? textOf(slot) : std::string_view();
    store.status = DiaryStatus::ok;
    return true;
}

std::string_view slotText(const DiaryStore& from, SlotNumber slot) {
    if (slot >= from.count || from.lines[slot] == nullptr) return {};
    return textOf(from.lines[slot]);
}

bool slotKeepsFileBytes(SlotNumber slot) { return store.keptBytes.count(slot) > 0; }

void convertLines(common::EncodingId encoding) {
    for (SlotNumber i = 0; i < store.count; ++i) {
        store.encodings[i] = encoding;
        if (store.lines[i] == nullptr || encoding == common::encodingUtf8) continue;
        store.keptBytes.erase(i);
        unsigned char* text = store.lines[i] + 1;
        for (std::uint8_t at = 0; at < store.lines[i][0]; ++at)
            if (!encoding::holdsCharacter(encoding, text[at])) text[at] = '?';
    }
    store.newLineEncoding = encoding;
}

void rewind() {
    ensureDiaryStoreInitialised();
    store.cursor = 0;
}

SlotNumber nextLine(common::Text255& text) {
    SlotNumber index = store.cursor;
    if (index < store.count) {
        const unsigned char* slot = store.lines[index];
        text = slot != nullptr ? textOf(slot) : std::string_view();
        ++store.cursor;
    } else {
        text.clear();
    }
    return index;
}

bool atEndOfLines() { return store.cursor >= store.count; }

}  // namespace diary
