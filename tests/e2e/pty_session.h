// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// A program run in a pseudo-terminal whose screen is read back through libvterm.

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// A screen cell as the terminal shows it: its character (UTF-8) and its colours as
// ANSI indexes, -1 for the terminal's default.
struct CellView {
    std::string text;
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

// The palette entry that the sessions' terminal, xterm-256color, shows a PC colour 0..15
// in: the entry of its 6 x 6 x 6 cube or grey ramp nearest the colour on a VGA.
int paletteEntry(int pcColour);

// A fresh temporary directory, removed with everything in it at the end.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& path() const { return directory; }
    std::string file(const std::string& name) const { return directory + "/" + name; }
    // Copies a file into the directory, keeping its permission bits.
    std::string copyIn(const std::string& source, const std::string& name) const;
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;

private:
    std::string directory;
};

// The preload library of libfaketime, or empty when it is not installed.
std::string fakeTimeLibrary();

// Generates the locale of a source (cs_CZ) in a character map (ISO-8859-2) into a
// directory, for LOCPATH; its name, or empty when localedef cannot make it here.
std::string generateLocale(const std::string& directory, const std::string& source, const std::string& charmap);

class PtySession {
public:
    PtySession(int rows, int columns);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts program with the arguments in directory, with a clean environment of
    // TERM=xterm-256color, a UTF-8 locale, HOME at directory/home, XDG_DATA_DIRS at
    // directory/system-data, and the given extra variables.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory, const std::vector<std::string>& extraEnvironment = {});
    // Starts with today faked to the given "YYYY-MM-DD HH:MM:SS" (false without libfaketime).
    // libfaketime works only in a dynamically linked program: where a twin of the program
    // linked so lies beside it, named program + "-dynamic", the twin runs instead.
    bool startOn(const std::string& dateTime, const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& directory, const std::vector<std::string>& extraEnvironment = {});

    // Whether the emulator reads what the program writes as UTF-8 (the default) or as
    // single bytes.
    void setUtf8(bool utf8);
    void type(std::string_view bytes);
    // Feeds what the program wrote to the terminal emulator for about milliseconds.
    void pump(int milliseconds);
    // Pumps until the screen holds text (true) or the time is up (false).
    bool waitForText(std::string_view text, int timeoutMs = 5000);
    // Pumps until what the program wrote holds bytes from offset on.
    bool waitForOutput(std::string_view bytes, std::size_t offset = 0, int timeoutMs = 5000);
    // Pumps until the screen has not changed for quietMs.
    void settle(int quietMs = 150, int timeoutMs = 5000);
    // The exit status, or -1 when the program has not ended in time; -2-signal when a
    // signal ended it.
    int waitExit(int timeoutMs = 5000);
    void signal(int signalNumber);
    // Closes the terminal as a closed terminal window does: the program gets SIGHUP.
    void hangUp();
    void resize(int rows, int columns);

    std::string row(int r) const;
    std::string screenText() const;
    CellView cell(int r, int c) const;
    // Rows and columns of the emulated terminal.
    int rows() const { return height; }
    int columns() const { return width; }
    struct Position {
        int row, column;
    };
    Position cursor() const;
    // The modes of the terminal as the program left them.
    termios modes() const;

    bool alternateScreen = false;
    bool cursorVisible = true;
    int bells = 0;
    std::string output;  // every byte the program wrote
    pid_t child = -1;
    int master = -1;
    int exitStatus = -1;
    std::uint64_t changes = 0;  // counts screen damage

private:
    bool readSome(int timeoutMs);
    int height, width;
    VTerm* terminal = nullptr;
    VTermScreen* screen = nullptr;
};

// Runs a program without a terminal (stdin /dev/null, stdout and stderr pipes).
struct PlainRun {
    int status = -1;
    std::string out, err;
};
PlainRun runWithoutTerminal(const std::string& program, const std::string& directory);

// After the program has ended: the user's screen is back, the cursor is visible, and
// echo, line editing and signal keys work again.
void expectTerminalRestored(const PtySession& session);

}  // namespace e2e
