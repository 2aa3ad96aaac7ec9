// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The reader of the year data files: one buffer, as large as the memory budget allows,
// that holds a block of the file, and seeks that reuse it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/dos_text.h"
#include "files/file_access.h"

namespace texts {

struct BlockReader {
    files::BinaryFile file;
    std::uint16_t bufferSize = 0;
    std::uint16_t fillCount = 0;
    std::uint16_t position = 0;
    // File offsets are 64-bit, so that a file of any size is read without overflow.
    std::int64_t fileSize = 0;
    std::int64_t blockStart = 0;
    unsigned char* buffer = nullptr;
    bool atEnd = true;
    // The block whose bytes the buffer holds; it stays there when a fill at the end of
    // the file reads nothing, so that a seek back into it needs no disk access.
    std::int64_t heldStart = 0;
    std::uint16_t heldCount = 0;
    std::int64_t filePosition = 0;  // where the next read from the file starts; -1 unknown
};

extern double memoryBudget;    // 1.0 while no reader buffer is claimed
extern std::int32_t memoryBase;

void initBlockReaders();  // memoryBudget 1.0, memoryBase 0

std::uint16_t computeBufferSize(double share);
void openReader(std::string_view name, BlockReader& reader, double share);
void closeReader(BlockReader& reader);
void seekReader(BlockReader& reader, std::int64_t offset);
// Reads the block after the one in the buffer (the buffer's block is used up).
void readNextBlock(BlockReader& reader);

// The reads of single bytes and of runs are inline: the scans of a whole file call them
// for every marker.
inline void readByte(BlockReader& reader, unsigned char& c) {
    if (reader.atEnd) {
        c = common::ctrlZ;
        return;
    }
    c = reader.buffer[reader.position];
    ++reader.position;
    if (reader.position == reader.fillCount) readNextBlock(reader);
}

// The bytes that the next readByte calls would give without a fill: from the next byte
// to the end of the block in the buffer; empty at the end of the file. Scanners take
// them a block at a time instead of a call a byte.
inline std::span<const unsigned char> bufferedBytes(const BlockReader& reader) {
    if (reader.atEnd) return {};
    return {reader.buffer + reader.position, static_cast<std::size_t>(reader.fillCount - reader.position)};
}

// Passes over count bytes of bufferedBytes (at most all of them), as count readByte
// calls would: when the block is used up, the next one is read at once.
inline void skipBytes(BlockReader& reader, std::size_t count) {
    if (reader.atEnd || count == 0) return;
    reader.position = static_cast<std::uint16_t>(reader.position + count);
    if (reader.position >= reader.fillCount) readNextBlock(reader);
}

}  // namespace texts
