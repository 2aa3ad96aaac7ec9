// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "common/text.h"
#include "screen/page.h"  // flagged: layers
