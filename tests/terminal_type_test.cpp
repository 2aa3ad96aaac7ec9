// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_platform.h"

// Checks the two answers of unusableTerminal: a refusal returns a one-line reason and leaves the
// output string alone, while acceptance returns an empty reason and writes the type to use.
TEST(TerminalType, ATypeWithoutCursorAddressingIsRefusedWithItsName) {
    std::string resolved = "unchanged";
    std::string reason = platform::unusableTerminal("dumb", resolved);
    EXPECT_NE(reason.find("dumb"), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos);  // one line, ended by the writer
    EXPECT_EQ(resolved, "unchanged");
}

TEST(TerminalType, KnownTypesStayAndUnknownOnesFallBackToXterm) {
    struct Case {
        const char* type;
        const char* resolved;
    };
    for (const Case& c : {Case{"xterm-256color", "xterm-256color"}, Case{"linux", "linux"},
                          Case{"no-such-terminal", "xterm"}, Case{"", "xterm"}}) {
        // Fresh for each case: the empty type expects the same "xterm" as the case before it, so a
        // leftover value would hide a missing write.
        std::string resolved;
        EXPECT_EQ(platform::unusableTerminal(c.type, resolved), "") << c.type;
        EXPECT_EQ(resolved, c.resolved) << c.type;
    }
}
