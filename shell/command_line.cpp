// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/command_line.h"

#include "common/version.h"
#include "platform/messages.h"

namespace shell {

LongRequest findLongOption(const std::vector<std::string>& arguments) {
    LongRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") request.option = LongOption::help;
        else if (argument == "--version") request.option = LongOption::version;
        else if (argument == "--print") {
            request.option = LongOption::print;
            if (i + 1 < arguments.size()) request.dateText = arguments[i + 1];
            request.tooMany = i + 2 < arguments.size();
        } else continue;
        return request;
    }
    return request;
}

std::string versionText() {
    return platform::filledIn(platform::translated("Tavra, version %s\n"
                                                   "Copyright (c) 2026 The Tavra developers\n"
                                                   "MIT licence: free to use, change and pass on, without any warranty.\n"),
                              {common::programVersion});
}

std::string helpText() {
    return platform::filledIn(
        platform::translated(
            "Tavra - viewer of daily texts with a diary, version %s\n"
            "\n"
            "Usage: tavra [options]\n"
            "       tavra --print [date]   the texts and diary entries of a day as plain text\n"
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

platform::Charset localeCharset(common::EncodingId localeSet) {
    if (localeSet == common::encodingIso8859_2) return platform::Charset::iso88592;
    if (localeSet == common::encodingWindows1250) return platform::Charset::cp1250;
    return platform::Charset::utf8;
}

std::string inLocaleCharset(std::string_view utf8, common::EncodingId localeSet) {
    return platform::fromUtf8(utf8, localeCharset(localeSet));
}

}  // namespace shell
