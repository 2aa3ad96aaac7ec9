// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/charset.h"

#include <cctype>

namespace platform {

namespace {

constexpr char32_t iso88592High[128] = {
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 80
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 88
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 90
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 98
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // A0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // A8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // B0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// Laid out like the table above, but the same letter can sit elsewhere: U+0104 is byte A5h here
// and A1h there. The zeros mark the bytes without a character: 81h, 83h, 88h, 90h and 98h.
constexpr char32_t cp1250High[128] = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The list of these is searched from the top and the first match wins, so a second row for the
// same character would have no effect.
struct SubstituteEntry {
    char32_t character;
    // The inner braces fill lineDrawing, then ascii. A leading 0 means that no line-drawing letter
    // fits and just the ASCII look-alike is offered.
    Substitute substitute;
};

// Line drawing, blocks and symbols of code page 437 as the terminal's line-drawing set
// has them, and ASCII look-alikes of what it lacks.
constexpr SubstituteEntry substitutes[] = {
    {U'─', {'q', '-'}}, {U'│', {'x', '|'}}, {U'┌', {'l', '+'}}, {U'┐', {'k', '+'}}, {U'└', {'m', '+'}},
    {U'┘', {'j', '+'}}, {U'├', {'t', '+'}}, {U'┤', {'u', '+'}}, {U'┬', {'w', '+'}}, {U'┴', {'v', '+'}},
    {U'┼', {'n', '+'}}, {U'═', {'q', '='}}, {U'║', {'x', '|'}}, {U'╒', {'l', '+'}}, {U'╓', {'l', '+'}},
    {U'╔', {'l', '+'}}, {U'╕', {'k', '+'}}, {U'╖', {'k', '+'}}, {U'╗', {'k', '+'}}, {U'╘', {'m', '+'}},
    {U'╙', {'m', '+'}}, {U'╚', {'m', '+'}}, {U'╛', {'j', '+'}}, {U'╜', {'j', '+'}}, {U'╝', {'j', '+'}},
    {U'╞', {'t', '+'}}, {U'╟', {'t', '+'}}, {U'╠', {'t', '+'}}, {U'╡', {'u', '+'}}, {U'╢', {'u', '+'}},
    {U'╣', {'u', '+'}}, {U'╤', {'w', '+'}}, {U'╥', {'w', '+'}}, {U'╦', {'w', '+'}}, {U'╧', {'v', '+'}},
    {U'╨', {'v', '+'}}, {U'╩', {'v', '+'}}, {U'╪', {'n', '+'}}, {U'╫', {'n', '+'}}, {U'╬', {'n', '+'}},
    {U'░', {'a', '#'}}, {U'▒', {'a', '#'}}, {U'▓', {'a', '#'}}, {U'█', {'0', '#'}}, {U'▄', {'0', '#'}},
    {U'▌', {'0', '#'}}, {U'▐', {'0', '#'}}, {U'▀', {'0', '#'}}, {U'■', {'0', '#'}}, {U'·', {'~', '.'}},
    {U'∙', {'~', '.'}}, {U'•', {'~', 'o'}}, {U'°', {'f', 'o'}}, {U'±', {'g', '+'}}, {U'≤', {'y', '<'}},
    {U'≥', {'z', '>'}}, {U'π', {'{', 'p'}}, {U'≠', {'|', '#'}}, {U'£', {'}', 'L'}}, {U'←', {',', '<'}},
    {U'→', {'+', '>'}}, {U'↓', {'.', 'v'}}, {U'↑', {'-', '^'}}, {U'◄', {',', '<'}}, {U'►', {'+', '>'}},
    {U'▼', {'.', 'v'}}, {U'▲', {'-', '^'}}, {U'♦', {'`', '*'}}, {U'◆', {'`', '*'}},
    // Letters and signs of code page 437 that the Czech sets lack: their base letters.
    {U'à', {0, 'a'}}, {U'å', {0, 'a'}}, {U'æ', {0, 'a'}}, {U'ê', {0, 'e'}}, {U'è', {0, 'e'}},
    {U'ï', {0, 'i'}}, {U'ì', {0, 'i'}}, {U'ò', {0, 'o'}}, {U'û', {0, 'u'}}, {U'ù', {0, 'u'}},
    {U'ÿ', {0, 'y'}}, {U'ñ', {0, 'n'}}, {U'Å', {0, 'A'}}, {U'Æ', {0, 'A'}}, {U'Ñ', {0, 'N'}},
    {U'¢', {0, 'c'}}, {U'¥', {0, 'Y'}}, {U'₧', {0, 'P'}}, {U'ƒ', {0, 'f'}}, {U'ª', {0, 'a'}},
    {U'º', {0, 'o'}}, {U'¿', {0, '?'}}, {U'¡', {0, '!'}}, {U'«', {0, '<'}}, {U'»', {0, '>'}},
    {U'¬', {0, '-'}}, {U'⌐', {0, '-'}}, {U'α', {0, 'a'}}, {U'Γ', {0, 'G'}}, {U'Σ', {0, 'S'}},
    {U'σ', {0, 's'}}, {U'µ', {0, 'u'}}, {U'τ', {0, 't'}}, {U'Φ', {0, 'F'}}, {U'Θ', {0, 'O'}},
    {U'Ω', {0, 'O'}}, {U'δ', {0, 'd'}}, {U'∞', {0, '8'}}, {U'φ', {0, 'f'}}, {U'ε', {0, 'e'}},
    {U'∩', {0, 'n'}}, {U'≡', {0, '='}}, {U'≈', {0, '~'}}, {U'√', {0, 'v'}}, {U'ⁿ', {0, 'n'}},
    {U'²', {0, '2'}}, {U'½', {0, '?'}}, {U'¼', {0, '?'}}, {U'ß', {0, 's'}}, {U'÷', {0, '/'}},
    {U'×', {0, 'x'}}, {U'§', {0, 'S'}}, {U'¶', {0, 'P'}},
    // Typographic quotes and dashes of the program's messages, which ISO-8859-2 lacks.
    {U'„', {0, '"'}}, {U'“', {0, '"'}}, {U'”', {0, '"'}}, {U'‚', {0, '\''}}, {U'‘', {0, '\''}},
    {U'’', {0, '\''}}, {U'–', {0, '-'}}, {U'—', {0, '-'}}, {U'…', {0, '.'}},
};

// Lower case without dashes and underscores: "ISO-8859-2" and "iso88592" are one name.
std::string normalisedName(std::string_view name) {
    std::string result;
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
    // first. Other punctuation stays in the name, so "ISO_8859-2:1987" becomes "iso88592:1987" and
    // matches nothing below.
    for (char c : name)
        if (c != '-' && c != '_') result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

// On false, charset keeps the value the caller gave it, so a default set beforehand survives.
bool charsetOfCodeset(std::string_view codeset, Charset& charset) {
    std::string name = normalisedName(codeset);
    // The names compared here must be in normalised form; one spelled with capitals or dashes
    // could never match.
    if (name == "utf8") charset = Charset::utf8;
    else if (name == "iso88592") charset = Charset::iso88592;
    else if (name == "cp1250" || name == "windows1250") charset = Charset::cp1250;
    else return false;
    return true;
}

// The pointer refers to a constant table of 128 entries that lives as long as the program; index
// it with the byte less 80h.
const char32_t* highHalf(Charset charset) {
    switch (charset) {
        case Charset::iso88592: return iso88592High;
        case Charset::cp1250: return cp1250High;
        case Charset::utf8: break;
    }
    return nullptr;
}

int byteInCharset(char32_t character, Charset charset) {
    // ASCII is answered before the table is searched. This also keeps U+0000 away from the zero
    // entries, where it would match an unassigned byte such as 80h of ISO-8859-2.
    if (character < 0x80) return static_cast<int>(character);
    const char32_t* high = highHalf(charset);
    if (high == nullptr) return -1;
    // The index found is turned back into a byte: U+0160 is at index 0Ah of the CP1250 table,
    // giving 8Ah, and at 29h of the ISO-8859-2 table, giving A9h.
    for (int i = 0; i < 128; ++i)
        if (high[i] == character) return 0x80 + i;
    return -1;
}

bool representable(char32_t character, Charset charset) {
    // UTF-8 has to be tested by itself, because byteInCharset answers -1 there for everything
    // beyond ASCII.
    return charset == Charset::utf8 || byteInCharset(character, charset) >= 0;
}

Substitute substituteFor(char32_t character) {
    for (const SubstituteEntry& entry : substitutes)
        if (entry.character == character) return entry.substitute;
    // The defaults of Substitute apply: no line-drawing letter, and '?' as the look-alike.
    return Substitute{};
}

std::string fromUtf8(std::string_view utf8, Charset charset) {
    // UTF-8 is copied without decoding, so malformed bytes pass through here instead of becoming
    // '?'.
    if (charset == Charset::utf8) return std::string(utf8);
    std::string out;
    while (!utf8.empty()) {
        Utf8Character decoded = decodeUtf8(utf8);
        if (decoded.length <= 0) {
            out += '?';
            utf8.remove_prefix(1);
            continue;
        }
        utf8.remove_prefix(static_cast<std::size_t>(decoded.length));
        int byte = byteInCharset(decoded.character, charset);
        // Each decoded character yields exactly one byte. U+2013 becomes 96h in CP1250 but '-' in
        // ISO-8859-2, which lacks it.
        out += byte >= 0 ? static_cast<char>(byte) : substituteFor(decoded.character).ascii;
    }
    return out;
}

Utf8Character decodeUtf8(std::string_view bytes) {
    if (bytes.empty()) return {0, 0};
    auto lead = static_cast<unsigned char>(bytes[0]);
    // C0h and C1h could only start overlong forms, 80h to BFh are continuation bytes, and leads
    // from F5h up would exceed U+10FFFF, so all of these give -1.
    int length = lead < 0x80                     ? 1
                 : lead >= 0xC2 && lead <= 0xDF ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : -1;
    if (length < 0) return {-1, 0};
    // The shift leaves the payload bits of the lead: mask 1Fh, 0Fh or 07h for lengths 2, 3 and 4.
    // For E2 82 AC the value goes from 2h to 82h to 20ACh.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // The end is checked before each read. E2 82 thus reports 0, while E2 41 reports -1 at its
        // second byte.
        if (static_cast<std::size_t>(i) >= bytes.size()) return {0, 0};
        auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return {-1, 0};
        character = character << 6 | (next & 0x3F);
    }
    // Indexed by length, this is the lowest code point that needs that many bytes. E0 80 80
    // decodes to 0, below 800h, and is refused as overlong; F4 90 80 80 gives 110000h and fails
    // the upper limit.
    constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < smallest[length] || (character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF)
        return {-1, 0};
    return {length, character};
}

bool isUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Utf8Character decoded = decodeUtf8(bytes);
        // Zero counts as failure too, so text that ends inside a character is refused; empty text
        // never gets here and is accepted.
        if (decoded.length <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(decoded.length));
    }
    return true;
}

}  // namespace platform
