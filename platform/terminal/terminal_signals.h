// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Signals of the terminal platform. The handlers of the host's close request (SIGHUP,
// SIGTERM, and SIGINT, SIGPIPE, SIGXFSZ, which ask as plainly to end) and of a resize
// only write a byte to a pipe, which the key wait watches; every other signal whose
// default ends the process gives the terminal back and then takes its default course.

#include <string_view>

struct termios;

namespace platform::terminal {

void installSignalHandlers();
// The read end of the signal pipe (non-blocking).
int signalPipe();

struct SignalEvents {
    bool closeRequest = false;
    bool resize = false;
    bool suspend = false;  // SIGTSTP: stop until continued
};
// Takes every byte waiting in the pipe.
SignalEvents takeSignalEvents();

// What an ending signal must do to give the terminal back while the program's screen is
// up: the user's terminal modes for fd, and the bytes that leave the program's screen.
void armTerminalRestore(int fd, const termios& userModes, std::string_view leaveBytes);
void disarmTerminalRestore();
// Also run by a fatal signal while armed, before the bytes: it may only make system
// calls on data prepared beforehand (the console font's restore is such).
void setFatalSignalRestore(void (*restore)());

// Bytes that a fatal signal writes to standard error after the terminal is given back
// (where the diary's unsaved entries are kept); empty for none.
void setFatalSignalMessage(std::string_view bytes);

// Stops the process as SIGTSTP by default does; returns when it is continued.
void stopProcess();

}  // namespace platform::terminal
