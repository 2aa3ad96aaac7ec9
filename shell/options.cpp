// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/options.h"

#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "common/attributes.h"
#include "common/glyphs.h"
#include "common/kamenicky_literal.h"
#include "common/short_string.h"
#include "diary/diary_page.h"
#include "encoding/console_encoding.h"
#include "encoding/encoding_tables.h"
#include "files/file_access.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"
#include "shell/help_pages.h"
#include "texts/year_file.h"

namespace shell {

using namespace common::literals;

bool programFontRequested = false;

namespace {

constexpr std::string_view optionLetters = "?ABCDFV";

// The tones of /A: ten rising tones of 10 ms from 220 Hz in steps of 40 Hz.
constexpr int alreadyRanTones = 10;
constexpr std::uint16_t firstToneHz = 220;
constexpr std::uint16_t toneStepHz = 40;
constexpr std::uint16_t toneMs = 10;

// The option letters accepted so far.
struct SeenLetters {
    bool seen[optionLetters.size()] = {};
    bool has(char letter) const { return seen[optionLetters.find(letter)]; }
    void add(char letter) { seen[optionLetters.find(letter)] = true; }
};

char upcaseAsciiLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// An argument as the page shows it: typed in UTF-8, stored in Kamenický; a character
// without a Kamenický byte (or a byte that is no UTF-8) shows as "?".
common::Text255 argumentText(std::string_view typed) {
    common::Text255 text;
    std::size_t i = 0;
    while (i < typed.size()) {
        auto lead = static_cast<unsigned char>(typed[i]);
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra <= 0 ? lead : lead & (0x3F >> extra);
        bool valid = extra >= 0 && i + extra < typed.size();
        for (int k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(typed[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        int byte = valid ? common::byteForCodePoint(c, common::encodingKamenicky) : -1;
        text.push_back(byte > 0 ? static_cast<unsigned char>(byte) : '?');
        i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return text;
}

// Whether anything at all is at the path (a file, a directory, a FIFO ...).
bool somethingAt(const std::string& path) {
    std::uint32_t stamp = 0;
    return platform::files().fileTime(path, stamp) == 0;
}

// /D: an existing diary is taken under either name, the one in the program's directory
// first, then the name as it is given (from the current directory); only when neither is
// there is a new one made, in the program's directory where it can be. A name that starts
// at the root is only taken as it is.
std::vector<std::string> namedDiaryCandidates(std::string_view name) {
    const std::string given(name);
    if (given.front() == '/') return {given};
    return {files::programDirectory + given, given};
}

bool openNamedDiary(std::string_view name) {
    if (name.empty()) return false;
    const std::vector<std::string> names = namedDiaryCandidates(name);
    for (const std::string& candidate : names)
        if (somethingAt(candidate) && diary::openDiary(candidate)) return true;
    for (const std::string& candidate : names)
        if (!somethingAt(candidate) && diary::openDiary(candidate)) return true;
    return false;
}

bool encodingOption(std::string_view argument, const SeenLetters& seen) {
    if (argument.size() < 3 || !applyEncodingOption(static_cast<std::uint8_t>(argument[2]))) return false;
    // The screen stays in the encoding that the program's font draws.
    if (seen.has('F')) encoding::setScreenEncoding(common::encodingKamenicky);
    return true;
}

// The version /Vx names, 1..26 for A..Z; 0 when the argument names none.
std::uint8_t versionOfArgument(std::string_view argument) {
    if (argument.size() != 3) return 0;
    char letter = upcaseAsciiLetter(argument[2]);
    if (letter < 'A' || letter > 'Z') return 0;
    return static_cast<std::uint8_t>(letter - 'A' + 1);
}

bool versionOption(std::string_view argument) {
    const std::uint8_t version = versionOfArgument(argument);
    if (version == 0) return false;
    texts::preferTextVersion(version);
    return true;
}

// An argument as the options read it ("B" is "/B") and the option letter it names, or 0.
struct OptionArgument {
    std::string text;
    char letter = '\0';
};

OptionArgument optionArgument(const std::string& typed) {
    OptionArgument option{typed.size() == 1 ? "/" + typed : typed};
    char letter = option.text.size() >= 2 ? upcaseAsciiLetter(option.text[1]) : '\0';
    if (letter != '\0' && optionLetters.find(letter) != std::string_view::npos) option.letter = letter;
    return option;
}

// Runs the action of a valid option letter; false when the argument turns out invalid.
bool applyOption(char letter, std::string_view argument, const SeenLetters& seen) {
    switch (letter) {
        case 'B':
            screen::silenceBeeps();
            return true;
        case 'C':
            return encodingOption(argument, seen);
        case 'D':
            return openNamedDiary(argument.substr(2));
        case 'F':
            encoding::setScreenEncoding(common::encodingKamenicky);
            programFontRequested = true;
            return true;
        case 'V':
            return versionOption(argument);
        default:  // A and ? act after all arguments
            return true;
    }
}

[[noreturn]] void endAlreadyRanToday(bool silent) {
    if (!silent) {
        for (int i = 0; i < alreadyRanTones; ++i) {
            screen::toneOn(static_cast<std::uint16_t>(firstToneHz + toneStepHz * i));
            screen::delayMs(toneMs);
        }
        screen::toneOff();
    }
    platform::endProgram(alreadyRanTodayExitCode);
}

}  // namespace

void initOptions() { programFontRequested = false; }

bool applyEncodingOption(std::uint8_t letter) {
    common::EncodingId chosen = encoding::encodingFromLetter(letter);
    if (chosen == common::noEncoding) return false;
    encoding::setScreenEncoding(chosen);
    encoding::setKeyboardEncoding(chosen);
    return true;
}

std::string existingNamedDiary(std::string_view name) {
    if (name.empty()) return {};
    for (const std::string& candidate : namedDiaryCandidates(name))
        if (somethingAt(candidate)) return candidate;
    return {};
}

PlainOptions readPlainOptions(const std::vector<std::string>& arguments) {
    PlainOptions options;
    SeenLetters seen;
    for (const std::string& typed : arguments) {
        const OptionArgument option = optionArgument(typed);
        bool valid = option.letter != '\0' && !seen.has(option.letter);
        const std::string_view value = option.text.size() > 2 ? std::string_view(option.text).substr(2) : "";
        if (valid && option.letter == 'V') {
            options.version = versionOfArgument(option.text);
            valid = options.version != 0;
        } else if (valid && option.letter == 'C') {
            options.screenEncoding = !value.empty() ? encoding::encodingFromLetter(static_cast<std::uint8_t>(value[0]))
                                                       : common::noEncoding;
            valid = options.screenEncoding != common::noEncoding;
        } else if (valid && option.letter == 'D') {
            options.diaryName = value;
            valid = !value.empty();
        }
        if (valid) seen.add(option.letter);
        else options.invalid.push_back(typed);
    }
    if (!seen.has('C')) options.screenEncoding = common::encodingKamenicky;
    return options;
}

bool parseOptions() {
    screen::beginPage("POZOR! Neplatné parametry!"_kam, common::attribute::frame, screen::Alignment::left);
    bool allValid = true;
    SeenLetters seen;
    for (const std::string& typed : platform::environment().arguments()) {
        const OptionArgument option = optionArgument(typed);
        bool valid = option.letter != '\0' && !seen.has(option.letter);
        if (valid) valid = applyOption(option.letter, option.text, seen);
        if (valid) {
            seen.add(option.letter);
        } else {
            screen::addText(argumentText(typed));
            screen::newLine();
            allValid = false;
        }
    }
    if (seen.has('?')) {
        showInfoPage();
        allValid = false;
    }
    if (seen.has('A') && calendar::packedToday() == diary::diaryPage.diaryFileDate) endAlreadyRanToday(seen.has('B'));
    return allValid;
}

}  // namespace shell
