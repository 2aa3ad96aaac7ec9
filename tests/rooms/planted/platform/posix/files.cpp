// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/posix/files.h"
#include "platform/terminal/painter.h"  // flagged: layers
