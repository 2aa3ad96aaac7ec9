// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once

#include "platform/posix/files.h"

namespace platform::terminal {
int paint();
}  // namespace platform::terminal
