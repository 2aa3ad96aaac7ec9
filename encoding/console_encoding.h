#pragma once
// The encodings of the console: what the screen shows and what the keyboard delivers.

#include "encoding/encoding_tables.h"

extern EncodingId screenEncoding;    // noEncoding until one is chosen
extern EncodingId keyboardEncoding;  // noEncoding until one is chosen
