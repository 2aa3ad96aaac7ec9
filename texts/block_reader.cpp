// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "texts/block_reader.h"

#include <cmath>
#include <cstdint>

#include "common/dos_text.h"
#include "platform/platform.h"
#include "screen/file_errors.h"

namespace texts {

double memoryBudget = 1.0;
std::int32_t memoryBase = 0;

namespace {

constexpr std::uint32_t largestBuffer = 65528;
constexpr std::uint32_t bufferGranule = 512;
constexpr std::uint16_t smallestBuffer = 8;
constexpr unsigned char endOfFileByte = common::ctrlZ;  // what a read past the end gives
// Closing the last reader brings the budget back to 1.0; what floating-point rounding
// leaves over is dropped, so that the next buffer measures the heap afresh.
constexpr double budgetRounding = 1e-9;

std::int32_t largestFreeBlock() {
    std::uint32_t free = platform::heap().largestFreeBlock();
    return free > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(free);
}

std::uint16_t blockReadChecked(files::BinaryFile& file, unsigned char* buffer, std::uint16_t count) {
    std::uint32_t got = files::blockRead(file, buffer, count);
    if (files::lastIoStatus != files::ioOk) {
        screen::reportFileError(files::lastIoStatus, file.name);
        return 0;
    }
    return static_cast<std::uint16_t>(got);
}

void standAtEnd(BlockReader& reader) {
    reader.fillCount = 0;
    reader.position = 0;
    reader.atEnd = true;
    // The held block is kept; only a buffer that holds nothing takes the end mark.
    if (reader.heldCount == 0) reader.buffer[0] = endOfFileByte;
}

void fillBuffer(BlockReader& reader) {
    reader.blockStart += reader.fillCount;
    if (reader.blockStart >= reader.fileSize) {
        // Nothing of the file lies beyond its size: no read is needed to find its end.
        files::clearIoStatus();
        standAtEnd(reader);
        return;
    }
    if (reader.filePosition != reader.blockStart) {
        files::seekBinary(reader.file, reader.blockStart);
        reader.filePosition = reader.blockStart;
    }
    reader.heldCount = 0;  // the read may overwrite the buffer, even when it fails
    std::uint16_t got = blockReadChecked(reader.file, reader.buffer, reader.bufferSize);
    // After a failed read the file's position is unknown: the next fill seeks first.
    reader.filePosition = files::lastIoStatus != files::ioOk ? -1 : reader.blockStart + got;
    if (got == 0) {
        standAtEnd(reader);
        return;
    }
    reader.fillCount = got;
    reader.heldStart = reader.blockStart;
    reader.heldCount = got;
    reader.position = 0;
    reader.atEnd = false;
}

}  // namespace

void initBlockReaders() {
    memoryBudget = 1.0;
    memoryBase = 0;
}

std::uint16_t computeBufferSize(double share) {
    if (memoryBudget == 1.0) memoryBase = largestFreeBlock();
    double wanted = memoryBudget > 0 ? memoryBase * share / memoryBudget : 0.0;
    std::int64_t size = wanted >= INT32_MAX ? INT32_MAX : wanted > 0 ? static_cast<std::int64_t>(wanted) : 0;
    std::int32_t free = largestFreeBlock();
    if (free < size) size = free;
    if (size > largestBuffer) size = largestBuffer;
    size -= size % bufferGranule;
    return static_cast<std::uint16_t>(size);
}

void openReader(std::string_view name, BlockReader& reader, double share) {
    files::openBinaryForRead(name, reader.file, 1);
    if (files::lastIoStatus != files::ioOk) {
        screen::reportFileError(files::lastIoStatus, name);
        return;
    }
    reader.atEnd = files::binaryFilePosition(reader.file) == files::binaryFileSize(reader.file);
    reader.buffer = nullptr;
    reader.bufferSize = computeBufferSize(share);
    reader.fileSize = files::binaryFileSize(reader.file);
    if (reader.bufferSize > reader.fileSize) reader.bufferSize = static_cast<std::uint16_t>(reader.fileSize);
    if (reader.bufferSize < smallestBuffer) reader.bufferSize = smallestBuffer;
    reader.buffer = static_cast<unsigned char*>(platform::heap().allocate(reader.bufferSize));
    if (memoryBase > 0) memoryBudget -= static_cast<double>(reader.bufferSize) / memoryBase;
    reader.position = 0;
    reader.fillCount = 0;
    reader.blockStart = 0;
    reader.heldStart = 0;
    reader.heldCount = 0;
    reader.filePosition = 0;
    fillBuffer(reader);
}

void closeReader(BlockReader& reader) {
    if (!reader.file.open) return;
    files::closeBinary(reader.file);
    platform::heap().release(reader.buffer, reader.bufferSize);
    if (memoryBase > 0) memoryBudget = static_cast<double>(reader.bufferSize) / memoryBase + memoryBudget;
    if (std::fabs(memoryBudget - 1.0) < budgetRounding) memoryBudget = 1.0;
    reader.buffer = nullptr;
    reader.fillCount = 0;
    reader.position = 0;
    reader.heldCount = 0;
    reader.atEnd = true;
}

void seekReader(BlockReader& reader, std::int64_t offset) {
    if (offset >= reader.blockStart && offset < reader.blockStart + reader.fillCount) {
        reader.position = static_cast<std::uint16_t>(offset - reader.blockStart);
        return;
    }
    if (offset >= reader.heldStart && offset < reader.heldStart + reader.heldCount) {
        // Back from the end of the file into the block the buffer still holds.
        reader.blockStart = reader.heldStart;
        reader.fillCount = reader.heldCount;
        reader.position = static_cast<std::uint16_t>(offset - reader.heldStart);
        reader.atEnd = false;
        return;
    }
    // A negative offset (a damaged index) is no byte of the file: the reader stands at its end.
    std::int64_t target = offset < 0 ? reader.fileSize : offset;
    reader.blockStart = target;
    reader.fillCount = 0;
    fillBuffer(reader);
}

void readNextBlock(BlockReader& reader) { fillBuffer(reader); }

}  // namespace texts
