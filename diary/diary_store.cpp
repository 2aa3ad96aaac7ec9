// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "diary/diary_store.h"

#include <cstring>
#include <string>

#include "common/dos_text.h"
#include "encoding/encoding_tables.h"
#include "files/file_access.h"
#include "files/file_layer.h"
#include "platform/platform.h"
#include "screen/file_errors.h"

namespace diary {

DiaryStore diaryStore;

namespace {

constexpr std::string_view recordNames = "$DEL $UPD ";
// An update record that names no slot: it cancels an update left waiting for its text.
constexpr std::string_view updateWithoutSlot = "[$UPD---]";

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

void copyText(common::Text255& text, const unsigned char* block) {
    text.length = block[0];
    std::memcpy(text.data, block + 1, block[0]);
}

void freeText(unsigned char*& block) {
    if (block == nullptr) return;
    platform::heap().release(block, block[0] + 1u);
    block = nullptr;
}

// A text that the next load would not read back as the entry it is.
bool isRecordLike(std::string_view text) {
    if (classifyDiaryLine(text).kind != DiaryLineKind::data) return true;
    return text.find(static_cast<char>(common::ctrlZ)) != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

// Characters 6 to 8 of a record as a slot number: leading spaces skipped, then digits only.
int slotNumber(std::string_view line) {
    std::string_view digits = line.size() > 5 ? line.substr(5, 3) : std::string_view();
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    if (digits.empty()) return -1;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

common::Text255 recordLine(std::string_view kind, std::uint16_t index) {
    common::Text255 line("[");
    line.append(kind);
    line.push_back(static_cast<unsigned char>('0' + index / 100 % 10));
    line.push_back(static_cast<unsigned char>('0' + index / 10 % 10));
    line.push_back(static_cast<unsigned char>('0' + index % 10));
    line.push_back(']');
    return line;
}

void journalFailed(bool fileLeftWhole) {
    store.status = DiaryStatus::cannotWrite;
    // In a store that holds the whole file, the rewrite at the end of the run takes the
    // place of this record and of all later ones. A store that does not hold the whole
    // file cannot be rewritten; its slot numbers still agree with the file's as long as
    // the file was left whole, so its later records may still be written.
    bool rewritable = store.wholeFile && !store.holdsCutLines;
    if (rewritable || !fileLeftWhole) store.journalStopped = true;
    if (rewritable) store.rewriteNeeded = true;
}

// Appends lines to the diary file, all or nothing: the record lines that are not empty,
// then the data line.
bool appendToFile(std::string_view header, std::string_view record, std::string_view data, bool cancelPendingUpdate) {
    if (store.status == DiaryStatus::replaying) {
        store.status = DiaryStatus::journalSuppressed;
        return false;
    }
    if (store.journalStopped || store.fileName.empty()) {
        journalFailed(true);
        return false;
    }
    std::string path = store.fileName;
    files::AppendPoint start;
    files::TextFile file;
    files::IoStatus present = files::fileStatus(path);
    if (present == files::ioOk) {
        if (!files::prepareTextForAppend(path, start)) {
            journalFailed(true);
            return false;
        }
        files::openTextForAppend(path, file, 0);
    } else if (present == platform::dosFileNotFound) {
        files::createText(path, file, 0, store.overwritesWithoutAsking ? nullptr : screen::mayOverwrite);
    } else {
        // The file is there but cannot be read: creating it anew would destroy it.
        journalFailed(true);
        return false;
    }
    if (files::lastIoStatus != files::ioOk) {
        journalFailed(true);
        return false;
    }
    files::IoStatus written = files::ioOk;
    if (start.needsLineEnd) written = files::writeLine(file, "");
    if (cancelPendingUpdate && store.updatePendingAtEnd && written == files::ioOk) written = files::writeLine(file, updateWithoutSlot);
    if (!header.empty() && written == files::ioOk) written = files::writeLine(file, header);
    if (!record.empty() && written == files::ioOk) written = files::writeLine(file, record);
    if (written == files::ioOk) written = files::writeLine(file, data);
    files::IoStatus closed = files::closeText(file);
    if (written != files::ioOk || closed != files::ioOk) {
        journalFailed(files::cutFile(path, start.end));
        return false;
    }
    if (cancelPendingUpdate) store.updatePendingAtEnd = false;
    store.status = DiaryStatus::ok;
    return true;
}

bool indexOutOfRange(std::uint16_t index) {
    if (index < store.count) return false;
    store.status = DiaryStatus::badIndex;
    return true;
}

void resetStore() {
    for (unsigned char*& block : store.lines) freeText(block);
    store.fileName.clear();
    store.count = 0;
    for (common::EncodingId& encoding : store.encodings) encoding = common::encodingKamenicky;
    store.cursor = 0;
    store.status = DiaryStatus::ok;
    store.wholeFile = true;
    store.holdsCutLines = false;
    store.hidesBytesAfterEnd = false;
    store.journalStopped = false;
    store.rewriteNeeded = false;
    store.fileEndEncoding = common::encodingKamenicky;
    store.updatePendingAtEnd = false;
    store.overwritesWithoutAsking = false;
}

// What loading has met so far: the encoding block in force, an update record waiting
// for its text, and whether storing has stopped.
struct LoadProgress {
    common::EncodingId block = common::encodingKamenicky;
    common::TranslationMap map = {};
    int pendingUpdate = -1;
    bool outOfMemory = false;
    bool outOfSlots = false;
    bool replayLost = false;
};

// Takes one line of the file: a header switches the encoding, a record is replayed, and
// any other line is stored in the next slot.
void loadLine(common::Text255& line, LoadProgress& progress) {
    DiaryLineInfo info = classifyDiaryLine(line);
    if (info.kind == DiaryLineKind::header) {
        progress.block = info.encoding;
        if (progress.block != common::encodingKamenicky) encoding::buildMap(progress.map, progress.block, common::encodingKamenicky);
    } else if (info.kind == DiaryLineKind::deleteRecord) {
        if (info.slot >= 0) {
            store.status = DiaryStatus::replaying;
            deleteLine(static_cast<std::uint16_t>(info.slot));
        }
    } else if (info.kind == DiaryLineKind::updateRecord) {
        progress.pendingUpdate = info.slot;
    } else if (progress.pendingUpdate >= 0) {
        store.status = DiaryStatus::replaying;
        if (!updateLine(static_cast<std::uint16_t>(progress.pendingUpdate), line) && store.status == DiaryStatus::noMemory)
            progress.replayLost = true;
        progress.pendingUpdate = -1;
    } else if (progress.outOfMemory || progress.outOfSlots) {
        // Storing has stopped; the rest of the file is still read, so that the records of
        // changes to the stored lines are applied.
    } else if (store.count == diarySlots) {
        progress.outOfSlots = true;
    } else if (!memoryAllows(line.size())) {
        progress.outOfMemory = true;
    } else {
        if (progress.block != common::encodingKamenicky) encoding::applyMap(line.data, progress.map, line.length);
        store.lines[store.count] = newText(line);
        store.encodings[store.count] = progress.block;
        ++store.count;
    }
}

void finishLoad(const LoadProgress& progress, bool readFailed) {
    store.status = readFailed             ? DiaryStatus::cannotOpen
                   : progress.outOfMemory ? DiaryStatus::noMemory
                   : progress.outOfSlots  ? DiaryStatus::full
                                          : DiaryStatus::ok;
    store.wholeFile = !readFailed && !progress.outOfMemory && !progress.outOfSlots && !progress.replayLost;
    store.fileEndEncoding = progress.block;
    store.updatePendingAtEnd = progress.pendingUpdate >= 0;
}

// Writes every line of the store in the file's encodings, with a header wherever the
// encoding changes. The result is the encoding in force at the end, through `current`.
bool writeStoreLines(files::TextFile& file, common::EncodingId& current) {
    current = common::encodingKamenicky;
    common::EncodingId mapped = common::encodingKamenicky;
    common::TranslationMap map;
    for (std::uint16_t i = 0; i < store.count; ++i) {
        if (store.lines[i] == nullptr) continue;
        common::EncodingId encoding = store.encodings[i];
        common::Text255 line;
        copyText(line, store.lines[i]);
        if (encoding != common::encodingKamenicky) {
            if (encoding != mapped) {
                encoding::buildMap(map, common::encodingKamenicky, encoding);
                mapped = encoding;
            }
            encoding::applyMap(line.data, map, line.length);
            // An encoding without accented letters can turn an entry into something that
            // reads as a header or a record; such a line is kept in the internal code page.
            if (isRecordLike(line)) {
                copyText(line, store.lines[i]);
                encoding = common::encodingKamenicky;
            }
        }
        if (encoding != current) {
            current = encoding;
            if (files::writeLine(file, encodingHeader(current)) != files::ioOk) return false;
        }
        if (files::writeLine(file, line) != files::ioOk) return false;
    }
    return true;
}


}  // namespace

DiaryLineInfo classifyDiaryLine(std::string_view line) {
    DiaryLineInfo info;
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

bool load(std::string_view name) {
    ensureDiaryStoreInitialised();
    if (!name.empty()) store.fileName = name;
    // From the first load on, file errors are no longer reported: the store answers them.
    screen::stopFileErrorReports();
    if (store.fileName.empty()) {
        store.status = DiaryStatus::cannotOpen;
        return false;
    }
    files::TextFile file;
    files::openTextForRead(store.fileName, file, diaryBufferSize);
    if (files::lastIoStatus != files::ioOk) {
        store.status = DiaryStatus::cannotOpen;
        // An absent file is an empty diary; one that is there but unreadable is not ours
        // to replace.
        store.wholeFile = files::lastIoStatus == platform::dosFileNotFound || files::lastIoStatus == platform::dosPathNotFound;
        return false;
    }
    LoadProgress progress;
    common::Text255 line;
    while (files::readLine(file, line)) {
        if (file.lineCut) store.holdsCutLines = true;
        loadLine(line, progress);
    }
    // A read that failed ended the file early: the rest of it is not in the store.
    bool readFailed = file.readFailure != files::ioOk;
    bool endMarkSeen = file.endMarkSeen;
    files::closeText(file);
    finishLoad(progress, readFailed);
    store.hidesBytesAfterEnd = endMarkSeen && files::hasBytesAfterEndMark(store.fileName);
    return succeeded();
}

bool writeJournal(std::string_view record, std::string_view data) { return appendToFile("", record, data, false); }

namespace {

// A file that hides bytes after its end mark takes no change: the store stays as the
// file reads.
bool refusesChanges() {
    if (!store.hidesBytesAfterEnd) return false;
    store.status = DiaryStatus::partlyLoaded;
    return true;
}

}  // namespace

bool appendLine(std::string_view text) {
    if (refusesChanges()) return false;
    if (store.count == diarySlots) {
        store.status = DiaryStatus::full;
        return false;
    }
    if (!store.wholeFile) {
        // The unread part of the file would take the slot numbers first.
        store.status = DiaryStatus::partlyLoaded;
        return false;
    }
    common::EncodingId encoding = appendEncoding(store);
    common::Text255 inFile = encoding::convertedText(text, common::encodingKamenicky, encoding);
    if (isRecordLike(inFile)) {
        store.status = DiaryStatus::recordLike;
        return false;
    }
    common::Text255 entry(text);
    if (!memoryAllows(entry.size())) {
        store.status = DiaryStatus::noMemory;
        return false;
    }
    store.lines[store.count] = newText(entry);
    store.encodings[store.count] = encoding;
    common::Text255 header;
    if (store.fileEndEncoding != encoding) header = encodingHeader(encoding);
    if (appendToFile(header, "", inFile, true)) store.fileEndEncoding = encoding;
    ++store.count;
    return succeeded();
}

common::EncodingId appendEncoding(const DiaryStore& from) {
    return from.count > 0 ? from.encodings[from.count - 1] : common::encodingKamenicky;
}

bool updateLine(std::uint16_t index, std::string_view text) {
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
    unsigned char*& slot = store.lines[index];
    if (slot != nullptr && slot[0] != entry.size()) freeText(slot);
    if (slot == nullptr || textOf(slot) != entry.view()) {
        if (slot == nullptr) slot = newText(entry);
        else std::memcpy(slot + 1, entry.data, entry.size());
        // The record's text goes with it, so an update left waiting at the end of the file
        // is answered as well.
        if (appendToFile("", recordLine("$UPD", index), entry, false)) store.updatePendingAtEnd = false;
    }
    return succeeded();
}

bool deleteLine(std::uint16_t index) {
    if (indexOutOfRange(index) || refusesChanges()) return false;
    unsigned char*& slot = store.lines[index];
    if (slot != nullptr) {
        freeText(slot);
        writeJournal("", recordLine("$DEL", index));
    }
    return succeeded();
}

bool rewrite(std::string_view name) {
    ensureDiaryStoreInitialised();
    if (!name.empty()) store.fileName = name;
    screen::stopFileErrorReports();
    store.overwritesWithoutAsking = true;
    if (!store.wholeFile || store.holdsCutLines || store.hidesBytesAfterEnd) {
        store.status = DiaryStatus::partlyLoaded;
        return false;
    }
    store.status = DiaryStatus::cannotWrite;
    if (store.fileName.empty()) return false;
    files::Replacement replacement;
    if (!files::prepareReplacement(store.fileName, replacement)) return false;
    if (!files::beginReplacement(replacement, diaryBufferSize)) return false;
    common::EncodingId current = common::encodingKamenicky;
    if (!writeStoreLines(replacement.file, current)) {
        files::abandonReplacement(replacement);
        return false;
    }
    if (!files::commitReplacement(replacement)) return false;
    store.status = DiaryStatus::ok;
    store.journalStopped = false;
    store.rewriteNeeded = false;
    store.fileEndEncoding = current;
    store.updatePendingAtEnd = false;
    return true;
}

bool setFileTime(std::uint32_t dateTime) {
    std::string path = store.fileName;
    if (path.empty() || files::fileStatus(path) != files::ioOk || !files::setFileDateTime(path, dateTime)) {
        store.status = DiaryStatus::cannotOpen;
        return false;
    }
    store.status = DiaryStatus::ok;
    return true;
}

bool getLine(std::uint16_t index, common::Text255& text) {
    if (indexOutOfRange(index)) return false;
    const unsigned char* slot = store.lines[index];
    text = slot != nullptr ? textOf(slot) : std::string_view();
    store.status = DiaryStatus::ok;
    return true;
}

std::string_view slotText(const DiaryStore& from, std::uint16_t slot) {
    if (slot >= from.count || from.lines[slot] == nullptr) return {};
    return textOf(from.lines[slot]);
}

void rewind() {
    ensureDiaryStoreInitialised();
    store.cursor = 0;
}

std::uint16_t nextLine(common::Text255& text) {
    std::uint16_t index = store.cursor;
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
