// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "files/file_access.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/dos_text.h"
#include "platform/platform.h"

namespace files {

// Reads and writes DOS-style text files through a buffer in TextFile, and reads binary files in
// whole records. Openers for existing files first probe the name with fileStatus and leave the
// caller's file object as it was when that fails. Failures a caller can handle are reported in
// lastIoStatus, which later calls overwrite, so it must be looked at straight after the call;
// steps that must not fail go through failIfError. Written text may stay in the buffer until it
// fills or until syncText or closeText sends it out.
IoStatus lastIoStatus = ioOk;
PathText programDirectory;

namespace {

using platform::OpenMode;

constexpr std::size_t appendTailLength = 128;

platform::Files& files() { return platform::files(); }

std::string pathOf(std::string_view name) { return std::string(name); }

// A step that must not fail: the program ends as a run-time error with the DOS number.
void failIfError(platform::DosError error, std::string_view what) {
    if (error != 0) platform::runtimeError(error, what);
}

// The heap wants the block's size back, so bufferSize may return to the built-in size only after
// the release.
void releaseHeapBuffer(TextFile& file) {
    if (file.heapBuffer != nullptr) platform::heap().release(file.heapBuffer, file.bufferSize);
    file.heapBuffer = nullptr;
    file.bufferSize = builtInTextBufferSize;
}

// The old handle is overwritten, not closed, and the heap buffer is left alone, so a file in use
// must go through closeText before it is bound again.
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
    // A file of 1000 bytes is read from 872, and a mark at index 100 of the tail cuts it at 972. A
    // file shorter than the tail is read from 0.
    std::int64_t tailStart = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(appendTailLength));
    failIfError(files().seek(handle, tailStart), "posun v souboru");
    unsigned char tail[appendTailLength];
    std::uint32_t got = 0;
    if (IoStatus error = files().read(handle, tail, static_cast<std::uint32_t>(size - tailStart), got)) return error;
    const unsigned char* mark = std::find(tail, tail + got, common::ctrlZ);
    if (mark == tail + got) {
        // The read has moved the handle, so it is set to the end explicitly before text is
        // appended.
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
    // The buffer counts as empty even when the write fails or is skipped. writeBytes relies on
    // this to find room again.
    file.bufferPosition = 0;
    if (count == 0 || file.writeFailure != ioOk) return;
    std::uint32_t written = 0;
    IoStatus error = files().write(file.handle, file.buffer(), count, written);
    // A write that takes fewer bytes than asked without reporting an error is treated as a full
    // disk.
    if (error == ioOk && written < count) error = platform::dosDiskFull;
    file.writeFailure = error;
}

void writeBytes(TextFile& file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && file.writeFailure == ioOk) {
        // There is room on each pass, because a buffer that becomes full is flushed at once. With
        // 128 bytes of buffer and 120 in use, a text of 20 bytes puts in 8, flushes, then puts in
        // the other 12.
        std::size_t room = file.bufferSize - file.bufferPosition;
        std::size_t part = std::min(room, bytes.size() - done);
        std::memcpy(file.buffer() + file.bufferPosition, bytes.data() + done, part);
        file.bufferPosition = static_cast<std::uint16_t>(file.bufferPosition + part);
        done += part;
        if (file.bufferPosition == file.bufferSize) flushText(file);
    }
}

// Overwrites the whole buffer, so it may be called only when all its bytes have been taken. A read
// error ends the text just as the end of the file does; readFailure tells the two apart.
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
    // endOfFile makes the end final: later calls return -1 without looking at the bytes after the
    // mark. endMarkSeen records that a Ctrl+Z, not the end of the file, stopped the reading.
    if (byte == common::ctrlZ) {
        file.endOfFile = true;
        file.endMarkSeen = true;
        return -1;
    }
    return byte;
}

}  // namespace

// Empties programDirectory, so it has to run before initProgramDirectory.
void initFileAccess() {
    lastIoStatus = ioOk;
    programDirectory.clear();
}

void clearIoStatus() { lastIoStatus = ioOk; }

// A path that is itself a directory is kept whole: "/a/b" gives "/a/b/" when b is a directory and
// "/a/" when it is not. A bare file name gives an empty result.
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

// The test is a real open for reading, closed again at once, so a file that exists but cannot be
// opened counts as a failure too.
IoStatus fileStatus(std::string_view name) {
    int handle = -1;
    lastIoStatus = files().open(pathOf(name), OpenMode::readOnly, handle);
    if (lastIoStatus == ioOk) failIfError(files().close(handle), "zavření souboru");
    return lastIoStatus;
}

void openBinaryForRead(std::string_view name, BinaryFile& file, std::uint16_t recordSize) {
    if (fileStatus(name) != ioOk) return;
    file.name = name;
    // A record size of 0 becomes 1, since the sizes and positions below are divided by it.
    file.recordSize = recordSize == 0 ? 1 : recordSize;
    file.open = false;
    failIfError(files().open(pathOf(name), OpenMode::readOnly, file.handle), "otevření souboru");
    file.open = true;
}

void openTextForRead(std::string_view name, TextFile& file, std::uint16_t bufferSize) {
    if (fileStatus(name) != ioOk) return;
    bindText(file, name);
    // The file is still closed here, so there is nothing to flush or to move into the new buffer.
    // If enlarging is refused, reading goes on with the buffer it has.
    enlargeTextBuffer(file, bufferSize);
    int handle = -1;
    failIfError(files().open(pathOf(name), OpenMode::readOnly, handle), "otevření souboru");
    markOpen(file, handle, TextFileMode::reading);
}

void createText(std::string_view name, TextFile& file, std::uint16_t bufferSize, OverwriteQuestion mayOverwrite) {
    // The question is asked only for a file that could be opened, with a name and a callback
    // given. A refusal returns before bindText, so the caller's TextFile is unchanged.
    if (fileStatus(name) == ioOk && mayOverwrite != nullptr && !name.empty() && !mayOverwrite(name)) {
        lastIoStatus = ioOverwriteDeclined;
        return;
    }
    bindText(file, name);
    int handle = -1;
    // This replaces the status left by the probe, which for a new file is an error.
    lastIoStatus = files().open(pathOf(name), OpenMode::create, handle);
    if (lastIoStatus != ioOk) return;
    markOpen(file, handle, TextFileMode::writing);
    // Nothing is written yet, so the new buffer needs no second create.
    enlargeTextBuffer(file, bufferSize);
}

void createUniqueText(std::string_view prefix, std::uint32_t mode, TextFile& file, std::uint16_t bufferSize,
                      PathText& name) {
    int handle = -1;
    PathText created;
    lastIoStatus = files().createUnique(pathOf(prefix), mode, handle, created);
    if (lastIoStatus != ioOk) return;
    // The name is chosen by createUnique from the prefix, so it is handed back to the caller, and
    // only on success.
    name = created;
    bindText(file, created);
    markOpen(file, handle, TextFileMode::writing);
    enlargeTextBuffer(file, bufferSize);
}

void openTextForAppend(std::string_view name, TextFile& file, std::uint16_t bufferSize) {
    if (fileStatus(name) != ioOk) return;
    bindText(file, name);
    int handle = -1;
    // Reading as well as writing: the end-of-file mark is looked for in the last bytes.
    lastIoStatus = files().open(pathOf(name), OpenMode::readWrite, handle);
    if (lastIoStatus != ioOk) return;
    lastIoStatus = cutAtEndOfFileMark(handle);
    if (lastIoStatus != ioOk) {
        // The result of this close is ignored so that lastIoStatus keeps the error of the cut. The
        // file stays bound but closed.
        files().close(handle);
        return;
    }
    markOpen(file, handle, TextFileMode::writing);
    enlargeTextBuffer(file, bufferSize);
}

// The buffer is flushed before the handle is closed, and an earlier write failure takes precedence
// over the result of the close. This is the last chance to learn that buffered text was lost. A
// file already closed gives ioOk.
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

// The file takes over the handle: closeText will close it, so the caller must not.
void adoptTextHandle(std::string_view name, int handle, TextFileMode mode, TextFile& file, std::uint16_t bufferSize) {
    bindText(file, name);
    markOpen(file, handle, mode);
    enlargeTextBuffer(file, bufferSize);
}

bool enlargeTextBuffer(TextFile& file, std::uint16_t size) {
    if (size < smallestEnlargedBuffer) return false;
    // A block exactly as large as the largest free one is refused as well. On refusal the present
    // buffer stays in use and nothing is lost.
    if (size >= platform::heap().largestFreeBlock()) return false;
    // Bytes read but not yet taken move into the new buffer; written ones go out first.
    std::uint16_t unread = file.mode == TextFileMode::reading ? file.bufferEnd - file.bufferPosition : 0;
    if (unread > size) return false;
    if (file.mode == TextFileMode::writing) flushText(file);
    auto* block = static_cast<unsigned char*>(platform::heap().allocate(size));
    // The copy comes before the release because the unread bytes may lie in the old heap block.
    // With position 100 and end 128, 28 bytes move to the start and the new position and end are 0
    // and 28. When writing, the flush has left nothing to copy.
    std::memcpy(block, file.buffer() + file.bufferPosition, unread);
    releaseHeapBuffer(file);
    file.heapBuffer = block;
    file.bufferSize = size;
    file.bufferPosition = 0;
    file.bufferEnd = unread;
    return true;
}

namespace {

// Reads the next line into `out` (which appends the bytes given to it), at most `room`
// bytes of it; the rest of a longer line is skipped. A line ends at CR, at LF and at CR LF.
// False when the file has no line left.
template <class Out>
bool readLineInto(TextFile& file, Out& out, std::size_t room) {
    file.lineCut = false;
    // This tells the end of the text from an empty line: a lone CR LF still gives true, with no
    // bytes appended.
    if (peekText(file) < 0) return false;
    std::size_t length = 0;
    while (peekText(file) >= 0) {
        // The run of ordinary bytes in the buffer is taken at once; beyond the room it is skipped.
        const unsigned char* start = file.buffer() + file.bufferPosition;
        const unsigned char* end = file.buffer() + file.bufferEnd;
        const unsigned char* stop = start;
        while (stop < end && *stop != '\r' && *stop != '\n' && *stop != common::ctrlZ) ++stop;
        std::size_t run = static_cast<std::size_t>(stop - start);
        // With room for 255 bytes, 250 taken and a run of 20, 5 bytes are appended and lineCut is
        // set, but the position moves by all 20, so the next call starts at the next line.
        std::size_t taken = std::min(run, room - length);
        if (taken < run) file.lineCut = true;
        out.append(reinterpret_cast<const char*>(start), taken);
        length += taken;
        file.bufferPosition = static_cast<std::uint16_t>(file.bufferPosition + run);
        if (stop == end || *stop == common::ctrlZ) continue;  // refill, or let peekText see the end
        ++file.bufferPosition;  // the CR or the LF
        // The CR is tested before peekText is called, because peekText may refill the buffer that
        // stop points into. That refill also lets a CR LF split between two blocks count as one
        // line end.
        if (*stop == '\r' && peekText(file) == '\n') ++file.bufferPosition;
        break;
    }
    return true;
}

// Appends to a short string.
struct ShortStringOut {
    common::Text255& text;
    void append(const char* bytes, std::size_t count) { text.append(std::string_view(bytes, count)); }
};

}  // namespace

bool readLine(TextFile& file, common::Text255& line) {
    line.clear();
    ShortStringOut out{line};
    return readLineInto(file, out, line.capacity);
}

bool readLongLine(TextFile& file, std::string& line, std::size_t limit) {
    line.clear();
    return readLineInto(file, line, limit);
}

bool atEndOfText(TextFile& file) { return peekText(file) < 0; }

// ioOk may mean no more than that the line is in the buffer. After a failure, later lines are
// dropped and the same error is returned again.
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
        // The sync follows the flush so that it covers the buffered bytes. Its failure is kept in
        // writeFailure, which stops later writes as well.
        if (file.writeFailure == ioOk) file.writeFailure = files().sync(file.handle);
    }
    lastIoStatus = file.writeFailure;
    return lastIoStatus;
}

// The buffer must hold count * recordSize bytes. Only whole records are counted: 300 bytes read
// with records of 128 give 2, though the other 44 bytes are in the buffer too. An error shows in
// lastIoStatus, not in the result.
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

// The offset counts records, as binaryFilePosition does: 2 with records of 128 goes to byte 256.
void seekBinary(BinaryFile& file, std::int64_t offset) {
    failIfError(files().seek(file.handle, offset * file.recordSize), "posun v souboru");
}

void closeBinary(BinaryFile& file) {
    // A second close does nothing, since the flag and the handle are cleared before the handle is
    // closed.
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

// Asks by name, where binaryFileIdentity asks by open handle. A failure here is an ordinary
// answer, false, and lastIoStatus is not changed.
bool currentFileIdentity(std::string_view name, FileIdentity& identity) {
    return files().pathIdentity(pathOf(name), identity) == 0;
}

}  // namespace files
