#pragma once
// The encodings of the console: what the screen shows and what the keyboard delivers.

#include "encoding/encoding_tables.h"

namespace encoding {

extern common::EncodingId screenEncoding;    // noEncoding until one is chosen
extern common::EncodingId keyboardEncoding;  // noEncoding until one is chosen

// No encoding chosen for the screen or the keyboard.
void initConsoleEncoding();

}  // namespace encoding
