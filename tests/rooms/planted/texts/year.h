#pragma once

namespace texts {
extern int yearCount;
}  // namespace texts
