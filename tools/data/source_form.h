// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The source form of a year file: the same markup in UTF-8, with line ends of any kind,
// that an author edits in an ordinary editor. Every year file has exactly one source
// form, so that dumping a file and building the dump gives the same bytes back:
// - CR LF is a line end (written as LF); a line end in the source (LF, CR LF or CR) is CR LF;
// - ASCII 32..126 stays itself; bytes from 80h show as the letters and symbols of the
//   Kamenický code page (254, the hard space, as ■), 255 as the no-break space U+00A0;
// - control bytes (0..31 other than a CR LF pair, and 127) as the Unicode control
//   pictures U+2400..U+241F and U+2421, since a text should not hold them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools::data {

// The source form of the bytes of a year file.
std::string dumpSource(std::string_view yearFileBytes);

struct SourceError {
    std::uint32_t line = 0;    // from 1
    std::uint32_t column = 0;  // in characters, from 1
    std::string message;       // Czech, UTF-8
};

// The year file bytes of a source. A leading byte order mark is passed over. False, with
// every refused character in errors (invalid UTF-8, a control character, a character
// that Kamenický lacks), when the source cannot be converted.
bool buildFromSource(std::string_view source, std::string& yearFileBytes, std::vector<SourceError>& errors);

// How often the source held a character of the typography that Kamenický lacks.
struct LookAlikeCount {
    char32_t character = 0;
    std::uint32_t count = 0;
};

// The same, except that the characters of typography that people type and Kamenický
// lacks are written as their plain look-alikes: the quotes „ “ ” ‚ ‘ ’ as " and ', the
// dashes – — as -, … as three dots, and the soft hyphen is left out. Those used are
// counted in lookAlikes, in the order of that list.
bool buildFromSource(std::string_view source, std::string& yearFileBytes, std::vector<SourceError>& errors,
                     std::vector<LookAlikeCount>& lookAlikes);

// What a look-alike character is written as; "" for the soft hyphen.
std::string_view lookAlikeOf(char32_t character);

}  // namespace tools::data
