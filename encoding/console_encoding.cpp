#include "encoding/console_encoding.h"

EncodingId screenEncoding = noEncoding;
EncodingId keyboardEncoding = noEncoding;
