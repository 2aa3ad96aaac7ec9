// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/shell_state.h"

namespace shell {

ShellState state;

void initShellState() { state = ShellState{}; }

}  // namespace shell
