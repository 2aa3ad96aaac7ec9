#include "platform/terminal/terminal_paint.h"

namespace platform::terminal {

const char* const tooSmallNotice[2] = {
    "Zvětšete okno terminálu",
    "alespoň na 80 × 25 znaků.",
};

CellStyle cellStyle(std::uint8_t attribute, int terminalColours) {
    CellStyle style;
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    style.blink = (attribute & 0x80) != 0;
    if (terminalColours >= 16) {
        style.foreground = ansiColour(foreground) + (foreground & 8);
        style.background = ansiColour(background);
        style.pair = 1 + foreground + background * 16;
    } else if (terminalColours >= 8) {
        style.foreground = ansiColour(foreground);
        style.background = ansiColour(background);
        style.bold = (foreground & 8) != 0;
        // Terminals with eight colours often have only 64 pairs: pair 0 (the default,
        // set to light grey on black) takes light grey on black, pair 7 black on black.
        style.pair = (foreground & 7) + background * 8;
        if (style.pair == 7) style.pair = 0;
        else if (style.pair == 0) style.pair = 7;
    } else {
        // Without colours: bright as bold; a light background (the chosen entry) reversed.
        style.bold = (foreground & 8) != 0;
        style.foreground = 7;
        style.background = 0;
        style.reverse = background == 7;
        style.pair = 0;
    }
    return style;
}

int colourPairsNeeded(int terminalColours) {
    if (terminalColours >= 16) return 129;
    if (terminalColours >= 8) return 64;
    return 0;
}

ScreenOrigin screenOrigin(int terminalRows, int terminalColumns) {
    ScreenOrigin origin;
    origin.fits = terminalRows >= screenRows && terminalColumns >= screenColumns;
    if (origin.fits) {
        origin.row = (terminalRows - screenRows) / 2;
        origin.column = (terminalColumns - screenColumns) / 2;
    }
    return origin;
}

std::vector<int> changedCells(const ScreenCell* shown, const ScreenCell* wanted, int count) {
    std::vector<int> changed;
    for (int i = 0; i < count; ++i)
        if (shown[i].character != wanted[i].character || shown[i].attribute != wanted[i].attribute)
            changed.push_back(i);
    return changed;
}

}  // namespace platform::terminal
