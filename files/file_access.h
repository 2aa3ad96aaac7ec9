// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// File services shared by the texts and the diary: the program's directory, the test
// whether a file can be opened, DOS text files with an enlargeable buffer and read-only
// record files. They return their results and say nothing to the user: the callers
// hand failures to the one reporter, above them in screen/.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/short_string.h"
#include "platform/files.h"

namespace files {

// 0 success; a DOS error number; 150..162 DOS critical errors; 255 overwrite declined.
using IoStatus = std::uint8_t;
constexpr IoStatus ioOk = 0;
constexpr IoStatus ioOverwriteDeclined = 255;

// The result of the last test, open, create, read or write of these services (and of
// the block reader's reads).
extern IoStatus lastIoStatus;
// Paths are held in full, never cut: a cut path names another file. A path that the system
// refuses as too long is an error of its own (path not found).
using PathText = std::string;
extern PathText programDirectory;

constexpr std::uint16_t builtInTextBufferSize = 128;
constexpr std::uint16_t smallestEnlargedBuffer = 512;

enum class TextFileMode : std::uint8_t { closed, reading, writing };

// A DOS text file: lines end in CR LF, Ctrl+Z ends the file. On reading, a lone CR or a
// lone LF (as Linux tools write) ends a line too. Reads and writes go
// through the 128-byte built-in buffer or an enlarged heap buffer.
struct TextFile {
    int handle = -1;
    TextFileMode mode = TextFileMode::closed;
    PathText name;
    unsigned char builtInBuffer[builtInTextBufferSize] = {};
    unsigned char* heapBuffer = nullptr;  // an enlarged buffer, or none
    std::uint16_t bufferSize = builtInTextBufferSize;
    std::uint16_t bufferPosition = 0;  // next byte to read, or bytes waiting to be written
    std::uint16_t bufferEnd = 0;       // bytes in the buffer when reading
    bool endOfFile = false;            // a Ctrl+Z or the end of the file was reached
    IoStatus writeFailure = ioOk;      // the first failed write since the file was opened
    IoStatus readFailure = ioOk;       // a failed read, which ended the file early
    bool lineCut = false;              // the last line read was longer than its room and was cut
    bool endMarkSeen = false;          // reading stopped at a Ctrl+Z

    unsigned char* buffer() { return heapBuffer != nullptr ? heapBuffer : builtInBuffer; }
};

// A read-only file of fixed-size records that keeps its name for messages.
struct BinaryFile {
    int handle = -1;
    std::uint16_t recordSize = 128;
    PathText name;
    bool open = false;
};

PathText directoryOf(std::string_view path);
// Sets programDirectory from the running executable's path.
void initProgramDirectory();
// Puts lastIoStatus in its initial state; programDirectory empty.
void initFileAccess();
// lastIoStatus back to success, for a step that needed no call to the system.
void clearIoStatus();

// Each of the tests, opens and creates leaves its result in lastIoStatus; 0 means that
// the file is open, anything else that it is not.
IoStatus fileStatus(std::string_view name);
void openBinaryForRead(std::string_view name, BinaryFile& file, std::uint16_t recordSize);
void openTextForRead(std::string_view name, TextFile& file, std::uint16_t bufferSize);
// Asked before an existing file is overwritten; true lets it be overwritten.
using OverwriteQuestion = bool (*)(std::string_view name);
// Creates or truncates a text file for writing. An existing file is overwritten only
// when mayOverwrite lets it (nullptr: without asking); a declined one stays as it was,
// with ioOverwriteDeclined.
void createText(std::string_view name, TextFile& file, std::uint16_t bufferSize, OverwriteQuestion mayOverwrite);
// Creates a new text file for writing under a name of its own that begins with prefix:
// never an existing file, never through a symbolic link. mode: its permission bits
// (before the umask). name is the name it got.
void createUniqueText(std::string_view prefix, std::uint32_t mode, TextFile& file, std::uint16_t bufferSize,
                      PathText& name);
void openTextForAppend(std::string_view name, TextFile& file, std::uint16_t bufferSize);
// Makes a handle already open (for reading, or for writing at its position) a text file;
// closeText closes it.
void adoptTextHandle(std::string_view name, int handle, TextFileMode mode, TextFile& file, std::uint16_t bufferSize);
bool enlargeTextBuffer(TextFile& file, std::uint16_t size);
// Writes what is buffered and closes the file; gives an enlarged buffer back. The
// result is the first failure of a write, the flush or the close (also in lastIoStatus);
// the caller decides what a failure means, nothing is dropped silently.
IoStatus closeText(TextFile& file);

// Reads the next line (cut to 255 characters, the rest skipped). False when the file
// has no line left.
bool readLine(TextFile& file, common::Text255& line);
// The same for a line of up to `limit` bytes.
bool readLongLine(TextFile& file, std::string& line, std::size_t limit);
bool atEndOfText(TextFile& file);
// Writes the text and CR LF. The result is the file's first write failure so far.
IoStatus writeLine(TextFile& file, std::string_view text);
// Writes what is buffered and asks the disk to keep it.
IoStatus syncText(TextFile& file);

// Record-file steps of the block reader; failures of these are fatal run-time errors,
// except the read, whose status goes to lastIoStatus.
std::uint32_t blockRead(BinaryFile& file, unsigned char* buffer, std::uint32_t count);
std::int64_t binaryFileSize(BinaryFile& file);
std::int64_t binaryFilePosition(BinaryFile& file);
void seekBinary(BinaryFile& file, std::int64_t offset);
void closeBinary(BinaryFile& file);

// What tells one state of a file from another (device, inode, size, modification time).
using FileIdentity = platform::FileIdentity;
// The identity of an open record file; a failure is fatal, as for its size.
FileIdentity binaryFileIdentity(BinaryFile& file);
// The identity of the regular file that a name stands for now; false when there is none.
bool currentFileIdentity(std::string_view name, FileIdentity& identity);

}  // namespace files
