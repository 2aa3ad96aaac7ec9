// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// What the program sends the terminal, counted by the kernel: every screen update leaves
// in one write and paints no cell twice, a key that arrives in one piece is taken with
// one read, and nothing else (no file, no signal pipe) is read on the way. Counts, not
// times.

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

struct SystemCalls {
    long reads = -1, writes = -1;
    std::size_t characters = 0;  // the characters written for the update
};

// The read and write calls the process has made so far (/proc/<pid>/io).
SystemCalls systemCallsOf(pid_t pid) {
    SystemCalls calls;
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long value = 0;
    while (io >> name >> value) {
        if (name == "syscr:") calls.reads = value;
        if (name == "syscw:") calls.writes = value;
    }
    return calls;
}

// The characters the terminal was given to show, control sequences left out.
std::size_t shownCharacters(std::string_view bytes) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1b && i + 1 < bytes.size()) {
            char kind = bytes[++i];
            if (kind == '[') {
                while (i + 1 < bytes.size() && !(bytes[i + 1] >= 0x40 && bytes[i + 1] <= 0x7e)) ++i;
                ++i;  // the final byte
            } else if (kind == ']') {
                while (i + 1 < bytes.size() && bytes[i + 1] != '\a') ++i;
                ++i;
            } else if (kind == '(' || kind == ')') {
                ++i;  // the set's letter
            }
        } else if (c >= 0x20 && (c & 0xC0) != 0x80) {
            ++count;  // a character's first byte
        }
    }
    return count;
}

class TavraOutputE2E : public e2e::TavraFixture {
protected:
    void prepare() override { e2e::writeSampleYear(directory.path()); }

    // Types the key and waits for the text; the calls that the key cost.
    SystemCalls step(PtySession& session, const std::string& key, const std::string& text) {
        SystemCalls before = systemCallsOf(session.child);
        std::size_t outputBefore = session.output.size();
        session.type(key);
        EXPECT_TRUE(session.waitForText(text)) << session.screenText();
        session.settle();
        SystemCalls after = systemCallsOf(session.child);
        return {after.reads - before.reads, after.writes - before.writes,
                shownCharacters(std::string_view(session.output).substr(outputBefore))};
    }
};

// On a terminal with back-colour erase and on one without, where a full repaint writes
// every cell.
TEST_F(TavraOutputE2E, EveryKeyIsOneReadAndEveryUpdateOneWrite) {
    for (const char* type : {"xterm-256color", "tmux-256color"}) {
        PtySession session(25, 80);
        ASSERT_TRUE(session.startOn(e2e::christmasEve, program, {}, directory.path(), {std::string("TERM=") + type}));
        ASSERT_TRUE(session.waitForText("Den roku: 358")) << session.screenText();
        session.settle();
        if (systemCallsOf(session.child).writes < 0) GTEST_SKIP() << "no /proc/<pid>/io here";
        // The diary is read at its first use: once there and back before counting.
        step(session, " ", "Pátek 24.12.1999");
        step(session, " ", "Den roku: 358");

        struct Step {
            const char* key;
            const char* text;
        };
        const Step steps[] = {
            {"\x1bOB", "Den roku: 359"},             // Down, one day on (the application-mode arrow)
            {"\x1b[A", "Den roku: 358"},             // Up, one day back
            {"\x1b[1;5B", "Den roku: 365"},          // Ctrl+Down, a week on
            {" ", "Pátek 31.12.1999"},               // the diary page
            {" ", "Den roku: 365"},                  // and back
            {"\x1bOP", "INFORMACE O PROGRAMU"},      // F1, the information page
            {"\x1b", "Den roku: 3"},                 // and back
            {"\x1bOQ", "Přejdi na"},                 // F2, the go-to-date dialog
            {"\x1b", "Den roku: 3"},                 // cancelled
        };
        for (const Step& s : steps) {
            SystemCalls cost = step(session, s.key, s.text);
            EXPECT_EQ(cost.reads, 1) << type << ": reads for the key " << s.text;
            EXPECT_EQ(cost.writes, 1) << type << ": writes for the update " << s.text;
            // Painted once: no cell is blanked first and then written again.
            EXPECT_LE(cost.characters, 80u * 25u) << type << ": " << s.text;
        }
        session.type("\r");
        EXPECT_EQ(session.waitExit(), 0) << type;
    }
}

}  // namespace

namespace {

// Up to the first page the program writes once: it enters its screen with the page
// itself, also where the terminal cannot clear in colour and blanks are written out,
// and every cell is written at most once.
// Without libfaketime, whose own writes would count: on today's date, in today's year.
TEST_F(TavraOutputE2E, TheFirstPageIsTheFirstWrite) {
    std::time_t now = std::time(nullptr);
    std::tm today{};
    gmtime_r(&now, &today);  // the program runs with TZ=UTC
    e2e::writeSampleYear(directory.path(), std::to_string(today.tm_year + 1900));
    // The diary of an earlier run: a new one is begun with its header, a write of its own.
    std::ofstream(directory.file("DIAR.TXT"), std::ios::binary) << "[UTF-8]\r\n";
    for (const char* type : {"xterm-256color", "tmux-256color"}) {
        PtySession session(25, 80);
        ASSERT_TRUE(session.start(program, {}, directory.path(), {std::string("TERM=") + type}));
        ASSERT_TRUE(session.waitForText("Den roku: ")) << type << "\n" << session.screenText();
        session.settle();
        long writes = systemCallsOf(session.child).writes;
        if (writes < 0) GTEST_SKIP() << "no /proc/<pid>/io here";
        EXPECT_EQ(writes, 1) << type;
        EXPECT_EQ(session.output.rfind("\x1b[?1049h", 0), 0u) << type;  // entering the screen comes first
        EXPECT_NE(session.output.find("Den roku: "), std::string::npos) << type;
        EXPECT_LE(shownCharacters(session.output), 80u * 25u) << type;
        session.type("\r");
        EXPECT_EQ(session.waitExit(), 0) << type;
    }
}

}  // namespace
