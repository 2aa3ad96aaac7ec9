#include "platform/posix/files.h"
#include "platform/terminal/painter.h"  // flagged: layers
