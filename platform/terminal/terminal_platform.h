// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The platform on a real terminal, described by its terminfo entry, in the locale's
// character set.

#include <termios.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_files.h"
#include "platform/terminal/key_decoder.h"
#include "platform/charset.h"
#include "platform/terminal/terminal_paint.h"
#include "platform/terminal/terminal_painter.h"

namespace platform {

class TerminalScreen : public TextScreen {
public:
    // Where the terminal is; the defaults are the process's own terminal. A benchmark
    // may point them at a file.
    std::FILE* output = stdout;
    std::FILE* input = stdin;
    std::string terminalType;  // empty: $TERM
    // The character set the terminal shows and sends.
    Charset charset = Charset::utf8;
    // A Linux virtual console, whose screen readers read the console's memory; found out
    // when the terminal is started.
    bool linuxConsole = false;

    void enterProgramMode() override;
    void leaveProgramMode() override;
    void present() override;
    void bell() override;

    // The terminal's size changed: take it over and paint everything again.
    void resized();
    // Gives the terminal back and stops the process (SIGTSTP); when it is continued,
    // takes the terminal again and paints everything.
    void suspend();
    // True when the terminal has no alternate screen (the Linux console).
    bool withoutAlternateScreen() const { return capabilities.enterScreen.empty(); }
    // True while the program's screen holds the terminal (in the program's modes).
    bool screenActive() const { return terminalStarted && programMode; }
    // True while the terminal is too small and shows the notice instead of the screen.
    bool noticeShowing() const { return screenActive() && noticeShown; }

protected:
    void fontChanged() override;

private:
    // The code page the cells are shown in: Kamenický while the program's font is loaded.
    common::EncodingId shownGlyphs() const { return loadedFont.empty() ? displayCodePage : common::encodingKamenicky; }
    void startTerminal();
    // Takes the terminal into the program's modes and screen (the screen is entered with
    // the next update), and gives it back as the user had it.
    void takeTerminal();
    void giveTerminalBack();
    // The bytes that leave the program's screen and give the terminal its usual look.
    std::string leaveBytes() const;
    void takeTerminalSize();
    terminal::Painter painter() { return {capabilities, painterState, charset, frame}; }
    void paintEverything(const terminal::ScreenOrigin& origin);
    void paintChanges(const terminal::ScreenOrigin& origin);
    void paintCell(terminal::Painter& painter, int index, const terminal::ScreenOrigin& origin,
                   const terminal::CellStyle& style);
    void showNotice();
    void sendFrame();
    // The styles a screen row is painted in: the input field in reverse video where the
    // terminal has no colours to set it apart.
    void rowStyles(int row, terminal::CellStyle* styles) const;
    // Whether a row's look changed with the input field although its cells did not.
    bool fieldRestyles(int row) const;
    // After the text changed under a cursor that stays on its row: the blank screen row
    // the hidden cursor leaves its row for a moment, so that a screen reader takes the
    // row as a new line; -1 where no reader needs it or no row is blank.
    int rowForReaders(const terminal::ScreenOrigin& origin, int cursorScreenRow) const;

    bool terminalStarted = false;
    bool screenEntered = false;  // the bytes that enter the program's screen have been sent
    termios userModes{};
    bool haveUserModes = false;
    terminal::TerminalCapabilities capabilities;
    terminal::PainterState painterState;
    std::string frame;  // the update being gathered
    bool shownValid = false;
    bool noticeShown = false;
    common::EncodingId shownCodePage = common::encodingKamenicky;
    int shownOriginRow = -1, shownOriginColumn = -1;
    int shownHiddenRow = -1;
    std::uint8_t shownFieldRow = 0, shownFieldColumn = 0, shownFieldWidth = 0;
    ScreenCell shown[screenRows * screenColumns];
    char32_t glyphs[256] = {};  // what each byte shows as, in the code page shown
};

// Neither KEYB nor a keyboard handler to invoke: the base class's answers stand.
class TerminalKeyboard : public Keyboard {
public:
    bool keyWaiting() override;
    bool closeRequested() override;

    // The key sequences of the terminal's terminfo entry, once it is loaded, are to be
    // learnt: they are, before the first bytes are decoded, so that learning them never
    // holds up the first page.
    void learnKeys() { keysToLearn = true; }

protected:
    KeyCode nextKey() override;

private:
    struct PendingKey {
        KeyCode code;
        bool pasted;
    };
    void learnKeysNow();
    void takeInput(bool wait);
    void decodeWaiting(bool quiet);
    void handleSignals();

    terminal::KeyDecoder decoder;
    std::deque<PendingKey> pending;
    std::int64_t lastInputMs = 0;  // when the terminal last sent something
    bool linuxConsole = false;
    bool keysToLearn = false;
};

class TerminalClock : public Clock {
public:
    LocalDateTime now() override;
    void sleepMs(std::uint32_t milliseconds) override;
};

class TerminalSpeaker : public Speaker {
public:
    void toneOn(std::uint16_t frequency) override;
    void toneOff() override;

private:
    bool toneSounding = false;
};

class TerminalEnvironment : public Environment {
public:
    std::vector<std::string> commandLine;
    std::string variable(const std::string& name) override;
    std::vector<std::string> arguments() override { return commandLine; }
    std::string programPath() override;
    int displayCodePage() override { return 0; }  // no DISPLAY.SYS here
};

class TerminalStreams : public ConsoleStreams {
public:
    void writeReal(ConsoleHandle handle, std::string_view utf8) override;
    void setFatalSignalMessage(std::string_view utf8) override;
};

class TerminalTerminator : public Terminator {
public:
    [[noreturn]] void terminate(int exitCode) override;
};

// The terminal services of this process.
struct TerminalPlatform {
    TerminalScreen screen;
    TerminalKeyboard keyboard;
    TerminalClock clock;
    TerminalSpeaker speaker;
    TerminalEnvironment environment;
    TerminalStreams streams;
    TerminalTerminator terminator;
    PosixFiles files;
};
TerminalPlatform& terminalPlatform();

// Sets the locale, the signal handlers and the services up and installs them. A
// terminal that cannot address the cursor counts as none: one line on stderr, and the
// process ends with status 1.
void installTerminalPlatform(int argc, char** argv);

// Why the terminal of this type cannot show the program's screen ("" when it can);
// resolved receives the type to use (an unknown type falls back to xterm or vt100),
// whose terminfo entry stays loaded.
std::string unusableTerminal(const std::string& type, std::string& resolved);
// Loads the terminfo entry of a type, unless it is the one loaded; false when unknown.
bool loadTerminalType(const std::string& type);

// The terminal modes of the program's screen: raw keys, no echo, no signals from keys.
termios programModes(const termios& userModes);

// The character set of the terminal, chosen from the locale at the first call (which
// sets the locale up).
Charset terminalCharset();
// Writes a line of UTF-8 text to a descriptor in the terminal's character set.
void writeTextLine(int fd, std::string_view utf8);

// Writes all bytes to a descriptor, waiting where it is non-blocking and full; a terminal
// that has gone away is not an error.
void writeAllBytes(int fd, std::string_view bytes);

}  // namespace platform
