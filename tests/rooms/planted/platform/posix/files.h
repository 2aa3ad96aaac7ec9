#pragma once

namespace platform {
int openFile();
}  // namespace platform
