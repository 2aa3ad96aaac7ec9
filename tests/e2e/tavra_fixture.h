// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The common ground of the program's end-to-end tests: a copy of the built binary in a
// fresh directory, where it looks for its year files and its diary, started with today
// faked to Friday 24 December 1999 10:00.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_session.h"

namespace e2e {

inline constexpr const char* christmasEve = "1999-12-24 10:00:00";

// The keys of the diary's commands as an xterm sends them.
namespace keys {
inline constexpr const char* insert = "\x1b[2~";
inline constexpr const char* f3 = "\x1bOR";
inline constexpr const char* f4 = "\x1bOS";
inline constexpr const char* down = "\x1b[B";
inline constexpr const char* end = "\x1bOF";
}  // namespace keys

// Lines as a DOS text file holds them, each ended by CR LF.
inline std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

// A shell command's exit status (-1 when it did not exit) and its standard output.
struct CommandResult {
    int status = -1;
    std::string output;
};
// Runs a shell command with stdin from /dev/null and stdout into a pipe (no terminal).
CommandResult runCommand(const std::string& command);
// Text in single quotes, for a shell command (the tests' paths hold no quote).
std::string shellQuoted(const std::string& text);
// The pieces of a text between its separators ("a;;b" by ';': "a", "", "b").
std::vector<std::string> splitAt(std::string_view text, char separator);

// Copies the built program into the directory under the name, with its dynamically
// linked twin beside it for sessions on a faked date (see PtySession::startOn); the path
// of the copy.
std::string copyProgramIn(const TempDirectory& directory, const std::string& name = "tavra");
// Puts the dynamically linked twin beside a copy of the program made otherwise (an
// installed tree, a deep directory), where the built program is linked statically.
void placeDynamicTwin(const std::string& program);

// Installs the build into the prefix with `cmake --install`, one install at a time. The
// install is of the component "tavra", whose manifest (install_manifest_tavra.txt) is
// not the one of the user's own installs; manifest, when given, gets a copy of it.
bool installInto(const std::string& prefix, const std::string& manifest = "");

// Writes the sample year file of year (in version letter, "" for none) into directory
// with the project's data tool.
void writeSampleYear(const std::string& directory, const std::string& year = "1999", const std::string& letter = "");

class TavraFixture : public ::testing::Test {
protected:
    TempDirectory directory;
    std::string program;  // the copy of the binary in directory

    // Skips the test where libfaketime is missing; otherwise copies the binary in and
    // prepares the directory.
    void SetUp() override;
    // What every test of a fixture needs in the directory before the program starts.
    virtual void prepare() {}

    // Starts the program with today faked.
    void start(PtySession& session, const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& environment = {}) const;
    // Starts it and waits for today's texts page.
    void startOnTexts(PtySession& session) const;

    // Esc alone, then a pause, so that it is not read as the start of a sequence.
    static void escape(PtySession& session);
    static bool shows(const PtySession& session, std::string_view text);

    // The program ends with code within timeoutMs and gives the terminal back.
    static void expectEnds(PtySession& session, int code = 0, int timeoutMs = 5000);
    // Enter ends it: status 0, the terminal given back.
    static void expectEnterEnds(PtySession& session, int timeoutMs = 5000);
};

}  // namespace e2e
