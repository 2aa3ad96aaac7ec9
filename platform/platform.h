// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The services the program takes from its host, each behind its own interface, and the
// one set of implementations in use (the terminal, or the virtual platform of the tests).

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace platform {

struct Services {
    Files* files = nullptr;
    Clock* clock = nullptr;
    TextScreen* screen = nullptr;
    Keyboard* keyboard = nullptr;
    Speaker* speaker = nullptr;
    Environment* environment = nullptr;
    ConsoleStreams* streams = nullptr;
    Terminator* terminator = nullptr;
};

void install(const Services& services);
// Counts the installs: a handle opened under an earlier set of services is no longer the
// program's to close (the tests' platform closes its files when it ends).
std::uint64_t installCount();
// The services of a set that holds one of each under these names.
template <class Set>
Services servicesOf(Set& set) {
    return Services{.files = &set.files,
                    .clock = &set.clock,
                    .screen = &set.screen,
                    .keyboard = &set.keyboard,
                    .speaker = &set.speaker,
                    .environment = &set.environment,
                    .streams = &set.streams,
                    .terminator = &set.terminator};
}
const Services& installed();

inline Files& files() { return *installed().files; }
inline Clock& clock() { return *installed().clock; }
inline TextScreen& screen() { return *installed().screen; }
inline Keyboard& keyboard() { return *installed().keyboard; }
inline Speaker& speaker() { return *installed().speaker; }
inline Environment& environment() { return *installed().environment; }
Heap& heap();

}  // namespace platform
