// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Files held in memory, read only: the tool runs the program's year-file code on the
// bytes it has read, so that nothing of the program touches the disk.

#include <map>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tools::data {

// Implements the platform's file interface over a map from path to bytes. The owner fills the map
// directly; open then finds a path by its exact spelling and gives a handle for reading. Two
// handles on one path do not disturb each other, since each has its own position. Calls that would
// write, rename, remove or create answer dosAccessDenied, while lock only checks the handle and
// syncDirectory just succeeds.
class MemoryFiles : public platform::Files {
public:
    // Open handles point into these strings, so an entry must not be removed while a handle on it
    // is open.
    std::map<std::string, std::string> contents;  // path -> bytes

    platform::DosError open(const std::string& path, platform::OpenMode mode, int& handle) override;
    platform::DosError read(int handle, void* buffer, std::uint32_t count, std::uint32_t& got) override;
    platform::DosError write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& written) override;
    platform::DosError seek(int handle, std::int64_t offset) override;
    platform::DosError position(int handle, std::int64_t& offset) override;
    platform::DosError size(int handle, std::int64_t& bytes) override;
    platform::DosError truncate(int handle, std::int64_t length) override;
    platform::DosError sync(int handle) override;
    platform::DosError close(int handle) override;
    platform::DosError isDirectory(const std::string& path, bool& directory) override;
    platform::DosError fileTime(const std::string& path, std::uint32_t& dosDateTime) override;
    platform::DosError setFileTime(const std::string& path, std::uint32_t dosDateTime) override;
    platform::DosError rename(const std::string& from, const std::string& to) override;
    platform::DosError remove(const std::string& path) override;
    platform::DosError permissions(const std::string& path, std::uint32_t& mode) override;
    platform::DosError setPermissions(int handle, std::uint32_t mode) override;
    platform::DosError syncDirectory(const std::string& directory) override;
    platform::DosError resolve(const std::string& path, std::string& target) override;
    platform::DosError makeDirectory(const std::string& path, std::uint32_t mode) override;
    platform::DosError lock(int handle) override;
    platform::DosError identity(int handle, platform::FileIdentity& identity) override;
    platform::DosError pathIdentity(const std::string& path, platform::FileIdentity& identity) override;
    platform::DosError createUnique(const std::string& prefix, std::uint32_t mode, int& handle, std::string& path) override;

private:
    struct OpenFile {
        const std::string* bytes = nullptr;  // none: the handle is free
        // The next byte to read; it may lie past the end, but is never negative, as seek refuses
        // that.
        std::int64_t position = 0;
    };
    // Indexed by handle. It grows only when no slot is free and never shrinks, so a handle keeps
    // its meaning until it is closed.
    std::vector<OpenFile> handles;
    OpenFile* fileOf(int handle);
};

}  // namespace tools::data
