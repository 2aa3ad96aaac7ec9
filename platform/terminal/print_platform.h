// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The services of a run without a terminal, such as `tavra --print`: the files, clock,
// environment and streams of the terminal platform, a text screen only in memory, no
// keys (the host asks to close at once) and no sound.

namespace platform {

void installPrintPlatform(int argc, char** argv);

}  // namespace platform
