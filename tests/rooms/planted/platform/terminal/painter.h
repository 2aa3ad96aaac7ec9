#pragma once

#include "platform/posix/files.h"

namespace platform::terminal {
int paint();
}  // namespace platform::terminal
