// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The index scan and the token reader take the block reader's bytes a block at a time.
// They must accept, reject and hand on exactly what a reading byte by byte does: these
// tests hold the byte-by-byte forms as the reference and compare on many files, with
// buffers small enough that markers and tokens straddle the ends of blocks.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "screen/file_errors.h"
#include "texts/block_reader.h"
#include "texts/year_file.h"
#include "tools/sample_year_data.h"

namespace {

// The index scan read byte by byte, as the format describes it.
bool referenceScan(texts::BlockReader& reader, std::int32_t* index) {
    for (int i = 0; i < 12 * 31; ++i) index[i] = 0;
    texts::seekReader(reader, 0);
    std::uint8_t month = 0, day = 0;
    unsigned char c = 0;
    auto number = [&] {
        texts::readByte(reader, c);
        int value = (c - 48) * 10;
        texts::readByte(reader, c);
        return value + (c - 48);
    };
    for (;;) {
        while (c != '{' && !reader.atEnd) texts::readByte(reader, c);
        if (reader.atEnd) break;
        texts::readByte(reader, c);
        if (c == '$') {
            ++month;
            day = 0;
            if (number() != month) break;
        } else if (c == '#') {
            if (month == 0) break;
            ++day;
            if (number() != day) break;
            if (day >= 1 && day <= 31 && month >= 1 && month <= 12)
                index[(month - 1) * 31 + day - 1] = reader.blockStart + reader.position + 1;
        }
        if (reader.atEnd) break;
        if (month == 12 && day == 31) break;
    }
    return month == 12 && day == 31;
}

// The token reader read byte by byte, with its own lookahead.
void referenceToken(texts::BlockReader& reader, common::Text255& token, unsigned char& lookahead) {
    token.clear();
    if (lookahead == '{') token += '{';
    while (!reader.atEnd) {
        texts::readByte(reader, lookahead);
        if (lookahead == '{' && !token.empty()) return;
        token += lookahead;
        if (token.size() > 200 && lookahead == ' ') return;
        if (lookahead == '}') return;
    }
}

// Files that a scan may meet: whole years, years with faults, and noise.
std::vector<std::string> sampleFiles() {
    std::vector<std::string> files = {
        "", "{", "{$", "{$0", "{$01", "{$01}{#01}", "{$01}{#01}text{#03}", "{#01}", "{$02}",
        "{{$01}{#01}a", "x{", "{$01}{#0{}", "{$01}{#1{", std::string(300, 'a') + "}b{c",
        std::string(250, ' ') + "{" + std::string(210, 'w') + " tail", "a}b{Dxyz}c{Q}{&end}",
    };
    std::string year = tools::sampleYearData(1999, 0);
    files.push_back(year);
    files.push_back(year.substr(0, year.size() - 1));
    files.push_back(year.substr(0, year.rfind("{#31}") + 4));
    files.push_back(year.substr(0, year.rfind("{#31}") + 5));
    files.push_back(year.substr(0, year.rfind("{#31}") + 6));
    files.push_back(tools::sampleYearData(2000, 1));

    std::mt19937 random(17);
    const std::string alphabet = "{}#$&0123 abST\\";
    for (int i = 0; i < 60; ++i) {
        std::string mutated = year;
        int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k)
            mutated[random() % mutated.size()] = alphabet[random() % alphabet.size()];
        if (i % 3 == 0) mutated.resize(random() % mutated.size());
        files.push_back(mutated);
    }
    for (int i = 0; i < 100; ++i) {
        std::string noise(random() % 2000, ' ');
        for (char& c : noise) c = alphabet[random() % alphabet.size()];
        files.push_back(noise);
    }
    return files;
}

class YearScanTest : public ::testing::Test {
protected:
    platform::VirtualPlatform host;
    texts::BlockReader reader;

    void SetUp() override {
        screen::initConsoleServices();
        files::initFileAccess();
        texts::initBlockReaders();
    }
    void TearDown() override { texts::closeReader(reader); }

    // Opens the bytes with free memory for a buffer of about that many bytes.
    void open(const std::string& bytes, std::uint32_t freeMemory) {
        texts::closeReader(reader);
        texts::initBlockReaders();
        host.writeFile("SCAN.TVD", bytes);
        platform::heap().budget = platform::heap().used + freeMemory;
        texts::openReader(host.path("SCAN.TVD"), reader, 1.0);
        ASSERT_EQ(files::lastIoStatus, files::ioOk);
    }
};

// Free memory for buffers of 8 bytes, 512 bytes and the whole file; buffers of 8 bytes
// only for small files, whose every marker then straddles a block end somewhere.
constexpr std::uint32_t bufferMemories[] = {100, 600, 1u << 20};
bool worthReading(const std::string& bytes, std::uint32_t memory) { return memory > 100 || bytes.size() < 4000; }

TEST_F(YearScanTest, TheScanFindsWhatAReadingByteByByteFinds) {
    int files = 0, complete = 0;
    for (const std::string& bytes : sampleFiles()) {
        for (std::uint32_t memory : bufferMemories) {
            if (!worthReading(bytes, memory)) continue;
            open(bytes, memory);
            std::int32_t expected[12 * 31], found[12 * 31];
            bool expectedComplete = referenceScan(reader, expected);
            std::int32_t expectedEnd = reader.blockStart + reader.position;
            bool foundComplete = texts::scanYearIndex(reader, found);
            ASSERT_EQ(foundComplete, expectedComplete) << "file " << files << ", buffer " << reader.bufferSize;
            for (int i = 0; i < 12 * 31; ++i) ASSERT_EQ(found[i], expected[i]) << "file " << files << ", entry " << i;
            EXPECT_EQ(reader.blockStart + reader.position, expectedEnd) << "both stop at the same byte";
            complete += foundComplete;
        }
        ++files;
    }
    EXPECT_GT(complete, 0) << "the samples hold complete years";
}

TEST_F(YearScanTest, TheTokensAreThoseOfAReadingByteByByte) {
    int files = 0;
    for (const std::string& bytes : sampleFiles()) {
        for (std::uint32_t memory : bufferMemories) {
            if (!worthReading(bytes, memory)) continue;
            std::vector<std::string> expected, found;
            unsigned char lookahead = 0;
            open(bytes, memory);
            common::Text255 token;
            while (!reader.atEnd) {
                referenceToken(reader, token, lookahead);
                expected.emplace_back(token.view());
            }
            open(bytes, memory);
            texts::yearFiles.tokenLookahead = 0;
            while (!reader.atEnd) {
                texts::readToken(reader, token);
                found.emplace_back(token.view());
            }
            ASSERT_EQ(found, expected) << "file " << files << ", buffer " << reader.bufferSize;
            EXPECT_EQ(texts::yearFiles.tokenLookahead, lookahead);
        }
        ++files;
    }
}

TEST_F(YearScanTest, AReadErrorInTheMiddleOfAScanEndsItWhereAReadingByteByByteEnds) {
    std::string year = tools::sampleYearData(1999, 0);
    screen::stopFileErrorReports();
    for (int failingRead : {2, 5, 40}) {
        int reads = 0;
        host.files.fault = [&](const std::string& operation, const std::string&) -> platform::DosError {
            return operation == "read" && ++reads == failingRead ? 154 : 0;
        };
        std::int32_t expected[12 * 31], found[12 * 31];
        open(year, 600);
        bool expectedComplete = referenceScan(reader, expected);
        reads = 0;
        open(year, 600);
        EXPECT_EQ(texts::scanYearIndex(reader, found), expectedComplete);
        EXPECT_TRUE(reader.atEnd);
        EXPECT_EQ(files::lastIoStatus, 154);
        for (int i = 0; i < 12 * 31; ++i) ASSERT_EQ(found[i], expected[i]) << "entry " << i;
    }
    host.files.fault = nullptr;
    screen::initFileErrors();
}

}  // namespace
