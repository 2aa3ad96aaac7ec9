// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "screen/file_errors.h"
#include "texts/block_reader.h"
#include "shell/program_state.h"

namespace {

// Checks a buffered file reader against files whose bytes can be recomputed from their offsets, so
// a wrong seek or refill shows up as a wrong byte. A typical test writes a file through the
// virtual platform, may limit the heap, opens the reader, then seeks and reads while watching the
// block fields and the number of disk reads. The heap, the memory budget, the last I/O status and
// the error reporting switch live outside the reader, so they are reset before each test. A heap
// limit has to be set before the open, because that is when the buffer gets its size.
class BlockReaderTest : public ::testing::Test {
protected:
    platform::VirtualPlatform host;
    texts::BlockReader reader;

    void SetUp() override {
        shell::resetProgramState();
    }
    // Runs after tests that closed the reader themselves or whose open failed, so closeReader must
    // accept a reader that is not open.
    void TearDown() override { texts::closeReader(reader); }

    // A file whose byte at offset i is a known function of i.
    static unsigned char byteAt(std::int32_t offset) { return static_cast<unsigned char>(offset * 7 + offset / 251); }
    // The quotient in byteAt keeps the pattern from repeating every 256 bytes: offset 0 gives 0,
    // while offset 256 gives 1792 + 1, which is 1 as a byte. Data taken from a neighbouring
    // stretch is therefore noticed.
    std::string makeFile(const std::string& name, std::int32_t size) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (std::int32_t i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(byteAt(i));
        host.writeFile(name, bytes);
        return host.path(name);
    }
    // The limit is set relative to what is already allocated, so exactly this many bytes remain
    // free.
    void setFreeMemory(std::uint32_t bytes) { platform::heap().budget = platform::heap().used + bytes; }
    int reads() { return host.files.calls["read"]; }
    // Expects a byte to be left before it reads. Tests that read past the end call readByte
    // directly instead.
    unsigned char next() {
        EXPECT_FALSE(reader.atEnd);
        unsigned char c = 0;
        texts::readByte(reader, c);
        return c;
    }
};

TEST_F(BlockReaderTest, AnEmptyFileIsAtItsEndAtOnce) {
    host.writeFile("TAVRA24.TVD", "");
    texts::openReader(host.path("TAVRA24.TVD"), reader, 1.0);
    ASSERT_EQ(files::lastIoStatus, files::ioOk);
    EXPECT_EQ(reader.bufferSize, 8);
    EXPECT_TRUE(reader.atEnd);
    EXPECT_EQ(reader.fillCount, 0);
    // The end mark 26 is already in the buffer although no byte was filled, and reading it does
    // not move the reader off its end.
    EXPECT_EQ(reader.buffer[0], 26);
    unsigned char c = 0;
    texts::readByte(reader, c);
    EXPECT_EQ(c, 26);
    EXPECT_TRUE(reader.atEnd);
}

TEST_F(BlockReaderTest, TheEndIsKnownRightAfterTheLastByte) {
    host.writeFile("five", "abcde");
    texts::openReader(host.path("five"), reader, 1.0);
    EXPECT_EQ(reader.bufferSize, 8) << "the file's size, but at least 8";
    EXPECT_EQ(reader.fileSize, 5);
    for (char expected : std::string("abcd")) {
        EXPECT_EQ(next(), expected);
        EXPECT_FALSE(reader.atEnd);
    }
    EXPECT_EQ(next(), 'e');
    // The end is flagged by the read that delivers the last byte, not by a later read that fails,
    // so loops can test atEnd before each read.
    EXPECT_TRUE(reader.atEnd);
    unsigned char c = 0;
    texts::readByte(reader, c);
    texts::readByte(reader, c);
    EXPECT_EQ(c, 26);
    EXPECT_EQ(files::lastIoStatus, files::ioOk);
}

// The expected size is the free memory rounded down to a multiple of 512, capped at 65024 (127 *
// 512) and at the file size, but at least 8. With 30000 bytes free, 58 whole units give 29696;
// with 511 free no unit fits and the minimum of 8 applies.
TEST_F(BlockReaderTest, BufferSizeFollowsTheFreeMemory) {
    struct SizeCase {
        std::uint32_t free;
        std::int32_t fileSize;
        std::uint16_t expected;
    };
    const SizeCase cases[] = {
        {30000, 100000, 29696}, {1000000, 100000, 65024}, {65535, 100000, 65024}, {65024, 100000, 65024},
        {65023, 100000, 64512}, {1000000, 1000, 1000},    {600, 100000, 512},     {511, 100000, 8},
        {8, 3, 8},
    };
    for (const SizeCase& c : cases) {
        // Each row expects memoryBase to equal its own free memory, so the bookkeeping starts
        // afresh for every row.
        texts::initBlockReaders();
        std::string name = makeFile("year", c.fileSize);
        setFreeMemory(c.free);
        texts::openReader(name, reader, 1.0);
        ASSERT_EQ(files::lastIoStatus, files::ioOk);
        EXPECT_EQ(reader.bufferSize, c.expected) << c.free << " free, file " << c.fileSize;
        EXPECT_EQ(texts::memoryBase, static_cast<std::int32_t>(c.free));
        // The budget drops by the share of the free memory that the buffer takes: 29696 of 30000
        // leaves about 0.01.
        EXPECT_DOUBLE_EQ(texts::memoryBudget, 1.0 - double(c.expected) / c.free);
        texts::closeReader(reader);
        EXPECT_EQ(texts::memoryBudget, 1.0) << "the budget comes back whole";
        EXPECT_EQ(reader.buffer, nullptr);
    }
}

TEST_F(BlockReaderTest, TooLittleMemoryForEightBytesIsFatal) {
    std::string name = makeFile("year", 100);
    // One byte less than the smallest buffer.
    setFreeMemory(7);
    try {
        texts::openReader(name, reader, 1.0);
        ADD_FAILURE() << "a reader without memory opened";
    } catch (const platform::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 203);
    }
}

TEST_F(BlockReaderTest, SeeksReuseTheBufferAndReadNewBlocksOutsideIt) {
    std::string name = makeFile("TAVRA24.TVD", 100000);
    texts::openReader(name, reader, 1.0);
    ASSERT_EQ(reader.bufferSize, 65024);
    EXPECT_EQ(reads(), 1);

    // The first block covers offsets 0 to 65023, so 70000 needs a read. The new block starts at
    // the requested offset and holds the 30000 bytes left in the file.
    texts::seekReader(reader, 70000);
    EXPECT_EQ(reader.blockStart, 70000);
    EXPECT_EQ(reader.fillCount, 30000);
    EXPECT_EQ(next(), byteAt(70000));
    EXPECT_EQ(reads(), 2);

    texts::seekReader(reader, 10);
    EXPECT_EQ(reader.blockStart, 10);
    EXPECT_EQ(next(), byteAt(10));
    EXPECT_EQ(reads(), 3);

    // The block now covers 10 to 65033, so this seek only moves the position to 20 - 10 = 10 and
    // causes no read.
    texts::seekReader(reader, 20);
    EXPECT_EQ(reader.blockStart, 10);
    EXPECT_EQ(reader.position, 10);
    EXPECT_EQ(next(), byteAt(20));
    texts::seekReader(reader, 65033);  // the last byte of the block
    EXPECT_EQ(next(), byteAt(65033));
    EXPECT_EQ(reads(), 4) << "reading past the block fills the next one";
    EXPECT_EQ(reader.blockStart, 65034);
    EXPECT_EQ(next(), byteAt(65034));
}

TEST_F(BlockReaderTest, ReadingStraightThroughALargeFileGivesEveryByte) {
    std::string name = makeFile("big", 150000);
    setFreeMemory(20000);
    texts::openReader(name, reader, 1.0);
    ASSERT_EQ(reader.bufferSize, 19968);
    std::int32_t offset = 0;
    bool allRight = true;
    while (!reader.atEnd) {
        unsigned char c = 0;
        texts::readByte(reader, c);
        // Gathered in one flag, so a wrong block gives one failure instead of thousands.
        allRight = allRight && c == byteAt(offset);
        ++offset;
    }
    EXPECT_TRUE(allRight);
    EXPECT_EQ(offset, 150000);
    // Rounded up, this is 8 reads including the one made by the open: seven full blocks and a last
    // one of 10224 bytes. Finding the end costs no extra read.
    EXPECT_EQ(reads(), (150000 + 19967) / 19968);
}

TEST_F(BlockReaderTest, AYearFileIsReadOnceAndSeeksInsideItTouchNoDisk) {
    // 65024 is the largest file that fits in one buffer; there the end of the block and the end of
    // the file coincide, and no refill may be tried.
    for (std::int32_t size : {40000, 65024}) {
        // The counters run on across both sizes, so they are cleared before each open.
        host.files.calls.clear();
        std::string name = makeFile("TAVRA24.TVD", size);
        texts::openReader(name, reader, 1.0);
        ASSERT_EQ(reader.bufferSize, size);
        EXPECT_EQ(reads(), 1);
        for (int round = 0; round < 3; ++round) {
            // Reading the byte at size - 1 sets atEnd, and the seek to 0 that follows must clear
            // it again, or next() would fail.
            for (std::int32_t day : {size - 1, 0, size / 2, 17, size - 300}) {
                texts::seekReader(reader, day);
                EXPECT_EQ(next(), byteAt(day)) << day;
            }
            while (!reader.atEnd) next();  // the last day's text runs to the end of the file
        }
        EXPECT_EQ(reads(), 1) << size;
        EXPECT_EQ(host.files.calls["seek"], 0) << size;
        texts::closeReader(reader);
    }
}

TEST_F(BlockReaderTest, SeeksBeyondTheEndOrBeforeTheStartLeaveTheReaderAtItsEnd) {
    std::string name = makeFile("year", 1000);
    texts::openReader(name, reader, 1.0);
    // 1000 is the first offset past the last byte; the others lie far beyond the end or before the
    // start.
    for (std::int32_t offset : {1000, 5000, INT32_MAX, -1, INT32_MIN}) {
        texts::seekReader(reader, offset);
        EXPECT_TRUE(reader.atEnd) << offset;
        unsigned char c = 0;
        texts::readByte(reader, c);
        EXPECT_EQ(c, 26) << offset;
        texts::seekReader(reader, 999);
        EXPECT_EQ(next(), byteAt(999)) << "back into the buffer after " << offset;
    }
    // A seek outside the file keeps the block in memory, so going back to 999 needs no new read.
    EXPECT_EQ(reads(), 1);
}

TEST_F(BlockReaderTest, PositionsBeyond2GiBReadTheBytesThere) {
    // A sparse file of 3 GB with known bytes across the 2 GiB line and at its end.
    const std::int64_t size = 3'000'000'000LL;
    // The five letters start at 2147483645, so "abc" ends exactly at INT32_MAX and "de" lies
    // beyond what a 32-bit signed offset can hold.
    const std::int64_t across = std::int64_t{INT32_MAX} - 2;
    // The file must exist first, because a stream opened for both input and output does not create
    // one. The inner block then closes the stream, so the data is written out before the reader
    // opens the file.
    host.writeFile("large", "");
    {
        std::fstream out(host.path("large"), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(across);
        out.write("abcde", 5);
        out.seekp(size - 3);
        out.write("end", 3);
    }
    ASSERT_EQ(std::filesystem::file_size(host.path("large")), static_cast<std::uintmax_t>(size));
    texts::openReader(host.path("large"), reader, 1.0);
    ASSERT_EQ(files::lastIoStatus, files::ioOk);
    EXPECT_EQ(reader.fileSize, size);

    texts::seekReader(reader, across);
    EXPECT_EQ(reader.blockStart, across);
    std::string read;
    for (int i = 0; i < 5; ++i) read += static_cast<char>(next());
    EXPECT_EQ(read, "abcde");

    // Straight on across a block boundary past 2 GiB.
    texts::seekReader(reader, across + reader.bufferSize - 1);
    // Takes the last byte of the current block, which makes the reader fill the next one at once.
    next();
    EXPECT_EQ(reader.blockStart, across + reader.bufferSize);

    texts::seekReader(reader, size - 3);
    read.clear();
    for (int i = 0; i < 3; ++i) read += static_cast<char>(next());
    EXPECT_EQ(read, "end");
    EXPECT_TRUE(reader.atEnd);
    texts::seekReader(reader, size + 1);
    EXPECT_TRUE(reader.atEnd);
}

TEST_F(BlockReaderTest, AMissingFileIsReportedAndLeavesTheReaderAlone) {
    try {
        texts::openReader(host.path("TAVRA99.TVD"), reader, 1.0);
        ADD_FAILURE() << "a missing file went unreported";
    } catch (const platform::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 3);
    }
    EXPECT_EQ(host.streams.error, "CHYBA! Soubor " + host.path("TAVRA99.TVD") + " nebyl nalezen!\r\n\a");

    host.streams.error.clear();
    // From here on a failed open returns with its status set instead of ending the program.
    screen::stopFileErrorReports();
    texts::openReader(host.path("TAVRA99.TVD"), reader, 1.0);
    EXPECT_TRUE(host.streams.error.empty());
    EXPECT_EQ(files::lastIoStatus, 2);
    EXPECT_EQ(reader.buffer, nullptr);
    EXPECT_FALSE(reader.file.open);
    EXPECT_EQ(texts::memoryBudget, 1.0);
    EXPECT_EQ(platform::heap().used, 0u);
}

TEST_F(BlockReaderTest, AReadErrorIsReportedWithTheNameTheFileWasOpenedUnder) {
    std::string name = makeFile("TAVRA24A.TVD", 100000);
    setFreeMemory(10000);
    texts::openReader(name, reader, 1.0);
    // The fault is installed after the open, so the first fill succeeds. The buffer holds 9728
    // bytes (19 * 512), which puts offset 50000 outside it and forces the failing read.
    host.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "read" ? 157 : 0;
    };
    try {
        texts::seekReader(reader, 50000);
        ADD_FAILURE() << "a read error went unreported";
    } catch (const platform::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 3);
    }
    EXPECT_EQ(files::lastIoStatus, 157);
    EXPECT_EQ(host.streams.error, "CHYBA! Disková chyba 157 (soubor " + name + ")!\r\n\a");
}

TEST_F(BlockReaderTest, WithReportingOffAReadErrorCountsAsTheEnd) {
    std::string name = makeFile("year", 100000);
    setFreeMemory(10000);
    texts::openReader(name, reader, 1.0);
    screen::stopFileErrorReports();
    host.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "read" ? 154 : 0;
    };
    texts::seekReader(reader, 50000);
    EXPECT_EQ(files::lastIoStatus, 154);
    EXPECT_TRUE(reader.atEnd);
    unsigned char c = 0;
    texts::readByte(reader, c);
    EXPECT_EQ(c, 26);

    host.files.fault = nullptr;
    // The same offset again: the failed fill must not count as a loaded block, or this seek would
    // find no data.
    texts::seekReader(reader, 50000);
    EXPECT_EQ(files::lastIoStatus, files::ioOk) << "a good fill clears the status";
    EXPECT_EQ(reader.blockStart, 50000);
    EXPECT_EQ(next(), byteAt(50000));
    // The block from 50000 ends at 59727, so this seek needs another successful read.
    texts::seekReader(reader, 60000);
    EXPECT_EQ(next(), byteAt(60000));
    EXPECT_TRUE(host.streams.error.empty());
}

TEST_F(BlockReaderTest, ClosingGivesTheMemoryAndTheFileBack) {
    std::string name = makeFile("year", 5000);
    texts::openReader(name, reader, 1.0);
    EXPECT_EQ(platform::heap().used, 5000u);
    EXPECT_LT(texts::memoryBudget, 1.0);
    texts::closeReader(reader);
    EXPECT_EQ(platform::heap().used, 0u);
    EXPECT_EQ(texts::memoryBudget, 1.0);
    EXPECT_TRUE(host.files.openPaths.empty());
    texts::closeReader(reader);  // a closed reader stays closed
    // A second close must not return the buffer's share again, which would lift the budget above
    // 1.0.
    EXPECT_EQ(texts::memoryBudget, 1.0);

    // The record is reused for the next file.
    std::string other = makeFile("other", 300);
    texts::openReader(other, reader, 1.0);
    EXPECT_EQ(reader.bufferSize, 300);
    EXPECT_EQ(next(), byteAt(0));
}

}  // namespace
