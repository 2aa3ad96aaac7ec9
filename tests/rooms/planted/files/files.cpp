#include "common/text.h"
#include "screen/page.h"  // flagged: layers
