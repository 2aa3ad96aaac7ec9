// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tests/e2e/tavra_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace e2e {

// The input redirection is appended to the text, so it binds to the last simple command in it; a
// list such as "a && b" has to be wrapped in one "sh -c", as installInto does.
CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " </dev/null").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    // Appending by the count read keeps zero bytes and a short last block; the loop ends when
    // fread gives 0.
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, got);
    int status = pclose(pipe);
    // A shell killed by a signal has no exit status, so it gives -1 and never passes for success.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    // For "a;;b", start goes 0, 2, 3 and the last find gives npos, where substr clamps the length
    // to the rest. An empty text gives one empty piece, and a trailing separator an empty last
    // one.
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

void placeDynamicTwin(const std::string& program) {
    // Equal paths mean the built program serves as its own twin, and no "-dynamic" file is made.
    if (std::string(TAVRA_DYNAMIC_BINARY) != TAVRA_BINARY)
        std::filesystem::copy_file(TAVRA_DYNAMIC_BINARY, program + "-dynamic",
                                   std::filesystem::copy_options::overwrite_existing);
}

std::string copyProgramIn(const TempDirectory& directory, const std::string& name) {
    std::string program = directory.copyIn(TAVRA_BINARY, name);
    placeDynamicTwin(program);
    return program;
}

bool installInto(const std::string& prefix, const std::string& manifest) {
    const std::string build = TAVRA_BUILD_DIR;
    // A record of its own: the directories that this install makes.
    std::string command = "rm -f " + shellQuoted(build + "/install_directories_tavra.txt") + " && cmake --install " +
                          shellQuoted(build) + " --prefix " + shellQuoted(prefix) + " --component tavra >/dev/null";
    // These copies run under the same lock as the install, before another one can replace both
    // lists.
    if (!manifest.empty())
        command += " && cp " + shellQuoted(build + "/install_manifest_tavra.txt") + " " + shellQuoted(manifest) +
                   " && cp " + shellQuoted(build + "/install_directories_tavra.txt") + " " +
                   shellQuoted(manifest + ".directories");
    // flock holds the lock until the whole sh -c ends, and the && chain makes any failed step the
    // result.
    return runCommand("flock " + shellQuoted(build + "/install.lock") + " sh -c " + shellQuoted(command)).status == 0;
}

void writeSampleYear(const std::string& directory, const std::string& year, const std::string& letter) {
    std::string command = std::string("'") + YEAR_DATA_TOOL + "' " + year + " '" + directory + "' " + letter;
    int status = std::system(command.c_str());
    // A failed assertion returns from this function only; a caller that must stop has to check
    // HasFatalFailure.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

void TavraFixture::SetUp() {
    // The skip returns from SetUp at once, so nothing is copied and the test body does not run.
    if (fakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    // The program looks for its data and its diary next to itself.
    program = copyProgramIn(directory);
    // Runs last, so an override can already use both directory and program.
    prepare();
}

void TavraFixture::start(PtySession& session, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) const {
    ASSERT_TRUE(session.startOn(christmasEve, program, arguments, directory.path(), environment));
}

void TavraFixture::startOnTexts(PtySession& session) const {
    start(session);
    // A fatal failure in start returns only from start; without this check the wait would go on
    // with a session that did not start.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
}

void TavraFixture::escape(PtySession& session) {
    session.type("\x1b");
    session.settle();
}

// Looks once at the present screen without waiting, so callers first wait for text that marks the
// page as drawn.
bool TavraFixture::shows(const PtySession& session, std::string_view text) {
    return session.screenText().find(text) != std::string::npos;
}

void TavraFixture::expectEnds(PtySession& session, int code, int timeoutMs) {
    // Not fatal, so the terminal is checked even after a wrong exit code.
    EXPECT_EQ(session.waitExit(timeoutMs), code) << session.screenText();
    expectTerminalRestored(session);
}

void TavraFixture::expectEnterEnds(PtySession& session, int timeoutMs) {
    session.type("\r");
    expectEnds(session, 0, timeoutMs);
}

}  // namespace e2e
