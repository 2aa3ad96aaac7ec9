// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// Messages in the user's language. The texts outside the full-screen view (the program's
// --help and --version, everything tavra-data says) are written in English in the code
// and translated from the message catalogue of the text domain "tavra" (gettext, the C
// library's) when the locale's messages are in a language it has; see the README's
// section for developers on adding a message.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* messageDomain = "tavra";

// Marks a literal for the catalogue where it cannot be translated at once, as in a table
// of constants: translated() is then called where it is used.
constexpr const char* translatable(const char* english) { return english; }

// The message in the user's language: its translation from the catalogue in use, or the
// English text itself (always before useMessageCatalogue, and in the tests).
const char* translated(const char* english);
// The form of the message for the count (one, few, many … as the language has them);
// the English one for a count of 1, else many.
const char* translatedCount(const char* one, const char* many, unsigned long count);

// The message with its "%s" filled in by the values in order; "%2$s" takes the second
// value wherever a translation needs another order, "%%" is a percent sign.
std::string filledIn(std::string_view message, std::initializer_list<std::string_view> values);

// Sets the locale's messages category (LC_ALL, LC_MESSAGES, LANG) and puts the catalogue
// of its language to use, when one is installed and sound. The catalogues are looked for
// in locale/ next to the program (the build tree), then where the install puts them
// relative to the program, then at the install prefix the build was made for. Without
// a sound catalogue every message stays English.
void useMessageCatalogue();

// The languages whose catalogues gettext may read for the locale's messages category
// (its name as setlocale gives it): those of the LANGUAGE list, then the locale's own,
// each as its language code ("cs" of "cs_CZ.UTF-8"). None for the C locale, and none when
// the list names a path, which would take gettext out of the catalogue directories.
std::vector<std::string> messageLanguages(std::string_view locale, std::string_view languageList);

// Whether the bytes are a catalogue the C library reads without harm: a GNU .mo file of
// revision 0 whose tables, strings and hash table lie within it, in UTF-8, with a plural
// rule that divides by no zero. The C library trusts a catalogue's offsets, and a broken
// file would crash it or keep it searching forever.
bool isSoundCatalogue(std::string_view bytes);

}  // namespace platform
