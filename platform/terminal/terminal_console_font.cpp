// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/terminal/terminal_console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <vector>

namespace platform::terminal {

namespace {

// The kernel takes glyphs of up to 32 scan lines, each glyph 32 rows apart.
constexpr unsigned int kernelGlyphRows = 32;
constexpr unsigned int largestFontBytes = 512u * 32u * 4u;  // 512 glyphs, 32 wide, 32 high

// The console's state before the first load. fd is the descriptor it was read from, and the
// restore goes to that one.
struct KeptFont {
    bool kept = false;
    int fd = -1;
    console_font_op font{};
    std::vector<unsigned char> data;
    std::vector<unipair> map;
};

KeptFont userFont;

bool keepUserFont(int fd) {
    userFont.data.assign(largestFontBytes, 0);
    userFont.font = console_font_op{};
    userFont.font.op = KD_FONT_OP_GET;
    // These sizes tell the kernel how much room data has; on success it overwrites them with the
    // font's real ones, which the restore sends back.
    userFont.font.width = 32;
    userFont.font.height = 32;
    userFont.font.charcount = 512;
    userFont.font.data = userFont.data.data();
    if (ioctl(fd, KDFONTOP, &userFont.font) != 0) return false;

    unimapdesc map{};
    userFont.map.assign(4096, unipair{});
    map.entry_ct = static_cast<unsigned short>(userFont.map.size());
    map.entries = userFont.map.data();
    if (ioctl(fd, GIO_UNIMAP, &map) != 0) {
        // ENOMEM means that the map has more than 4096 pairs; the kernel has then put the needed
        // count in entry_ct, so a second call with that size can succeed.
        if (errno != ENOMEM) return false;
        userFont.map.assign(map.entry_ct, unipair{});
        map.entries = userFont.map.data();
        if (ioctl(fd, GIO_UNIMAP, &map) != 0) return false;
    }
    userFont.map.resize(map.entry_ct);
    userFont.fd = fd;
    // Set only when both font and map are held, so after a failure above restoreConsoleFont does
    // nothing.
    userFont.kept = true;
    return true;
}

bool putMap(int fd, std::vector<unipair>& entries) {
    // PIO_UNIMAP adds to the map in place, so the old pairs must be cleared first.
    unimapinit clear{};
    if (ioctl(fd, PIO_UNIMAPCLR, &clear) != 0) return false;
    unimapdesc map{};
    map.entry_ct = static_cast<unsigned short>(entries.size());
    map.entries = entries.data();
    return ioctl(fd, PIO_UNIMAP, &map) == 0;
}

}  // namespace

bool isVirtualConsole(int fd) {
    char type = 0;
    return ioctl(fd, KDGKBTYPE, &type) == 0;
}

bool loadConsoleFont(int fd, const std::uint8_t* glyphs, int height, char32_t (*glyphOf)(std::uint8_t)) {
    if (!isVirtualConsole(fd)) return false;
    if (height <= 0 || height > static_cast<int>(kernelGlyphRows)) return false;
    // Kept only once: a second load would otherwise store the program's own font as the user's.
    if (!userFont.kept && !keepUserFont(fd)) return false;

    std::vector<unsigned char> data(256 * kernelGlyphRows, 0);
    // Spreads the packed glyphs to the kernel's spacing: at height 16, glyph 65 moves from offset
    // 1040 to 2080, and its unused rows stay zero.
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < height; ++row) data[c * kernelGlyphRows + row] = glyphs[c * height + row];
    console_font_op font{};
    font.op = KD_FONT_OP_SET;
    font.width = 8;
    font.height = static_cast<unsigned int>(height);
    font.charcount = 256;
    font.data = data.data();
    if (ioctl(fd, KDFONTOP, &font) != 0) return false;

    std::vector<unipair> map;
    for (int c = 0; c < 256; ++c) {
        char32_t character = glyphOf(static_cast<std::uint8_t>(c));
        // A unipair holds 16 bits of Unicode, so characters beyond FFFFh get no entry.
        if (character <= 0xFFFF)
            map.push_back(unipair{static_cast<unsigned short>(character), static_cast<unsigned short>(c)});
    }
    // The new font is already in by now, so a failed map must take it out again.
    if (!putMap(fd, map)) {
        restoreConsoleFont();
        return false;
    }
    return true;
}

void restoreConsoleFont() {
    if (!userFont.kept) return;
    // Cleared first, so a second call does nothing and a later load keeps the user's font afresh.
    userFont.kept = false;
    console_font_op font = userFont.font;
    font.op = KD_FONT_OP_SET;
    font.data = userFont.data.data();
    ioctl(userFont.fd, KDFONTOP, &font);
    putMap(userFont.fd, userFont.map);
}

}  // namespace platform::terminal
