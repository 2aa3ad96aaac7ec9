// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "files/file_layer.h"

#include <cstring>

#include "common/dos_text.h"
#include "platform/platform.h"

namespace files {

namespace {

using platform::DosError;
using platform::FileKind;
using platform::FileStatus;

platform::Files& host() { return platform::files(); }

std::string directoryPart(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The longest name of a file in a directory, and what a unique name adds to its prefix.
constexpr std::size_t longestFileName = 255;
constexpr std::size_t uniqueSuffixLength = 8;
// A new file of the program's is the user's alone, whatever the umask.
constexpr std::uint32_t privateFileMode = 0600;
// As many links as the kernel follows in one name.
constexpr int mostLinksFollowed = 40;

bool isMissing(DosError error) { return error == platform::dosFileNotFound || error == platform::dosPathNotFound; }

// What a text file holds up to its end: where its first Ctrl+Z stands (its length when it
// has none), its last byte before that, and whether anything but Ctrl+Z follows it.
struct TextEnd {
    std::int64_t end = 0;
    bool marked = false;
    unsigned char last = 0;
    bool hidesBytes = false;
};

// Reads an open file from its start, past the mark only when asked to look for hidden
// bytes. The result is the status of the first read that failed. The file goes in large
// reads and the mark is looked for with memchr: a diary of many megabytes is read through
// before each of its appends.
DosError readTextEnd(int handle, bool lookPastMark, TextEnd& text) {
    platform::Files& files = host();
    if (DosError error = files.seek(handle, 0)) return error;
    unsigned char buffer[64 * 1024];
    std::int64_t position = 0;
    for (;;) {
        std::uint32_t got = 0;
        if (DosError error = files.read(handle, buffer, sizeof buffer, got)) return error;
        if (got == 0) break;
        std::uint32_t past = 0;  // the first byte after the mark in this block
        if (!text.marked) {
            const auto* mark = static_cast<const unsigned char*>(std::memchr(buffer, common::ctrlZ, got));
            const std::uint32_t before = mark != nullptr ? static_cast<std::uint32_t>(mark - buffer) : got;
            if (before >= 1) text.last = buffer[before - 1];
            if (mark == nullptr) {
                position += got;
                continue;
            }
            text.marked = true;
            text.end = position + before;
            if (!lookPastMark) return 0;
            past = before + 1;
        }
        for (std::uint32_t i = past; i < got; ++i) {
            if (buffer[i] == common::ctrlZ) continue;
            text.hidesBytes = true;
            return 0;
        }
        position += got;
    }
    if (!text.marked) text.end = position;
    return 0;
}

// A CR, an LF and CR LF each end a line.
bool endsWithoutLineEnd(const TextEnd& text) {
    return text.end > 0 && text.last != common::carriageReturn && text.last != common::lineFeed;
}

bool isAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Removes the temporary copies of the file at path that a rewrite left behind when it was
// ended midway: regular files named as its temporary files are, in its directory. A file
// whose temporary files take the short name of their own tells nothing of whose they are,
// and its are left alone.
void removeLeftoverCopies(const std::string& path) {
    const std::string directory = directoryPart(path);
    const std::string prefix = temporaryPrefixFor(path).substr(directory.size());
    if (prefix != path.substr(directory.size()) + ".") return;
    std::vector<std::string> names;
    if (host().listDirectory(directory, names) != 0) return;
    for (const std::string& name : names) {
        if (name.size() != prefix.size() + uniqueSuffixLength || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool unique = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i) unique = unique && isAlphanumeric(name[i]);
        FileStatus status;
        if (unique && host().linkStatus(directory + name, status) == 0 && status.kind == FileKind::regular)
            host().remove(directory + name);
    }
}

// Takes the write lock on a file just opened for writing.
HoldState lockOpened(HeldFile& held, int opened, HoldState state) {
    DosError locked = host().lock(opened);
    if (locked == platform::dosLockViolation) {
        host().close(opened);
        return HoldState::lockedElsewhere;
    }
    // A file system without locks, or a reader's read lock (anyone who may read the file
    // can take one): the file is written without the lock, as a single program on it is
    // the usual case and refusing would leave the user no way to write at all.
    held.handle = opened;
    held.locked = locked == 0;
    if (held.locked) removeLeftoverCopies(held.path);
    return state;
}

HeldFile holdOnce(const std::string& name, bool& appearedMeanwhile) {
    HeldFile held;
    held.openedUnder = platform::installCount();
    held.reached = reachName(name);
    held.path = held.reached.path;
    int opened = -1;
    if (held.reached.reach == NameReach::file) {
        DosError error = host().openNoFollow(held.path, platform::OpenMode::readWrite, opened);
        if (error == 0) held.state = lockOpened(held, opened, HoldState::writable);
        else if (error == platform::dosAccessDenied || error == platform::dosWriteProtected) held.state = HoldState::readOnly;
        return held;
    }
    if (held.reached.reach == NameReach::missing) {
        DosError error = host().createNew(held.path, privateFileMode, opened);
        appearedMeanwhile = error == platform::dosFileExists;
        if (error == 0) held.state = lockOpened(held, opened, HoldState::created);
    }
    return held;
}

}  // namespace

std::string temporaryPrefixFor(const std::string& target) {
    std::string directory = directoryPart(target);
    std::string name = target.substr(directory.size()) + ".";
    if (name.size() + uniqueSuffixLength > longestFileName) name = "tavra.";
    return directory + name;
}

ReachedName reachName(const std::string& name) {
    ReachedName reached;
    platform::Files& files = host();
    const std::uint32_t user = files.userId();
    std::string current = name;
    for (int followed = 0;; ++followed) {
        FileStatus status;
        DosError error = files.linkStatus(current, status);
        reached.path = current;
        if (isMissing(error) && followed > 0) {
            reached.reach = NameReach::danglingLink;
            return reached;
        }
        if (error == platform::dosFileNotFound) {
            reached.reach = NameReach::missing;
            return reached;
        }
        if (error != 0) {
            reached.error = error;
            return reached;
        }
        if (status.kind == FileKind::regular) {
            reached.reach = NameReach::file;
            reached.status = status;
            return reached;
        }
        if (status.kind != FileKind::symbolicLink) {
            reached.reach = NameReach::notAFile;
            return reached;
        }
        reached.link = current;
        if (status.owner != user && status.owner != 0) {
            reached.reach = NameReach::foreignLink;
            return reached;
        }
        std::string target;
        if (followed == mostLinksFollowed || (error = files.readLink(current, target)) != 0 || target.empty()) {
            reached.error = error != 0 ? error : platform::dosPathNotFound;
            return reached;
        }
        current = target.front() == '/' ? target : directoryPart(current) + target;
    }
}

IoStatus reachFailure(const ReachedName& reached) {
    switch (reached.reach) {
        case NameReach::file:
        case NameReach::missing: return ioOk;
        case NameReach::foreignLink: return ioForeignLink;
        case NameReach::danglingLink: return ioDanglingLink;
        case NameReach::notAFile: return ioNotAFile;
        case NameReach::unreadable: return reached.error != 0 ? reached.error : platform::dosGeneralFailure;
    }
    return platform::dosGeneralFailure;
}

HeldFile holdFile(const std::string& name) {
    bool appearedMeanwhile = false;
    HeldFile held = holdOnce(name, appearedMeanwhile);
    // Another program created the file between the look and the create: it is looked at
    // again as the existing file it now is.
    if (appearedMeanwhile) held = holdOnce(name, appearedMeanwhile);
    return held;
}

void releaseHeldFile(HeldFile& held) {
    if (held.handle >= 0 && held.openedUnder == platform::installCount()) host().close(held.handle);
    held.handle = -1;
    held.locked = false;
}

bool isWritable(const HeldFile& held) {
    return held.handle >= 0 && (held.state == HoldState::writable || held.state == HoldState::created);
}

void openTextNoFollow(const std::string& path, TextFile& file, std::uint16_t bufferSize) {
    int handle = -1;
    lastIoStatus = host().openNoFollow(path, platform::OpenMode::readOnly, handle);
    if (lastIoStatus == ioOk) adoptTextHandle(path, handle, TextFileMode::reading, file, bufferSize);
}

bool hasBytesAfterEndMark(const std::string& path) {
    int handle = -1;
    if (host().openNoFollow(path, platform::OpenMode::readOnly, handle) != 0) return false;
    TextEnd text;
    readTextEnd(handle, true, text);
    host().close(handle);
    return text.hidesBytes;
}

IoStatus appendToHeldFile(HeldFile& held, const std::vector<std::string>& lines, platform::FileIdentity& after) {
    platform::Files& files = host();
    if (!isWritable(held)) return platform::dosAccessDenied;
    if (IoStatus refused = files.mayWrite(held.path)) return refused;
    TextEnd text;
    if (IoStatus error = readTextEnd(held.handle, false, text)) return error;
    if (text.marked)
        if (IoStatus error = files.truncate(held.handle, text.end)) return error;
    int copy = -1;
    if (IoStatus error = files.duplicate(held.handle, copy)) return error;
    TextFile file;
    adoptTextHandle(held.path, copy, TextFileMode::writing, file, 0);
    IoStatus written = files.seek(copy, text.end);
    if (written == ioOk && endsWithoutLineEnd(text)) written = writeLine(file, "");
    for (const std::string& line : lines)
        if (written == ioOk) written = writeLine(file, line);
    if (written == ioOk) written = syncText(file);
    IoStatus closed = closeText(file);
    if (written == ioOk) written = closed;
    if (written == ioOk) written = files.identity(held.handle, after);
    if (written != ioOk) {
        // Back to where the text ended: no part of the lines stays behind.
        files.truncate(held.handle, text.end);
        files.sync(held.handle);
    }
    lastIoStatus = written;
    return written;
}

bool setFileDateTime(const std::string& path, std::uint32_t dateTime) { return host().setFileTime(path, dateTime) == 0; }

std::uint16_t fileDosDate(const std::string& path) {
    std::uint32_t stamp = 0;
    return host().fileTime(path, stamp) == 0 ? static_cast<std::uint16_t>(stamp >> 16) : 0;
}

IoStatus prepareReplacement(const std::string& target, Replacement& replacement) {
    replacement.target = target;
    DosError error = host().linkStatus(target, replacement.targetStatus);
    replacement.targetExists = error == 0;
    if (error == platform::dosFileNotFound) return ioOk;
    if (error != 0) return error;
    if (replacement.targetStatus.kind != FileKind::regular) return platform::dosAccessDenied;
    if (replacement.targetStatus.links > 1) return ioHardLinked;
    return host().mayWrite(target);
}

IoStatus replacementRefusal(const std::string& name) {
    ReachedName reached = reachName(name);
    if (IoStatus refused = reachFailure(reached)) return refused;
    if (reached.reach == NameReach::file && reached.status.links > 1) return ioHardLinked;
    const std::string directory = directoryPart(reached.path);
    return host().mayWrite(directory.empty() ? "." : directory) != 0 ? ioDirectoryRefuses : ioOk;
}

IoStatus beginReplacement(Replacement& replacement, std::uint16_t bufferSize, std::uint32_t newOwner,
                          std::uint32_t newGroup) {
    platform::Files& files = host();
    replacement.temporary.clear();
    const bool exists = replacement.targetExists;
    const std::uint32_t mode = exists ? replacement.targetStatus.mode : privateFileMode;
    const std::uint32_t owner = exists ? replacement.targetStatus.owner : newOwner;
    const std::uint32_t group = exists ? replacement.targetStatus.group : newGroup;
    IoStatus error = files.createUnique(temporaryPrefixFor(replacement.target), mode, replacement.handle,
                                        replacement.temporary);
    if (error != ioOk) {
        replacement.handle = -1;
        replacement.temporary.clear();
        return error;
    }
    // A program run by root on another user's diary gives the new file that user, so that
    // the diary stays readable by its owner; one that cannot keep the owner replaces nothing.
    FileStatus made;
    error = files.linkStatus(replacement.temporary, made);
    if (error == ioOk && (made.owner != owner || made.group != group) && files.setOwner(replacement.handle, owner, group) != 0)
        error = ioOwnerNotKept;
    // The umask may have taken bits away: the new file gets exactly the target's.
    if (error == ioOk) error = files.setPermissions(replacement.handle, mode);
    int copy = -1;
    if (error == ioOk) error = files.duplicate(replacement.handle, copy);
    if (error != ioOk) {
        abandonReplacement(replacement);
        return error;
    }
    adoptTextHandle(replacement.temporary, copy, TextFileMode::writing, replacement.file, bufferSize);
    return ioOk;
}

IoStatus commitReplacement(Replacement& replacement, bool expectedPresent, const platform::FileIdentity& expected) {
    platform::Files& files = host();
    IoStatus result = syncText(replacement.file);
    IoStatus closed = closeText(replacement.file);
    if (result == ioOk) result = closed;
    // Locked before it takes the target's name, so that no second program can take it
    // writable in between.
    if (result == ioOk) files.lock(replacement.handle);
    if (result == ioOk) {
        FileStatus now;
        DosError looked = files.linkStatus(replacement.target, now);
        bool asExpected = expectedPresent ? looked == 0 && now.kind == FileKind::regular && now.identity == expected
                                          : looked == platform::dosFileNotFound;
        if (!asExpected) result = ioChangedMeanwhile;
    }
    if (result == ioOk) result = files.rename(replacement.temporary, replacement.target);
    if (result != ioOk) {
        abandonReplacement(replacement);
        return result;
    }
    replacement.temporary.clear();
    files.syncDirectory(directoryPart(replacement.target));
    return ioOk;
}

void abandonReplacement(Replacement& replacement) {
    closeText(replacement.file);
    if (replacement.handle >= 0) host().close(replacement.handle);
    replacement.handle = -1;
    if (!replacement.temporary.empty()) host().remove(replacement.temporary);
    replacement.temporary.clear();
}

}  // namespace files
