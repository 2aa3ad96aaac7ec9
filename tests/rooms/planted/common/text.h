#pragma once

namespace common {
inline int twice(int n) { return 2 * n; }
}  // namespace common
