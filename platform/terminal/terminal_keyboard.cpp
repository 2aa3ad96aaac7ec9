// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Keys from the terminal: its bytes are read straight from the descriptor and decoded
// by the key decoder.

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo.h"

namespace platform {

namespace {

bool hostClosing = false;

std::int64_t monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Ctrl and Alt as the Linux console knows them at this moment.
int linuxShiftState() {
    char argument = 6;
    if (ioctl(STDIN_FILENO, TIOCLINUX, &argument) != 0) return 0;
    return static_cast<unsigned char>(argument);
}

int inputDescriptor() { return fileno(terminalPlatform().screen.input); }

// Before the program's screen is up (or after it is gone) the terminal is in the user's
// modes: keys are read in the program's modes for the moment of the wait.
class RawModesWhileWaiting {
public:
    RawModesWhileWaiting() {
        if (terminalPlatform().screen.screenActive() || tcgetattr(inputDescriptor(), &saved) != 0) return;
        termios raw = programModes(saved);
        changed = tcsetattr(inputDescriptor(), TCSANOW, &raw) == 0;
    }
    ~RawModesWhileWaiting() {
        if (changed) tcsetattr(inputDescriptor(), TCSANOW, &saved);
    }
    RawModesWhileWaiting(const RawModesWhileWaiting&) = delete;
    RawModesWhileWaiting& operator=(const RawModesWhileWaiting&) = delete;

private:
    termios saved{};
    bool changed = false;
};

}  // namespace

void TerminalKeyboard::learnKeysNow() {
    keysToLearn = false;
    const char* type = std::getenv("TERM");
    linuxConsole = type != nullptr && std::strncmp(type, "linux", 5) == 0;
    // The terminal's own definitions first, then the xterm sequences it lacks.
    std::vector<terminal::KeySequence> sequences;
    for (const auto& names : {terminal::terminfoStandardKeys(), terminal::terminfoExtendedKeys()})
        for (const terminal::TerminfoKey& key : names) {
            std::string sequence = terminal::stringCapability(key.name);
            if (sequence.size() > 1 && sequence[0] == '\x1b') sequences.push_back({sequence, key.code});
        }
    for (const terminal::KeySequence& sequence : terminal::xtermKeySequences()) sequences.push_back(sequence);
    decoder.setSequences(sequences);
}

void TerminalKeyboard::handleSignals() {
    terminal::SignalEvents events = terminal::takeSignalEvents();
    if (events.closeRequest) hostClosing = true;
    if (events.suspend) terminalPlatform().screen.suspend();
    if (events.resize) terminalPlatform().screen.resized();
}

bool TerminalKeyboard::closeRequested() {
    pollfd signals{terminal::signalPipe(), POLLIN, 0};
    if (poll(&signals, 1, 0) > 0) handleSignals();
    return hostClosing;
}

bool TerminalKeyboard::keyWaiting() {
    RawModesWhileWaiting raw;
    if (!hostClosing && pending.empty()) takeInput(false);
    return hostClosing || !pending.empty();
}

KeyCode TerminalKeyboard::nextKey() {
    RawModesWhileWaiting raw;
    for (;;) {
        if (hostClosing) return 0;
        while (!pending.empty()) {
            PendingKey key = pending.front();
            pending.pop_front();
            if (key.pasted && !pasteAccepted) continue;  // a paste is text for the line editor only
            return key.code;
        }
        takeInput(true);
    }
}

// Turns what the decoder holds into keys. While the terminal is too small for the
// screen, keys are thrown away: the user cannot see what they would do.
void TerminalKeyboard::decodeWaiting(bool quiet) {
    decoder.setSingleByteCharset(highHalf(terminalPlatform().screen.charset));
    terminal::TerminalInput input;
    while (decoder.next(input, quiet)) {
        if (terminalPlatform().screen.noticeShowing()) continue;
        KeyCode code = input.key;
        if (input.character != 0) {
            int typed = terminal::typedCharacterKey(input.character, inputCodePage);
            if (typed < 0) continue;  // the code page has no byte for it
            code = static_cast<KeyCode>(typed);
        } else if (linuxConsole && terminal::isPlainNamedKey(code)) {
            // The Linux console sends plain keys for Ctrl+arrow and the like.
            code = terminal::withLinuxShiftState(code, linuxShiftState());
        }
        pending.push_back({code, input.pasted});
    }
}

// Reads what the terminal sent, waiting for it when wait is set (painting the screen
// first), and for the rest of a sequence that has begun at most as long as the decoder
// asks. One poll and one read take all the bytes that have come.
void TerminalKeyboard::takeInput(bool wait) {
    int timeout = wait ? -1 : 0;
    int partialWait = decoder.waitMs();
    if (partialWait >= 0) {
        std::int64_t left = lastInputMs + partialWait - monotonicMs();
        if (left <= 0) {
            decodeWaiting(true);
            return;
        }
        if (wait) timeout = static_cast<int>(left);
    }
    if (wait) terminalPlatform().screen.present();
    pollfd watched[2] = {{inputDescriptor(), POLLIN, 0}, {terminal::signalPipe(), POLLIN, 0}};
    int ready = poll(watched, 2, timeout);
    if (ready < 0) return;  // a signal: its byte is in the pipe
    if ((watched[1].revents & POLLIN) != 0) handleSignals();
    if ((watched[0].revents & POLLIN) != 0) {
        char bytes[4096];
        ssize_t count = read(watched[0].fd, bytes, sizeof bytes);
        if (count > 0) {
            lastInputMs = monotonicMs();
            if (keysToLearn) learnKeysNow();
            decoder.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
            decodeWaiting(false);
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            hostClosing = true;  // end of input: the terminal has gone away
        }
    } else if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        // The terminal went away without a hangup signal: that is a close request too.
        hostClosing = true;
    } else if (ready == 0 && wait && partialWait >= 0) {
        decodeWaiting(true);  // nothing more came: what has begun is complete
    }
}

}  // namespace platform
