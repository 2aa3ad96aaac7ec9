#pragma once
// Files on the host, with DOS error numbers as results (0 = success).

#include <cstdint>
#include <string>

namespace platform {

using DosError = std::uint8_t;

constexpr DosError dosFileNotFound = 2;
constexpr DosError dosPathNotFound = 3;
constexpr DosError dosTooManyOpenFiles = 4;
constexpr DosError dosAccessDenied = 5;
constexpr DosError dosInvalidHandle = 6;
constexpr DosError dosDiskFull = 39;
constexpr DosError dosFileExists = 80;
constexpr DosError dosInvalidParameter = 87;
constexpr DosError dosGeneralFailure = 31;
constexpr DosError dosWriteProtected = 150;
constexpr DosError dosHardwareFailure = 162;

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
    // Flushes the file's data to the disk.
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
    // Creates a directory with the given permission bits; an existing one is no error.
    virtual DosError makeDirectory(const std::string& path, std::uint32_t mode) = 0;
};

// The DOS error number for a POSIX errno; path is what the failing call was given,
// so that a missing file (2) can be told from a missing directory (3).
DosError dosErrorFromErrno(int error, const std::string& path);

}  // namespace platform
