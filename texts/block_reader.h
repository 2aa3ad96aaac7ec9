#pragma once
// The reader of the year data files: one buffer, as large as the memory budget allows,
// that holds a block of the file, and seeks that reuse it.

#include <cstdint>
#include <string_view>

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
void readByte(BlockReader& reader, unsigned char& c);

}  // namespace texts
