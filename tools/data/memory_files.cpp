// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/memory_files.h"

#include <algorithm>
#include <cstring>

namespace tools::data {

using platform::DosError;

// Serves file calls from strings in memory and refuses those that would change a file. A handle is
// an index into handles: open ties a slot to the bytes of one path, the calls that read or move in
// an open file look the slot up through fileOf, and close frees it. fileOf gives null for a number
// out of range and for a closed slot, which its callers turn into dosInvalidHandle. The pointer it
// gives lasts only until the next open, which may move the slots.
MemoryFiles::OpenFile* MemoryFiles::fileOf(int handle) {
    if (handle < 0 || handle >= static_cast<int>(handles.size())) return nullptr;
    OpenFile& file = handles[handle];
    return file.bytes != nullptr ? &file : nullptr;
}

DosError MemoryFiles::open(const std::string& path, platform::OpenMode mode, int& handle) {
    if (mode != platform::OpenMode::readOnly) return platform::dosAccessDenied;
    auto found = contents.find(path);
    if (found == contents.end()) return platform::dosFileNotFound;
    // The lowest free slot is used again: with handles 0, 1 and 2 open and then 1 closed, the next
    // open gives 1.
    auto free = std::find_if(handles.begin(), handles.end(), [](const OpenFile& f) { return f.bytes == nullptr; });
    // The insertion may move the vector's storage, so the iterator is taken anew from its result.
    if (free == handles.end()) free = handles.insert(handles.end(), OpenFile{});
    // The bytes are not copied: the slot points at the string in the map, so that entry must stay
    // there while the handle is open. Adding other paths is no problem, since a std::map leaves
    // its elements where they are.
    free->bytes = &found->second;
    free->position = 0;
    handle = static_cast<int>(free - handles.begin());
    return 0;
}

DosError MemoryFiles::read(int handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
    got = 0;
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return platform::dosInvalidHandle;
    const std::int64_t size = static_cast<std::int64_t>(file->bytes->size());
    // At the end, or past it after a seek, the read succeeds with got 0. With 10 bytes, position 8
    // and count 5, got is 2 and the position becomes 10.
    if (file->position < size) {
        got = static_cast<std::uint32_t>(std::min<std::int64_t>(count, size - file->position));
        std::memcpy(buffer, file->bytes->data() + file->position, got);
        file->position += got;
    }
    return 0;
}

DosError MemoryFiles::write(int, const void*, std::uint32_t, std::uint32_t& written) {
    written = 0;
    return platform::dosAccessDenied;
}

DosError MemoryFiles::seek(int handle, std::int64_t offset) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return platform::dosInvalidHandle;
    if (offset < 0) return platform::dosInvalidParameter;
    file->position = offset;
    return 0;
}

DosError MemoryFiles::position(int handle, std::int64_t& offset) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return platform::dosInvalidHandle;
    offset = file->position;
    return 0;
}

DosError MemoryFiles::size(int handle, std::int64_t& bytes) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return platform::dosInvalidHandle;
    bytes = static_cast<std::int64_t>(file->bytes->size());
    return 0;
}

DosError MemoryFiles::truncate(int, std::int64_t) { return platform::dosAccessDenied; }
DosError MemoryFiles::sync(int) { return platform::dosAccessDenied; }

DosError MemoryFiles::close(int handle) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return platform::dosInvalidHandle;
    // The slot stays in the vector, so the numbers of the other open handles do not change.
    file->bytes = nullptr;
    return 0;
}

DosError MemoryFiles::isDirectory(const std::string& path, bool& directory) {
    directory = false;
    // For a file that is held, the answer is success with directory false, not an error.
    if (contents.count(path) != 0) return 0;
    // A directory is a path that begins the path of a file held.
    std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
    for (const auto& [name, bytes] : contents) {
        // The slash that ends the prefix keeps "/mem" from matching "/memory/x". An empty path
        // matches as soon as one file is held.
        if (name.compare(0, prefix.size(), prefix) == 0) {
            directory = true;
            return 0;
        }
    }
    return platform::dosPathNotFound;
}

DosError MemoryFiles::fileTime(const std::string& path, std::uint32_t& dosDateTime) {
    dosDateTime = 0;
    return contents.count(path) != 0 ? 0 : platform::dosFileNotFound;
}

DosError MemoryFiles::setFileTime(const std::string&, std::uint32_t) { return platform::dosAccessDenied; }
DosError MemoryFiles::rename(const std::string&, const std::string&) { return platform::dosAccessDenied; }
DosError MemoryFiles::remove(const std::string&) { return platform::dosAccessDenied; }

DosError MemoryFiles::permissions(const std::string& path, std::uint32_t& mode) {
    mode = 0444;
    return contents.count(path) != 0 ? 0 : platform::dosFileNotFound;
}

DosError MemoryFiles::setPermissions(int, std::uint32_t) { return platform::dosAccessDenied; }
DosError MemoryFiles::syncDirectory(const std::string&) { return 0; }

DosError MemoryFiles::resolve(const std::string& path, std::string& target) {
    target = path;
    return 0;
}

DosError MemoryFiles::makeDirectory(const std::string&, std::uint32_t) { return platform::dosAccessDenied; }

DosError MemoryFiles::lock(int handle) { return fileOf(handle) != nullptr ? 0 : platform::dosInvalidHandle; }

// The files never change: a file's identity is its place among them and its size.
DosError MemoryFiles::identity(int handle, platform::FileIdentity& identity) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return platform::dosInvalidHandle;
    identity = platform::FileIdentity{};
    // The address of the string in the map stands in for an inode. pathIdentity uses the same
    // address, so a handle and the path it was opened by give equal identities.
    identity.inode = reinterpret_cast<std::uintptr_t>(file->bytes);
    identity.size = static_cast<std::int64_t>(file->bytes->size());
    return 0;
}

DosError MemoryFiles::pathIdentity(const std::string& path, platform::FileIdentity& identity) {
    auto found = contents.find(path);
    if (found == contents.end()) return platform::dosFileNotFound;
    identity = platform::FileIdentity{};
    identity.inode = reinterpret_cast<std::uintptr_t>(&found->second);
    identity.size = static_cast<std::int64_t>(found->second.size());
    return 0;
}

DosError MemoryFiles::createUnique(const std::string&, std::uint32_t, int& handle, std::string& path) {
    handle = -1;
    path.clear();
    return platform::dosAccessDenied;
}

}  // namespace tools::data
