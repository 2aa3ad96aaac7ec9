// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once

namespace platform {
int openFile();
}  // namespace platform
