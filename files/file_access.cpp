#include "files/file_access.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/dos_text.h"
#include "common/kamenicky_literal.h"
#include "platform/platform.h"
#include "screen/console_services.h"

namespace files {

using namespace common::literals;

IoStatus lastIoStatus = ioOk;
bool reportFileErrors = true;
bool fileErrorsFatal = true;
bool overwriteWithoutAsking = false;
PathText programDirectory;

namespace {

using platform::OpenMode;

constexpr std::size_t appendTailLength = 128;
constexpr int reportedErrorExitCode = 3;

platform::Files& files() { return platform::files(); }

std::string pathOf(std::string_view name) { return std::string(name); }

// A step that must not fail: the program ends as a run-time error with the DOS number.
void failIfError(platform::DosError error, std::string_view what) {
    if (error != 0) platform::runtimeError(error, what);
}

void releaseHeapBuffer(TextFile& file) {
    if (file.heapBuffer != nullptr) platform::heap().release(file.heapBuffer, file.bufferSize);
    file.heapBuffer = nullptr;
    file.bufferSize = builtInTextBufferSize;
}

void bindText(TextFile& file, std::string_view name) {
    file.handle = -1;
    file.mode = TextFileMode::closed;
    file.name = name;
    file.bufferPosition = 0;
    file.bufferEnd = 0;
    file.endOfFile = false;
    file.endMarkSeen = false;
    file.writeFailure = ioOk;
    file.readFailure = ioOk;
}

void markOpen(TextFile& file, int handle, TextFileMode mode) {
    file.handle = handle;
    file.mode = mode;
}

// Cuts an existing file at the first Ctrl+Z of its last 128 bytes and leaves the
// handle at the end of the text. The result is the status of the read or the cut.
IoStatus cutAtEndOfFileMark(int handle) {
    std::int64_t size = 0;
    failIfError(files().size(handle, size), "délka souboru");
    std::int64_t tailStart = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(appendTailLength));
    failIfError(files().seek(handle, tailStart), "posun v souboru");
    unsigned char tail[appendTailLength];
    std::uint32_t got = 0;
    if (IoStatus error = files().read(handle, tail, static_cast<std::uint32_t>(size - tailStart), got)) return error;
    const unsigned char* mark = std::find(tail, tail + got, common::ctrlZ);
    if (mark == tail + got) {
        failIfError(files().seek(handle, size), "posun v souboru");
        return ioOk;
    }
    std::int64_t cut = tailStart + (mark - tail);
    if (IoStatus error = files().truncate(handle, cut)) return error;
    failIfError(files().seek(handle, cut), "posun v souboru");
    return ioOk;
}

// Writes the buffered bytes. After the first failure nothing more reaches the file
// (a gap in the middle would corrupt it); the failure stays in writeFailure.
void flushText(TextFile& file) {
    std::uint16_t count = file.bufferPosition;
    file.bufferPosition = 0;
    if (count == 0 || file.writeFailure != ioOk) return;
    std::uint32_t written = 0;
    IoStatus error = files().write(file.handle, file.buffer(), count, written);
    if (error == ioOk && written < count) error = platform::dosDiskFull;
    file.writeFailure = error;
}

void writeBytes(TextFile& file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && file.writeFailure == ioOk) {
        std::size_t room = file.bufferSize - file.bufferPosition;
        std::size_t part = std::min(room, bytes.size() - done);
        std::memcpy(file.buffer() + file.bufferPosition, bytes.data() + done, part);
        file.bufferPosition = static_cast<std::uint16_t>(file.bufferPosition + part);
        done += part;
        if (file.bufferPosition == file.bufferSize) flushText(file);
    }
}

bool fillTextBuffer(TextFile& file) {
    std::uint32_t got = 0;
    IoStatus error = files().read(file.handle, file.buffer(), file.bufferSize, got);
    file.bufferPosition = 0;
    file.bufferEnd = 0;
    if (error != ioOk) {
        file.readFailure = error;
        lastIoStatus = error;
    }
    if (error != ioOk || got == 0) {
        file.endOfFile = true;
        return false;
    }
    file.bufferEnd = static_cast<std::uint16_t>(got);
    return true;
}

// The next byte of the text, or -1 at its end (the end of the file or a Ctrl+Z).
int peekText(TextFile& file) {
    if (file.mode != TextFileMode::reading || file.endOfFile) return -1;
    if (file.bufferPosition == file.bufferEnd && !fillTextBuffer(file)) return -1;
    unsigned char byte = file.buffer()[file.bufferPosition];
    if (byte == common::ctrlZ) {
        file.endOfFile = true;
        file.endMarkSeen = true;
        return -1;
    }
    return byte;
}

common::Text255 messageFor(IoStatus status, std::string_view name) {
    common::Text255 message;
    auto inFile = [&](std::string_view before, std::string_view after) {
        message = before;
        message += " (soubor ";
        message += name;
        message += after;
    };
    switch (status) {
        case 2:
            message = "Soubor ";
            message += name;
            message += " nebyl nalezen!";
            break;
        case 3:
            message = "Cesta k souboru ";
            message += name;
            message += " nebyla nalezena!";
            break;
        case 5:
            message = "Soubor ";
            message += name;
            message += " je pouze ke čtení!"_kam;
            break;
        case 150: inFile("Disk je chráněn proti zápisu"_kam, ")!"); break;
        case 152: inFile("Disk není připraven"_kam, ")!"); break;
        case 154: case 155: case 156: case 157: case 158: {
            common::Text255 before("Disková chyba "_kam);
            before += screen::numberText(status);
            inFile(before, ")!");
            break;
        }
        case 162: inFile("Hardwarová nebo síťová chyba"_kam, ")!"); break;
        case ioOverwriteDeclined: break;
        default: inFile(screen::numberText(status), ")"); break;
    }
    return message;
}

}  // namespace

void initFileAccess() {
    lastIoStatus = ioOk;
    reportFileErrors = true;
    fileErrorsFatal = true;
    overwriteWithoutAsking = false;
    programDirectory.clear();
}

PathText directoryOf(std::string_view path) {
    bool directory = false;
    if (files().isDirectory(pathOf(path), directory) == 0 && directory) {
        PathText result(path);
        if (path.empty() || path.back() != '/') result += '/';
        return result;
    }
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    return PathText(path.substr(0, slash + 1));
}

void initProgramDirectory() { programDirectory = directoryOf(platform::environment().programPath()); }

IoStatus fileStatus(std::string_view name) {
    int handle = -1;
    lastIoStatus = files().open(pathOf(name), OpenMode::readOnly, handle);
    if (lastIoStatus == ioOk) failIfError(files().close(handle), "zavření souboru");
    return lastIoStatus;
}

void openBinaryForRead(std::string_view name, BinaryFile& file, std::uint16_t recordSize) {
    if (fileStatus(name) != ioOk) {
        reportFileError(name);
        return;
    }
    file.name = name;
    file.recordSize = recordSize == 0 ? 1 : recordSize;
    file.open = false;
    failIfError(files().open(pathOf(name), OpenMode::readOnly, file.handle), "otevření souboru");
    file.open = true;
}

void openTextForRead(std::string_view name, TextFile& file, std::uint16_t bufferSize) {
    if (fileStatus(name) != ioOk) {
        reportFileError(name);
        return;
    }
    bindText(file, name);
    enlargeTextBuffer(file, bufferSize);
    int handle = -1;
    failIfError(files().open(pathOf(name), OpenMode::readOnly, handle), "otevření souboru");
    markOpen(file, handle, TextFileMode::reading);
}

void createText(std::string_view name, TextFile& file, std::uint16_t bufferSize) {
    bool declined = false;
    if (fileStatus(name) == ioOk && !overwriteWithoutAsking && !name.empty()) {
        common::Text255 question("Soubor ");
        question += name;
        question += " již exitstuje! Přepsat"_kam;
        declined = !screen::askYesNo(question);
    }
    if (declined) {
        lastIoStatus = ioOverwriteDeclined;
    } else {
        bindText(file, name);
        int handle = -1;
        lastIoStatus = files().open(pathOf(name), OpenMode::create, handle);
        if (lastIoStatus == ioOk) {
            markOpen(file, handle, TextFileMode::writing);
            // Nothing is written yet, so the new buffer needs no second create.
            enlargeTextBuffer(file, bufferSize);
        }
    }
    if (lastIoStatus != ioOk) reportFileError(name);
}

void createUniqueText(std::string_view prefix, std::uint32_t mode, TextFile& file, std::uint16_t bufferSize,
                      PathText& name) {
    int handle = -1;
    PathText created;
    lastIoStatus = files().createUnique(pathOf(prefix), mode, handle, created);
    if (lastIoStatus != ioOk) {
        reportFileError(prefix);
        return;
    }
    name = created;
    bindText(file, created);
    markOpen(file, handle, TextFileMode::writing);
    enlargeTextBuffer(file, bufferSize);
}

void openTextForAppend(std::string_view name, TextFile& file, std::uint16_t bufferSize) {
    if (fileStatus(name) != ioOk) {
        reportFileError(name);
        return;
    }
    bindText(file, name);
    int handle = -1;
    // Reading as well as writing: the end-of-file mark is looked for in the last bytes.
    lastIoStatus = files().open(pathOf(name), OpenMode::readWrite, handle);
    if (lastIoStatus != ioOk) return;
    lastIoStatus = cutAtEndOfFileMark(handle);
    if (lastIoStatus != ioOk) {
        files().close(handle);
        return;
    }
    markOpen(file, handle, TextFileMode::writing);
    enlargeTextBuffer(file, bufferSize);
}

IoStatus closeText(TextFile& file) {
    IoStatus result = ioOk;
    if (file.mode != TextFileMode::closed) {
        if (file.mode == TextFileMode::writing) flushText(file);
        IoStatus closed = files().close(file.handle);
        result = file.writeFailure != ioOk ? file.writeFailure : closed;
    }
    file.handle = -1;
    file.mode = TextFileMode::closed;
    file.bufferPosition = 0;
    file.bufferEnd = 0;
    releaseHeapBuffer(file);
    lastIoStatus = result;
    return result;
}

bool enlargeTextBuffer(TextFile& file, std::uint16_t size) {
    if (size < smallestEnlargedBuffer) return false;
    if (size >= platform::heap().largestFreeBlock()) return false;
    // Bytes read but not yet taken move into the new buffer; written ones go out first.
    std::uint16_t unread = file.mode == TextFileMode::reading ? file.bufferEnd - file.bufferPosition : 0;
    if (unread > size) return false;
    if (file.mode == TextFileMode::writing) flushText(file);
    auto* block = static_cast<unsigned char*>(platform::heap().allocate(size));
    std::memcpy(block, file.buffer() + file.bufferPosition, unread);
    releaseHeapBuffer(file);
    file.heapBuffer = block;
    file.bufferSize = size;
    file.bufferPosition = 0;
    file.bufferEnd = unread;
    return true;
}

bool readLine(TextFile& file, common::Text255& line) {
    line.clear();
    file.lineCut = false;
    if (peekText(file) < 0) return false;
    while (peekText(file) >= 0) {
        // The run of ordinary bytes in the buffer is taken at once; beyond 255 it is skipped.
        const unsigned char* start = file.buffer() + file.bufferPosition;
        const unsigned char* end = file.buffer() + file.bufferEnd;
        const unsigned char* stop = start;
        while (stop < end && *stop != '\r' && *stop != common::ctrlZ) ++stop;
        std::size_t run = static_cast<std::size_t>(stop - start);
        std::size_t taken = std::min(run, line.capacity - line.size());
        if (taken < run) file.lineCut = true;
        std::memcpy(line.data + line.length, start, taken);
        line.length = static_cast<std::uint8_t>(line.length + taken);
        file.bufferPosition = static_cast<std::uint16_t>(file.bufferPosition + run);
        if (stop == end || *stop == common::ctrlZ) continue;  // refill, or let peekText see the end
        ++file.bufferPosition;  // the CR
        if (peekText(file) == '\n') ++file.bufferPosition;
        break;
    }
    return true;
}

bool atEndOfText(TextFile& file) { return peekText(file) < 0; }

IoStatus writeLine(TextFile& file, std::string_view text) {
    if (file.mode != TextFileMode::writing) {
        lastIoStatus = platform::dosInvalidHandle;
        return lastIoStatus;
    }
    writeBytes(file, text);
    writeBytes(file, common::crLf);
    lastIoStatus = file.writeFailure;
    return lastIoStatus;
}

IoStatus syncText(TextFile& file) {
    if (file.mode == TextFileMode::writing) {
        flushText(file);
        if (file.writeFailure == ioOk) file.writeFailure = files().sync(file.handle);
    }
    lastIoStatus = file.writeFailure;
    return lastIoStatus;
}

void reportFileError(std::string_view name) {
    if (!reportFileErrors) return;
    common::Text255 message = messageFor(lastIoStatus, name);
    if (!message.empty()) {
        screen::lineBreakIfNeeded();
        // The line end and the bell are kept even when the message fills its 255 bytes.
        std::string line = "CHYBA! ";
        line += message.view();
        line += "\r\n\a";
        screen::writeErrorMessage(line);
    }
    if (fileErrorsFatal) platform::endProgram(reportedErrorExitCode);
}

std::uint32_t blockRead(BinaryFile& file, unsigned char* buffer, std::uint32_t count) {
    std::uint32_t got = 0;
    lastIoStatus = files().read(file.handle, buffer, count * file.recordSize, got);
    return got / file.recordSize;
}

std::int64_t binaryFileSize(BinaryFile& file) {
    std::int64_t bytes = 0;
    failIfError(files().size(file.handle, bytes), "délka souboru");
    return bytes / file.recordSize;
}

std::int64_t binaryFilePosition(BinaryFile& file) {
    std::int64_t offset = 0;
    failIfError(files().position(file.handle, offset), "pozice v souboru");
    return offset / file.recordSize;
}

void seekBinary(BinaryFile& file, std::int64_t offset) {
    failIfError(files().seek(file.handle, offset * file.recordSize), "posun v souboru");
}

void closeBinary(BinaryFile& file) {
    if (!file.open) return;
    file.open = false;
    int handle = file.handle;
    file.handle = -1;
    failIfError(files().close(handle), "zavření souboru");
}

FileIdentity binaryFileIdentity(BinaryFile& file) {
    FileIdentity identity;
    failIfError(files().identity(file.handle, identity), "stav souboru");
    return identity;
}

bool currentFileIdentity(std::string_view name, FileIdentity& identity) {
    return files().pathIdentity(pathOf(name), identity) == 0;
}

}  // namespace files
