#include "files/file_layer.h"

#include "common/dos_text.h"
#include "platform/platform.h"

namespace files {

namespace {

std::string directoryPart(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The new file of a replacement: the target's name with its last character changed, so
// that it lies in the same directory and is no longer than the target's name.
std::string temporaryNameFor(const std::string& path) {
    std::string temporary = path;
    temporary.back() = temporary.back() == '~' ? '$' : '~';
    return temporary;
}

}  // namespace

bool prepareTextForAppend(const std::string& path, AppendPoint& point) {
    platform::Files& files = platform::files();
    int handle = -1;
    if (files.open(path, platform::OpenMode::readOnly, handle) != 0) return false;
    unsigned char buffer[4096];
    std::int64_t position = 0;
    std::int64_t cut = -1;
    unsigned char last = 0, beforeLast = 0;
    bool readFailed = false;
    while (cut < 0) {
        std::uint32_t got = 0;
        if (files.read(handle, buffer, sizeof buffer, got) != 0) {
            readFailed = true;
            break;
        }
        if (got == 0) break;
        for (std::uint32_t i = 0; i < got; ++i) {
            if (buffer[i] == common::ctrlZ) {
                cut = position + i;
                break;
            }
            beforeLast = last;
            last = buffer[i];
        }
        position += got;
    }
    files.close(handle);
    if (readFailed) return false;
    point.end = cut >= 0 ? cut : position;
    if (cut >= 0 && !cutFile(path, cut)) return false;
    point.needsLineEnd = point.end > 0 && last != common::carriageReturn &&
                         !(last == common::lineFeed && point.end > 1 && beforeLast == common::carriageReturn);
    return true;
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
    replacement.temporary = temporaryNameFor(replacement.target);
    createText(replacement.temporary, replacement.file, bufferSize);
    if (lastIoStatus != ioOk) return false;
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
    platform::files().remove(replacement.temporary);
}

}  // namespace files
