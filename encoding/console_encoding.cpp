#include "encoding/console_encoding.h"

namespace encoding {

common::EncodingId screenEncoding = common::noEncoding;
common::EncodingId keyboardEncoding = common::noEncoding;

void initConsoleEncoding() {
    screenEncoding = common::noEncoding;
    keyboardEncoding = common::noEncoding;
}

}  // namespace encoding
