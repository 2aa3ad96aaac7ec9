#include "encoding/encoding_tables.h"

#include "encoding/kamenicky_literal.h"

const std::string_view encodingLetters = "KLWI8MSA";

const std::string_view encodingNames[encodingCount] = {
    "Kamenických"_kam, "Latin2", "Windows-1250", "ISO-8859-2",
    "KOI8CS",          "MacintoshCE", "Standard437", "ASCII7",
};


void buildMap(TranslationMap& map, EncodingId from, EncodingId to) {
    for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>(b);
    if (from == to) return;
    for (int p = 0; p < alphabetSize; ++p) {
        std::uint8_t source = encodingAlphabets[from][p];
        if (source >= 0x80) map[source] = encodingAlphabets[to][p];
    }
}

void applyMap(unsigned char* bytes, const TranslationMap& map, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) bytes[i] = map[bytes[i]];
}

EncodingId encodingFromLetter(unsigned char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<unsigned char>(letter - 'a' + 'A');
    std::size_t place = encodingLetters.find(static_cast<char>(letter));
    return place == std::string_view::npos ? noEncoding : static_cast<EncodingId>(place);
}

unsigned char upcaseChar(unsigned char c, EncodingId encoding) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    for (int p = 0; p < alphabetSize; ++p) {
        if (encodingAlphabets[encoding][p] != c) continue;
        // Index p is table position p + 1: lower-case letters stand at even indexes.
        bool lowerCase = p % 2 == 0 && p < alphabetSize - 1;
        return lowerCase ? encodingAlphabets[encoding][p + 1] : c;
    }
    return c;
}

Text255 upcaseText(std::string_view text, EncodingId encoding) {
    Text255 result(text);
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = upcaseChar(result[i], encoding);
    return result;
}
