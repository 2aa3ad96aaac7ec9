// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "diary/diary_lines.h"

#include "encoding/encoding_tables.h"
#include "encoding/utf8_conversion.h"

namespace diary {

// What a line means depends on those before it, so one DiaryReading has to go through the whole
// file in order; textOfLine then decodes the bytes by the encoding set here.
bool readDiaryLine(files::TextFile& file, DiaryReading& reading, FileLine& line) {
    const std::size_t room = reading.block == common::encodingUtf8 ? longestUtf8Line : common::Text255::capacity;
    if (!files::readLongLine(file, line.bytes, room)) return false;
    line.number = ++reading.lines;
    line.cut = file.lineCut;
    line.info = classifyDiaryLine(line.bytes);
    line.slot = -1;
    line.updateText = false;
    line.encoding = reading.block;
    const bool header = line.info.kind == DiaryLineKind::header;
    // Stays set for the rest of the file: a rewrite puts headers only where a stored line's
    // encoding changes, so it would lose one of the two, and the store refuses it.
    if (header && reading.lastWasHeader) reading.headersInARow = true;
    reading.lastWasHeader = header;
    switch (line.info.kind) {
        case DiaryLineKind::header:
            reading.block = line.info.encoding;
            line.encoding = line.info.encoding;
            break;
        case DiaryLineKind::deleteRecord: line.slot = line.info.slot; break;
        case DiaryLineKind::updateRecord:
            // A record that names no slot leaves nothing waiting.
            reading.pendingUpdate = line.info.slot;
            line.slot = line.info.slot;
            break;
        case DiaryLineKind::data:
            // After [$UPD007] the next data line replaces slot 7 and takes no number of its own;
            // the data line after that gets a new slot again. A header or delete record in between
            // leaves the update waiting.
            if (reading.pendingUpdate >= 0) {
                line.slot = reading.pendingUpdate;
                line.updateText = true;
                reading.pendingUpdate = -1;
                // An update's text is in the internal code page, except in a UTF-8 part of
                // the file, which stays readable in an editor.
                if (reading.block != common::encodingUtf8) line.encoding = common::encodingKamenicky;
            } else {
                line.slot = static_cast<int>(reading.slots++);
            }
            break;
    }
    return true;
}

LineText textOfLine(const FileLine& line, DiaryReading& reading) {
    LineText result;
    if (line.encoding == common::encodingUtf8) {
        const encoding::Utf8Reading read = encoding::utf8ToKamenicky(line.bytes, result.text.data, result.text.capacity);
        result.cut = read.characters > result.text.capacity;
        // Limited before the cast, as 300 characters would otherwise wrap to a length of 44.
        result.text.length = static_cast<std::uint8_t>(result.cut ? result.text.capacity : read.characters);
        result.exact = read.complete;
        result.wellFormed = read.wellFormed;
        return result;
    }
    // Outside a UTF-8 part the line was read with room for only capacity bytes, so a longer one is
    // marked in line.cut, not in result.cut.
    result.text = line.bytes;
    if (line.encoding != common::encodingKamenicky) {
        // The map is kept in the reading, so a run of lines in one encoding builds it once.
        if (reading.mapped != line.encoding) {
            encoding::buildMap(reading.map, line.encoding, common::encodingKamenicky);
            reading.mapped = line.encoding;
        }
        encoding::applyMap(result.text.data, reading.map, result.text.length);
    }
    return result;
}

}  // namespace diary
