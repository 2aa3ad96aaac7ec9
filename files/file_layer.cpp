// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "files/file_layer.h"

#include "common/dos_text.h"
#include "platform/platform.h"

namespace files {

namespace {

std::string directoryPart(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The longest name of a file in a directory, and what a unique name adds to its prefix.
constexpr std::size_t longestFileName = 255;
constexpr std::size_t uniqueSuffixLength = 8;
constexpr std::uint32_t newFileMode = 0666;

// Where a replacement's new file is created: in the target's directory, under the target's
// whole name, a dot and random characters, so that a leftover one tells whose it was. A
// name that would grow too long for the system gives way to a short one.
std::string temporaryPrefixFor(const std::string& target) {
    std::string directory = directoryPart(target);
    std::string name = target.substr(directory.size()) + ".";
    if (name.size() + uniqueSuffixLength > longestFileName) name = "tavra.";
    return directory + name;
}

// What a text file holds up to its end: where its first Ctrl+Z stands (its length when it
// has none), its last two bytes before that, and whether anything but Ctrl+Z follows it.
struct TextEnd {
    std::int64_t end = 0;
    bool marked = false;
    unsigned char last = 0;
    unsigned char beforeLast = 0;
    bool hidesBytes = false;
};

// Reads the file once, past the mark only when asked to look for hidden bytes. False when
// the file cannot be opened or a read fails.
bool readTextEnd(const std::string& path, bool lookPastMark, TextEnd& text) {
    platform::Files& files = platform::files();
    int handle = -1;
    if (files.open(path, platform::OpenMode::readOnly, handle) != 0) return false;
    unsigned char buffer[4096];
    std::int64_t position = 0;
    bool readFailed = false;
    bool done = false;
    while (!done) {
        std::uint32_t got = 0;
        if (files.read(handle, buffer, sizeof buffer, got) != 0) {
            readFailed = true;
            break;
        }
        if (got == 0) break;
        for (std::uint32_t i = 0; i < got && !done; ++i) {
            unsigned char byte = buffer[i];
            if (text.marked) {
                text.hidesBytes = byte != common::ctrlZ;
                done = text.hidesBytes;
            } else if (byte == common::ctrlZ) {
                text.marked = true;
                text.end = position + i;
                done = !lookPastMark;
            } else {
                text.beforeLast = text.last;
                text.last = byte;
            }
        }
        position += got;
    }
    files.close(handle);
    if (!text.marked) text.end = position;
    return !readFailed;
}

}  // namespace

bool prepareTextForAppend(const std::string& path, AppendPoint& point) {
    TextEnd text;
    if (!readTextEnd(path, false, text)) return false;
    point.end = text.end;
    if (text.marked && !cutFile(path, text.end)) return false;
    point.needsLineEnd = point.end > 0 && text.last != common::carriageReturn &&
                         !(text.last == common::lineFeed && point.end > 1 && text.beforeLast == common::carriageReturn);
    return true;
}

bool hasBytesAfterEndMark(const std::string& path) {
    TextEnd text;
    readTextEnd(path, true, text);
    return text.hidesBytes;
}

bool cutFile(const std::string& path, std::int64_t length) {
    platform::Files& files = platform::files();
    int handle = -1;
    if (files.open(path, platform::OpenMode::readWrite, handle) != 0) return false;
    platform::DosError truncated = files.truncate(handle, length);
    platform::DosError closed = files.close(handle);
    return truncated == 0 && closed == 0;
}

bool setFileDateTime(const std::string& path, std::uint32_t dateTime) {
    return platform::files().setFileTime(path, dateTime) == 0;
}

std::uint16_t fileDosDate(const std::string& path) {
    std::uint32_t stamp = 0;
    return platform::files().fileTime(path, stamp) == 0 ? static_cast<std::uint16_t>(stamp >> 16) : 0;
}

namespace {

// Keeps the open file as the holder of the lock. A file system without locks leaves the
// file writable: a single program on it is the usual case, and refusing would leave the
// user without a way to write at all.
HeldFile lockOpened(int opened, int& handle) {
    platform::DosError locked = platform::files().lock(opened);
    if (locked == 0) {
        handle = opened;
        return HeldFile::writable;
    }
    platform::files().close(opened);
    return locked == platform::dosLockViolation ? HeldFile::lockedElsewhere : HeldFile::writable;
}

}  // namespace

HeldFile holdFile(const std::string& path, int& handle) {
    platform::Files& files = platform::files();
    handle = -1;
    int opened = -1;
    platform::DosError error = files.open(path, platform::OpenMode::readWrite, opened);
    if (error == 0) return lockOpened(opened, handle);
    bool directory = false;
    if (files.isDirectory(path, directory) == 0 && directory) return HeldFile::unusable;
    if (error == platform::dosAccessDenied || error == platform::dosWriteProtected) return HeldFile::readOnly;
    // Something is there that cannot be opened (a FIFO, a device, a failing disk):
    // creating a file in its place would destroy it.
    std::uint32_t stamp = 0;
    if (files.fileTime(path, stamp) == 0) return HeldFile::unusable;
    if (files.open(path, platform::OpenMode::create, opened) != 0) return HeldFile::unusable;
    return lockOpened(opened, handle) == HeldFile::lockedElsewhere ? HeldFile::lockedElsewhere : HeldFile::created;
}

void releaseHeldFile(int& handle) {
    if (handle < 0) return;
    platform::files().close(handle);
    handle = -1;
}

bool prepareReplacement(const std::string& path, Replacement& replacement) {
    platform::Files& files = platform::files();
    replacement.target = path;
    if (std::string resolved; files.resolve(path, resolved) == 0) replacement.target = resolved;
    platform::DosError existing = files.permissions(replacement.target, replacement.targetMode);
    if (existing != 0 && existing != platform::dosFileNotFound) return false;
    replacement.targetExists = existing == 0;
    if (replacement.targetExists) {
        int handle = -1;
        if (files.open(replacement.target, platform::OpenMode::append, handle) != 0) return false;
        files.close(handle);
    }
    return true;
}

bool beginReplacement(Replacement& replacement, std::uint16_t bufferSize) {
    replacement.temporary.clear();
    std::uint32_t mode = replacement.targetExists ? replacement.targetMode : newFileMode;
    createUniqueText(temporaryPrefixFor(replacement.target), mode, replacement.file, bufferSize, replacement.temporary);
    if (lastIoStatus != ioOk) return false;
    // The umask may have taken bits away: the new file gets exactly the target's.
    if (replacement.targetExists && platform::files().setPermissions(replacement.file.handle, replacement.targetMode) != 0) {
        abandonReplacement(replacement);
        return false;
    }
    return true;
}

bool commitReplacement(Replacement& replacement) {
    bool good = syncText(replacement.file) == ioOk;
    bool closed = closeText(replacement.file) == ioOk;
    if (!good || !closed || platform::files().rename(replacement.temporary, replacement.target) != 0) {
        platform::files().remove(replacement.temporary);
        return false;
    }
    platform::files().syncDirectory(directoryPart(replacement.target));
    return true;
}

void abandonReplacement(Replacement& replacement) {
    closeText(replacement.file);
    if (!replacement.temporary.empty()) platform::files().remove(replacement.temporary);
}

}  // namespace files
