#include "encoding/console_encoding.h"

namespace encoding {

common::EncodingId screenEncoding = common::noEncoding;
common::EncodingId keyboardEncoding = common::noEncoding;

}  // namespace encoding
