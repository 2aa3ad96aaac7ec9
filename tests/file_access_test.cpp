// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "screen/file_errors.h"
#include "files/file_access.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

// Exercises the text and binary file services on real files in the directory of a virtual
// platform, which also supplies typed keys, captured output, a limited heap and injected faults.
// The services leave their result in files::lastIoStatus, and the caller passes it to
// screen::reportFileError, which writes the message and may end the program. That end arrives here
// as a ProgramEnded exception, so a test can check the exit code and go on. Program state is reset
// before each test, and a shared text file left open is closed after it.
class FileAccess : public ::testing::Test {
protected:
    platform::VirtualPlatform host;
    files::TextFile file;

    // The last status and the reporting flags are global and outlive a test, so without this reset
    // one test could change the outcome of the next.
    void SetUp() override { shell::resetProgramState(); }
    void TearDown() override {
        // Some tests end with the file still open, for example the one with the read error, and
        // its closing is left to this line.
        if (file.mode != files::TextFileMode::closed) files::closeText(file);
    }
    std::string path(const std::string& name) const { return host.path(name); }

    // The lines of a file, each read into 255 bytes, or into `longLimit` bytes when given.
    std::vector<std::string> readAllLines(const std::string& name, std::uint16_t bufferSize, std::size_t longLimit = 0) {
        std::vector<std::string> lines;
        files::TextFile reader;
        files::openTextForRead(path(name), reader, bufferSize);
        // EXPECT is needed here, since the ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_EQ(files::lastIoStatus, files::ioOk);
        common::Text255 line;
        std::string longLine;
        // A limit of 0 selects readLine with its 255-byte text; any other value goes to
        // readLongLine.
        if (longLimit > 0) {
            while (files::readLongLine(reader, longLine, longLimit)) lines.push_back(longLine);
        } else {
            while (files::readLine(reader, line)) lines.emplace_back(line.view());
        }
        EXPECT_TRUE(files::atEndOfText(reader));
        EXPECT_EQ(files::closeText(reader), files::ioOk);
        return lines;
    }
};

// The name of the message rows: spaces and Czech letters, given in Kamenický.
const std::string_view czechName = "Můj deník 2.txt"_kam;

// Pairs a status with the whole message. The file name goes in as Kamenický and the text is
// expected as UTF-8, so a row checks the conversion as well as the wording.
struct MessageRow {
    files::IoStatus status;
    const char* expectedUtf8;  // what the user reads; empty for no message
};

// After the reset, reporting is on and errors are fatal, so even status 255, which has no message,
// must end the program with code 3. Statuses 154 to 158 share one wording with their number in it,
// and those without a wording of their own show just the number.
TEST_F(FileAccess, EveryStatusHasItsMessageAndEndsTheProgramWithCode3) {
    const MessageRow rows[] = {
        {2, "CHYBA! Soubor Můj deník 2.txt nebyl nalezen!\r\n\a"},
        {3, "CHYBA! Cesta k souboru Můj deník 2.txt nebyla nalezena!\r\n\a"},
        {5, "CHYBA! Soubor Můj deník 2.txt je pouze ke čtení!\r\n\a"},
        {150, "CHYBA! Disk je chráněn proti zápisu (soubor Můj deník 2.txt)!\r\n\a"},
        {152, "CHYBA! Disk není připraven (soubor Můj deník 2.txt)!\r\n\a"},
        {154, "CHYBA! Disková chyba 154 (soubor Můj deník 2.txt)!\r\n\a"},
        {155, "CHYBA! Disková chyba 155 (soubor Můj deník 2.txt)!\r\n\a"},
        {156, "CHYBA! Disková chyba 156 (soubor Můj deník 2.txt)!\r\n\a"},
        {157, "CHYBA! Disková chyba 157 (soubor Můj deník 2.txt)!\r\n\a"},
        {158, "CHYBA! Disková chyba 158 (soubor Můj deník 2.txt)!\r\n\a"},
        {162, "CHYBA! Hardwarová nebo síťová chyba (soubor Můj deník 2.txt)!\r\n\a"},
        {255, ""},
        {4, "CHYBA! 4 (soubor Můj deník 2.txt)\r\n\a"},
        {39, "CHYBA! 39 (soubor Můj deník 2.txt)\r\n\a"},
        {151, "CHYBA! 151 (soubor Můj deník 2.txt)\r\n\a"},
        {153, "CHYBA! 153 (soubor Můj deník 2.txt)\r\n\a"},
        {159, "CHYBA! 159 (soubor Můj deník 2.txt)\r\n\a"},
        {161, "CHYBA! 161 (soubor Můj deník 2.txt)\r\n\a"},
    };
    for (const MessageRow& row : rows) {
        // The captured stream grows from call to call, so it is emptied before the next row is
        // compared.
        host.streams.error.clear();
        try {
            screen::reportFileError(row.status, czechName);
            ADD_FAILURE() << "status " << int(row.status) << " did not end the program";
        } catch (const platform::ProgramEnded& ended) {
            EXPECT_EQ(ended.exitCode, 3) << int(row.status);
        }
        EXPECT_EQ(host.streams.error, row.expectedUtf8) << int(row.status);
        EXPECT_TRUE(host.streams.output.empty()) << int(row.status);
    }
}

TEST_F(FileAccess, AMessageIsCutTo255BytesButKeepsItsLineEndAndBell) {
    std::string name(250, 'n');
    // Without this call the report would throw ProgramEnded and the test would stop before its
    // comparison.
    screen::keepRunningAfterFileErrors();
    screen::reportFileError(2, name);
    // The limit covers the text between the prefix and the line end. Here that is 7 + 250 + 15 =
    // 272 bytes, so 255 remain: "Soubor " and 248 of the 250 letters.
    std::string expected = "CHYBA! " + ("Soubor " + name + " nebyl nalezen!").substr(0, 255) + "\r\n\a";
    EXPECT_EQ(host.streams.error, expected);
}

TEST_F(FileAccess, ReportingFlags) {
    // The file services say nothing: a missing file is its status.
    files::openTextForRead(path("chybi.txt"), file, 10240);
    // Status 2 means that the file was not found.
    EXPECT_EQ(files::lastIoStatus, 2);
    EXPECT_EQ(file.mode, files::TextFileMode::closed);
    EXPECT_TRUE(host.streams.error.empty());

    // Reporting on, not fatal: the message is written and the program goes on.
    screen::keepRunningAfterFileErrors();
    screen::reportFileError(files::lastIoStatus, path("chybi.txt"));
    EXPECT_EQ(host.streams.error, "CHYBA! Soubor " + path("chybi.txt") + " nebyl nalezen!\r\n\a");

    // Reports stopped, with errors fatal again: nothing is written and the program goes
    // on, also for a declined overwrite.
    host.streams.error.clear();
    // This turns reporting and fatal errors back on, so the next call shows that stopping the
    // reports also keeps a fatal error from ending the program.
    screen::initFileErrors();
    screen::stopFileErrorReports();
    screen::reportFileError(2, "x");
    screen::reportFileError(files::ioOverwriteDeclined, "x");
    EXPECT_TRUE(host.streams.error.empty());
}

TEST_F(FileAccess, AMissingFileOnTheProgramScreenIsReportedOnAFreshLineAndKeptForAfterExit) {
    // The counter is static because the exit handler is a lambda without captures. It is set to 0
    // separately, since a static keeps its value when the test is repeated in one process.
    static int handlersRun;
    handlersRun = 0;
    platform::registerExitHandler([] { ++handlersRun; });
    host.screen.enterProgramMode();
    // The high byte is the row and the low byte the column. The cursor stands at row 10, column 5,
    // so the message has to start on row 11 and leaves the cursor at row 12, column 0, which reads
    // back as 0x0C00.
    screen::setCursorPosition(0x0A05);
    std::string name = path("DIAR.TXT");
    try {
        files::openTextForRead(name, file, 10240);
        screen::reportFileError(files::lastIoStatus, name);
        ADD_FAILURE() << "the program went on";
    } catch (const platform::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 3);
    }
    EXPECT_EQ(files::lastIoStatus, 2);
    EXPECT_EQ(handlersRun, 1) << "the exit handlers run as at a normal end";
    std::string message = "CHYBA! Soubor " + name + " nebyl nalezen!";
    // The row is compared in full, with spaces up to 80 columns. The message must fit in one row,
    // or the subtraction would wrap around, so the directory of the host has to have a short path.
    EXPECT_EQ(host.screenRow(11), message + std::string(80 - message.size(), ' '));
    EXPECT_EQ(screen::cursorPosition(), 0x0C00);
    // On the screen the bell is counted and takes no cell, whereas the text kept for after the
    // exit still holds it as a byte.
    EXPECT_EQ(host.screen.bells, 1);
    EXPECT_EQ(platform::errorsWrittenDuringRun(), message + "\r\n\a");
}

TEST_F(FileAccess, DirectoryOfTakesTheDirectoryPartWithSlash) {
    std::string prog = path("prog");
    ASSERT_EQ(mkdir(prog.c_str(), 0755), 0);
    // The directory and the file exist on disk because the result can depend on it: "prog" without
    // a slash is recognised as a directory and kept whole, while "x.exe" has no directory part and
    // gives an empty string.
    host.writeFile("prog/x.exe", "");
    EXPECT_EQ(files::directoryOf(prog + "/x.exe"), prog + "/");
    EXPECT_EQ(files::directoryOf(prog), prog + "/");
    EXPECT_EQ(files::directoryOf(prog + "/"), prog + "/");
    EXPECT_EQ(files::directoryOf("x.exe"), "");
    EXPECT_EQ(files::directoryOf(""), "");
    EXPECT_EQ(files::directoryOf("/"), "/");
    EXPECT_EQ(files::directoryOf("nikde/ani/tady.txt"), "nikde/ani/");
    // Paths are held in full: a cut one would name another file.
    EXPECT_EQ(files::directoryOf(std::string(300, 'a') + "/b"), std::string(300, 'a') + "/");

    host.environment.executable = prog + "/tavra";
    files::initProgramDirectory();
    EXPECT_EQ(files::programDirectory, prog + "/");
    // Initialising the file services also forgets the program directory, so initProgramDirectory
    // has to come after it.
    files::initFileAccess();
    EXPECT_TRUE(files::programDirectory.empty());
}

TEST_F(FileAccess, APathTooLongForTheSystemIsAnErrorWithItsMessageAndNeverAnotherFile) {
    // A file name on Linux can have at most 255 bytes. The file made here has exactly the name
    // that a cut to that length would give, so a shortened path would open it instead of failing.
    std::string cut = std::string(255, 'n');
    host.writeFile(cut, "the file at the cut name");
    std::string tooLong = path(cut + "nnnnn.txt");
    screen::keepRunningAfterFileErrors();
    files::openTextForRead(tooLong, file, 0);
    screen::reportFileError(files::lastIoStatus, tooLong);
    EXPECT_EQ(files::lastIoStatus, platform::dosPathNotFound);
    EXPECT_EQ(file.mode, files::TextFileMode::closed);
    EXPECT_TRUE(host.files.openPaths.empty());
    // Searching backwards from position 0 makes this a test for a prefix. The first 40 bytes of
    // the path are enough, because the message itself may be cut.
    EXPECT_EQ(host.streams.error.rfind("CHYBA! Cesta k souboru " + tooLong.substr(0, 40), 0), 0u) << host.streams.error;
    EXPECT_EQ(files::fileStatus(tooLong), platform::dosPathNotFound);
}

TEST_F(FileAccess, FileStatusMapsPosixFailuresAndLeavesNothingOpen) {
    host.writeFile("je.txt", "x");
    ASSERT_EQ(mkdir(path("adresar").c_str(), 0755), 0);
    EXPECT_EQ(files::fileStatus(path("je.txt")), 0);
    EXPECT_EQ(files::fileStatus(path("neni.txt")), 2);
    EXPECT_EQ(files::lastIoStatus, 2);
    // A missing directory on the way gives 3, where a missing file in an existing directory gives
    // 2. A plain file used as a directory also gives 3, and a directory opened as a file gives 5.
    EXPECT_EQ(files::fileStatus(path("neni/je.txt")), 3);
    EXPECT_EQ(files::fileStatus(path("je.txt/dal")), 3);
    EXPECT_EQ(files::fileStatus(path("adresar")), 5);
    // One close is expected, the one that belongs to je.txt.
    EXPECT_EQ(host.files.calls["close"], 1);
    EXPECT_TRUE(host.files.openPaths.empty());
    EXPECT_TRUE(host.streams.error.empty()) << "the test itself never reports";
}

// Runs the body in a child process and gives its exit status, or -1 when it died.
template <typename Body>
int inChild(Body body) {
    // Changes of user and of mounts cannot simply be undone in the test process, so they are made
    // in a child and vanish with it. The child has its own copy of the fixture, and its exit
    // status is what the parent learns.
    pid_t child = fork();
    if (child == 0) {
        // The child never returns into the test runner, not even by an exception.
        int result = 97;
        // An exception leaves the result at 97, which differs from the statuses the tests expect.
        try {
            result = body();
        } catch (...) {
        }
        // Unlike a return or exit, _exit runs no destructors or exit handlers, so the teardown of
        // the fixture stays with the parent.
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // An exit status has 8 bits, which is enough for the statuses passed this way. A child killed
    // by a signal has none and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child returns this when it lacks the rights to set up the case; the parent then skips the
// test instead of failing it. It must stay different from the DOS numbers and from the 97 and 98
// used for other failures.
constexpr int childCannot = 99;

TEST_F(FileAccess, AFileWithoutReadPermissionIsAccessDenied) {
    host.writeFile("tajne.txt", "x");
    ASSERT_EQ(chmod(path("tajne.txt").c_str(), 0200), 0);
    // The child may run as another user, who must be able to enter the directory. Otherwise the
    // error would come from the path and not from the mode of the file.
    ASSERT_EQ(chmod(host.directory.c_str(), 0755), 0);
    int result = inChild([&] {
        // Root may read a file whatever its mode, so the check needs an ordinary user. The group
        // is changed first, because after setuid the process no longer has the right to change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return childCannot;
        files::TextFile reader;
        files::openTextForRead(path("tajne.txt"), reader, 0);
        return int(files::lastIoStatus);
    });
    if (result == childCannot) GTEST_SKIP() << "cannot drop to an unprivileged user";
    EXPECT_EQ(result, 5);
}

TEST_F(FileAccess, AReadOnlyFileCannotBeAppendedToNorOverwritten) {
    host.writeFile("DIAR.TXT", "a\r\n");
    ASSERT_EQ(chmod(path("DIAR.TXT").c_str(), 0444), 0);
    ASSERT_EQ(chmod(host.directory.c_str(), 0755), 0);
    // The result is the status itself, or 98 when something was reported or the file was left
    // open.
    int appended = inChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return childCannot;
        files::TextFile writer;
        files::openTextForAppend(path("DIAR.TXT"), writer, 10240);
        // The open after the test fails without a report: the caller decides.
        return host.streams.error.empty() && writer.mode == files::TextFileMode::closed ? int(files::lastIoStatus) : 98;
    });
    if (appended == childCannot) GTEST_SKIP() << "cannot drop to an unprivileged user";
    EXPECT_EQ(appended, 5);

    int created = inChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return childCannot;
        screen::keepRunningAfterFileErrors();
        // The low byte of a key code is the character, here 'Y', which is accepted as a yes as
        // well as the Czech 'a'. The key is queued in the child's copy of the keyboard.
        host.keyboard.type({0x1559});
        files::TextFile writer;
        // The question comes before the attempt to open the file for writing, so the user says yes
        // first and then gets the error about the read-only file.
        files::createText(path("DIAR.TXT"), writer, 10240, screen::mayOverwrite);
        screen::reportFileError(files::lastIoStatus, path("DIAR.TXT"));
        std::string expected = "Soubor " + path("DIAR.TXT") + " již exitstuje! Přepsat (a/n) ?\bano\r\n" +
                               "CHYBA! Soubor " + path("DIAR.TXT") + " je pouze ke čtení!\r\n\a";
        // The captured stream lives in the child's memory, so the text has to be compared here,
        // before the child ends.
        return host.streams.error == expected ? int(files::lastIoStatus) : 98;
    });
    EXPECT_EQ(created, 5);
    // The refused open must not have truncated the file.
    EXPECT_EQ(host.readFile("DIAR.TXT"), "a\r\n");
}

TEST_F(FileAccess, CreatingOnAReadOnlyFileSystemIsWriteProtected) {
    std::string mountPoint = path("ro");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
    int result = inChild([&] {
        // A mount namespace of its own keeps the mount below out of the rest of the system and
        // lets it disappear with the child. This needs privileges, hence the way out through
        // childCannot.
        if (unshare(CLONE_NEWNS) != 0) return childCannot;
        // Mounts can be shared between namespaces, and a new one would then also appear in the
        // parent's. Making the whole tree private must therefore come before the tmpfs mount.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return childCannot;
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0) return childCannot;
        files::TextFile writer;
        files::createText(mountPoint + "/DIAR.TXT", writer, 0, nullptr);
        return int(files::lastIoStatus);
    });
    if (result == childCannot) GTEST_SKIP() << "no read-only file system can be mounted here";
    // A read-only file system gives 150, not the 5 of a read-only file, so the user gets the
    // message about a protected disk.
    EXPECT_EQ(result, 150);
}

TEST_F(FileAccess, CreateTextAsksBeforeOverwritingAndANoLeavesTheFileAlone) {
    std::string name = path("DIAR.TXT");
    host.writeFile("DIAR.TXT", "staré\r\n");
    // The backspace moves the cursor back onto the question mark, so on a terminal the answer
    // takes its place.
    std::string question = "Soubor " + name + " již exitstuje! Přepsat (a/n) ?\b";

    // No: nothing changes, the status is 255, and while both flags are on its report ends
    // the program.
    host.keyboard.type({0x316E});
    try {
        // createText itself returns normally after a no. It is the report of the status that ends
        // the program, and it does so without a message.
        files::createText(name, file, 10240, screen::mayOverwrite);
        screen::reportFileError(files::lastIoStatus, name);
        ADD_FAILURE() << "a declined overwrite went on";
    } catch (const platform::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 3);
    }
    EXPECT_EQ(files::lastIoStatus, files::ioOverwriteDeclined);
    EXPECT_EQ(file.mode, files::TextFileMode::closed);
    EXPECT_EQ(host.readFile("DIAR.TXT"), "staré\r\n");
    // The answer is echoed as a whole word, and no error text follows it.
    EXPECT_EQ(host.streams.error, question + "ne\r\n");

    // No, with reporting off: the same, and the program goes on.
    host.streams.error.clear();
    screen::stopFileErrorReports();
    // Escape counts as a no and is echoed like one.
    host.keyboard.type({platform::keys::escape});
    files::createText(name, file, 10240, screen::mayOverwrite);
    screen::reportFileError(files::lastIoStatus, name);
    EXPECT_EQ(files::lastIoStatus, files::ioOverwriteDeclined);
    EXPECT_EQ(host.readFile("DIAR.TXT"), "staré\r\n");
    EXPECT_EQ(host.streams.error, question + "ne\r\n");

    // Yes: the file is truncated and written anew.
    host.streams.error.clear();
    // Reporting was stopped for the case before, so the flags are put back to their initial state.
    screen::initFileErrors();
    host.keyboard.type({0x1E61});
    files::createText(name, file, 10240, screen::mayOverwrite);
    EXPECT_EQ(files::lastIoStatus, files::ioOk);
    EXPECT_EQ(host.streams.error, question + "ano\r\n");
    // The old content is gone as soon as the file is created, before any line is written.
    EXPECT_EQ(host.readFile("DIAR.TXT"), "");
    files::writeLine(file, "nové");
    EXPECT_EQ(files::closeText(file), files::ioOk);
    EXPECT_EQ(host.readFile("DIAR.TXT"), "nové\r\n");
}

TEST_F(FileAccess, CreateTextAsksNothingForAMissingFileOrWhenOverwritingIsAllowed) {
    files::createText(path("novy.txt"), file, 0, screen::mayOverwrite);
    EXPECT_EQ(files::lastIoStatus, files::ioOk);
    EXPECT_EQ(files::closeText(file), files::ioOk);

    host.writeFile("DIAR.TXT", "staré\r\n");
    // A null question function means that overwriting is allowed, so an existing file is truncated
    // without asking.
    files::createText(path("DIAR.TXT"), file, 10240, nullptr);
    EXPECT_EQ(files::lastIoStatus, files::ioOk);
    EXPECT_EQ(host.readFile("DIAR.TXT"), "");
    EXPECT_EQ(files::closeText(file), files::ioOk);
    EXPECT_TRUE(host.streams.error.empty());
    // The counter covers both halves of the test: no key was read for the missing file or for the
    // existing one.
    EXPECT_EQ(host.keyboard.reads, 0);
}

// Holds the raw content of a file and the lines expected from it. The test of appending uses it
// differently: there the first entry is the whole content expected afterwards.
struct LineCase {
    std::string bytes;
    std::vector<std::string> lines;
};

// A line end closes a line and does not open another, so "abc" and "abc\r\n" both give one line
// and an empty file gives none. A line longer than 255 bytes loses its tail, which must not turn
// up as the next line.
TEST_F(FileAccess, ReadLineFollowsTheDosTextFileRules) {
    // With 127 characters before it, the CR is the last byte of the built-in 128-byte buffer and
    // the LF the first byte of the next fill. The reader has to remember the CR, or it would
    // report an extra empty line.
    const std::string x127(127, 'x'), x300(300, 'y');
    const LineCase cases[] = {
        {"", {}},
        {"abc", {"abc"}},
        {"abc\r\n", {"abc"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\r\n", {"a", "b"}},             // a lone LF ends the line, as Linux tools write it
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},               // a lone CR ends the line
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},         // LF CR is two line ends, not one
        {"a\n\nb\r\n\nc", {"a", "", "b", "", "c"}},
        {"\r\n\r\n", {"", ""}},
        {"\n", {""}},
        {"a\r\n\x1A" "b\r\n", {"a"}},       // Ctrl+Z ends the file
        {"ab\x1A" "cd\r\n", {"ab"}},
        {"\x1A", {}},
        {x127 + "\r\nz", {x127, "z"}},     // CR LF across the 128-byte buffer
        {x127 + "\n\nz", {x127, "", "z"}},
        {x300 + "\r\nnext\r\n", {x300.substr(0, 255), "next"}},
        {x300, {x300.substr(0, 255)}},
    };
    // A size of 0 keeps the built-in buffer, and 512 is the smallest size for which a larger one
    // is taken.
    for (std::uint16_t bufferSize : {std::uint16_t(0), std::uint16_t(512), std::uint16_t(10240)}) {
        for (const LineCase& c : cases) {
            host.writeFile("t.txt", c.bytes);
            EXPECT_EQ(readAllLines("t.txt", bufferSize), c.lines) << "buffer " << bufferSize << ": " << c.bytes;
        }
    }
}

TEST_F(FileAccess, ALongLineIsReadUpToItsLimitThroughAnyBuffer) {
    // The first length equals the limit, so nothing is cut and the line end after it must still be
    // consumed. Both lines are longer than the 128 and 512 byte buffers, so one line spans several
    // fills.
    const std::string x1020(1020, 'u'), x1500(1500, 'v');
    const LineCase cases[] = {
        {x1020 + "\nnext", {x1020, "next"}},
        {x1500 + "\r\nnext\r\n", {x1500.substr(0, 1020), "next"}},
        {"a\r\nb\nc", {"a", "b", "c"}},
    };
    for (std::uint16_t bufferSize : {std::uint16_t(0), std::uint16_t(512), std::uint16_t(10240)}) {
        for (const LineCase& c : cases) {
            host.writeFile("t.txt", c.bytes);
            EXPECT_EQ(readAllLines("t.txt", bufferSize, 1020), c.lines) << bufferSize;
        }
    }
}

TEST_F(FileAccess, WriteLineEndsEveryLineInCrLfThroughAnyBuffer) {
    for (std::uint16_t bufferSize : {std::uint16_t(0), std::uint16_t(600)}) {
        files::createText(path("w.txt"), file, bufferSize, nullptr);
        std::string expected;
        for (int i = 0; i < 500; ++i) {
            // The length runs from 2 to 71 bytes, so lines meet the buffer edges at changing
            // places. With the line ends, the 500 lines and the empty one make 18952 bytes, far
            // more than either buffer holds.
            std::string text = std::string(i % 70, static_cast<char>('a' + i % 26)) + std::string("čř"_kam);
            ASSERT_EQ(files::writeLine(file, text), files::ioOk);
            expected += text + "\r\n";
        }
        files::writeLine(file, "");
        expected += "\r\n";
        EXPECT_EQ(files::closeText(file), files::ioOk);
        EXPECT_EQ(host.readFile("w.txt"), expected) << bufferSize;
    }
}

TEST_F(FileAccess, LinesComeBackAsTheyWereWrittenWhateverTheBuffers) {
    // The seed is fixed, so a failure comes back with the same lines on the next run.
    std::uint32_t seed = 12345;
    auto random = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so they are shifted out
        // before the remainder is taken.
        return (seed >> 8) % below;
    };
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        // Lengths go from 0 to 299, which includes empty lines and lines that readLine has to cut.
        std::string line(random(300), ' ');
        for (char& c : line) {
            // Line ends and Ctrl+Z are drawn again, because they would split the line or end the
            // file on reading.
            do c = static_cast<char>(random(256));
            while (c == '\r' || c == '\n' || c == 26);  // the bytes a line cannot hold
        }
        lines.push_back(line);
    }
    std::vector<std::string> expected;
    for (const std::string& line : lines) expected.push_back(line.substr(0, 255));
    for (std::uint16_t writeBuffer : {std::uint16_t(0), std::uint16_t(512), std::uint16_t(10240)}) {
        files::createText(path("r.txt"), file, writeBuffer, nullptr);
        for (const std::string& line : lines) ASSERT_EQ(files::writeLine(file, line), files::ioOk);
        // The file has to be closed before it is read back, since its last lines may still be in
        // the buffer.
        ASSERT_EQ(files::closeText(file), files::ioOk);
        for (std::uint16_t readBuffer : {std::uint16_t(0), std::uint16_t(777), std::uint16_t(10240)})
            EXPECT_EQ(readAllLines("r.txt", readBuffer), expected) << writeBuffer << " / " << readBuffer;
    }
}

TEST_F(FileAccess, AppendingCutsAtTheFirstCtrlZOfTheLastBytes) {
    const std::string filler(200, 'f');
    // Ctrl+Z is looked for in the last 128 bytes and the text is cut at the first one there. In
    // the last row the file has 1 + 71 + 1 + 127 = 200 bytes, so the search starts at offset 72,
    // exactly where the mark lies, and 72 bytes are kept. In the row before it the file has 202
    // bytes, the search starts at 74, and the mark at offset 1 stays.
    const LineCase cases[] = {
        {"abc\r\n\x1A\x1A", {"abc\r\nnew\r\n"}},
        {"abc\r\n", {"abc\r\nnew\r\n"}},
        {"\x1A", {"new\r\n"}},
        {"", {"new\r\n"}},
        {"x\x1A" + filler, {"x\x1A" + filler + "new\r\n"}},  // the mark lies before the last 128 bytes
        {"x" + filler.substr(0, 71) + "\x1A" + std::string(127, 'g'), {"x" + filler.substr(0, 71) + "new\r\n"}},
    };
    for (std::uint16_t bufferSize : {std::uint16_t(0), std::uint16_t(10240)}) {
        for (const LineCase& c : cases) {
            host.writeFile("a.txt", c.bytes);
            files::openTextForAppend(path("a.txt"), file, bufferSize);
            ASSERT_EQ(files::lastIoStatus, files::ioOk);
            files::writeLine(file, "new");
            EXPECT_EQ(files::closeText(file), files::ioOk);
            EXPECT_EQ(host.readFile("a.txt"), c.lines[0]) << c.bytes.size() << " bytes, buffer " << bufferSize;
        }
    }
}

TEST_F(FileAccess, AppendingToAMissingFileLeavesItsStatusAndSaysNothing) {
    // Appending does not create the file, so a missing one gives status 2, as it does for reading.
    files::openTextForAppend(path("chybi.txt"), file, 10240);
    EXPECT_EQ(files::lastIoStatus, 2);
    EXPECT_EQ(file.mode, files::TextFileMode::closed);
    EXPECT_TRUE(host.streams.error.empty());
}

TEST_F(FileAccess, AFailedOpenForAppendingAfterTheTestIsLeftToTheCaller) {
    host.writeFile("a.txt", "abc\r\n");
    int opens = 0;
    host.files.fault = [&](const std::string& operation, const std::string&) -> platform::DosError {
        // The file is opened once to test it and again for the real work. Failing the second open
        // imitates a file that changed in between.
        return operation == "open" && ++opens == 2 ? 5 : 0;
    };
    files::openTextForAppend(path("a.txt"), file, 10240);
    EXPECT_EQ(files::lastIoStatus, 5);
    EXPECT_EQ(file.mode, files::TextFileMode::closed);
    EXPECT_TRUE(host.streams.error.empty());
    // The buffer of 10240 bytes must not stay allocated when the open fails.
    EXPECT_EQ(platform::heap().used, 0u);
}

TEST_F(FileAccess, AFullDiskIsReportedByTheWriteThatHitsItAndByTheClose) {
    files::createText(path("w.txt"), file, 0, nullptr);
    // The first buffer of 128 bytes fits and leaves room for 72, so the second one is written in
    // part.
    host.files.writableBytes = 200;
    files::IoStatus first = files::ioOk;
    int failedAt = -1;
    for (int i = 0; i < 10; ++i) {
        files::IoStatus result = files::writeLine(file, std::string(28, 'a' + i));  // 30 bytes a line
        if (result != files::ioOk && first == files::ioOk) {
            first = result;
            failedAt = i;
        }
        if (first != files::ioOk) {
            // The first failure stays with the file, so a caller who misses one result still gets
            // it from the next call.
            EXPECT_EQ(result, first) << "a later line hides the failure";
        }
    }
    EXPECT_EQ(first, platform::dosDiskFull);
    // Nine lines of 30 bytes make 270, the first total beyond two buffers of 128, and the ninth
    // line has index 8.
    EXPECT_EQ(failedAt, 8) << "the second 128-byte buffer does not fit in 200 bytes";
    // The count is taken before the close, to show that the close does not try to write the rest
    // of the buffer.
    int writes = host.files.calls["write"];
    EXPECT_EQ(files::closeText(file), platform::dosDiskFull);
    EXPECT_EQ(files::lastIoStatus, platform::dosDiskFull);
    EXPECT_EQ(host.files.calls["write"], writes) << "nothing is written after a gap";
    EXPECT_EQ(host.readFile("w.txt").size(), 200u);
}

TEST_F(FileAccess, ALastBufferThatDoesNotFitFailsTheClose) {
    files::createText(path("w.txt"), file, 10240, nullptr);
    host.files.writableBytes = 10;
    // The line takes 18 bytes and its end 2, well within the buffer, so the write succeeds
    // although the disk has room for 10 bytes.
    EXPECT_EQ(files::writeLine(file, "dvacet bajtů textu"_kam), files::ioOk);  // still in the buffer
    EXPECT_EQ(files::closeText(file), platform::dosDiskFull);
    EXPECT_EQ(host.readFile("w.txt"), "dvacet baj");
    // The buffer goes back to the heap even when the close reports a failure.
    EXPECT_EQ(platform::heap().used, 0u);
}

TEST_F(FileAccess, SyncAndCloseReportTheirOwnFailures) {
    files::createText(path("w.txt"), file, 0, nullptr);
    files::writeLine(file, "zapsáno"_kam);
    // A sync writes the buffer out, so the line can be read from the disk while the file is still
    // open.
    EXPECT_EQ(files::syncText(file), files::ioOk);
    EXPECT_EQ(host.readFile("w.txt"), std::string("zapsáno"_kam) + "\r\n");

    host.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "sync" ? 162 : 0;
    };
    files::writeLine(file, "b");
    EXPECT_EQ(files::syncText(file), 162);
    // This line would fit in the buffer, but the failed sync is kept and returned for it.
    EXPECT_EQ(files::writeLine(file, "c"), 162);
    // Removing the fault does not clear the kept failure, so the close still gives 162.
    host.files.fault = nullptr;
    EXPECT_EQ(files::closeText(file), 162);

    files::createText(path("v.txt"), file, 0, nullptr);
    files::writeLine(file, "a");
    host.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "close" ? 154 : 0;
    };
    EXPECT_EQ(files::closeText(file), 154);
    EXPECT_EQ(files::lastIoStatus, 154);
    // A file whose close failed still counts as closed and can be used again, as the next case
    // does.
    EXPECT_EQ(file.mode, files::TextFileMode::closed);

    host.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "write" ? 162 : 0;
    };
    files::createText(path("u.txt"), file, 0, nullptr);
    // Three bytes stay in the buffer, so the write fault shows up at the sync.
    files::writeLine(file, "a");
    EXPECT_EQ(files::syncText(file), 162);
    EXPECT_EQ(files::closeText(file), 162);
}

TEST_F(FileAccess, EnlargeTextBufferThresholds) {
    platform::heap().budget = 4096;
    // A request below 512 bytes is refused and the file keeps its built-in buffer.
    EXPECT_FALSE(files::enlargeTextBuffer(file, 511));
    EXPECT_EQ(file.bufferSize, files::builtInTextBufferSize);
    EXPECT_EQ(file.heapBuffer, nullptr);
    EXPECT_TRUE(files::enlargeTextBuffer(file, 512));
    EXPECT_EQ(file.bufferSize, 512);
    EXPECT_EQ(platform::heap().used, 512u);
    // With 512 of the 4096 bytes in use, 3584 are free, and a request has to be smaller than that.
    // The old buffer still counts as used at this point.
    EXPECT_FALSE(files::enlargeTextBuffer(file, 3584)) << "equal to the largest free block";
    EXPECT_TRUE(files::enlargeTextBuffer(file, 3583));
    // The old 512 bytes are released after the new buffer is taken; otherwise 4095 would be in
    // use.
    EXPECT_EQ(platform::heap().used, 3583u) << "the smaller buffer went back";
    // The file was not opened here, and closing it still gives the buffer back.
    files::closeText(file);
    EXPECT_EQ(file.bufferSize, files::builtInTextBufferSize);
    EXPECT_EQ(platform::heap().used, 0u);

    // Without memory for the buffer the file works through its built-in one.
    platform::heap().budget = 100;
    // A request for 10240 bytes that cannot be met is no error; the file works on with the smaller
    // buffer.
    files::createText(path("w.txt"), file, 10240, nullptr);
    EXPECT_EQ(file.bufferSize, files::builtInTextBufferSize);
    files::writeLine(file, "a");
    EXPECT_EQ(files::closeText(file), files::ioOk);
    files::openTextForRead(path("w.txt"), file, 10240);
    EXPECT_EQ(file.bufferSize, files::builtInTextBufferSize);
    common::Text255 line;
    EXPECT_TRUE(files::readLine(file, line));
    EXPECT_EQ(line, "a");
}

// These failures are not left to the caller as a status. The program ends at once with the DOS
// number as its exit code, and the output contains that number but not the usual "CHYBA!" text.
TEST_F(FileAccess, FatalStepsEndAsRunTimeErrorsWithTheDosNumber) {
    host.writeFile("je.txt", "x");
    struct FatalCase {
        const char* operation;
        // The count matters because opening tests the file first: the second open is the real one,
        // and the second close is that of closeBinary.
        int which;  // the call of that operation that fails
        platform::DosError error;
        void (*step)(const std::string& name);
    };
    // The file exists, so the operations before the chosen one succeed and the injected error is
    // the first to occur.
    const FatalCase cases[] = {
        {"close", 1, 162, [](const std::string& name) { files::fileStatus(name); }},
        {"open", 2, 4, [](const std::string& name) { files::TextFile f; files::openTextForRead(name, f, 0); }},
        {"open", 2, 5, [](const std::string& name) { files::BinaryFile f; files::openBinaryForRead(name, f, 1); }},
        {"size", 1, 6, [](const std::string& name) { files::BinaryFile f; files::openBinaryForRead(name, f, 1); files::binaryFileSize(f); }},
        {"seek", 1, 156, [](const std::string& name) { files::BinaryFile f; files::openBinaryForRead(name, f, 1); files::seekBinary(f, 0); }},
        {"close", 2, 6, [](const std::string& name) { files::BinaryFile f; files::openBinaryForRead(name, f, 1); files::closeBinary(f); }},
    };
    for (const FatalCase& c : cases) {
        int count = 0;
        host.files.fault = [&](const std::string& operation, const std::string&) -> platform::DosError {
            return operation == c.operation && ++count == c.which ? c.error : 0;
        };
        host.streams.error.clear();
        try {
            c.step(path("je.txt"));
            ADD_FAILURE() << c.operation << " failed silently";
        } catch (const platform::ProgramEnded& ended) {
            EXPECT_EQ(ended.exitCode, c.error) << c.operation;
        }
        // The absence of the usual prefix tells a run-time error from one written by
        // reportFileError.
        EXPECT_EQ(host.streams.error.find("CHYBA!"), std::string::npos) << "not a reported error";
        EXPECT_NE(host.streams.error.find(std::to_string(c.error)), std::string::npos) << host.streams.error;
    }
}

TEST_F(FileAccess, BinaryFilesKeepTheirNameAndReadRecords) {
    host.writeFile("TAVRA24.TVD", "0123456789");
    files::BinaryFile binary;
    // The last argument is the record size. With 1, sizes, positions and counts below are in
    // bytes.
    files::openBinaryForRead(path("TAVRA24.TVD"), binary, 1);
    ASSERT_EQ(files::lastIoStatus, files::ioOk);
    EXPECT_EQ(binary.name, path("TAVRA24.TVD"));
    EXPECT_EQ(files::binaryFileSize(binary), 10);
    unsigned char bytes[16] = {};
    EXPECT_EQ(files::blockRead(binary, bytes, 4), 4u);
    EXPECT_EQ(files::binaryFilePosition(binary), 4);
    files::seekBinary(binary, 8);
    // Two bytes remain after position 8, so a request for 16 returns 2. A short read at the end of
    // the file is not an error and leaves the status at ioOk.
    EXPECT_EQ(files::blockRead(binary, bytes, 16), 2u);
    EXPECT_EQ(files::lastIoStatus, files::ioOk);
    EXPECT_EQ(bytes[0], '8');
    files::closeBinary(binary);
    EXPECT_FALSE(binary.open);
    EXPECT_TRUE(host.files.openPaths.empty());

    files::BinaryFile missing;
    files::openBinaryForRead(path("TAVRA25.TVD"), missing, 1);
    EXPECT_EQ(files::lastIoStatus, 2);
    EXPECT_FALSE(missing.open);
    EXPECT_EQ(missing.name[0], 0) << "a file that was not opened keeps no name";
}

TEST_F(FileAccess, AReadErrorEndsTheTextAndIsKept) {
    host.writeFile("t.txt", "a\r\nb\r\n");
    files::openTextForRead(path("t.txt"), file, 0);
    // The fault is set after the file is open, so it hits the reading and not the open.
    host.files.fault = [](const std::string& operation, const std::string&) -> platform::DosError {
        return operation == "read" ? 154 : 0;
    };
    common::Text255 line;
    // A read failure looks like the end of the text: readLine gives false and atEndOfText gives
    // true, so loops over the lines stop. A caller has to look at the status or at readFailure to
    // tell the two apart.
    EXPECT_FALSE(files::readLine(file, line));
    EXPECT_EQ(files::lastIoStatus, 154);
    EXPECT_EQ(file.readFailure, 154);
    EXPECT_TRUE(files::atEndOfText(file));
}

}  // namespace
