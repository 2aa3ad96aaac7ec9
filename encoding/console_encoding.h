// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The encodings of the console: what the screen shows and what the keyboard delivers,
// chosen at start-up from CZ, the display driver's code page or a probe of the keyboard
// driver, and put into effect by two translations hooked into the platform's console
// output and key reads.

#include "common/code_pages.h"

namespace encoding {

using common::EncodingId;
using common::TranslationMap;

extern EncodingId screenEncoding;    // encoding of the console output; noEncoding until chosen
extern EncodingId keyboardEncoding;  // encoding the keyboard delivers; noEncoding until chosen
extern TranslationMap screenMap;     // Kamenický to screenEncoding, for the console output
extern TranslationMap keyboardMap;   // keyboardEncoding to Kamenický, for the keys read
extern bool screenHookInstalled;     // output vector saved and its restoring exit handler registered
extern bool keyboardHookInstalled;   // the same for the key vector
extern EncodingId probeResult;       // what the last keyboard driver probe recognised

// The state at start: nothing chosen, no hook installed. The platform's vectors are
// not touched.
void initConsoleEncoding();

// Makes encoding (0..7) the screen encoding; its translation is off only for Kamenický.
void setScreenEncoding(EncodingId encoding);
// Makes encoding (0..7) the keyboard encoding; its translation is off for Kamenický,
// MacintoshCE and Standard437.
void setKeyboardEncoding(EncodingId encoding);

// The start-up choices; each ends in its setter when a source gave an encoding.
void detectScreenEncoding();
void detectKeyboardEncoding();

// Makes the keyboard driver type the key "2" of the top row in its national layout and
// tells its code page from the character: true when it recognised one, left in probeResult.
bool probeKeybLayout();

}  // namespace encoding
