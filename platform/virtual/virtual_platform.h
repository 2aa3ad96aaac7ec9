// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The in-memory platform of the tests: a screen array, scripted keys, a settable clock,
// recorded tones and bells, recorded console streams, settable environment and driver
// answers, and real files in a temporary directory with faults that a test can inject.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_files.h"

namespace platform {

// Thrown by the virtual platform where the real one would end the process.
struct ProgramEnded {
    int exitCode;
};

class VirtualScreen : public TextScreen {
public:
    int presents = 0;
    int bells = 0;
    int modeEntries = 0;
    int modeExits = 0;
    std::vector<std::uint8_t> modesSet;  // every video mode set, in order
    int fontChanges = 0;
    // Puts the adapter in the state a user left it in: mode, rows, character height,
    // display page and cursor shape; the memory keeps what it holds.
    void setUserVideo(std::uint8_t mode, std::uint8_t rows, std::uint8_t height, std::uint8_t page,
                      std::uint16_t shape);
    void enterProgramMode() override;
    void leaveProgramMode() override;
    // What the last present sent to the display: the key wait presents, as the
    // terminal's does, so this is what the user saw at the last key.
    ScreenCell presented[screenRows * screenColumns];
    void present() override;
    void bell() override { ++bells; }

protected:
    void modeWasSet(std::uint8_t mode) override { modesSet.push_back(mode); }
    void fontChanged() override { ++fontChanges; }
};

class VirtualKeyboard : public Keyboard {
public:
    std::deque<KeyCode> queue;
    // Set by a test to play the host's close request; an empty queue acts the same,
    // so that a test that runs out of keys ends instead of waiting for ever.
    bool hostClosing = false;
    int reads = 0;
    bool keyWaiting() override { return hostClosing || !queue.empty(); }
    bool closeRequested() override { return hostClosing; }
    void type(std::initializer_list<KeyCode> keys) { queue.insert(queue.end(), keys); }
    // Types the characters of a text as ordinary keys (character byte, scan code 0).
    void typeText(std::string_view text);

    // The keyboard hardware and its driver, as a test sets them: without a handler (the
    // default) nothing can be invoked; with one, the scan code the controller holds goes
    // through the key intercept hook and becomes the key of the layout in force (KEYB's
    // national one while KEYB is installed and in that state, else the US one); a scan
    // code the layout lacks gives no key.
    bool keyboardHandler = false;
    std::uint8_t controllerScanCode = 0x1C;  // Enter, the last key pressed
    bool keyb = false;
    bool keybNational = false;
    std::map<std::uint8_t, KeyCode> nationalLayout;
    std::map<std::uint8_t, KeyCode> usLayout = {{0x03, 0x0332}, {0x1C, 0x1C0D}, {0x1E, 0x1E61}};
    // What the handler saw at its last invocation, and the KEYB states set in order.
    std::uint8_t processedScanCode = 0;
    std::uint8_t shiftFlagsAtHandler = 0;
    std::vector<bool> keybStatesSet;

    bool keybInstalled() override { return keyb; }
    bool keybNationalLayout() override { return keybNational; }
    void setKeybNationalLayout(bool national) override;
    bool hasKeyboardHandler() override { return keyboardHandler; }
    void invokeKeyboardHandler() override;

protected:
    KeyCode nextKey() override;
};

class VirtualClock : public Clock {
public:
    LocalDateTime current;
    std::uint64_t sleptMs = 0;
    LocalDateTime now() override { return current; }
    void sleepMs(std::uint32_t milliseconds) override { sleptMs += milliseconds; }
};

class VirtualSpeaker : public Speaker {
public:
    struct Event {
        bool on;
        std::uint16_t frequency;
    };
    std::vector<Event> events;
    void toneOn(std::uint16_t frequency) override { events.push_back({true, frequency}); }
    void toneOff() override { events.push_back({false, 0}); }
};

class VirtualEnvironment : public Environment {
public:
    std::map<std::string, std::string> variables;
    std::vector<std::string> commandLine;
    std::string executable = "/opt/tavra/tavra";
    int displaySysCodePage = 0;
    std::string variable(const std::string& name) override;
    std::vector<std::string> arguments() override { return commandLine; }
    std::string programPath() override { return executable; }
    int displayCodePage() override { return displaySysCodePage; }
};

class VirtualStreams : public ConsoleStreams {
public:
    std::string output;
    std::string error;
    std::string fatalSignalMessage;
    void writeReal(ConsoleHandle handle, std::string_view utf8) override {
        (handle == ConsoleHandle::error ? error : output) += utf8;
    }
    void setFatalSignalMessage(std::string_view utf8) override { fatalSignalMessage = utf8; }
};

class VirtualTerminator : public Terminator {
public:
    [[noreturn]] void terminate(int exitCode) override { throw ProgramEnded{exitCode}; }
};

// Real files, with counters and faults. `fault` is asked before every operation with the
// operation's name ("open", "read", "write", "seek", "size", "truncate", "sync", "close",
// "rename", "remove", "setFileTime", "setPermissions", "syncDirectory", "identity",
// "pathIdentity", "createUnique", "createNew", "linkStatus", "mayWrite" ...) and the path
// involved; a result other than 0 makes the operation fail with that error, untouched.
class VirtualFiles : public PosixFiles {
public:
    std::function<DosError(const std::string& operation, const std::string& path)> fault;
    // Bytes that writes may still put on the disk before they fail with diskFull as a
    // full disk would, partway through a write; -1 means no limit.
    std::int64_t writableBytes = -1;
    std::map<std::string, int> calls;
    std::map<int, std::string> openPaths;

    DosError open(const std::string& path, OpenMode mode, int& handle) override;
    DosError read(int handle, void* buffer, std::uint32_t count, std::uint32_t& got) override;
    DosError write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& written) override;
    DosError seek(int handle, std::int64_t offset) override;
    DosError position(int handle, std::int64_t& offset) override;
    DosError size(int handle, std::int64_t& bytes) override;
    DosError truncate(int handle, std::int64_t length) override;
    DosError sync(int handle) override;
    DosError close(int handle) override;
    DosError isDirectory(const std::string& path, bool& directory) override;
    DosError fileTime(const std::string& path, std::uint32_t& dosDateTime) override;
    DosError setFileTime(const std::string& path, std::uint32_t dosDateTime) override;
    DosError rename(const std::string& from, const std::string& to) override;
    DosError remove(const std::string& path) override;
    DosError permissions(const std::string& path, std::uint32_t& mode) override;
    DosError setPermissions(int handle, std::uint32_t mode) override;
    DosError syncDirectory(const std::string& directory) override;
    DosError resolve(const std::string& path, std::string& target) override;
    DosError lock(int handle) override;
    DosError identity(int handle, FileIdentity& identity) override;
    DosError pathIdentity(const std::string& path, FileIdentity& identity) override;
    DosError createUnique(const std::string& prefix, std::uint32_t mode, int& handle, std::string& path) override;
    DosError makeDirectory(const std::string& path, std::uint32_t mode) override;
    DosError linkStatus(const std::string& path, FileStatus& status) override;
    DosError readLink(const std::string& path, std::string& target) override;
    // Asks the fault as "open", as the other opens do.
    DosError openNoFollow(const std::string& path, OpenMode mode, int& handle) override;
    DosError createNew(const std::string& path, std::uint32_t mode, int& handle) override;
    DosError duplicate(int handle, int& copy) override;
    DosError setOwner(int handle, std::uint32_t owner, std::uint32_t group) override;
    DosError mayWrite(const std::string& path) override;
    DosError listDirectory(const std::string& directory, std::vector<std::string>& names) override;

private:
    // Counts the operation and asks the fault.
    DosError check(const std::string& operation, const std::string& path);
    // The one step of every operation: the fault's error, untouched, or what the POSIX
    // files do.
    template <typename Posix>
    DosError faulted(const char* operation, const std::string& path, Posix posix);
    std::string pathOf(int handle) const;
};

// All virtual services together; the constructor installs them and makes a fresh
// temporary directory, the destructor removes it.
class VirtualPlatform {
public:
    VirtualScreen screen;
    VirtualKeyboard keyboard;
    VirtualClock clock;
    VirtualSpeaker speaker;
    VirtualEnvironment environment;
    VirtualStreams streams;
    VirtualTerminator terminator;
    VirtualFiles files;
    std::string directory;  // the temporary directory, ending in "/"

    VirtualPlatform();
    ~VirtualPlatform();
    VirtualPlatform(const VirtualPlatform&) = delete;
    VirtualPlatform& operator=(const VirtualPlatform&) = delete;

    std::string path(const std::string& name) const { return directory + name; }
    void writeFile(const std::string& name, std::string_view bytes) const;
    std::string readFile(const std::string& name) const;
    // The characters of one screen row as bytes.
    std::string screenRow(int row) const;
    // The same of the screen as it was presented last.
    std::string presentedRow(int row) const;
    void setToday(int day, int month, int year);
};

}  // namespace platform
