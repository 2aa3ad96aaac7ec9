// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The terminal painter and the terminal screen built on it. The screen paints into a
// temporary file; each update's bytes are fed to libvterm, whose screen must then show
// what the emulated PC screen holds. The painter's finer points are checked on a
// terminal described by hand.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/glyphs.h"
#include "common/utf8.h"
#include "platform/terminal/terminal_paint.h"
#include "platform/terminal/terminal_painter.h"
#include "platform/terminal/terminal_platform.h"

namespace {

using platform::ScreenCell;
using platform::screenColumns;
using platform::screenRows;
using platform::TerminalScreen;
using namespace platform;
using namespace platform::terminal;

// ---------------------------------------------------------------------------------------
// A terminal emulated by libvterm.

class Emulator {
public:
    // charset: what the emulated terminal takes its bytes in.
    Emulator(int rows, int columns, Charset charset = Charset::utf8) : charset(charset) {
        terminal = vterm_new(rows, columns);
        vterm_set_utf8(terminal, 1);
        screen = vterm_obtain_screen(terminal);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_reset(screen, 1);
    }
    ~Emulator() { vterm_free(terminal); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const std::string& bytes) {
        // libvterm reads UTF-8 only: the letters of a single-byte set are handed to it so.
        std::string utf8;
        const char32_t* high = highHalf(charset);
        for (char c : bytes) {
            auto byte = static_cast<unsigned char>(c);
            if (high == nullptr || byte < 0x80) utf8 += c;
            else common::appendUtf8(utf8, high[byte - 0x80] != 0 ? high[byte - 0x80] : U'?');
        }
        if (!utf8.empty()) vterm_input_write(terminal, utf8.data(), utf8.size());
    }
    void resize(int rows, int columns) { vterm_set_size(terminal, rows, columns); }
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
        return cell;
    }
    VTermPos cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(terminal), &position);
        return position;
    }
    bool cursorShown = true;

private:
    static int onProperty(VTermProp property, VTermValue* value, void* user) {
        if (property == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(user)->cursorShown = value->boolean != 0;
        return 1;
    }
    static VTermScreenCallbacks makeCallbacks() {
        VTermScreenCallbacks made{};
        made.settermprop = onProperty;
        return made;
    }
    static inline const VTermScreenCallbacks callbacks = makeCallbacks();

    Charset charset;
    VTerm* terminal = nullptr;
    VTermScreen* screen = nullptr;
};

// The palette index of a cell's colour; -1 for the terminal's default, 1000 for RGB.
int colourIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return 1000;
}

char32_t shownGlyph(const VTermScreenCell& cell) { return cell.chars[0] == 0 ? U' ' : cell.chars[0]; }

// What a byte of the DEC line-drawing set (selected by ESC ( 0) shows as on libvterm.
char32_t lineDrawingGlyph(char byte) {
    static const std::vector<char32_t> glyphs = [] {
        std::vector<char32_t> made(128, U'?');
        for (int b = 0x20; b < 0x7F; ++b) {
            Emulator scratch(1, 4);
            scratch.feed(std::string("\x1b(0") + static_cast<char>(b));
            made[static_cast<std::size_t>(b)] = shownGlyph(scratch.cell(0, 0));
        }
        return made;
    }();
    auto b = static_cast<unsigned char>(byte);
    return b < 128 ? glyphs[b] : U'?';
}

// ---------------------------------------------------------------------------------------
// A TerminalScreen painting into a temporary file, as the benchmark sets it up.

void setTerminalSize(int rows, int columns) {
    setenv("LINES", std::to_string(rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(columns).c_str(), 1);
}

class ScreenOnFile {
public:
    // noColour: with NO_COLOR set.
    ScreenOnFile(const char* type, int rows, int columns, Charset charset = Charset::utf8, bool noColour = false) {
        // The size is told through the environment, whose colour variables are taken
        // away; it is given back as it was afterwards.
        for (const char* name : {"LINES", "COLUMNS", "COLORTERM", "NO_COLOR"}) {
            const char* value = std::getenv(name);
            environment.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        unsetenv("COLORTERM");
        if (noColour) setenv("NO_COLOR", "1", 1);
        else unsetenv("NO_COLOR");
        setTerminalSize(rows, columns);
        file = std::tmpfile();
        input = std::fopen("/dev/null", "r");
        screen = std::make_unique<TerminalScreen>();
        screen->output = file;
        screen->input = input;
        screen->terminalType = type;
        screen->charset = charset;
        screen->enterProgramMode();
    }
    ~ScreenOnFile() {
        screen->leaveProgramMode();
        screen.reset();
        std::fclose(input);
        std::fclose(file);
        for (const Variable& variable : environment) {
            if (variable.set) setenv(variable.name, variable.value.c_str(), 1);
            else unsetenv(variable.name);
        }
    }
    ScreenOnFile(const ScreenOnFile&) = delete;
    ScreenOnFile& operator=(const ScreenOnFile&) = delete;

    // The bytes written since the last call.
    std::string newBytes() {
        struct stat status {};
        fstat(fileno(file), &status);
        std::string bytes(static_cast<std::size_t>(status.st_size - offset), '\0');
        if (!bytes.empty()) {
            ssize_t got = pread(fileno(file), bytes.data(), bytes.size(), offset);
            bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
        offset += static_cast<off_t>(bytes.size());
        return bytes;
    }

    std::unique_ptr<TerminalScreen> screen;

private:
    struct Variable {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Variable> environment;
    std::FILE* file = nullptr;
    std::FILE* input = nullptr;
    off_t offset = 0;
};

bool endsWith(const std::string& text, const std::string& end) {
    return !end.empty() && text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the bytes hold a Select Graphic Rendition sequence (ESC [ digits and ; m).
bool holdsAttributeChange(const std::string& bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
        std::size_t end = i + 2;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        if (end < bytes.size() && bytes[end] == 'm') return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// What the terminal must show, worked out from the PC screen directly.

struct TerminalKind {
    const char* type;
    int colours;             // 16, 8 (bright as bold) or 0 (bold and reverse only)
    bool hidesCursor;        // has civis and cnorm
    const char* resetBytes;  // sgr0, padding taken out
    bool scrollsAtLastCell = false;  // am without xenl: its last cell is never written
    bool palette256 = false;  // 256 colours: the PC colours as the entries nearest the VGA's
    bool hidesText = true;    // has invis; without colours, hidden text is blank where not
    bool noColour = false;    // run with NO_COLOR
};

// The entries of the 256-colour palette nearest the VGA colours of PC colours 0..15:
// its 6 x 6 x 6 cube (levels 0, 95, 135, 175, 215, 255) and grey ramp (8 to 238).
constexpr int vgaPaletteEntries[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// The palette index a terminal shows a PC colour as.
int shownIndexOf(int pcColour, const TerminalKind& kind) {
    if (kind.palette256) return vgaPaletteEntries[pcColour];
    return ansiColour(pcColour) + (kind.colours >= 16 ? pcColour & 8 : 0);
}

// The terminal row each screen row shows on (-1: left out), for a terminal of rows rows.
std::vector<int> terminalRowsOf(const TerminalScreen& screen, int rows) {
    std::vector<int> shownOn(screenRows);
    int cursorRow = screen.cursorRow < screenRows ? screen.cursorRow : screenRows - 1;
    int hidden = rows >= screenRows ? -1 : rowToLeaveOut(screen.cells, cursorRow);
    int top = rows >= screenRows ? (rows - screenRows) / 2 : hidden == 0 ? -1 : 0;
    for (int row = 0; row < screenRows; ++row) shownOn[row] = row == hidden ? -1 : top + row;
    return shownOn;
}

// The terminal's character set, and for a single-byte set the terminal's acsc.
struct CharsetOfTerminal {
    Charset charset = Charset::utf8;
    const char* lineDrawingMap = "";
};

// What the terminal shows for a glyph: the glyph, or where its set lacks it the
// terminal's line-drawing character or an ASCII look-alike.
char32_t glyphShownFor(char32_t glyph, const CharsetOfTerminal& set) {
    if (representable(glyph, set.charset)) return glyph;
    Substitute substitute = substituteFor(glyph);
    std::string_view map = set.lineDrawingMap;
    for (std::size_t i = 0; substitute.lineDrawing != 0 && i + 1 < map.size(); i += 2)
        if (map[i] == substitute.lineDrawing) return lineDrawingGlyph(map[i + 1]);
    return static_cast<char32_t>(substitute.ascii);
}

// How a shown cell differs from the PC cell it stands for; "" when it shows it.
// inField: the cell is in the input field, which a terminal without colours reverses.
std::string cellDifference(const VTermScreenCell& shown, const ScreenCell& pc, common::EncodingId codePage,
                           const TerminalKind& kind, const CharsetOfTerminal& set, bool inField) {
    const int colours = kind.colours;
    int foreground = pc.attribute & 15, background = (pc.attribute >> 4) & 7;
    // Text as dark as its background, on a terminal without colours nor invis: a blank.
    bool blanked = colours == 0 && !kind.hidesText && foreground == background;
    char32_t glyph = blanked ? U' ' : glyphShownFor(common::displayGlyph(pc.character, codePage), set);
    if (shownGlyph(shown) != glyph || shown.chars[1] != 0) return "glyph";
    bool blank = glyph == U' ';
    bool blink = (pc.attribute & 0x80) != 0;
    int shownForeground = colourIndex(shown.fg, true), shownBackground = colourIndex(shown.bg, false);
    if (colours == 0) {
        if (shownForeground != -1 || shownBackground != -1) return "colour on a terminal without colours";
        if ((shown.attrs.reverse != 0) != (background == 7 || inField)) return "reverse";
        if (blank) return "";
        if ((shown.attrs.bold != 0) != (foreground >= 8)) return "bold";
        if ((shown.attrs.blink != 0) != blink) return "blink";
        return "";
    }
    if (shownBackground != shownIndexOf(background, kind)) return "background " + std::to_string(shownBackground);
    if (shown.attrs.reverse != 0) return "reverse";
    // A blank shows its background alone: any foreground, bold or blink will do.
    if (blank) return "";
    int wantedForeground = shownIndexOf(foreground, kind);
    if (shownForeground != wantedForeground) return "foreground " + std::to_string(shownForeground);
    if ((shown.attrs.bold != 0) != (colours < 16 && foreground >= 8)) return "bold";
    if ((shown.attrs.blink != 0) != blink) return "blink";
    return "";
}

std::string cellText(const VTermScreenCell& shown) {
    std::string text;
    common::appendUtf8(text, shownGlyph(shown));
    return "'" + text + "' fg " + std::to_string(colourIndex(shown.fg, true)) + " bg " +
           std::to_string(colourIndex(shown.bg, false)) + (shown.attrs.bold ? " bold" : "") +
           (shown.attrs.blink ? " blink" : "") + (shown.attrs.reverse ? " reverse" : "");
}

// The first way the emulated terminal differs from the PC screen; "" when it shows it.
std::string screenDifference(const Emulator& emulator, const TerminalScreen& screen, const TerminalKind& kind,
                             const CharsetOfTerminal& set, int rows, int columns) {
    std::vector<int> shownOn = terminalRowsOf(screen, rows);
    int left = (columns - screenColumns) / 2;
    auto leftAlone = [&](int row, int column) {
        return kind.scrollsAtLastCell && row == rows - 1 && column == columns - 1;
    };
    std::vector<bool> inWindow(static_cast<std::size_t>(rows), false);
    for (int row = 0; row < screenRows; ++row) {
        int terminalRow = shownOn[row];
        if (terminalRow < 0) continue;
        inWindow[static_cast<std::size_t>(terminalRow)] = true;
        for (int column = 0; column < screenColumns; ++column) {
            if (leftAlone(terminalRow, left + column)) continue;
            const ScreenCell& pc = screen.cells[row * screenColumns + column];
            VTermScreenCell shown = emulator.cell(terminalRow, left + column);
            bool inField = screen.fieldWidth > 0 && row == screen.fieldRow && column >= screen.fieldColumn &&
                           column < screen.fieldColumn + screen.fieldWidth;
            std::string difference = cellDifference(shown, pc, screen.displayCodePage, kind, set, inField);
            if (!difference.empty())
                return "screen cell " + std::to_string(row) + "," + std::to_string(column) + " (byte " +
                       std::to_string(pc.character) + ", attribute " + std::to_string(pc.attribute) + ") shows " +
                       cellText(shown) + ": " + difference;
        }
    }
    // Around the screen's window the terminal shows blanks on black.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            if (inWindow[static_cast<std::size_t>(row)] && column >= left && column < left + screenColumns) continue;
            if (leftAlone(row, column)) continue;
            VTermScreenCell shown = emulator.cell(row, column);
            bool black = kind.colours > 0 ? colourIndex(shown.bg, false) == shownIndexOf(0, kind)
                                          : colourIndex(shown.bg, false) == -1 && shown.attrs.reverse == 0;
            if (shownGlyph(shown) != U' ' || !black)
                return "terminal cell " + std::to_string(row) + "," + std::to_string(column) +
                       " outside the screen shows " + cellText(shown);
        }
    int cursorRow = screen.cursorRow < screenRows ? screen.cursorRow : screenRows - 1;
    int cursorColumn = screen.cursorColumn < screenColumns ? screen.cursorColumn : screenColumns - 1;
    int wantedRow = (rows >= screenRows ? (rows - screenRows) / 2 : shownOn[0] == -1 ? -1 : 0) + cursorRow;
    if (wantedRow < 0) wantedRow = 0;
    if (wantedRow >= rows) wantedRow = rows - 1;
    VTermPos cursor = emulator.cursor();
    if (cursor.row != wantedRow || cursor.col != left + cursorColumn)
        return "cursor at " + std::to_string(cursor.row) + "," + std::to_string(cursor.col) + ", wanted " +
               std::to_string(wantedRow) + "," + std::to_string(left + cursorColumn);
    if (kind.hidesCursor && emulator.cursorShown != cursorVisible(screen.cursorShape))
        return emulator.cursorShown ? "cursor shown, wanted hidden" : "cursor hidden, wanted shown";
    return "";
}

// The notice of a terminal too small for the screen, line by line from the top.
std::string noticeDifference(const Emulator& emulator, int rows, int columns) {
    std::vector<std::u32string> lines = tooSmallNotice(columns);
    for (int row = 0; row < rows && row < static_cast<int>(lines.size()); ++row) {
        const std::u32string& line = lines[static_cast<std::size_t>(row)];
        for (int column = 0; column < static_cast<int>(line.size()); ++column)
            if (shownGlyph(emulator.cell(row, column)) != line[static_cast<std::size_t>(column)])
                return "notice line " + std::to_string(row) + " differs at column " + std::to_string(column);
    }
    return "";
}

// ---------------------------------------------------------------------------------------
// Random updates of the PC screen.

struct Size {
    int rows, columns;
};

class RandomScreen {
public:
    explicit RandomScreen(unsigned seed) : random(seed) {
        for (int i = 0; i < 8; ++i) alphabet.push_back(' ');
        for (int i = 0; i < 3; ++i) alphabet.push_back(0);
        for (std::uint8_t c : {'a', 'Q', '7', '-', '.', '\x01', '\x10', '\x1e', '\x7f', '\xfe', '\xfa'})
            alphabet.push_back(c);
        // The box-drawing and block bytes, and the letter bytes of the Kamenický code page.
        for (int byte = 0xB0; byte <= 0xDF; ++byte) alphabet.push_back(static_cast<std::uint8_t>(byte));
        for (int byte = 0x80; byte < 0x100; ++byte) {
            auto b = static_cast<std::uint8_t>(byte);
            if (common::displayGlyph(b, common::encodingKamenicky) != common::codePage437Glyph(b)) alphabet.push_back(b);
        }
    }

    int below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); }

    ScreenCell cell() {
        // Mostly the attributes of a page, so that runs of one style occur; any of them too.
        constexpr std::uint8_t common[] = {0x07, 0x0F, 0x1F, 0x17, 0x1E, 0x70, 0x00, 0x08, 0x8E, 0x4F};
        std::uint8_t attribute = below(2) == 0 ? common[below(std::size(common))] : static_cast<std::uint8_t>(below(256));
        return {alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))], attribute};
    }

    void scatter(TerminalScreen& screen) {
        for (int count = 1 + below(40); count > 0; --count) screen.cells[below(screenRows * screenColumns)] = cell();
    }
    void rectangle(TerminalScreen& screen) {
        int top = below(screenRows), left = below(screenColumns);
        int bottom = top + below(screenRows - top), right = left + below(screenColumns - left);
        ScreenCell fill = cell();
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column) screen.at(row, column) = fill;
    }
    // The top or the bottom row made blank, or given a mark: what a 24-row terminal leaves out changes.
    void edgeRow(TerminalScreen& screen) {
        int row = below(2) == 0 ? 0 : screenRows - 1;
        ScreenCell blank{static_cast<std::uint8_t>(below(2) == 0 ? ' ' : 0), cell().attribute};
        for (int column = 0; column < screenColumns; ++column) screen.at(row, column) = blank;
        if (below(2) == 0) screen.at(row, below(screenColumns)) = {'x', blank.attribute};
    }
    void everything(TerminalScreen& screen) {
        for (ScreenCell& c : screen.cells) c = cell();
    }
    void cursor(TerminalScreen& screen) {
        // Now and then beyond the screen: it is shown at the nearest cell.
        screen.cursorRow = static_cast<std::uint8_t>(below(10) == 0 ? 25 + below(200) : below(screenRows));
        screen.cursorColumn = static_cast<std::uint8_t>(below(10) == 0 ? 80 + below(170) : below(screenColumns));
        constexpr std::uint16_t shapes[] = {0x0607, 0x0007, 0x2000, 0x2607, 0x3F00};
        screen.cursorShape = shapes[below(std::size(shapes))];
    }
    // An input field somewhere, or none.
    void field(TerminalScreen& screen) {
        screen.fieldWidth = static_cast<std::uint8_t>(below(3) == 0 ? 0 : 1 + below(60));
        screen.fieldRow = static_cast<std::uint8_t>(below(screenRows));
        screen.fieldColumn = static_cast<std::uint8_t>(below(screenColumns - 10));
    }
    void codePage(TerminalScreen& screen) {
        constexpr common::EncodingId pages[] = {common::encodingKamenicky, common::encodingLatin2,
                                                common::encodingStandard437};
        screen.displayCodePage = pages[below(std::size(pages))];
    }

private:
    std::mt19937 random;
    std::vector<std::uint8_t> alphabet;
};

struct EquivalenceCase {
    TerminalKind kind;
    std::vector<Size> sizes;  // the first at the start, the others after resizes
    unsigned seed;
    CharsetOfTerminal set = {};
};

std::string caseName(const EquivalenceCase& c) {
    const char* charsets[] = {"UTF-8", "ISO-8859-2", "CP1250"};
    return std::string(c.kind.type) + " " + std::to_string(c.sizes[0].rows) + "x" + std::to_string(c.sizes[0].columns) +
           " " + charsets[static_cast<int>(c.set.charset)];
}

const TerminalKind xterm256{"xterm-256color", 16, true, "\x1b(B\x1b[m", false, true};
const TerminalKind tmux256{"tmux-256color", 16, true, "\x1b[m\x0f", false, true};
const TerminalKind xterm8{"xterm", 8, true, "\x1b(B\x1b[m"};
const TerminalKind vt100{"vt100", 0, false, "\x1b[m\x0f", false, false, false};
const char* const xtermLineDrawing = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
const char* const tmuxLineDrawing = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
const char* const vt100LineDrawing = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// The Linux console: no alternate screen, eight colours.
const TerminalKind linuxConsole{"linux", 8, true, "\x1b[m\x0f"};
const char* const linuxLineDrawing = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
const TerminalKind ansi{"ansi", 8, false, "\x1b[0;10m", true};
// A terminal of 256 colours told not to use them.
const TerminalKind xtermNoColour{"xterm-256color", 0, true, "\x1b(B\x1b[m", false, false, true, true};

TEST(TerminalPainter, RandomUpdatesShowThePcScreen) {
    const EquivalenceCase cases[] = {
        {xterm256, {{25, 80}, {31, 101}, {24, 80}, {20, 60}}, 1},
        {tmux256, {{24, 80}, {27, 90}, {25, 80}}, 2},
        {xterm8, {{25, 80}, {24, 81}}, 3},
        {vt100, {{26, 84}, {24, 80}}, 4},
        {xterm256, {{24, 80}}, 5},
        {ansi, {{25, 80}, {26, 82}}, 6},
        // Single-byte sets: lines from the terminal's line-drawing set, shifted in and out.
        {xterm256, {{25, 80}, {24, 80}, {28, 90}}, 7, {Charset::iso88592, xtermLineDrawing}},
        {tmux256, {{24, 80}, {25, 80}}, 8, {Charset::cp1250, tmuxLineDrawing}},
        {vt100, {{25, 80}}, 9, {Charset::iso88592, vt100LineDrawing}},
        {linuxConsole, {{25, 80}, {24, 80}}, 10, {Charset::iso88592, linuxLineDrawing}},
        {linuxConsole, {{30, 100}}, 11},
        {xtermNoColour, {{25, 80}, {24, 80}}, 12},
    };
    constexpr int steps = 150;
    for (const EquivalenceCase& c : cases) {
        SCOPED_TRACE(caseName(c));
        Size size = c.sizes[0];
        ScreenOnFile terminal(c.kind.type, size.rows, size.columns, c.set.charset, c.kind.noColour);
        TerminalScreen& screen = *terminal.screen;
        // On the Linux console as if it were a virtual one: its readers' cursor step too.
        screen.linuxConsole = std::string_view(c.kind.type) == "linux";
        Emulator emulator(size.rows, size.columns, c.set.charset);
        RandomScreen random(c.seed);
        random.everything(screen);
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            if (step > 0) {
                switch (random.below(12)) {
                    case 0: case 1: case 2: random.scatter(screen); break;
                    case 3: case 4: random.rectangle(screen); break;
                    case 5: case 6: random.edgeRow(screen); break;
                    case 7: random.everything(screen); break;
                    case 8: random.codePage(screen); break;
                    case 9:
                        // The terminal given back and taken again: a fresh, cleared screen.
                        screen.leaveProgramMode();
                        screen.enterProgramMode();
                        random.scatter(screen);
                        break;
                    case 10:
                        if (c.sizes.size() > 1) {
                            size = c.sizes[static_cast<std::size_t>(random.below(static_cast<int>(c.sizes.size())))];
                            emulator.feed(terminal.newBytes());
                            emulator.resize(size.rows, size.columns);
                            setTerminalSize(size.rows, size.columns);
                            screen.resized();
                        }
                        break;
                    default: break;  // the cursor alone
                }
                if (random.below(3) == 0) random.cursor(screen);
                if (random.below(6) == 0) random.field(screen);
            }
            screen.present();
            std::string update = terminal.newBytes();
            emulator.feed(update);
            bool fits = size.rows >= screenRows - 1 && size.columns >= screenColumns;
            if (fits) {
                ASSERT_EQ(screenDifference(emulator, screen, c.kind, c.set, size.rows, size.columns), "");
            } else {
                ASSERT_EQ(noticeDifference(emulator, size.rows, size.columns), "");
            }
            // An update never ends by resetting the attributes it leaves in force.
            EXPECT_FALSE(endsWith(update, c.kind.resetBytes));
            // Nothing changed, nothing is written.
            screen.present();
            std::string again = terminal.newBytes();
            ASSERT_TRUE(again.empty()) << again.size() << " bytes: " << again.substr(0, 100);
        }
    }
}

// Cells changed within one style after the first page: no attribute is sent again.
TEST(TerminalPainter, ChangesInTheStyleInForceSendNoAttributes) {
    constexpr std::uint8_t attributes[] = {0x07, 0x0F, 0x1F, 0x70, 0x8E, 0x4E};
    for (const TerminalKind& kind : {xterm256, tmux256, xterm8, vt100, ansi, linuxConsole}) {
        for (std::uint8_t attribute : attributes) {
            SCOPED_TRACE(std::string(kind.type) + " attribute " + std::to_string(attribute));
            ScreenOnFile terminal(kind.type, 25, 80);
            TerminalScreen& screen = *terminal.screen;
            for (ScreenCell& cell : screen.cells) cell = {'.', attribute};
            screen.cursorShape = platform::cursorHiddenBit;
            screen.cursorRow = 5;
            screen.cursorColumn = 10;
            screen.present();
            std::string page = terminal.newBytes();
            EXPECT_FALSE(page.empty());
            EXPECT_FALSE(endsWith(page, kind.resetBytes));
            for (int change = 0; change < 2; ++change) {
                for (int column = 10; column < 30; ++column)
                    screen.at(5 + change, column).character = static_cast<std::uint8_t>(change == 0 ? 'A' + column - 10 : 0x87);
                screen.present();
                std::string update = terminal.newBytes();
                EXPECT_FALSE(update.empty()) << change;
                EXPECT_FALSE(holdsAttributeChange(update)) << change;
                EXPECT_EQ(update.find(kind.resetBytes), std::string::npos) << change;
            }
        }
    }
}

// On a Linux virtual console, a hidden cursor that stays on its row while the screen
// changes waits on a blank row first, then goes to its cell: a screen reader that sees it
// arrive takes the row as a new line and speaks it whole, not only what changed on it.
TEST(TerminalPainter, OnALinuxConsoleAHiddenCursorStayingOnItsRowStepsOffItFirst) {
    struct Case {
        const char* name;
        bool linuxConsole;
        bool textChanges;
        int cursorRow;         // after the change; before it 12
        std::uint16_t shape;
        bool blankRows;        // any row blank besides the cursor's
        std::string ending;    // how the update ends; "" for no update at all
    };
    constexpr std::uint16_t hidden = platform::cursorHiddenBit, shown = 0x0607;
    const Case cases[] = {
        // The bottom row is blank: the cursor waits there, then goes to row 12, column 30.
        {"stays, text changed", true, true, 12, hidden, true, "\x1b[25;1H\x1b[13;31H"},
        {"another terminal", false, true, 12, hidden, true, "\x1b[13;31H"},
        {"the cursor shown", true, true, 12, shown, true, "\x1b[13;31H"},
        {"another row", true, true, 13, hidden, true, "\x1b[14;31H"},
        {"no blank row", true, true, 12, hidden, false, "\x1b[13;31H"},
        {"nothing changed", true, false, 12, hidden, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenOnFile terminal("xterm-256color", 25, 80);
        TerminalScreen& screen = *terminal.screen;
        screen.linuxConsole = c.linuxConsole;
        for (int row = 0; row < screenRows; ++row)
            for (int column = 0; column < screenColumns; ++column)
                screen.at(row, column) = {static_cast<std::uint8_t>(c.blankRows && row != 12 ? ' ' : 'x'), 0x1F};
        screen.cursorShape = c.shape;
        screen.cursorRow = 12;
        screen.cursorColumn = 30;
        screen.present();
        Emulator emulator(25, 80);
        emulator.feed(terminal.newBytes());

        if (c.textChanges) screen.at(12, 40).character = 'y';
        screen.cursorRow = static_cast<std::uint8_t>(c.cursorRow);
        screen.present();
        std::string update = terminal.newBytes();
        EXPECT_EQ(update.empty(), c.ending.empty());
        if (!c.ending.empty()) {
            EXPECT_TRUE(endsWith(update, "y" + c.ending)) << update;
        }
        emulator.feed(update);
        EXPECT_EQ(emulator.cursor().row, c.cursorRow);
        EXPECT_EQ(emulator.cursor().col, 30);
    }
}

// ---------------------------------------------------------------------------------------
// The painter on a terminal described by hand: ANSI strings, 16 colours.

std::string ansiColourString(int base, int colour) {
    return "\x1b[" + std::to_string(colour < 8 ? base + colour : base + 60 + colour - 8) + "m";
}

TerminalCapabilities ansiTerminal() {
    TerminalCapabilities c;
    c.clearScreen = "\x1b[H\x1b[2J";
    c.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
    c.ansiCursorAddress = true;
    c.attributesOff = "\x1b[m";
    c.bold = "\x1b[1m";
    c.blink = "\x1b[5m";
    c.reverse = "\x1b[7m";
    for (int colour = 0; colour < 16; ++colour) {
        c.foregrounds[colour] = ansiColourString(30, colour);
        c.backgrounds[colour] = ansiColourString(40, colour);
    }
    c.cursorInvisible = "\x1b[?25l";
    c.cursorNormal = "\x1b[?25h";
    c.lineDrawingOn = "\x0e";
    c.lineDrawingOff = "\x0f";
    c.lineDrawingMap = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    c.autoMargins = true;
    c.wrapsLate = true;
    c.colours = 16;
    return c;
}

struct HandMadeTerminal {
    TerminalCapabilities capabilities = ansiTerminal();
    PainterState state;
    std::string out;
    HandMadeTerminal() { forgetTerminal(state, 24, 80); }
    Painter painter(Charset charset = Charset::utf8) { return {capabilities, state, charset, out}; }
};

CellStyle style(int foreground, int background, bool bold = false, bool blink = false, bool reverse = false) {
    CellStyle made;
    made.foreground = foreground;
    made.background = background;
    made.bold = bold;
    made.blink = blink;
    made.reverse = reverse;
    return made;
}

TEST(TerminalPainter, TheLastCellIsLeftAloneWhereWritingItWouldScroll) {
    struct Case {
        bool autoMargins, wrapsLate;
        int row, column;
        bool written;
    };
    const Case cases[] = {
        {true, false, 23, 79, false}, {true, true, 23, 79, true}, {false, false, 23, 79, true},
        {true, false, 23, 78, true},  {true, false, 22, 79, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.autoMargins) + std::to_string(c.wrapsLate) + " " + std::to_string(c.row) +
                     "," + std::to_string(c.column));
        HandMadeTerminal terminal;
        terminal.capabilities.autoMargins = c.autoMargins;
        terminal.capabilities.wrapsLate = c.wrapsLate;
        terminal.painter().putGlyph(c.row, c.column, U'x', style(7, 0));
        if (c.written) {
            EXPECT_TRUE(endsWith(terminal.out, "x")) << terminal.out;
            EXPECT_NE(terminal.out.find("\x1b[" + std::to_string(c.row + 1) + ";" + std::to_string(c.column + 1) + "H"),
                      std::string::npos);
        } else {
            EXPECT_EQ(terminal.out, "");
        }
    }
}

TEST(TerminalPainter, AfterTheLastColumnTheNextGlyphIsPlacedExplicitly) {
    struct Case {
        bool autoMargins, wrapsLate;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.autoMargins) + std::to_string(c.wrapsLate));
        HandMadeTerminal terminal;
        terminal.capabilities.autoMargins = c.autoMargins;
        terminal.capabilities.wrapsLate = c.wrapsLate;
        Painter painter = terminal.painter();
        painter.putGlyph(5, 78, U'a', style(7, 0));
        std::string::size_type start = terminal.out.size() - 1;
        painter.putGlyph(5, 79, U'b', style(7, 0));  // follows a: no move
        EXPECT_EQ(terminal.state.cursorRow, -1);
        EXPECT_EQ(terminal.state.cursorColumn, -1);
        painter.putGlyph(6, 0, U'c', style(7, 0));
        painter.putGlyph(6, 1, U'd', style(7, 0));
        EXPECT_EQ(terminal.out.substr(start), "ab\x1b[7;1Hcd");
    }
}

// What a change of style sends: a reset and the colours again where an attribute goes off.
TEST(TerminalPainter, TurningAnAttributeOffResetsAndSetsTheColoursAgain) {
    struct Case {
        const char* name;
        CellStyle from, to;
        bool reset;
        std::vector<std::string> pieces;  // besides the reset, in any order
    };
    const Case cases[] = {
        {"bold off", style(15, 4, true), style(15, 4), true, {"\x1b[97m", "\x1b[44m"}},
        {"blink off, bold stays", style(7, 4, true, true), style(7, 4, true), true, {"\x1b[1m", "\x1b[37m", "\x1b[44m"}},
        {"reverse off", style(7, 0, false, false, true), style(7, 0), true, {"\x1b[37m", "\x1b[40m"}},
        {"bold on", style(7, 4), style(7, 4, true), false, {"\x1b[1m"}},
        {"foreground alone", style(7, 4), style(14, 4), false, {"\x1b[96m"}},
        {"background alone", style(7, 4), style(7, 1), false, {"\x1b[41m"}},
        {"the same", style(3, 5, true), style(3, 5, true), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMadeTerminal terminal;
        Painter painter = terminal.painter();
        painter.setStyle(c.from);
        terminal.out.clear();
        painter.setStyle(c.to);
        std::string rest = terminal.out;
        const std::string reset = terminal.capabilities.attributesOff;
        if (c.reset) {
            ASSERT_EQ(rest.compare(0, reset.size(), reset), 0) << rest;
            rest.erase(0, reset.size());
        }
        EXPECT_EQ(rest.find(reset), std::string::npos) << rest;
        std::size_t length = 0;
        for (const std::string& piece : c.pieces) {
            EXPECT_NE(rest.find(piece), std::string::npos) << piece;
            length += piece.size();
        }
        EXPECT_EQ(rest.size(), length) << rest;
        EXPECT_TRUE(painter.inForce(c.to));
    }
}

// Glyphs a single-byte set lacks: the terminal's line-drawing set, entered and left only
// where needed, or an ASCII look-alike.
TEST(TerminalPainter, GlyphsOfASingleByteSet) {
    struct Case {
        const char* name;
        Charset charset;
        const char* lineDrawingOn;
        const char* lineDrawingMap;
        std::u32string glyphs;
        std::string bytes;
    };
    const char* vt100Map = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    const Case cases[] = {
        {"line then letter", Charset::iso88592, "\x0e", vt100Map, U"─a", "\x0eq\x0f" "a"},
        {"a run of lines", Charset::iso88592, "\x0e", vt100Map, U"┌─┐ ", "\x0elqk\x0f "},
        {"Czech letters", Charset::iso88592, "\x0e", vt100Map, U"čŘů", "\xe8\xd8\xf9"},
        {"CP1250", Charset::cp1250, "\x0e", vt100Map, U"│š", "\x0ex\x0f\x9a"},
        {"the map's byte", Charset::iso88592, "\x0e", "qR", U"─", "\x0eR"},
        {"not in the map", Charset::iso88592, "\x0e", "ll", U"─┌", "-\x0el"},
        {"no line drawing", Charset::iso88592, "", vt100Map, U"─┌█", "-+#"},
        {"UTF-8", Charset::utf8, "\x0e", vt100Map, U"─č", "\xe2\x94\x80\xc4\x8d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMadeTerminal terminal;
        terminal.capabilities.lineDrawingOn = c.lineDrawingOn;
        terminal.capabilities.lineDrawingMap = c.lineDrawingMap;
        Painter painter = terminal.painter(c.charset);
        painter.setStyle(style(7, 0));
        painter.moveTo(3, 0);
        terminal.out.clear();
        for (std::size_t i = 0; i < c.glyphs.size(); ++i)
            painter.putGlyph(3, static_cast<int>(i), c.glyphs[i], style(7, 0));
        EXPECT_EQ(terminal.out, c.bytes);
    }
}

// Text hidden in its background's colour on a terminal without colours: sent with invis,
// which only a reset turns off; a terminal without invis gets a blank instead.
TEST(TerminalPainter, HiddenTextIsSentInvisibleOrAsABlank) {
    CellStyle hidden = style(7, 0);
    hidden.invisible = true;
    {
        HandMadeTerminal terminal;
        terminal.capabilities.invisible = "\x1b[8m";
        Painter painter = terminal.painter();
        painter.putGlyph(0, 0, U'a', style(7, 0));
        terminal.out.clear();
        painter.putGlyph(0, 1, U'L', hidden);
        EXPECT_EQ(terminal.out, "\x1b[8mL");
        terminal.out.clear();
        painter.putGlyph(0, 2, U'b', style(7, 0));
        EXPECT_EQ(terminal.out.rfind("\x1b[m", 0), 0u) << terminal.out;
        EXPECT_TRUE(endsWith(terminal.out, "b"));
        EXPECT_EQ(terminal.out.find("\x1b[8m"), std::string::npos);
    }
    HandMadeTerminal terminal;
    terminal.capabilities.invisible.clear();
    terminal.painter().putGlyph(0, 0, U'L', hidden);
    EXPECT_TRUE(endsWith(terminal.out, " ")) << terminal.out;
    EXPECT_EQ(terminal.out.find('L'), std::string::npos);
}

TEST(TerminalPainter, LineDrawingIsLeftBeforeTheAttributesAreReset) {
    HandMadeTerminal terminal;
    Painter painter = terminal.painter(Charset::iso88592);
    painter.putGlyph(0, 0, U'─', style(7, 0, true));
    terminal.out.clear();
    painter.putGlyph(0, 1, U'a', style(7, 0));
    EXPECT_EQ(terminal.out.substr(0, 4), "\x0f\x1b[m");
    EXPECT_TRUE(endsWith(terminal.out, "a"));
    EXPECT_FALSE(terminal.state.lineDrawing);
}

}  // namespace

namespace {

// A descriptor left non-blocking (another program may leave the terminal so) still gets
// every byte of an update, however much more it is than the descriptor takes at once.
TEST(TerminalOutput, AnUpdateArrivesWholeThroughANonBlockingDescriptor) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
    std::string update(1 << 20, 'x');
    for (std::size_t i = 0; i < update.size(); i += 997) update[i] = static_cast<char>('a' + i % 26);
    std::string arrived;
    std::thread reader([&] {
        // The reader comes late, so that the descriptor is full before it reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char buffer[65536];
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;)
            if (n > 0) arrived.append(buffer, static_cast<std::size_t>(n));
            else if (errno != EINTR) break;
    });
    platform::writeAllBytes(ends[1], update);
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(arrived == update) << arrived.size() << " of " << update.size() << " bytes arrived";
}

}  // namespace
