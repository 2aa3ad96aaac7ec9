// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Runs a step that might block for good in a child process, so that a test fails instead
// of hanging: true when the step returned true within the time.

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

template <typename Step>
bool returnsInTime(Step step, unsigned seconds = 2) {
    pid_t child = fork();
    if (child == 0) {
        alarm(seconds);  // its default action ends the child
        bool good = false;
        try {
            good = step();
        } catch (...) {
        }
        _exit(good ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
