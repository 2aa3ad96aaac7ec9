#include "platform/terminal/painter.h"  // flagged: layers
#include "screen/page.h"
