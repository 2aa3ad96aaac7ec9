// Keys from the terminal: curses decodes the terminfo keys, the rest is decoded here.

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

namespace {

bool hostClosing = false;

// Where the curses keys of our own definitions start, far above the codes curses gives
// the terminal's extended keys.
constexpr int firstOwnKeyCode = 0x7000;
constexpr int sequenceByteWaitMs = 25;

// Ctrl and Alt as the Linux console knows them at this moment.
int linuxShiftState() {
    char argument = 6;
    if (ioctl(STDIN_FILENO, TIOCLINUX, &argument) != 0) return 0;
    return static_cast<unsigned char>(argument);
}

bool validString(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s != '\0'; }

// One byte from fd within timeoutMs (-1: no limit); false when none came.
bool readByte(int fd, int timeoutMs, unsigned char& byte) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    return read(fd, &byte, 1) == 1;
}

}  // namespace

void TerminalKeyboard::learnKeys() {
    const char* type = std::getenv("TERM");
    linuxConsole = type != nullptr && std::strncmp(type, "linux", 5) == 0;
    learned.clear();
    auto known = [this](int cursesKey) {
        for (const auto& entry : learned)
            if (entry.first == cursesKey) return true;
        return false;
    };
    // The terminal's own names for the modified keys first.
    for (const terminal::TerminfoKey& key : terminal::terminfoExtendedKeys()) {
        const char* sequence = tigetstr(const_cast<char*>(key.name));
        if (!validString(sequence)) continue;
        int cursesKey = key_defined(sequence);
        if (cursesKey > 0 && !known(cursesKey)) learned.push_back({cursesKey, key.code});
    }
    // Then the xterm sequences: those curses knows get our meaning, missing ones are added.
    int nextOwn = firstOwnKeyCode + static_cast<int>(learned.size());
    for (const terminal::KeySequence& sequence : terminal::xtermKeySequences()) {
        int cursesKey = key_defined(sequence.bytes.c_str());
        if (cursesKey == 0 && define_key(sequence.bytes.c_str(), nextOwn) == OK) cursesKey = nextOwn++;
        if (cursesKey > 0 && !known(cursesKey)) learned.push_back({cursesKey, sequence.code});
    }
}

void TerminalKeyboard::handleSignals() {
    terminal::SignalEvents events = terminal::takeSignalEvents();
    if (events.closeRequest) hostClosing = true;
    if (events.suspend) terminalPlatform().screen.suspend();
    if (events.resize) terminalPlatform().screen.resized();
}

bool TerminalKeyboard::closeRequested() {
    handleSignals();
    return hostClosing;
}

bool TerminalKeyboard::keyWaiting() {
    while (!hostClosing && pending.empty())
        if (!takeKey(false)) break;
    return hostClosing || !pending.empty();
}

KeyCode TerminalKeyboard::nextKey() {
    for (;;) {
        if (hostClosing) return 0;
        if (!pending.empty()) {
            KeyCode key = pending.front();
            pending.erase(pending.begin());
            return key;
        }
        takeKey(true);
    }
}

// Waits up to timeoutMs (-1: no limit) for the terminal or the signal pipe. The pipe is
// read only when it holds something; what the terminal has sent is read in one go.
// True when typed bytes were taken.
bool TerminalKeyboard::waitForInput(int timeoutMs) {
    pollfd watched[2] = {{fileno(terminalPlatform().screen.input), POLLIN, 0}, {terminal::signalPipe(), POLLIN, 0}};
    if (poll(watched, 2, timeoutMs) <= 0) return false;  // nothing, or a signal: its byte is in the pipe
    if ((watched[1].revents & POLLIN) != 0) handleSignals();
    if ((watched[0].revents & POLLIN) != 0) return fillTyped(watched[0].fd);
    // The terminal went away without a hangup signal: that is a close request too.
    if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hostClosing = true;
    return false;
}

// All the bytes that are waiting, in one read.
bool TerminalKeyboard::fillTyped(int fd) {
    ssize_t count = read(fd, typed, sizeof typed);
    if (count <= 0) {
        if (count == 0 || (errno != EINTR && errno != EAGAIN)) hostClosing = true;  // the terminal is gone
        return false;
    }
    typedNext = 0;
    typedCount = static_cast<std::size_t>(count);
    return true;
}

// The next typed byte; when none is left over from the last read, what comes within
// timeoutMs.
bool TerminalKeyboard::nextTyped(int timeoutMs, unsigned char& byte) {
    if (typedNext == typedCount) {
        pollfd ready{fileno(terminalPlatform().screen.input), POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0 || (ready.revents & POLLIN) == 0) return false;
        if (!fillTyped(ready.fd)) return false;
    }
    byte = typed[typedNext++];
    return true;
}

// Decodes the terminal's bytes into keys, waiting for them when wait is set; true when
// input was taken (whether or not it made a key).
bool TerminalKeyboard::takeKey(bool wait) {
    TerminalScreen& screen = terminalPlatform().screen;
    if (!screen.cursesActive()) return readOutsideProgramMode(wait);
    if (typedNext == typedCount) {
        if (wait) screen.present();
        if (!waitForInput(wait ? -1 : 0)) return false;
    }
    KeyCode key = 0;
    if (decodeKey(key)) pending.push_back(key);
    return true;
}

// One key from the typed bytes, of which at least one is waiting.
bool TerminalKeyboard::decodeKey(KeyCode& key) {
    unsigned char byte = 0;
    nextTyped(0, byte);
    if (byte == 27) {
        key = readEscape();
        return true;
    }
    if (byte < 0x80) {
        key = terminal::asciiKeyCode(byte);
        return true;
    }
    // A character of the locale's character set; its further bytes may come a little later.
    std::mbstate_t state{};
    wchar_t character = 0;
    char piece = static_cast<char>(byte);
    std::size_t result = std::mbrtowc(&character, &piece, 1, &state);
    while (result == static_cast<std::size_t>(-2)) {
        if (!nextTyped(sequenceByteWaitMs, byte)) return false;
        piece = static_cast<char>(byte);
        result = std::mbrtowc(&character, &piece, 1, &state);
    }
    if (result == static_cast<std::size_t>(-1)) return false;
    int typedKey = terminal::typedCharacterKey(static_cast<char32_t>(character), inputCodePage);
    if (typedKey < 0) return false;  // the code page has no byte for it
    key = static_cast<KeyCode>(typedKey);
    return true;
}

KeyCode TerminalKeyboard::cursesKey(int cursesCode) {
    KeyCode key = terminal::cursesKeyCode(cursesCode);
    for (const auto& entry : learned)
        if (entry.first == cursesCode) {
            key = entry.second;
            break;
        }
    // The Linux console sends plain keys for Ctrl+arrow and the like.
    if (linuxConsole && terminal::isPlainNamedKey(key)) key = terminal::withLinuxShiftState(key, linuxShiftState());
    return key;
}

// Esc alone, a key of the terminal's key table, or a sequence that is neither: that
// whole sequence is one unmapped key, so that its bytes do not act as Esc and a row of
// characters.
KeyCode TerminalKeyboard::readEscape() {
    std::string sequence(1, '\x1b');
    bool known = true;  // still the start of a key that curses knows
    unsigned char byte = 0;
    while (nextTyped(sequenceByteWaitMs, byte)) {
        if (byte == 27) {  // a second Esc begins the next key
            --typedNext;
            break;
        }
        if (sequence.size() == 1 && byte >= 0x80) return terminal::unmappedKey;
        sequence += static_cast<char>(byte);
        if (known) {
            int cursesCode = key_defined(sequence.c_str());
            if (cursesCode > 0) return cursesKey(cursesCode);
            known = cursesCode < 0;  // -1: the bytes so far begin a longer key
        }
        if (!known && terminal::escapeSequenceComplete(std::string_view(sequence).substr(1))) break;
    }
    if (sequence.size() == 1) return keys::escape;
    if (sequence.size() == 2) return terminal::altKeyCode(static_cast<unsigned char>(sequence[1]));
    return terminal::unmappedKey;
}

// Before the program's screen is up (or after it is gone) curses does not run: the bytes
// are read straight from the terminal, in raw mode for the moment.
bool TerminalKeyboard::readOutsideProgramMode(bool wait) {
    int fd = STDIN_FILENO;
    termios saved;
    bool modesChanged = false;
    if (tcgetattr(fd, &saved) == 0) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | INLCR);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        modesChanged = tcsetattr(fd, TCSANOW, &raw) == 0;
    }
    bool taken = false;
    pollfd watched[2] = {{fd, POLLIN, 0}, {terminal::signalPipe(), POLLIN, 0}};
    if (poll(watched, 2, wait ? -1 : 0) > 0) {
        if ((watched[0].revents & POLLIN) != 0) {
            unsigned char byte = 0;
            if (read(fd, &byte, 1) == 1) {
                taken = true;
                if (byte == 27) {
                    std::string sequence;
                    unsigned char next = 0;
                    while (!terminal::escapeSequenceComplete(sequence) && readByte(fd, sequenceByteWaitMs, next))
                        sequence += static_cast<char>(next);
                    if (sequence.empty()) pending.push_back(keys::escape);
                    else if (sequence.size() == 1) pending.push_back(terminal::altKeyCode(next));
                    else pending.push_back(terminal::unmappedKey);
                } else if (byte < 0x80) {
                    pending.push_back(terminal::asciiKeyCode(byte));
                } else {
                    // A UTF-8 character: its lead byte tells how many bytes follow.
                    int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
                    char32_t codePoint = byte & (0x3F >> more);
                    unsigned char next = 0;
                    for (int i = 0; i < more && readByte(fd, sequenceByteWaitMs, next); ++i)
                        codePoint = codePoint << 6 | (next & 0x3F);
                    int typed = terminal::typedCharacterKey(codePoint, inputCodePage);
                    if (typed >= 0) pending.push_back(static_cast<KeyCode>(typed));
                }
            }
        } else if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            hostClosing = true;
        }
    }
    if (modesChanged) tcsetattr(fd, TCSANOW, &saved);
    return taken;
}

}  // namespace platform
