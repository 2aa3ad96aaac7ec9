// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Files on the host, with DOS error numbers as results (0 = success).

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using DosError = std::uint8_t;

constexpr DosError dosFileNotFound = 2;
constexpr DosError dosPathNotFound = 3;
constexpr DosError dosTooManyOpenFiles = 4;
constexpr DosError dosAccessDenied = 5;
constexpr DosError dosInvalidHandle = 6;
constexpr DosError dosSharingViolation = 32;
constexpr DosError dosLockViolation = 33;
constexpr DosError dosDiskFull = 39;
constexpr DosError dosFileExists = 80;
constexpr DosError dosInvalidParameter = 87;
constexpr DosError dosGeneralFailure = 31;
constexpr DosError dosWriteProtected = 150;
constexpr DosError dosHardwareFailure = 162;

// What tells one state of a file from another: a file replaced, or written to, has
// another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a name is by itself (a symbolic link is told as one, not followed).
enum class FileKind : std::uint8_t { regular, directory, symbolicLink, other };
struct FileStatus {
    FileKind kind = FileKind::other;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t links = 0;  // hard links of the file
    std::uint32_t mode = 0;   // permission bits
    FileIdentity identity;
};

// Only regular files are opened: a FIFO, a device or a socket under a file's name is a
// file that is not there (fileNotFound; accessDenied when it was to be created), and no
// open blocks. A directory gives accessDenied, as DOS answers.
enum class OpenMode : std::uint8_t {
    readOnly,   // existing file, reading
    readWrite,  // existing file, reading and writing
    create,     // create or truncate, writing only
    append,     // existing file, writing, positioned at its end
};

class Files {
public:
    virtual ~Files() = default;
    virtual DosError open(const std::string& path, OpenMode mode, int& handle) = 0;
    // Reads up to count bytes; got is how many (0 at the end of the file).
    virtual DosError read(int handle, void* buffer, std::uint32_t count, std::uint32_t& got) = 0;
    // Writes count bytes; written is how many reached the file, also on failure.
    virtual DosError write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& written) = 0;
    virtual DosError seek(int handle, std::int64_t offset) = 0;
    virtual DosError position(int handle, std::int64_t& offset) = 0;
    virtual DosError size(int handle, std::int64_t& bytes) = 0;
    virtual DosError truncate(int handle, std::int64_t length) = 0;
    // Flushes the file's data, and what reading it back needs (its length), to the disk.
    virtual DosError sync(int handle) = 0;
    virtual DosError close(int handle) = 0;
    virtual DosError isDirectory(const std::string& path, bool& directory) = 0;
    // DOS packed date (high 16 bits) and time (low 16 bits), local time.
    virtual DosError fileTime(const std::string& path, std::uint32_t& dosDateTime) = 0;
    virtual DosError setFileTime(const std::string& path, std::uint32_t dosDateTime) = 0;
    // Replaces `to` by `from` in one step.
    virtual DosError rename(const std::string& from, const std::string& to) = 0;
    virtual DosError remove(const std::string& path) = 0;
    // Permission bits of a file, and setting them on an open file.
    virtual DosError permissions(const std::string& path, std::uint32_t& mode) = 0;
    virtual DosError setPermissions(int handle, std::uint32_t mode) = 0;
    // Flushes a directory's entries (after a rename) to the disk.
    virtual DosError syncDirectory(const std::string& directory) = 0;
    // The file a path names in the end, symbolic links followed.
    virtual DosError resolve(const std::string& path, std::string& target) = 0;
    // Takes an advisory write lock on a file open for writing, without waiting, held until
    // the last handle of that open is closed: dosLockViolation when another open of the
    // file holds a write lock, dosSharingViolation when another holds a read lock (which
    // anyone who may read the file can take).
    virtual DosError lock(int handle) = 0;
    // The identity of an open file, and of the regular file a path names now.
    virtual DosError identity(int handle, FileIdentity& identity) = 0;
    virtual DosError pathIdentity(const std::string& path, FileIdentity& identity) = 0;
    // Creates a new regular file for reading and writing under a name of its own: prefix and eight
    // random characters, never an existing file nor a symbolic link. mode: its permission
    // bits (before the umask). path is the name it got.
    virtual DosError createUnique(const std::string& prefix, std::uint32_t mode, int& handle, std::string& path) = 0;
    // Creates a directory with the given permission bits; an existing one is no error.
    virtual DosError makeDirectory(const std::string& path, std::uint32_t mode) = 0;

    // The services of the diary's file, which must not be led astray by the names around
    // it. A service without an answer here gives dosGeneralFailure.
    // What the name itself is: a symbolic link is told, not followed.
    virtual DosError linkStatus(const std::string&, FileStatus&) { return dosGeneralFailure; }
    // The text of a symbolic link.
    virtual DosError readLink(const std::string&, std::string&) { return dosGeneralFailure; }
    // Opens as open does (readOnly or readWrite), but a name that is a symbolic link is
    // not followed: it is refused with accessDenied.
    virtual DosError openNoFollow(const std::string&, OpenMode, int&) { return dosGeneralFailure; }
    // Creates a new regular file for reading and writing with exactly the permission bits
    // given, whatever the umask; an existing name, a dangling symbolic link included, gives
    // dosFileExists.
    virtual DosError createNew(const std::string&, std::uint32_t, int&) { return dosGeneralFailure; }
    // A second handle of the same open file (same position, same lock).
    virtual DosError duplicate(int, int&) { return dosGeneralFailure; }
    // Gives an open file an owner and a group.
    virtual DosError setOwner(int, std::uint32_t, std::uint32_t) { return dosGeneralFailure; }
    // Whether the file at path may be written by this program now (0), as the system
    // would answer an open for writing: accessDenied, writeProtected ...
    virtual DosError mayWrite(const std::string&) { return dosGeneralFailure; }
    // The names in a directory, "." and ".." left out.
    virtual DosError listDirectory(const std::string&, std::vector<std::string>&) { return dosGeneralFailure; }
    // The user the program runs as (the owner of the files it creates).
    virtual std::uint32_t userId() { return 0; }
};

// The DOS error number for a POSIX errno; path is what the failing call was given,
// so that a missing file (2) can be told from a missing directory (3).
DosError dosErrorFromErrno(int error, const std::string& path);

}  // namespace platform
