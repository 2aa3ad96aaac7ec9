#pragma once
// Files through POSIX calls.

#include "platform/files.h"

namespace platform {

class PosixFiles : public Files {
public:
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
};

}  // namespace platform
