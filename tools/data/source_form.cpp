// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/source_form.h"

#include <cstdio>

#include "common/code_pages.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "platform/charset.h"
#include "platform/messages.h"

namespace tools::data {

namespace {

// Converts year file bytes to editable UTF-8 text and back, on one byte-to-character rule,
// sourceCharacter, which byteOf inverts. Dumping maps each byte on its own and cannot fail.
// Building decodes one character at a time and either maps it to its byte, writes a look-alike or
// records a refusal with line and column. Both buildFromSource overloads run the same
// convertSource, and passing it a list for the counts is what turns the look-alikes on.
constexpr char32_t controlPictures = 0x2400;     // U+2400 symbol for null .. U+241F
constexpr char32_t deletePicture = 0x2421;       // symbol for delete
constexpr char32_t noBreakSpace = 0x00A0;        // byte 255 in code page 437
constexpr char32_t byteOrderMark = 0xFEFF;
constexpr std::uint8_t deleteByte = 127;
constexpr std::uint8_t lastByte = 255;
constexpr std::size_t mostErrors = 50;

struct LookAlike {
    char32_t character;
    std::string_view written;
};

// The typography of word processors and keyboard layouts that Kamenický lacks, and what
// stands in for it. » « and the no-break space are in Kamenický and stay themselves.
constexpr LookAlike lookAlikes[] = {
    {U'„', "\""}, {U'“', "\""}, {U'”', "\""}, {U'‚', "'"}, {U'‘', "'"},
    {U'’', "'"},  {U'–', "-"},  {U'—', "-"},  {U'…', "..."}, {U'\u00AD', ""},  // the soft hyphen
};

// The result points into the lookAlikes table itself, because convertSource subtracts the table's
// start from it to find the entry's counter.
const LookAlike* findLookAlike(char32_t character) {
    for (const LookAlike& entry : lookAlikes)
        if (entry.character == character) return &entry;
    return nullptr;
}

// The order of the tests matters: byte 10 becomes U+240A and 127 becomes U+2421 before the ASCII
// test could return them unchanged, so just 128 to 254 reach the code page. A change here needs
// its counterpart in byteOf, or a dump no longer builds to the same bytes.
char32_t sourceCharacter(std::uint8_t byte) {
    if (byte < 32) return controlPictures + byte;
    if (byte == deleteByte) return deletePicture;
    if (byte < 0x80) return byte;
    if (byte == lastByte) return noBreakSpace;
    return common::displayGlyph(byte, common::encodingKamenicky);
}

// The byte a source character stands for, or -1.
int byteOf(char32_t character) {
    if (character >= 32 && character < deleteByte) return static_cast<int>(character);
    // The picture's offset is the byte: U+240A minus U+2400 gives 10.
    if (character >= controlPictures && character < controlPictures + 32) return static_cast<int>(character - controlPictures);
    if (character == deletePicture) return deleteByte;
    if (character == noBreakSpace) return lastByte;
    // The no-break space U+00A0 was taken above, so this refuses the raw controls 0 to 31 and 127
    // to 159. A control byte gets into a year file through its picture, not through the raw
    // character.
    if (character < 0xA0) return -1;  // control characters
    int byte = common::byteForCodePoint(character, common::encodingKamenicky);
    // Only a byte that shows as this very character: no base letter stands in.
    if (byte < 0x80 || byte == lastByte || sourceCharacter(static_cast<std::uint8_t>(byte)) != character) return -1;
    return byte;
}

// Decodes one UTF-8 character at text[i]; false for an invalid sequence, of which one
// byte is then passed over.
bool decodeUtf8(std::string_view text, std::size_t& i, char32_t& character) {
    const platform::Utf8Character decoded = platform::decodeUtf8(text.substr(i));
    if (decoded.length <= 0) {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(decoded.length);
    character = decoded.character;
    return true;
}

std::string hexCode(char32_t character) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    return code;
}

// The tab has a message of its own because the author can simply replace it with spaces; other
// controls are named by code alone, since printing them would show nothing useful.
std::string refusal(char32_t character) {
    if (character == '\t') return platform::translated("a tab is not allowed in the text; write spaces instead");
    if (character < 32 || (character >= deleteByte && character < 0xA0))
        return platform::filledIn(platform::translated("the control character %s is not allowed in the text"),
                                  {hexCode(character)});
    std::string shown;
    common::appendUtf8(shown, character);
    return platform::filledIn(platform::translated("the character \"%s\" (%s) is not in the Kamenický code"),
                              {shown, hexCode(character)});
}

}  // namespace

std::string dumpSource(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        // Just the pair counts as a line end. The bytes 0D 0A 0A give a newline and then U+240A,
        // which build turns back into the same three bytes; a bare newline for the lone LF would
        // come back as CR LF.
        if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += '\n';
            ++i;
            continue;
        }
        common::appendUtf8(out, sourceCharacter(byte));
    }
    return out;
}

namespace {

// Converts the source; with lookAlikes, the typography Kamenický lacks is written as its
// look-alikes and counted there, else refused.
bool convertSource(std::string_view source, std::string& bytes, std::vector<SourceError>& errors,
                   std::vector<LookAlikeCount>* used) {
    bytes.clear();
    errors.clear();
    if (used != nullptr) used->clear();
    std::uint32_t counts[std::size(lookAlikes)] = {};
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    std::size_t i = 0;
    std::size_t refused = 0;
    // Line and column are captured by reference, so an error takes the position at the moment of
    // the call. Refusals past the limit are still counted, for the closing message and the result.
    auto refuse = [&](std::string message) {
        if (++refused <= mostErrors) errors.push_back(SourceError{line, column, std::move(message)});
    };
    while (i < source.size()) {
        char32_t character = 0;
        if (!decodeUtf8(source, i, character)) {
            refuse(platform::translated("invalid UTF-8"));
            ++column;
            continue;
        }
        // The column stays at 1, so the mark does not shift the positions reported for the first
        // line. Further on in the text the same character is refused like any other without a
        // byte.
        if (character == byteOrderMark && bytes.empty() && line == 1 && column == 1) continue;
        if (character == '\r' || character == '\n') {
            if (character == '\r' && i < source.size() && source[i] == '\n') ++i;
            bytes += "\r\n";
            ++line;
            column = 1;
            continue;
        }
        const int byte = byteOf(character);
        // A character with a byte of its own keeps it; the look-alikes are asked just for those
        // without one.
        const LookAlike* lookAlike = byte < 0 && used != nullptr ? findLookAlike(character) : nullptr;
        if (lookAlike != nullptr) {
            bytes += lookAlike->written;
            ++counts[lookAlike - lookAlikes];
        } else if (byte < 0) {
            refuse(refusal(character));
        } else {
            bytes += static_cast<char>(byte);
        }
        // Columns count source characters, not bytes written: an ellipsis that becomes three dots
        // and a soft hyphen that becomes nothing each advance by one.
        ++column;
    }
    if (used != nullptr)
        for (std::size_t k = 0; k < std::size(lookAlikes); ++k)
            if (counts[k] > 0) used->push_back(LookAlikeCount{lookAlikes[k].character, counts[k]});
    // With 53 refusals the list holds the first 50 and one more entry that says 3, placed at the
    // end of the text.
    if (refused > mostErrors) {
        const unsigned long more = refused - mostErrors;
        errors.push_back(SourceError{line, column,
                                     platform::filledIn(platform::translatedCount("… and %s more character refused",
                                                                                  "… and %s more characters refused", more),
                                                        {std::to_string(more)})});
    }
    // On false, bytes still holds whatever could be converted, so a caller has to go by the
    // result.
    return refused == 0;
}

}  // namespace

bool buildFromSource(std::string_view source, std::string& bytes, std::vector<SourceError>& errors) {
    return convertSource(source, bytes, errors, nullptr);
}

bool buildFromSource(std::string_view source, std::string& bytes, std::vector<SourceError>& errors,
                     std::vector<LookAlikeCount>& lookAlikes) {
    return convertSource(source, bytes, errors, &lookAlikes);
}

// The result is also empty for a character that is not in the table.
std::string_view lookAlikeOf(char32_t character) {
    const LookAlike* entry = findLookAlike(character);
    return entry != nullptr ? entry->written : std::string_view();
}

}  // namespace tools::data
