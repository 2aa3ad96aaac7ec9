// Writes the program's font as C++ source: 256 glyphs of 8 x 16 in the order of the
// Kamenický code page, taken from Linux console fonts (PSF 1 or 2 with a Unicode table).
//   make_program_font OUTPUT.cpp FONT.psf [FONT.psf ...]
// Each glyph comes from the first font that has the character; a character that no font
// has is drawn as an empty box, with a warning.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/glyphs.h"

namespace {

// Turns console fonts into a C++ source file that holds one table of 4096 bytes, 16 for each of
// 256 byte values. main reads the fonts in the order of the arguments, and readFont fills a
// ConsoleFont with the bitmaps and a map from character to glyph number. For each byte value main
// asks the code page for its character and copyGlyph searches the fonts for it. The output is
// opened only after the whole table is built, so a font that is refused leaves an earlier output
// file as it was.
constexpr int glyphHeight = 16;
constexpr int glyphCount = 256;

struct ConsoleFont {
    std::string name;
    int height = 0;
    int width = 0;
    int bytesPerGlyph = 0;
    std::vector<std::uint8_t> glyphs;
    std::map<char32_t, int> glyphOf;  // the first glyph of each character
};

// Reads four bytes, lowest first, whatever the byte order of the machine. The caller makes sure
// that at + 3 is inside d. The top byte is widened to unsigned before its shift, as a value from
// 80h up would not fit a signed int.
std::uint32_t little32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PSF 2 keeps its table in UTF-8: each glyph's characters, then FEh and sequences, then FFh.
void readUtf8Table(ConsoleFont& font, const std::vector<std::uint8_t>& d, std::size_t at, int count) {
    // Glyph numbers follow from position alone: the n-th list ended by FFh belongs to glyph n, so
    // an empty list still counts.
    for (int glyph = 0; glyph < count && at < d.size(); ++glyph) {
        // Once set, this holds until the glyph's FFh, so characters that make a glyph only in
        // combination are not entered as if each had that glyph alone.
        bool inSequence = false;
        while (at < d.size() && d[at] != 0xFF) {
            std::uint8_t lead = d[at];
            if (lead == 0xFE) {
                inSequence = true;
                ++at;
                continue;
            }
            // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For
            // C4h 8Dh, extra is 1 and the mask 1Fh, so 04h shifted by 6 and joined with 0Dh gives
            // U+010D.
            int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
            char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
            for (int k = 1; k <= extra && at + k < d.size(); ++k) c = c << 6 | (d[at + k] & 0x3F);
            at += extra + 1;
            // emplace does not replace an existing entry, so a character listed under several
            // glyphs stays with the lowest one.
            if (!inSequence) font.glyphOf.emplace(c, glyph);
        }
        ++at;
    }
}

// PSF 1 keeps its table in 16-bit units: characters, FFFEh and sequences, FFFFh.
void readUcs2Table(ConsoleFont& font, const std::vector<std::uint8_t>& d, std::size_t at, int count) {
    // Both loops ask for a whole unit, so a table cut off in the middle of one ends the reading
    // without an error.
    for (int glyph = 0; glyph < count && at + 1 < d.size(); ++glyph) {
        bool inSequence = false;
        for (; at + 1 < d.size(); at += 2) {
            char32_t unit = d[at] | d[at + 1] << 8;
            if (unit == 0xFFFF) break;
            if (unit == 0xFFFE) inSequence = true;
            else if (!inSequence) font.glyphOf.emplace(unit, glyph);
        }
        // The inner loop stops on the FFFFh itself; this steps over it to the next glyph's list.
        at += 2;
    }
}

// Recognises the format by its first bytes and returns false for an unknown one or for bitmaps
// that run past the end. A file that cannot be opened reads as empty and fails the same way. The
// size of the glyphs is left for main to judge.
bool readFont(const std::string& path, ConsoleFont& font) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    font.name = path;
    if (d.size() >= 32 && little32(d, 0) == 0x864AB572u) {
        std::uint32_t header = little32(d, 8), flags = little32(d, 12), count = little32(d, 16);
        font.bytesPerGlyph = static_cast<int>(little32(d, 20));
        font.height = static_cast<int>(little32(d, 24));
        font.width = static_cast<int>(little32(d, 28));
        // The bitmaps start where the header says it ends, and the Unicode table follows them
        // directly. A header of 32 bytes and 256 glyphs of 16 bytes put the table at 4128.
        std::size_t end = header + static_cast<std::size_t>(count) * font.bytesPerGlyph;
        if (end > d.size()) return false;
        font.glyphs.assign(d.begin() + header, d.begin() + static_cast<std::ptrdiff_t>(end));
        if (flags & 1) readUtf8Table(font, d, end, static_cast<int>(count));
        return true;
    }
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        int count = (d[2] & 1) ? 512 : 256;
        // One byte holds a row of 8 pixels, so the height is also the glyph's size in bytes.
        font.height = font.bytesPerGlyph = d[3];
        font.width = 8;
        std::size_t end = 4 + static_cast<std::size_t>(count) * font.height;
        if (end > d.size()) return false;
        font.glyphs.assign(d.begin() + 4, d.begin() + static_cast<std::ptrdiff_t>(end));
        if (d[2] & 2) readUcs2Table(font, d, end, count);
        return true;
    }
    return false;
}

// Characters that console fonts often have under a neighbouring code point.
char32_t alternativeOf(char32_t c) {
    switch (c) {
        case U'►': return U'▶';
        case U'◄': return U'◀';
        case U'▬': return U'▮';
        default: return 0;
    }
}

// Copies one byte a row, which relies on main admitting only fonts 8 pixels wide and 16 high.
// Returns false, with out untouched, when no font maps the character.
bool copyGlyph(const std::vector<ConsoleFont>& fonts, char32_t c, std::uint8_t* out) {
    for (const ConsoleFont& font : fonts) {
        auto found = font.glyphOf.find(c);
        if (found == font.glyphOf.end()) continue;
        const std::uint8_t* glyph = font.glyphs.data() + static_cast<std::size_t>(found->second) * font.bytesPerGlyph;
        for (int row = 0; row < glyphHeight; ++row) out[row] = glyph[row];
        return true;
    }
    return false;
}

// Rows 3 to 12 are first filled with 7Eh, then rows 4 to 11 are hollowed to 42h, which leaves rows
// 3 and 12 as the top and bottom edges.
void drawBox(std::uint8_t* out) {
    for (int row = 0; row < glyphHeight; ++row) out[row] = row < 3 || row > 12 ? 0x00 : 0x7E;
    for (int row = 4; row < 12; ++row) out[row] = 0x42;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp FONT.psf...\n", argv[0]);
        return 2;
    }
    std::vector<ConsoleFont> fonts;
    for (int i = 2; i < argc; ++i) {
        ConsoleFont font;
        if (!readFont(argv[i], font) || font.width != 8 || font.height != glyphHeight) {
            std::fprintf(stderr, "%s: not a console font of 8 x 16 with a Unicode table\n", argv[i]);
            return 1;
        }
        fonts.push_back(std::move(font));
    }

    std::uint8_t table[glyphCount * glyphHeight] = {};
    for (int byte = 0; byte < glyphCount; ++byte) {
        std::uint8_t* out = table + byte * glyphHeight;
        char32_t c = common::displayGlyph(static_cast<std::uint8_t>(byte), common::encodingKamenicky);
        // These entries keep the zeros the table was initialised with and raise no warning.
        if (byte == 0 || byte == 0xFF || c == U' ') continue;  // blanks
        if (copyGlyph(fonts, c, out)) continue;
        // Tried only after every font has failed on the character itself, so an exact glyph in the
        // last font wins over a lookalike in the first.
        if (alternativeOf(c) != 0 && copyGlyph(fonts, alternativeOf(c), out)) continue;
        std::fprintf(stderr, "warning: no glyph for byte %02X (U+%04X): drawn as a box\n", byte,
                     static_cast<unsigned>(c));
        drawBox(out);
    }

    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(file, "// Generated by make_program_font from the console fonts of the build machine.\n");
    std::fprintf(file, "#include \"screen/video_state.h\"\n\nnamespace screen {\n\n");
    std::fprintf(file, "const std::uint8_t programFont[programFontBytes] = {\n");
    for (int byte = 0; byte < glyphCount; ++byte) {
        std::fprintf(file, "   ");
        for (int row = 0; row < glyphHeight; ++row) std::fprintf(file, " 0x%02X,", table[byte * glyphHeight + row]);
        std::fprintf(file, "  // %02X\n", byte);
    }
    std::fprintf(file, "};\n\n}  // namespace screen\n");
    // Buffered output may reach the disk only here, so a failed close counts as a failed run.
    return std::fclose(file) == 0 ? 0 : 1;
}
