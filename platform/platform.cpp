// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/platform.h"

#include <cstdlib>
#include <vector>

namespace platform {

namespace {
Services current;
Heap programHeap;
std::vector<ExitHandler> exitHandlers;
std::string errorsDuringRun;
HookVectors vectors;
std::uint64_t installs = 0;
// A negative value means no override, so endProgram() keeps the code it was given.
int exitCodeOverride = -1;
}  // namespace

// Only pointers are copied, so the services must outlive their use here. Hooks are cleared and
// must be set again after each install; exit handlers and collected errors carry over.
void install(const Services& services) {
    current = services;
    vectors = HookVectors{};
    ++installs;
}
std::uint64_t installCount() { return installs; }
const Services& installed() { return current; }
Heap& heap() { return programHeap; }
HookVectors& hookVectors() { return vectors; }

// The hook, when set, sees the key from nextKey() and its result replaces it.
KeyCode Keyboard::readKey() {
    KeyCode key = nextKey();
    return vectors.keyRead != nullptr ? vectors.keyRead(key) : key;
}

void* Heap::allocate(std::uint32_t size) {
    if (size > largestFreeBlock()) runtimeError(203, "Nedostatek paměti");
    // malloc(0) may return null, which would pass for a lack of memory.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) runtimeError(203, "Nedostatek paměti");
    used += size;
    return block;
}

void Heap::release(void* block, std::uint32_t size) {
    if (block == nullptr) return;
    std::free(block);
    // Stops at zero: releasing 10 bytes with 8 counted leaves 0.
    used = size <= used ? used - size : 0;
}

void registerExitHandler(ExitHandler handler) { exitHandlers.push_back(handler); }
void clearExitHandlers() {
    exitHandlers.clear();
    exitCodeOverride = -1;
}

void overrideExitCode(int exitCode) { exitCodeOverride = exitCode; }

void endProgram(int exitCode) {
    // A handler that ends the program itself must not run the chain a second time.
    while (!exitHandlers.empty()) {
        // The last registered runs first: after A, then B, B runs, and if it calls endProgram()
        // the nested call goes on with A.
        ExitHandler handler = exitHandlers.back();
        exitHandlers.pop_back();
        handler();
    }
    // Read after the handlers, so that one of them can still set the code.
    if (exitCodeOverride >= 0) exitCode = exitCodeOverride;
    if (current.terminator != nullptr) current.terminator->terminate(exitCode);
    std::_Exit(exitCode);
}

// In program mode the message is collected for errorsWrittenDuringRun() instead of being written
// to the error stream.
void runtimeError(int code, std::string_view what) {
    std::string message = "Chyba za běhu programu " + std::to_string(code);
    if (!what.empty()) message += " (" + std::string(what) + ")";
    message += "\r\n";
    // The message is UTF-8 text of the platform itself, not a Kamenický text.
    if (current.screen != nullptr && current.screen->programMode) errorsDuringRun += message;
    else if (current.streams != nullptr) current.streams->writeReal(ConsoleHandle::error, message);
    endProgram(code);
}

std::string& errorsWrittenDuringRun() { return errorsDuringRun; }


}  // namespace platform
