// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Files through POSIX calls.

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace platform {

// What a name stood for at the last look, kept while the directory it is in reports no
// change, so that the texts page can ask after its year file at every day step without
// a walk down the path each time.
struct NameWatch {
    int events = -1;  // the inotify descriptor; -1 when there is none
    bool unavailable = false;  // the system gave no inotify descriptor
    int watch = -1;   // the watch of the directory; -1 when the system refused it
    std::string directory;
    std::string path;
    bool valid = false;
    DosError status = 0;
    FileIdentity identity;
    std::int64_t lookedMs = 0;  // when the name was last looked up
    std::uint64_t lookUps = 0;  // how often a name was looked up on the disk
};


class PosixFiles : public Files {
public:
    PosixFiles() = default;
    PosixFiles(const PosixFiles&) = delete;
    PosixFiles& operator=(const PosixFiles&) = delete;
    ~PosixFiles() override;

    DosError open(const std::string& path, OpenMode mode, int& handle) override;
    DosError read(int handle, void* buffer, std::uint32_t count, std::uint32_t& got) override;
    DosError write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& written) override;
    DosError seek(int handle, std::int64_t offset) override;
    DosError position(int handle, std::int64_t& offset) override;
    DosError size(int handle, std::int64_t& bytes) override;
    DosError truncate(int handle, std::int64_t length) override;
    DosError sync(int handle) override;
    DosError close(int handle) override;
    DosError isDirectory(const std::string& path, bool& directory) override;
    DosError fileTime(const std::string& path, std::uint32_t& dosDateTime) override;
    DosError setFileTime(const std::string& path, std::uint32_t dosDateTime) override;
    DosError rename(const std::string& from, const std::string& to) override;
    DosError remove(const std::string& path) override;
    DosError permissions(const std::string& path, std::uint32_t& mode) override;
    DosError setPermissions(int handle, std::uint32_t mode) override;
    DosError syncDirectory(const std::string& directory) override;
    DosError resolve(const std::string& path, std::string& target) override;
    DosError lock(int handle) override;
    DosError identity(int handle, FileIdentity& identity) override;
    DosError pathIdentity(const std::string& path, FileIdentity& identity) override;
    DosError createUnique(const std::string& prefix, std::uint32_t mode, int& handle, std::string& path) override;
    DosError makeDirectory(const std::string& path, std::uint32_t mode) override;
    DosError linkStatus(const std::string& path, FileStatus& status) override;
    DosError readLink(const std::string& path, std::string& target) override;
    DosError openNoFollow(const std::string& path, OpenMode mode, int& handle) override;
    DosError createNew(const std::string& path, std::uint32_t mode, int& handle) override;
    DosError duplicate(int handle, int& copy) override;
    DosError setOwner(int handle, std::uint32_t owner, std::uint32_t group) override;
    DosError mayWrite(const std::string& path) override;
    DosError listDirectory(const std::string& directory, std::vector<std::string>& names) override;
    std::uint32_t userId() override;

    // Whether the answer for the name asked after last is kept on the word of its
    // directory's watch, until a change there or the next second (the tests ask).
    bool nameKeptByWatch() const { return nameWatch.valid; }
    // How often pathIdentity looked a name up on the disk (the tests ask).
    std::uint64_t nameLookUps() const { return nameWatch.lookUps; }

private:
    bool watchedNameUnchanged(const std::string& path);
    void watchDirectoryOf(const std::string& path);

    NameWatch nameWatch;
};

}  // namespace platform
