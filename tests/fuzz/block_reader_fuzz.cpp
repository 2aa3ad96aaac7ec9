// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Any sequence of seeks and reads on a year file of any size, with any free memory: every
// byte read is the file's byte at the reader's offset, and the end is seen exactly when
// the offset reaches the end of the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "texts/block_reader.h"

namespace {

platform::VirtualPlatform& virtualPlatform() {
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    static platform::VirtualPlatform vp;
    return vp;
}

unsigned char byteAt(std::int32_t offset) { return static_cast<unsigned char>(offset * 13 + offset / 509); }

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint32_t take(int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | (at < size ? data[at++] : 0);
        return value;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::VirtualPlatform& vp = virtualPlatform();
    Input input{data, size};
    std::uint32_t freeMemory = 8 + input.take(2) * 2;
    std::int32_t fileSize = static_cast<std::int32_t>(input.take(3) % 150001);
    static std::int32_t writtenSize = -1;  // the content depends on the size alone
    if (fileSize != writtenSize) {
        std::string bytes(static_cast<std::size_t>(fileSize), '\0');
        for (std::int32_t i = 0; i < fileSize; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(byteAt(i));
        vp.writeFile("TAVRA24.TVD", bytes);
        writtenSize = fileSize;
    }

    screen::initConsoleServices();
    files::initFileAccess();
    texts::initBlockReaders();
    platform::heap() = platform::Heap{};
    platform::heap().budget = freeMemory;
    texts::BlockReader reader;
    texts::openReader(vp.path("TAVRA24.TVD"), reader, 1.0);
    if (files::lastIoStatus != files::ioOk) std::abort();

    std::int64_t offset = 0;
    while (input.at < input.size) {
        std::uint32_t op = input.take(1);
        std::uint32_t argument = input.take(2);
        if (op & 1) {
            // Offsets around and beyond the file, and now and then a negative one.
            std::int32_t target = static_cast<std::int32_t>(std::int64_t(argument) * (fileSize + 600) / 65535) - 300;
            texts::seekReader(reader, target);
            offset = target < 0 ? fileSize : target;
        }
        for (std::uint32_t n = op >> 1; n > 0; --n) {
            bool end = offset >= fileSize;
            if (reader.atEnd != end) std::abort();
            unsigned char c = 0;
            texts::readByte(reader, c);
            if (c != (end ? 26 : byteAt(static_cast<std::int32_t>(offset)))) std::abort();
            if (!end) ++offset;
        }
    }
    texts::closeReader(reader);
    if (texts::memoryBudget != 1.0 || platform::heap().used != 0) std::abort();
    return 0;
}
