// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/command_line.h"

#include "common/version.h"
#include "platform/messages.h"

namespace shell {

namespace {

// Sorts the arguments around the first long option, builds the help and version texts, and maps
// the locale's codeset to an encoding for output. findLongOption finds that option by exact
// comparison here, then splits the other arguments into dates and program options. The encoding
// functions work as a chain: localeEncoding gives an id, localeCharset turns it into the
// terminal's charset, and inLocaleCharset converts text with it.
LongOption longOptionOf(const std::string& argument) {
    if (argument == "--help" || argument == "-h") return LongOption::help;
    if (argument == "--version") return LongOption::version;
    if (argument == "--print") return LongOption::print;
    if (argument == "--agenda") return LongOption::agenda;
    return LongOption::none;
}

// An option of the program begins with "/" or "-", or is a single letter (a bare "B" is
// /B); a date begins with a digit, and any other text is read as a date too, so that it
// is refused as one.
bool looksLikeOption(const std::string& argument) {
    // An empty argument is no option, so after --print it takes up one of the date places.
    if (argument.empty()) return false;
    if (argument[0] == '/' || argument[0] == '-') return true;
    // A single digit such as "5" stays a date, while "B" counts as an option.
    return argument.size() == 1 && !(argument[0] >= '0' && argument[0] <= '9');
}

}  // namespace

LongRequest findLongOption(const std::vector<std::string>& arguments) {
    LongRequest request;
    // The first long option decides the request; a later one, such as --version after --print,
    // begins with "-" and ends up among the options.
    std::size_t at = 0;
    while (at < arguments.size() && longOptionOf(arguments[at]) == LongOption::none) ++at;
    // Without a long option the request goes back empty: the ordinary arguments are not copied
    // into options.
    if (at == arguments.size()) return request;
    request.option = longOptionOf(arguments[at]);
    const bool takesDates = request.option == LongOption::print || request.option == LongOption::agenda;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i == at) continue;
        const std::string& argument = arguments[i];
        // Dates count only after the long option. From "/CL --print 1.5. B 2.5. 3.5.", options
        // receives /CL and B, dates receives 1.5. and 2.5., and 3.5. sets tooMany. With --help or
        // --version every other argument goes to options.
        if (!takesDates || i < at || looksLikeOption(argument)) {
            request.options.push_back(argument);
        } else if (request.dates.size() < rangeDates) {
            request.dates.push_back(argument);
        } else {
            // The surplus date is dropped and only the flag tells of it, so a caller has to check
            // tooMany before using dates.
            request.tooMany = true;
        }
    }
    return request;
}

std::string versionText() {
    // The version is filled in after the translation, so the text looked up stays the same from
    // one version to the next.
    return platform::filledIn(platform::translated("Tavra, version %s\n"
                                                   "Copyright (c) 2026 The Tavra developers\n"
                                                   "MIT licence: free to use, change and pass on, without any warranty.\n"),
                              {common::programVersion});
}

std::string helpText() {
    // The program version is the single value passed, for the %s in the first line; any further
    // placeholder would need its own value in the list at the end.
    return platform::filledIn(
        platform::translated(
            "Tavra - viewer of daily texts with a diary, version %s\n"
            "\n"
            "Usage: tavra [options]\n"
            "       tavra [options] --print [FROM [TO]]\n"
            "                 each day's texts and diary entries as plain text\n"
            "       tavra [options] --agenda [FROM [TO]]\n"
            "                 each diary entry of the days on a line of its own\n"
            "       tavra -h | --help | --version\n"
            "\n"
            "Options (the slash may be left out, each one at most once):\n"
            "  /?     start on the information page\n"
            "  /A     at login: already run today, end at once (status 65)\n"
            "  /B     no beeps\n"
            "  /Cx    screen and keyboard encoding: K L W I 8 M S A\n"
            "  /Dfile another diary file\n"
            "  /F     the program's own font\n"
            "  /Vx    preferred version of the texts, a letter A to Z\n"
            "\n"
            "Environment variable CZ: the letter of the console's encoding; with \"!\" it wins.\n"
            "\n"
            "Keys: arrows by a day, Ctrl+arrows by a week, PageUp/PageDown by a month,\n"
            "Ctrl+PageUp/PageDown by a year, Home/End to the start and end of the month,\n"
            "Ctrl+Home/End of the year, Space texts/diary, Tab version of the texts, F1 help,\n"
            "F2 go to a date, Insert new entry, F4 edit an entry, F3 search, Esc today,\n"
            "Enter quit. The full-screen view is in Czech.\n"
            "\n"
            "Files: the year files TAVRAyy[V].TVD are looked for in the program's directory,\n"
            "in $XDG_DATA_HOME/tavra (~/.local/share/tavra), in $XDG_DATA_DIRS/tavra\n"
            "(/usr/local/share/tavra, /usr/share/tavra) and in sample-data next to the\n"
            "program; tavra-data sample --year YYYY -o ~/.local/share/tavra writes a sample\n"
            "year there.\n"
            "The diary is DIAR.TXT next to the program when it is there, else in\n"
            "$XDG_DATA_HOME/tavra. More in the manual page tavra(1).\n"),
        {common::programVersion});
}

// A codeset that is not recognised and UTF-8 give the same noEncoding, so a caller cannot tell
// them apart by the result.
common::EncodingId localeEncoding(std::string_view codeset) {
    platform::Charset charset = platform::Charset::utf8;
    if (!platform::charsetOfCodeset(codeset, charset)) return common::noEncoding;
    switch (charset) {
        case platform::Charset::iso88592: return common::encodingIso8859_2;
        case platform::Charset::cp1250: return common::encodingWindows1250;
        case platform::Charset::utf8: break;
    }
    return common::noEncoding;
}

// The way back from localeEncoding: noEncoding, like any id other than the two tested, becomes
// UTF-8. A codeset that was not recognised is therefore written as UTF-8. A new 8-bit set has to
// be added in both functions, or its id would fall through to UTF-8 here.
platform::Charset localeCharset(common::EncodingId localeSet) {
    if (localeSet == common::encodingIso8859_2) return platform::Charset::iso88592;
    if (localeSet == common::encodingWindows1250) return platform::Charset::cp1250;
    return platform::Charset::utf8;
}

// localeSet is expected to be a result of localeEncoding; noEncoding selects UTF-8 as the target.
std::string inLocaleCharset(std::string_view utf8, common::EncodingId localeSet) {
    return platform::fromUtf8(utf8, localeCharset(localeSet));
}

}  // namespace shell
