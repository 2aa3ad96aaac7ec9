// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The diary file line by line, as the store reads it: what each line is, the encoding its
// text stands in, and the slot it fills or changes; and a data line's text in the internal
// code page. The store's load reads through it, and so do the tool's commands that show
// and convert a diary.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/code_pages.h"
#include "common/short_string.h"
#include "diary/diary_store.h"
#include "files/file_access.h"

namespace diary {

// The most bytes a UTF-8 line of 255 characters can take.
constexpr std::size_t longestUtf8Line = 4 * 255;

struct FileLine {
    std::uint32_t number = 0;  // counting from 1
    std::string bytes;         // as the file has it, without its line end; only its start when cut
    bool cut = false;          // longer than the bytes read of it
    DiaryLineInfo info;        // its kind, a header's encoding, a record's slot
    common::EncodingId encoding = common::encodingKamenicky;  // in which a data line's text stands
    int slot = -1;             // a data line's slot: the one it fills, or the one whose text it replaces
    bool updateText = false;   // the data line is the new text of an update record
};

// What reading has met so far.
struct DiaryReading {
    common::EncodingId block = common::encodingKamenicky;  // the encoding in force
    int pendingUpdate = -1;      // the slot of an update record still waiting for its text
    std::uint32_t lines = 0;     // lines read
    std::uint32_t slots = 0;     // data lines that took a slot of their own
    bool lastWasHeader = false;
    bool headersInARow = false;  // a header came right after another one
    // The map of the last single-byte encoding converted from.
    common::EncodingId mapped = common::noEncoding;
    common::TranslationMap map = {};
};

// Reads the next line of the file and tells what it is; false when no line is left.
bool readDiaryLine(files::TextFile& file, DiaryReading& reading, FileLine& line);

// A data line's text in the internal code page.
struct LineText {
    common::Text255 text;
    bool cut = false;    // it has more characters than a line of the store holds
    bool exact = true;   // converted back, the text gives the line's bytes
    bool wellFormed = true;  // a UTF-8 line's bytes are all UTF-8
};
LineText textOfLine(const FileLine& line, DiaryReading& reading);

}  // namespace diary
