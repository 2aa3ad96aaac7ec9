// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform::terminal {

namespace {

int pipeFds[2] = {-1, -1};

// Read by the fatal-signal handler; written only outside it.
volatile sig_atomic_t restoreArmed = 0;
int restoreFd = -1;
termios restoreModes;
char restoreBytes[512];
std::size_t restoreLength = 0;
void (*volatile extraRestore)() = nullptr;

// The message of a fatal signal: two buffers, the one in use named by an atomic pointer,
// so that the handler never reads a buffer being filled.
struct FatalMessage {
    char bytes[1024];
    std::size_t length = 0;
};
FatalMessage fatalMessages[2];
std::atomic<const FatalMessage*> fatalMessage{nullptr};
static_assert(std::atomic<const FatalMessage*>::is_always_lock_free);

void writeAll(int fd, const char* bytes, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

void notify(char what) {
    int saved = errno;
    if (pipeFds[1] >= 0) {
        ssize_t ignored = write(pipeFds[1], &what, 1);
        (void)ignored;
    }
    errno = saved;
}

void onCloseRequest(int) { notify('c'); }
void onResize(int) { notify('w'); }
void onSuspend(int) { notify('z'); }

void onFatalSignal(int signalNumber) {
    if (restoreArmed) {
        restoreArmed = 0;
        if (extraRestore != nullptr) extraRestore();
        writeAll(restoreFd, restoreBytes, restoreLength);
        tcsetattr(restoreFd, TCSANOW, &restoreModes);
    }
    if (const FatalMessage* message = fatalMessage.load()) writeAll(STDERR_FILENO, message->bytes, message->length);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Sets a handler; previous, when given, receives what was there before.
bool setHandler(int signalNumber, void (*handler)(int), int flags, struct sigaction* previous = nullptr) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return sigaction(signalNumber, &action, previous) == 0;
}

// The same, but a signal the process was started with ignored (nohup, a background job)
// stays so: one call sets the handler and tells what was there before.
void setHandlerUnlessIgnored(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction previous;
    if (setHandler(signalNumber, handler, flags, &previous) && previous.sa_handler == SIG_IGN)
        sigaction(signalNumber, &previous, nullptr);
}

}  // namespace

void installSignalHandlers() {
    if (pipeFds[0] < 0 && pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) pipeFds[0] = pipeFds[1] = -1;
    // The host's close request, and what asks a program as plainly to end (an interrupt,
    // a pipe or file-size limit): the program leaves by its normal way out.
    setHandler(SIGHUP, onCloseRequest, SA_RESTART);
    setHandler(SIGTERM, onCloseRequest, SA_RESTART);
    for (int request : {SIGINT, SIGPIPE, SIGXFSZ})
        setHandlerUnlessIgnored(request, onCloseRequest, SA_RESTART);
    setHandler(SIGWINCH, onResize, SA_RESTART);
    // Stopping is done by the key wait, which gives the terminal back first.
    setHandler(SIGTSTP, onSuspend, SA_RESTART);
    // Every other signal whose default ends the process gives the terminal back first.
    for (int fatal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) setHandler(fatal, onFatalSignal, SA_RESETHAND | SA_NODEFER);
    for (int ending : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS, SIGTRAP, SIGSTKFLT,
                       SIGPWR, SIGIO})
        setHandlerUnlessIgnored(ending, onFatalSignal, SA_RESETHAND | SA_NODEFER);
    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime)
        setHandlerUnlessIgnored(realTime, onFatalSignal, SA_RESETHAND | SA_NODEFER);
}

int signalPipe() { return pipeFds[0]; }

SignalEvents takeSignalEvents() {
    SignalEvents events;
    if (pipeFds[0] < 0) return events;
    char buffer[64];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == 'c') events.closeRequest = true;
            if (buffer[i] == 'w') events.resize = true;
            if (buffer[i] == 'z') events.suspend = true;
        }
    }
    return events;
}

void armTerminalRestore(int fd, const termios& userModes, std::string_view leaveBytes) {
    restoreArmed = 0;
    restoreFd = fd;
    restoreModes = userModes;
    restoreLength = leaveBytes.size() < sizeof restoreBytes ? leaveBytes.size() : sizeof restoreBytes;
    std::memcpy(restoreBytes, leaveBytes.data(), restoreLength);
    restoreArmed = 1;
}

void disarmTerminalRestore() { restoreArmed = 0; }

void stopProcess() {
    setHandler(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);
    setHandler(SIGTSTP, onSuspend, SA_RESTART);
}

void setFatalSignalRestore(void (*restore)()) { extraRestore = restore; }

void setFatalSignalMessage(std::string_view bytes) {
    if (bytes.empty()) {
        fatalMessage.store(nullptr);
        return;
    }
    FatalMessage& spare = fatalMessage.load() == &fatalMessages[0] ? fatalMessages[1] : fatalMessages[0];
    spare.length = std::min(bytes.size(), sizeof spare.bytes);
    std::memcpy(spare.bytes, bytes.data(), spare.length);
    fatalMessage.store(&spare);
}

}  // namespace platform::terminal
