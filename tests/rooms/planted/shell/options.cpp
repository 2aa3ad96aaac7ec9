// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/painter.h"  // flagged: layers
#include "screen/page.h"
