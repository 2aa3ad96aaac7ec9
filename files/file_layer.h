// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Whole-file steps on top of the DOS text files, for a file that the program keeps for its
// whole run (the diary): following its name with care, holding it open under a write lock,
// appending to it all or nothing, and replacing it by a new file in one step.

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_access.h"

namespace files {

// ---- Following a name ----

// How a name reaches its file. A symbolic link is followed only when it belongs to the user
// running the program or to root: another user's link (planted in a shared directory, say)
// could lead the program to one of the user's files that is no diary at all. This is the
// kernel's protected_symlinks rule, kept here whatever the system's setting.
enum class NameReach : std::uint8_t {
    file,          // a regular file, at `path`
    missing,       // nothing is there: a file may be created at `path`, the name itself
    foreignLink,   // `link` belongs to another user and is not followed
    danglingLink,  // `link` leads to nothing, and nothing is created through it
    notAFile,      // a directory, a FIFO, a device or the like
    unreadable,    // the name cannot be looked at (`error`): a directory on the way refuses,
                   // a directory is missing, too many links, a failing disk
};
struct ReachedName {
    NameReach reach = NameReach::unreadable;
    std::string path;               // the name with its links followed
    std::string link;               // the link that was not followed, or that dangles
    platform::FileStatus status;    // of the file at path, when reach is file
    platform::DosError error = 0;
};
ReachedName reachName(const std::string& name);

// ---- Holding the file ----

enum class HoldState : std::uint8_t {
    writable,         // open for reading and writing; the write lock is held unless the
                      // file system has no locks or a reader holds a read lock on it
    created,          // it was missing and has been created empty, mode 0600; locked
    readOnly,         // it is there but refuses writing
    lockedElsewhere,  // it may be written, but another open of it holds the write lock
    unusable,         // nothing usable is there (see `reached`); nothing was created
};
struct HeldFile {
    HoldState state = HoldState::unusable;
    std::string path;     // the file held, its name's links followed
    int handle = -1;      // open for reading and writing while writable or created
    bool locked = false;  // the write lock is held
    ReachedName reached;  // how the name was followed
    std::uint64_t openedUnder = 0;  // the platform's install count when it was opened
};
// Opens or creates the file that name reaches and takes its write lock. Holding the lock,
// it removes the copies that a rewrite killed midway left beside the file (only the holder
// of the lock writes them, so none of them is in use).
HeldFile holdFile(const std::string& name);
// Closes the held file, which lets go of its lock. A handle opened under an earlier set of
// services (a test's platform that has ended) is only forgotten.
void releaseHeldFile(HeldFile& held);
bool isWritable(const HeldFile& held);

// Opens the regular file at path, a symbolic link not followed, for reading lines.
void openTextNoFollow(const std::string& path, TextFile& file, std::uint16_t bufferSize);

// True when the file holds a Ctrl+Z followed by anything but more Ctrl+Z bytes: text that
// a DOS text file hides, and that cutting the file at its end mark would destroy.
bool hasBytesAfterEndMark(const std::string& path);

// Appends lines to the held file after the end of its text, all or nothing: the file is cut
// at its first Ctrl+Z (it must hide nothing), a last line without its line end is ended, the
// lines are written and flushed to the disk; after a failure the file is taken back to its
// length before. A file that may no longer be written (its permission taken away, its disk
// made read-only) is not written through the open handle. `after` is the file's identity
// once written.
IoStatus appendToHeldFile(HeldFile& held, const std::vector<std::string>& lines, platform::FileIdentity& after);

// Sets a file's DOS date (high 16 bits) and time (low 16 bits).
bool setFileDateTime(const std::string& path, std::uint32_t dateTime);
// A file's DOS date, read without opening it; 0 when it cannot be read.
std::uint16_t fileDosDate(const std::string& path);

// ---- Replacing the file ----

// A file being replaced: the new text goes to a temporary file next to the target, named
// after it, which then takes the target's place in one rename, so that at any moment the
// target on the disk is either the old file or the new one, whole.
struct Replacement {
    std::string target;     // the file that is replaced (a link to it stays a link)
    std::string temporary;  // the new file, until it takes the target's place
    bool targetExists = false;
    platform::FileStatus targetStatus;  // the target's owner, group and permissions
    int handle = -1;                    // the new file, open for reading and writing
    TextFile file;                      // writes the new file's lines
};

// The reasons why a target is not replaced, beside the system's errors.
constexpr IoStatus ioHardLinked = 200;   // the file has more names than one: a rename would
                                          // split it in two
constexpr IoStatus ioOwnerNotKept = 201; // the new file could not get the old one's owner
constexpr IoStatus ioChangedMeanwhile = 202;  // the target is no longer the file it was
// Why a name gives no file to write, beside the system's errors.
constexpr IoStatus ioForeignLink = 203;   // another user's symbolic link, not followed
constexpr IoStatus ioDanglingLink = 204;  // a symbolic link to nothing
constexpr IoStatus ioNotAFile = 205;      // a directory, a FIFO, a device
// The directory of a file refuses new files, which a replacement is written to first.
constexpr IoStatus ioDirectoryRefuses = 206;
// The reason for a name that reaches no file to write (ioOk for a file or a missing one).
IoStatus reachFailure(const ReachedName& reached);
// Why the file that a name reaches could not be replaced, as far as that is known without
// trying: the name reaches no file to write, the file has more names than one, or its
// directory takes no new file. ioOk when nothing stands in the way.
IoStatus replacementRefusal(const std::string& name);

// Checks that the target may be replaced: an existing one must be a regular file with one
// name, that may be written as a DOS create would demand.
IoStatus prepareReplacement(const std::string& target, Replacement& replacement);
// Creates the temporary file in the target's directory under a name of its own (never an
// existing file or a link there) with the target's owner, group and permissions; a new
// target gets mode 0600 and the given owner and group.
IoStatus beginReplacement(Replacement& replacement, std::uint16_t bufferSize, std::uint32_t newOwner,
                          std::uint32_t newGroup);
// Flushes the new file to the disk, takes its write lock, and renames it over the target
// when the target is still as expected (`expected`, or absent when expectedPresent is
// false); on any failure the temporary file is removed and the target stays as it was.
// The new file stays open and locked in `replacement.handle`.
IoStatus commitReplacement(Replacement& replacement, bool expectedPresent, const platform::FileIdentity& expected);
// Gives up the replacement: the temporary file is closed and removed.
void abandonReplacement(Replacement& replacement);

// The prefix of the temporary files of a target: its whole name and a dot (a short name
// of its own where that would grow too long for the system).
std::string temporaryPrefixFor(const std::string& target);

}  // namespace files
