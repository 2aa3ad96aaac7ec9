// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The program end to end with files that are not what they seem: FIFOs under the names of
// the year file and the diary, a long program directory, a year file replaced while the
// program shows it. Today is faked to Friday 24 December 1999.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;
using e2e::shellQuoted;

namespace {

constexpr int enterAnswersWithinMs = 1000;  // Enter ends the program at once

class TavraFilesE2E : public e2e::TavraFixture {
protected:
    void makeFifo(const std::string& name) { ASSERT_EQ(mkfifo(directory.file(name).c_str(), 0644), 0) << name; }
};

TEST_F(TavraFilesE2E, AFifoAsTheYearFileIsAFileThatIsNotThere) {
    makeFifo("TAVRA99.TVD");
    PtySession session(25, 80);
    startOnTexts(session);
    EXPECT_TRUE(session.waitForText("nebyla nalezena!")) << session.screenText();
    expectEnterEnds(session, enterAnswersWithinMs);
}

TEST_F(TavraFilesE2E, AFifoAsVersionAIsPassedOverByTab) {
    e2e::writeSampleYear(directory.path());
    makeFifo("TAVRA99A.TVD");
    PtySession session(25, 80);
    startOnTexts(session);
    ASSERT_TRUE(session.waitForText("Adam a Eva")) << session.screenText();
    session.type("\t");
    session.settle();
    // The search goes on past the FIFO, round to the file without a letter.
    EXPECT_TRUE(session.waitForText("Adam a Eva")) << session.screenText();
    EXPECT_EQ(session.screenText().find("verze A"), std::string::npos) << session.screenText();
    expectEnterEnds(session, enterAnswersWithinMs);
}

TEST_F(TavraFilesE2E, AFifoAsTheDiaryNeitherBlocksNorIsReplaced) {
    e2e::writeSampleYear(directory.path());
    makeFifo("DIAR.TXT");
    PtySession session(25, 80);
    startOnTexts(session);
    session.type(" ");
    EXPECT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
    session.type(" ");
    EXPECT_TRUE(session.waitForText("Adam a Eva")) << session.screenText();
    expectEnterEnds(session, enterAnswersWithinMs);
    struct stat info {};
    ASSERT_EQ(lstat(directory.file("DIAR.TXT").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(TavraFilesE2E, AProgramDirectoryLongerThan255BytesFindsItsYearFile) {
    std::string deep = directory.path();
    while (deep.size() < 300) deep += "/" + std::string(60, 'd');
    std::filesystem::create_directories(deep);
    e2e::writeSampleYear(deep);
    std::string binary = deep + "/tavra";
    std::filesystem::copy_file(program, binary);
    e2e::placeDynamicTwin(binary);
    program = binary;  // the copy in the deep directory is the one started
    PtySession session(25, 80);
    startOnTexts(session);
    EXPECT_TRUE(session.waitForText("Adam a Eva")) << session.screenText();
    EXPECT_EQ(session.screenText().find("nebyla nalezena"), std::string::npos) << session.screenText();
    expectEnterEnds(session, enterAnswersWithinMs);
}

TEST_F(TavraFilesE2E, AYearFileCopiedOverWhileShownIsReadAfresh) {
    e2e::writeSampleYear(directory.path());
    std::string other = directory.path() + "/other";
    std::filesystem::create_directories(other);
    e2e::writeSampleYear(other, "1999", "A");
    PtySession session(25, 80);
    startOnTexts(session);
    ASSERT_TRUE(session.waitForText("Den roku: 358")) << session.screenText();
    ASSERT_EQ(session.screenText().find("verze A"), std::string::npos);
    // Copied over in place, as cp does: the same file, now with other and longer contents.
    std::filesystem::copy_file(other + "/TAVRA99A.TVD", directory.file("TAVRA99.TVD"),
                               std::filesystem::copy_options::overwrite_existing);
    session.type("\x1bOB");  // Down
    EXPECT_TRUE(session.waitForText("Den roku: 359")) << session.screenText();
    EXPECT_TRUE(session.waitForText("verze A")) << session.screenText();
    expectEnterEnds(session, enterAnswersWithinMs);
}

// strace -o in the program's own directory writes a line of its log there for every system
// call of the program, so that every look at the year file's watch finds new events: the
// day steps still come, while the log keeps growing.
TEST_F(TavraFilesE2E, ALogWrittenBesideTheProgramAtEachOfItsSystemCallsHoldsNoDayStep) {
    std::string strace = e2e::runCommand("command -v strace").output;
    strace.erase(strace.find_last_not_of('\n') + 1);
    if (strace.empty()) GTEST_SKIP() << "strace is not installed";
    if (e2e::runCommand(shellQuoted(strace) + " -o /dev/null true").status != 0)
        GTEST_SKIP() << "strace cannot trace a program here";
    e2e::writeSampleYear(directory.path());
    std::string traced = std::filesystem::exists(program + "-dynamic") ? program + "-dynamic" : program;
    PtySession session(25, 80);
    ASSERT_TRUE(session.startOn(e2e::christmasEve, strace, {"-o", directory.file("trace.log"), traced}, directory.path()));
    // Generous waits: only a step that never returns fails.
    ASSERT_TRUE(session.waitForText("Den roku: 358", 30000)) << session.screenText();
    for (int day = 359; day <= 362; ++day) {
        session.type("\x1bOB");  // Down
        ASSERT_TRUE(session.waitForText("Den roku: " + std::to_string(day), 30000)) << session.screenText();
    }
    expectEnterEnds(session, 30000);
    EXPECT_GT(std::filesystem::file_size(directory.file("trace.log")), 0u);
}

}  // namespace
