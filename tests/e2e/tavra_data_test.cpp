// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The year-data tool as a program: exit codes and streams, a build into a directory that
// is not there yet, a year file built from a UTF-8 source that the program then shows, and
// a new source that goes to the standard output while its notes go to the error output.
// The tool runs in the environment of the tests, whose messages are English.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

using e2e::CommandResult;
using e2e::shellQuoted;

// The tool with the arguments; its output is standard output, then standard error.
CommandResult run(const std::string& arguments) {
    // Both streams come back as one text, so a test that compares the whole output also notices an
    // unexpected message. The caller quotes the paths in the arguments.
    return e2e::runCommand(shellQuoted(TAVRA_DATA_TOOL) + " " + arguments + " 2>&1");
}

// 1999 in the source form, every day with a text of its own.
std::string source1999() {
    // Indexed by the month itself, so place 0 is unused; February has 28 days, as 1999 is no leap
    // year.
    static const int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string source = "Úvod{&}\n";
    for (int month = 1; month <= 12; ++month) {
        // Markers take two digits, made by division and remainder: month 3 gives "{$03}", day 24
        // gives "{#24}". The text of the day has its date without zeros, "24.12.", and the tests
        // below look for it in that form.
        source += "{$" + std::to_string(month / 10) + std::to_string(month % 10) + "}\n";
        for (int day = 1; day <= lengths[month]; ++day) {
            source += "{#" + std::to_string(day / 10) + std::to_string(day % 10) + "}";
            source += "{S}Žluťoučký den " + std::to_string(day) + "." + std::to_string(month) + ".{s}{&}\n";
        }
    }
    return source;
}

// ASSERT_NE needs a function that returns void, and it leaves just this function: after a failure
// the test is marked as failed, but the caller goes on.
void writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Goes through the three exit codes: 0 for a good file and for the help, 1 for a file with
// problems, 2 for a call without a command or without a file.
TEST(TavraDataE2E, ExitCodesTellCleanFromProblemsFromWrongUse) {
    e2e::TempDirectory directory;
    writeFile(directory.file("zdroj.txt"), source1999());
    CommandResult built = run("build " + shellQuoted(directory.file("zdroj.txt")) + " -o " + shellQuoted(directory.path()) + " --year 1999");
    EXPECT_EQ(built.status, 0) << built.output;
    CommandResult clean = run("check " + shellQuoted(directory.file("TAVRA99.TVD")));
    EXPECT_EQ(clean.status, 0) << clean.output;
    EXPECT_EQ(clean.output,
              directory.file("TAVRA99.TVD") + ": ok, 365 days; versions of the year in the directory: TAVRA99.TVD\n");

    // The day markers go from 01 straight to 03, which the check has to report by quoting the
    // marker that does not follow.
    writeFile(directory.file("TAVRA98.TVD"), "{$01}{#01}{#03}");
    CommandResult damaged = run("check " + shellQuoted(directory.file("TAVRA98.TVD")));
    EXPECT_EQ(damaged.status, 1) << damaged.output;
    EXPECT_NE(damaged.output.find("the day marker \"{#03}\" is out of order"), std::string::npos) << damaged.output;

    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("check").status, 2);
    CommandResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: tavra-data", 0), 0u) << help.output;
}

// Two levels, nova and nova/data, are missing at first, so the build has to make the parent as
// well.
TEST(TavraDataE2E, ABuildIntoADirectoryThatIsNotThereMakesItAndOneThatCannotBeMadeWritesNothing) {
    e2e::TempDirectory directory;
    writeFile(directory.file("zdroj.txt"), source1999());
    CommandResult made = run("build " + shellQuoted(directory.file("zdroj.txt")) + " -o " +
                             shellQuoted(directory.file("nova/data")) + " --year 1999");
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(directory.exists("nova/data/TAVRA99.TVD"));

    // Under a file no directory can be made.
    CommandResult refused = run("build " + shellQuoted(directory.file("zdroj.txt")) + " -o " +
                                shellQuoted(directory.file("zdroj.txt/data")) + " --year 1999");
    EXPECT_EQ(refused.status, 1);
    // The message names zdroj.txt, the file that stands in the way, and not the longer path that
    // was asked for. The whole output is compared, so nothing else may be printed.
    EXPECT_EQ(refused.output, "tavra-data: " + directory.file("zdroj.txt") + ": is not a directory\n");
}

// Opening a FIFO to read waits for a writer, who does not come here, and /dev/zero has no end. The
// tool has to see what kind of file it is before it reads. The device is reached through a
// symbolic link, so the kind that counts is that of the link's target.
TEST(TavraDataE2E, AFifoOrADeviceIsNamedAsNoRegularFileAndNeverBlocks) {
    e2e::TempDirectory directory;
    ASSERT_EQ(e2e::runCommand("mkfifo " + shellQuoted(directory.file("TAVRA98.TVD"))).status, 0);
    ASSERT_EQ(e2e::runCommand("ln -s /dev/zero " + shellQuoted(directory.file("TAVRA97.TVD"))).status, 0);
    for (const char* name : {"TAVRA98.TVD", "TAVRA97.TVD"})
        for (const char* command : {"check ", "dump ", "show "}) {
            std::string arguments = command + shellQuoted(directory.file(name));
            // show needs a day besides the file; without one the call could fail for its arguments
            // and not for the file.
            if (std::string(command) == "show ") arguments += " 1.1";
            CommandResult result = run(arguments);
            EXPECT_EQ(result.status, 1) << arguments;
            EXPECT_EQ(result.output, "tavra-data: " + directory.file(name) + ": cannot read: it is not a regular file\n")
                << arguments;
        }
}

TEST(TavraDataE2E, TheProgramShowsTheYearThatBuildWrote) {
    if (e2e::fakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    e2e::TempDirectory directory;
    // The call needs no e2e:: in front: the argument's type lies in that namespace, so the
    // compiler looks there too.
    const std::string program = copyProgramIn(directory);
    writeFile(directory.file("zdroj.txt"), source1999());
    ASSERT_EQ(run("build " + shellQuoted(directory.file("zdroj.txt")) + " -o " + shellQuoted(directory.path()) + " --year 1999").status, 0);

    CommandResult shown = run("show " + shellQuoted(directory.file("TAVRA99.TVD")) + " 24.12.1999");
    EXPECT_EQ(shown.status, 0) << shown.output;
    // The line is looked for with its frame and spaces, so its place in the page is checked and
    // not just its letters.
    EXPECT_NE(shown.output.find("│                     Žluťoučký den 24.12.                     │"), std::string::npos)
        << shown.output;

    PtySession session(25, 80);
    // The clock is set to 24.12.1999, so the program opens on a day of the year just built, with
    // no keys typed.
    ASSERT_TRUE(session.startOn("1999-12-24 10:00:00", program, {}, directory.path()));
    EXPECT_TRUE(session.waitForText("Žluťoučký den 24.12.")) << session.screenText();
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

// Follows one chain in one directory: a new source for 2028, from it a source for 2027, from that
// a year file, and at the end the program showing it. Each step reads what an earlier one wrote,
// so their order is fixed.
TEST(TavraDataE2E, ANewSourceGoesToTheOutputItsNotesToTheErrorAndTheProgramShowsTheYearBuiltOfIt) {
    e2e::TempDirectory directory;
    const std::string here = "cd " + shellQuoted(directory.path()) + " && " + shellQuoted(TAVRA_DATA_TOOL);
    // The streams go to two files and the notes are then printed, so an empty output means that a
    // source made without --from has no notes.
    CommandResult leapYear = e2e::runCommand(here + " new --year 2028 > TAVRA28.txt 2> notes.txt; cat notes.txt");
    EXPECT_EQ(leapYear.status, 0);
    EXPECT_EQ(leapYear.output, "");
    // The order of the redirections matters: standard error first takes the place of the captured
    // output, and then standard output is thrown away. The other way round both would be lost.
    CommandResult notes = e2e::runCommand(here + " new --year 2027 --from TAVRA28.txt -o TAVRA27.txt 2>&1 >/dev/null");
    EXPECT_EQ(notes.status, 0);
    // The source of 2028 has 366 days; without 29.2. there are 365 headings left to date anew.
    EXPECT_EQ(notes.output, "TAVRA28.txt:72: the day 29.2. is left out: the year 2027 has no such day\n"
                            "TAVRA28.txt: the headings of 365 days are dated for 2027\n");
    // TAVRA27.txt is there from the step before. The echo prints the tool's exit code as the last
    // line, because the shell's own status would be that of echo.
    CommandResult refused = e2e::runCommand(here + " new --year 2027 -o TAVRA27.txt 2>&1; echo $?");
    EXPECT_EQ(refused.output, "tavra-data: TAVRA27.txt: is there already: --force replaces it; nothing was written\n1\n");
    CommandResult built = e2e::runCommand(here + " build TAVRA27.txt -o . --quiet-empty 2>&1");
    EXPECT_EQ(built.status, 0) << built.output;

    // The skip stands here and not at the start, so the steps of the tool are tested without
    // libfaketime too.
    if (e2e::fakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    const std::string program = copyProgramIn(directory);
    PtySession session(25, 80);
    ASSERT_TRUE(session.startOn("2027-12-24 10:00:00", program, {}, directory.path()));
    // 24.12. is a Friday in 2027 and a Sunday in 2028, so the heading shows that the weekday was
    // dated anew and not just the year.
    EXPECT_TRUE(session.waitForText("Čtení na pátek 24.12.2027")) << session.screenText();
    EXPECT_TRUE(session.waitForText("PROSINEC 2027")) << session.screenText();
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

}  // namespace
