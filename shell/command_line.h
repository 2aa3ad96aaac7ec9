// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The long options that end at once, without a terminal: --help (also -h), --version,
// --print and --agenda. They count only as whole arguments; every other argument is an
// option of the program, and --print and --agenda take those that concern them (/C,
// /D, /V).

#include <string>
#include <string_view>
#include <vector>

#include "common/code_pages.h"
#include "platform/charset.h"

namespace shell {

enum class LongOption { none, help, version, print, agenda };

// The dates a range takes after --print or --agenda: FROM and TO.
constexpr std::size_t rangeDates = 2;

struct LongRequest {
    LongOption option = LongOption::none;
    // The arguments after --print or --agenda that are no option (neither begins with
    // "/" or "-" nor is a single letter): the dates, the first two of them.
    std::vector<std::string> dates;
    bool tooMany = false;                // more dates than a range takes
    std::vector<std::string> options;    // every other argument, in order
};

LongRequest findLongOption(const std::vector<std::string>& arguments);

// The texts, in UTF-8, in the language of the message catalogue in use.
std::string helpText();
std::string versionText();

// The output character set of the locale: ISO-8859-2 or Windows-1250 when the locale's
// CODESET names one of them, noEncoding for UTF-8 (and any other set).
common::EncodingId localeEncoding(std::string_view codeset);
// The terminal's form of that set, in which the conversions are made.
platform::Charset localeCharset(common::EncodingId localeSet);
// UTF-8 text in the locale's character set, as the terminal converts it: a character the
// set lacks becomes its ASCII look-alike or "?".
std::string inLocaleCharset(std::string_view utf8, common::EncodingId localeSet);

}  // namespace shell
