// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The terminal platform's smaller services and its installation.

#include "platform/terminal/terminal_platform.h"

#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/terminal_console_font.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

void writeAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A terminal left non-blocking by another program: wait as a blocking write
        // would, since the painter counts on every byte of an update arriving.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{fd, POLLOUT, 0};
            if (poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
            return;
        }
        if (written <= 0) return;  // EIO, EPIPE: the terminal is gone, which must not stop us
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

TerminalPlatform& terminalPlatform() {
    static TerminalPlatform platform;
    return platform;
}

LocalDateTime TerminalClock::now() {
    timespec moment{};
    clock_gettime(CLOCK_REALTIME, &moment);
    tm local{};
    localtime_r(&moment.tv_sec, &local);
    LocalDateTime result;
    result.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    result.month = static_cast<std::uint8_t>(local.tm_mon + 1);
    result.day = static_cast<std::uint8_t>(local.tm_mday);
    result.hour = static_cast<std::uint8_t>(local.tm_hour);
    result.minute = static_cast<std::uint8_t>(local.tm_min);
    result.second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    result.hundredths = static_cast<std::uint8_t>(moment.tv_nsec / 10000000);
    return result;
}

void TerminalClock::sleepMs(std::uint32_t milliseconds) {
    if (installed().screen != nullptr) installed().screen->present();
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

namespace {

// The speaker of a Linux virtual console, or -1 elsewhere.
int consoleSpeaker() {
    static int fd = terminal::isVirtualConsole(STDOUT_FILENO) ? STDOUT_FILENO : -1;
    return fd;
}

constexpr unsigned long timerClock = 1193180;

}  // namespace

void TerminalSpeaker::toneOn(std::uint16_t frequency) {
    int console = consoleSpeaker();
    if (console >= 0) {
        unsigned long divisor = frequency > 18 ? timerClock / frequency : 0;
        ioctl(console, KIOCSOUND, divisor);
    } else if (!toneSounding) {
        // One bell stands for a whole run of tones.
        if (installed().screen != nullptr) installed().screen->bell();
    }
    toneSounding = true;
}

void TerminalSpeaker::toneOff() {
    int console = consoleSpeaker();
    if (console >= 0) ioctl(console, KIOCSOUND, 0);
    toneSounding = false;
}

std::string TerminalEnvironment::variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : std::string();
}

std::string TerminalEnvironment::programPath() {
    // readlink cuts a long name silently: the buffer grows until the whole name fits.
    std::string path(4096, '\0');
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length <= 0) return {};
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void TerminalStreams::writeReal(ConsoleHandle handle, std::string_view utf8) {
    writeAllBytes(handle == ConsoleHandle::error ? STDERR_FILENO : STDOUT_FILENO,
                  fromUtf8(utf8, terminalCharset()));
}

void TerminalStreams::setFatalSignalMessage(std::string_view utf8) {
    terminal::setFatalSignalMessage(fromUtf8(utf8, terminalCharset()));
}

void TerminalTerminator::terminate(int exitCode) {
    if (installed().screen != nullptr) installed().screen->leaveProgramMode();
    // The messages once more, now that the user's screen is back; their bells rang already.
    std::string errors;
    for (char c : errorsWrittenDuringRun())
        if (c != '\a' && c != '\0') errors += c;
    writeAllBytes(STDERR_FILENO, fromUtf8(errors, terminalCharset()));
    _exit(exitCode);
}

Charset terminalCharset() {
    static const Charset charset = [] {
        std::setlocale(LC_CTYPE, "");
        Charset chosen = Charset::utf8;
        if (charsetOfCodeset(nl_langinfo(CODESET), chosen)) return chosen;
        // The C locale (common over ssh with a UTF-8 terminal) and any other set: UTF-8.
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C.utf8");
        return Charset::utf8;
    }();
    return charset;
}

void writeTextLine(int fd, std::string_view utf8) {
    writeAllBytes(fd, fromUtf8(std::string(utf8) + "\n", terminalCharset()));
}

void installTerminalPlatform(int argc, char** argv) {
    TerminalPlatform& platform = terminalPlatform();
    platform.screen.charset = terminalCharset();
    std::string type = platform.screen.terminalType;
    if (type.empty() && std::getenv("TERM") != nullptr) type = std::getenv("TERM");
    std::string problem = unusableTerminal(type, platform.screen.terminalType);
    if (!problem.empty()) {
        writeTextLine(STDERR_FILENO, problem);
        std::_Exit(1);
    }
    terminal::installSignalHandlers();
    platform.environment.commandLine.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    install(servicesOf(platform));
}

}  // namespace platform
