// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Tavra read by a real screen reader: BRLTTY reading a Linux virtual console (its lx
// screen driver, given the console as vt=N, so that the console need not be switched
// to), showing it on a braille display of its virtual driver (vr) that answers on a Unix
// socket, and speaking through its GenericSay driver into a file. Autospeak is on, as a
// user who listens has it. That test runs where a free virtual console, its memory and
// BRLTTY are there, and skips with a line where not; the cursor the reader follows is
// also checked in a pseudo-terminal, which every machine has.

#include <fcntl.h>
#include <linux/vt.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/utf8.h"
#include "tests/e2e/tavra_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int displayCells = 40;
// Six status cells: the braille window's position (wxy3), then the cursor's (cxy3).
constexpr const char* readerPreferences =
    "autospeak=yes,alert-tunes=no,status-position=left,status-count=6,status-separator=block,"
    "status-fields=wxy3 cxy3";

std::string brlttyProgram() {
    for (const char* path : {"/usr/sbin/brltty", "/usr/bin/brltty", "/sbin/brltty", "/usr/local/bin/brltty"})
        if (access(path, X_OK) == 0) return path;
    return {};
}

void stopChild(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int waited = 0; waited < 300; ++waited) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// A virtual console that nobody has open, held open by the test; never switched to.
class VirtualConsole {
public:
    VirtualConsole() {
        int control = open("/dev/tty0", O_RDWR | O_NOCTTY);
        if (control < 0) {
            problem = "no Linux virtual console can be opened here (/dev/tty0)";
            return;
        }
        int free = -1;
        if (ioctl(control, VT_OPENQRY, &free) != 0 || free <= 0) problem = "no free Linux virtual console here";
        close(control);
        if (!problem.empty()) return;
        number = free;
        fd = open(device("tty").c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) problem = "the free virtual console " + device("tty") + " cannot be opened";
        else if (memory().empty()) problem = "the memory of the virtual console (" + device("vcsa") + ") cannot be read here";
    }
    ~VirtualConsole() {
        if (fd >= 0) close(fd);
    }
    VirtualConsole(const VirtualConsole&) = delete;
    VirtualConsole& operator=(const VirtualConsole&) = delete;

    std::string device(const char* kind) const { return "/dev/" + std::string(kind) + std::to_string(number); }

    // Bytes as if typed on the console's keyboard; false where the system refuses that.
    bool type(std::string_view bytes) const {
        for (char c : bytes)
            if (ioctl(fd, TIOCSTI, &c) != 0) return false;
        return true;
    }

    // The console's memory: four bytes of rows, columns and cursor, then the cells.
    std::string memory() const { return readWhole(device("vcsa")); }
    struct Position {
        int row = -1, column = -1;
    };
    Position cursor() const {
        std::string m = memory();
        if (m.size() < 4) return {};
        return {static_cast<unsigned char>(m[3]), static_cast<unsigned char>(m[2])};
    }
    // A row's glyphs as the console shows them.
    std::u32string glyphs(int r) const {
        std::string m = memory();
        std::string text = readWhole(device("vcsu"));  // UTF-32, a cell after the other
        std::u32string line;
        if (m.size() < 4) return line;
        int columns = static_cast<unsigned char>(m[1]);
        for (int c = 0; c < columns; ++c) {
            std::size_t at = (static_cast<std::size_t>(r) * columns + c) * 4;
            if (at + 4 > text.size()) break;
            char32_t glyph = 0;
            for (int b = 3; b >= 0; --b) glyph = glyph << 8 | static_cast<unsigned char>(text[at + b]);
            line += glyph == 0 ? U' ' : glyph;
        }
        return line;
    }
    // The same in UTF-8.
    std::string row(int r) const {
        std::string line;
        for (char32_t glyph : glyphs(r)) common::appendUtf8(line, glyph);
        return line;
    }

    int number = -1;
    int fd = -1;
    std::string problem;  // why the test cannot run here

private:
    // In reads of whole cells: the Unicode device takes no others.
    static std::string readWhole(const std::string& path) {
        std::string content;
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return content;
        char buffer[4096];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, static_cast<std::size_t>(got));
        close(fd);
        return content;
    }
};

// The braille window's and the cursor's position as the status cells show them: three
// cells each, hundreds first, a row's digit in a cell's upper four dots and a column's
// in its lower four, counted from 1.
struct StatusPositions {
    int windowRow = -1, windowColumn = -1, cursorRow = -1, cursorColumn = -1;
};

// The digit of a braille cell's upper four dots (1 2 4 5) or, moved up, its lower four
// (3 6 7 8): a to j for 1 to 0.
int digitOf(const std::string& dots, bool lower) {
    static const char* const shapes[] = {"245", "1", "12", "14", "145", "15", "124", "1245", "125", "24"};
    const char* upper = lower ? "3768" : "1245";
    const char* asUpper = "1245";
    std::string shape;
    for (int i = 0; i < 4; ++i)
        if (dots.find(upper[i]) != std::string::npos) shape += asUpper[i];
    std::sort(shape.begin(), shape.end());
    for (int digit = 0; digit < 10; ++digit)
        if (shape == shapes[digit]) return digit;
    return -1;
}

StatusPositions decodeStatus(const std::vector<std::string>& cells) {
    StatusPositions positions;
    if (cells.size() < 6) return positions;
    auto number = [&](int first, bool lower) {
        int value = 0;
        for (int i = first; i < first + 3; ++i) {
            int digit = digitOf(cells[static_cast<std::size_t>(i)], lower);
            if (digit < 0) return -1;
            value = value * 10 + digit;
        }
        return value;
    };
    positions.windowRow = number(0, false);
    positions.windowColumn = number(0, true);
    positions.cursorRow = number(3, false);
    positions.cursorColumn = number(3, true);
    return positions;
}

// BRLTTY on the console, with its braille display on a socket and its speech in a file.
class ScreenReader {
public:
    ScreenReader(const e2e::TempDirectory& directory, const VirtualConsole& console) : directory(directory) {
        std::string say = directory.file("say");
        {
            std::ofstream script(say);
            script << "#!/bin/sh\nexec cat >> '" << directory.file("speech.txt") << "'\n";
        }
        chmod(say.c_str(), 0700);
        mkdir(directory.file("brltty").c_str(), 0700);
        std::vector<std::string> arguments{brlttyProgram(), "-n", "-q", "-N", "-f", "/dev/null", "-F", "/dev/null",
                                           "-W", directory.file("brltty"), "-U", directory.file("brltty"),
                                           "-b", "vr", "-d", "server:" + directory.file("display"),
                                           "-x", "lx", "-X", "vt=" + std::to_string(console.number),
                                           "-s", "gs", "-S", "command=" + say, "-o", readerPreferences,
                                           "-l", "info", "-L", directory.file("brltty.log")};
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            int quiet = open("/dev/null", O_RDWR);
            dup2(quiet, 0), dup2(quiet, 1), dup2(quiet, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ScreenReader() {
        if (socketFd >= 0) close(socketFd);
        stopChild(pid);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Connects as the braille display and tells its size; false when BRLTTY never listens.
    bool connect() {
        std::string path = directory.file("display");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) return false;
        path.copy(address.sun_path, path.size());
        for (auto end = Clock::now() + std::chrono::seconds(15); Clock::now() < end;) {
            socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                std::string cells = "cells " + std::to_string(displayCells) + "\n";
                fcntl(socketFd, F_SETFL, fcntl(socketFd, F_GETFL) | O_NONBLOCK);
                return write(socketFd, cells.data(), cells.size()) == static_cast<ssize_t>(cells.size());
            }
            close(socketFd);
            socketFd = -1;
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // What the display shows now: the cells of its last "Braille" line.
    std::vector<std::string> brailleCells() {
        takeDisplayLines();
        std::size_t open = lastBraille.find('"'), close = lastBraille.rfind('"');
        if (open == std::string::npos || close <= open) return {};
        return e2e::splitAt(std::string_view(lastBraille).substr(open + 1, close - open - 1), '|');
    }

    // Everything spoken so far, an utterance a line.
    std::vector<std::string> utterances() const {
        std::ifstream file(directory.file("speech.txt"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    std::string log() const {
        std::ifstream file(directory.file("brltty.log"));
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

private:
    void takeDisplayLines() {
        char buffer[4096];
        for (ssize_t got; (got = read(socketFd, buffer, sizeof buffer)) > 0;) pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            if (pending.rfind("Braille ", 0) == 0) lastBraille = pending.substr(0, end);
    }

    const e2e::TempDirectory& directory;
    pid_t pid = -1;
    int socketFd = -1;
    std::string pending, lastBraille;
};

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class TavraScreenReaderE2E : public e2e::TavraFixture {
protected:
    void prepare() override { e2e::writeSampleYear(directory.path()); }
    void TearDown() override { stopChild(tavra); }

    // The program on the console, on the fixture's date, as a user starts it there.
    void startOnConsole(const VirtualConsole& console) {
        std::string twin = program + "-dynamic";
        std::string binary = access(twin.c_str(), X_OK) == 0 ? twin : program;
        std::vector<std::string> environment{"TERM=linux", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TZ=UTC",
                                             "PATH=/usr/bin:/bin", "HOME=" + directory.file("home"),
                                             "XDG_DATA_DIRS=" + directory.file("system-data"),
                                             "LD_PRELOAD=" + e2e::fakeTimeLibrary(),
                                             "FAKETIME=@" + std::string(e2e::christmasEve), "DONT_FAKE_MONOTONIC=1"};
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string device = console.device("tty");
        tavra = fork();
        if (tavra == 0) {
            setsid();
            int fd = open(device.c_str(), O_RDWR);  // the session's controlling terminal
            if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(126);
            dup2(fd, 0), dup2(fd, 1), dup2(fd, 2);
            if (chdir(directory.path().c_str()) != 0) _exit(126);
            char* argv[] = {binary.data(), nullptr};
            execve(binary.c_str(), argv, envp.data());
            _exit(127);
        }
    }

    // Waits until the reader has spoken a line that holds the text: the utterance, or "".
    static std::string spokenLine(const ScreenReader& reader, std::size_t after, const std::string& text) {
        for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
            std::vector<std::string> said = reader.utterances();
            for (std::size_t i = after; i < said.size(); ++i)
                if (said[i].find(text) != std::string::npos) return said[i];
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    // Waits until the display's window stands on the console's cursor row: the positions.
    static StatusPositions settledDisplay(ScreenReader& reader, const VirtualConsole& console) {
        StatusPositions shown;
        for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
            shown = decodeStatus(reader.brailleCells());
            if (shown.windowRow == console.cursor().row + 1 && shown.cursorRow == shown.windowRow) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return shown;
    }

    pid_t tavra = -1;
};

// The first page, a day step, Space and F1: each time the reader speaks the line the
// page is about, whole, and the braille window stands on it, where the hidden cursor is.
TEST_F(TavraScreenReaderE2E, BrlttySpeaksAndShowsTheLineEachPageIsAbout) {
    if (brlttyProgram().empty()) GTEST_SKIP() << "BRLTTY is not installed";
    VirtualConsole console;
    if (!console.problem.empty()) GTEST_SKIP() << console.problem;
    ScreenReader reader(directory, console);
    ASSERT_TRUE(reader.connect()) << reader.log();
    startOnConsole(console);

    struct Step {
        const char* name;
        const char* keys;
        const char* spoken;  // a part of the line the reader must speak whole
    };
    const Step steps[] = {
        {"first page", "", "Pátek 24. prosince 1999"},
        // The same row as the day before, where only the date changed.
        {"day step", "\x1b[B", "Sobota 25. prosince 1999"},
        {"Space: the diary page", " ", "Diář je prázdný!"},
        {"F1: the information page", "\x1b[[A", "TAVRA                 DRUŽINY KOLANSKÉ"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::size_t before = reader.utterances().size();
        if (!console.type(step.keys)) GTEST_SKIP() << "keys cannot be typed into the console here (TIOCSTI)";
        std::string spoken = spokenLine(reader, before, step.spoken);
        ASSERT_FALSE(spoken.empty()) << "not spoken: " << step.spoken << "\n" << reader.log();
        // The whole line, from the frame's left edge to its right one, as the console shows it.
        VirtualConsole::Position cursor = console.cursor();
        EXPECT_EQ(trimmed(spoken), trimmed(console.row(cursor.row)));
        EXPECT_EQ(trimmed(spoken).rfind("│", 0), 0u) << spoken;
        // The braille window on the row, the cursor on the first letter of the row's text.
        StatusPositions shown = settledDisplay(reader, console);
        EXPECT_EQ(shown.windowRow, cursor.row + 1);
        EXPECT_EQ(shown.cursorRow, cursor.row + 1);
        EXPECT_EQ(shown.cursorColumn, cursor.column + 1);
        std::u32string glyphs = console.glyphs(cursor.row);
        std::size_t frame = glyphs.find(U'│');
        ASSERT_LT(frame, static_cast<std::size_t>(cursor.column));
        EXPECT_EQ(glyphs.find_first_not_of(U' ', frame + 1), static_cast<std::size_t>(cursor.column));
    }
    console.type("\r");  // the information page lasts one key
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    console.type("\r");
    int status = -1;
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && tavra > 0;) {
        if (waitpid(tavra, &status, WNOHANG) == tavra) tavra = -1;
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(tavra, -1) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The same in a pseudo-terminal, where no virtual console is needed: the hidden cursor on
// the first letter of the line each page is about.
TEST_F(TavraScreenReaderE2E, InAPseudoTerminalTheHiddenCursorStandsOnTheLineEachPageIsAbout) {
    e2e::PtySession session(25, 80);
    start(session);
    struct Step {
        const char* keys;
        const char* text;  // where the cursor is, to the end of its row
    };
    const Step steps[] = {
        {"", "Pátek 24. prosince 1999"},
        {"\x1b[B", "Sobota 25. prosince 1999"},
        {" ", "Diář je prázdný!"},
        {"\x1bOP", "TAVRA                 DRUŽINY KOLANSKÉ"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        session.type(step.keys);
        ASSERT_TRUE(session.waitForText(step.text)) << session.screenText();
        session.settle();
        EXPECT_FALSE(session.cursorVisible);
        e2e::PtySession::Position cursor = session.cursor();
        std::string rest;
        for (int column = cursor.column; column < 80; ++column) rest += session.cell(cursor.row, column).text;
        EXPECT_EQ(rest.rfind(step.text, 0), 0u) << rest;
    }
    session.type("\r");
    session.settle();
    expectEnterEnds(session);
}

}  // namespace
