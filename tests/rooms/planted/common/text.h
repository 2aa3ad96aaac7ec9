// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once

namespace common {
inline int twice(int n) { return 2 * n; }
}  // namespace common
