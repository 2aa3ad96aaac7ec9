// Keys from the terminal: curses decodes the terminfo keys, the rest is decoded here.

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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
    if (events.resize) terminalPlatform().screen.resized();
}

bool TerminalKeyboard::closeRequested() {
    handleSignals();
    return hostClosing;
}

bool TerminalKeyboard::keyWaiting() {
    handleSignals();
    while (!hostClosing && pending.empty())
        if (!takeKey(false)) break;
    return hostClosing || !pending.empty();
}

KeyCode TerminalKeyboard::nextKey() {
    for (;;) {
        handleSignals();
        if (hostClosing) return 0;
        if (!pending.empty()) {
            KeyCode key = pending.front();
            pending.erase(pending.begin());
            return key;
        }
        takeKey(true);
    }
}

// Reads what the terminal sent, waiting for it when wait is set; true when input was
// taken (whether or not it made a key).
bool TerminalKeyboard::takeKey(bool wait) {
    TerminalScreen& screen = terminalPlatform().screen;
    if (!screen.cursesActive()) return readOutsideProgramMode(wait);
    // What curses has read already is not seen by poll.
    wint_t character = 0;
    wtimeout(stdscr, 0);
    int status = wget_wch(stdscr, &character);
    if (status != ERR) {
        KeyCode key = 0;
        if (translate(status, character, key)) pending.push_back(key);
        return true;
    }
    if (!wait) return false;
    screen.present();
    pollfd watched[2] = {{fileno(screen.input), POLLIN, 0}, {terminal::signalPipe(), POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) return false;  // a signal: its byte is in the pipe
    // The terminal went away without a hangup signal: that is a close request too.
    if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (watched[0].revents & POLLIN) == 0)
        hostClosing = true;
    return false;
}

bool TerminalKeyboard::translate(int status, unsigned int character, KeyCode& key) {
    if (status == KEY_CODE_YES) {
        if (character == KEY_RESIZE) {
            terminalPlatform().screen.resized();
            return false;
        }
        key = terminal::unmappedKey;
        bool found = false;
        for (const auto& entry : learned)
            if (entry.first == static_cast<int>(character)) {
                key = entry.second;
                found = true;
                break;
            }
        if (!found) key = terminal::cursesKeyCode(static_cast<int>(character));
        // The Linux console sends plain keys for Ctrl+arrow and the like.
        if (linuxConsole && terminal::isPlainNamedKey(key)) key = terminal::withLinuxShiftState(key, linuxShiftState());
        return true;
    }
    if (character == 27) {
        key = readEscape();
        return true;
    }
    int typed = terminal::typedCharacterKey(static_cast<char32_t>(character), inputCodePage);
    if (typed < 0) return false;  // the code page has no byte for it
    key = static_cast<KeyCode>(typed);
    return true;
}

// Esc alone, or the start of a sequence curses did not know: that whole sequence is
// one unmapped key, so that its bytes do not act as Esc and a row of characters.
KeyCode TerminalKeyboard::readEscape() {
    wint_t character = 0;
    wtimeout(stdscr, 0);
    int status = wget_wch(stdscr, &character);
    if (status == ERR) return keys::escape;
    if (status == KEY_CODE_YES) {
        ungetch(static_cast<int>(character));
        return keys::escape;
    }
    if (character == 27) {
        unget_wch(character);
        return keys::escape;
    }
    if (character >= 0x80) return terminal::unmappedKey;
    std::string sequence(1, static_cast<char>(character));
    wtimeout(stdscr, sequenceByteWaitMs);
    while (!terminal::escapeSequenceComplete(sequence)) {
        status = wget_wch(stdscr, &character);
        if (status == ERR) break;
        if (status == KEY_CODE_YES) {
            ungetch(static_cast<int>(character));
            break;
        }
        sequence += static_cast<char>(character & 0x7F);
    }
    wtimeout(stdscr, 0);
    if (sequence.size() == 1) return terminal::altKeyCode(static_cast<unsigned char>(sequence[0]));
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
