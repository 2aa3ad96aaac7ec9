// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Messages in the user's language: the catalogue check that keeps a broken .mo file away
// from the C library, the languages gettext may read, and the filling in of values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/messages.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/command_line.h"
#include "tools/data/tool.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so the caller has to check the size.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Reads least significant byte first whatever the host's byte order: the bytes DE 12 04 95 give
// 0x950412de. The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over
// the bytes already collected. All four bytes must lie inside the string.
std::uint32_t wordAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Overwrites four bytes in place and never lengthens the string, so the room must be there before
// the call.
void putWord(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// Changes the first occurrence only; a text without it comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A little-endian catalogue of the pairs (the header first, as msgid ""), without a hash
// table.
std::string catalogue(const std::vector<std::pair<std::string, std::string>>& pairs) {
    const std::size_t count = pairs.size();
    // Seven header words make 28 bytes, and each pair takes two table entries of 8 bytes, so with
    // two pairs the texts start at byte 60. The zero fill also sets the revision, the hash size
    // and the hash offset, which are not written below. The pairs keep the caller's order, while
    // the format wants the originals sorted.
    std::string bytes(28 + 16 * count, '\0');
    putWord(bytes, 0, 0x950412de);
    putWord(bytes, 8, static_cast<std::uint32_t>(count));
    putWord(bytes, 12, 28);
    putWord(bytes, 16, static_cast<std::uint32_t>(28 + 8 * count));
    for (std::size_t i = 0; i < count; ++i)
        for (int side = 0; side < 2; ++side) {
            const std::string& text = side == 0 ? pairs[i].first : pairs[i].second;
            // The originals' table comes first and the translations' table right behind it. With
            // two pairs, the second translation has its entry at 28 + 16 + 8 = 52.
            const std::size_t entry = 28 + side * 8 * count + 8 * i;
            putWord(bytes, entry, static_cast<std::uint32_t>(text.size()));
            // Taken before the text is appended, so the current size is exactly where the text
            // will begin.
            putWord(bytes, entry + 4, static_cast<std::uint32_t>(bytes.size()));
            bytes += text;
            // The NUL follows the text but is not counted in the length stored in the entry.
            bytes += '\0';
        }
    return bytes;
}

std::string header(const std::string& plural) {
    return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=3; plural=" + plural + ";\n";
}

// The catalogue with every 32-bit word of its header, tables and hash table the other
// way round, as msgfmt writes it for a big-endian machine.
std::string bigEndian(std::string bytes) {
    // Reverses the four bytes of one word in place; a second call on the same word would undo it.
    auto swap = [&](std::size_t offset) {
        std::swap(bytes[offset], bytes[offset + 3]);
        std::swap(bytes[offset + 1], bytes[offset + 2]);
    };
    // These have to be read before anything is swapped: afterwards wordAt would see a count of 3
    // as 0x03000000 and the loops would run far outside the string.
    const std::uint32_t strings = wordAt(bytes, 8), originals = wordAt(bytes, 12), translations = wordAt(bytes, 16);
    const std::uint32_t hashSize = wordAt(bytes, 20), hashTable = wordAt(bytes, 24);
    for (std::size_t i = 0; i < 7; ++i) swap(4 * i);
    // Each string has two words in each table, its length and its offset, hence twice the count.
    // The texts themselves are bytes and keep their order.
    for (std::size_t i = 0; i < 2 * strings; ++i) {
        swap(originals + 4 * i);
        swap(translations + 4 * i);
    }
    for (std::size_t i = 0; i < hashSize; ++i) swap(hashTable + 4 * i);
    return bytes;
}

TEST(MessageCatalogue, TheBuiltCatalogueIsSoundAndEveryDamageToItIsNot) {
    const std::string built = readFile(TAVRA_CZECH_CATALOGUE);
    // An assertion that stops the test, because a file that could not be read is empty here and
    // the wordAt calls below would read past its end.
    ASSERT_GT(built.size(), 1000u) << TAVRA_CZECH_CATALOGUE;
    const std::uint32_t strings = wordAt(built, 8), originals = wordAt(built, 12);
    const std::uint32_t hashSize = wordAt(built, 20), hashTable = wordAt(built, 24);
    // One damage below moves the table to 8 bytes before the end of the file. Two slots would
    // still fit there, so it takes more than two to run past the end.
    ASSERT_GT(hashSize, 2u);  // msgfmt writes a hash table, which the C library searches

    // Works on a fresh copy each time, so the damages do not add up.
    auto withWord = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = built;
        putWord(bytes, offset, value);
        return bytes;
    };
    std::string fullHash = built;
    // A slot holds a string's number counted from 1, and 0 marks it empty. With 1 everywhere each
    // slot names a real string, but a search for an absent one would never meet the empty slot
    // that ends it.
    for (std::uint32_t i = 0; i < hashSize; ++i) putWord(fullHash, hashTable + 4 * i, 1);

    // The undamaged file must pass first, or the refusals below would prove nothing.
    EXPECT_TRUE(platform::isSoundCatalogue(built));
    EXPECT_TRUE(platform::isSoundCatalogue(bigEndian(built)));
    // Entry 0 is the header's empty msgid, so the string damages use entry 1: its length is at
    // originals + 8 and its offset at originals + 12. One more on the length puts the expected NUL
    // on the byte after the real one.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"shorter than its header", built.substr(0, 27)},
        {"cut in half", built.substr(0, built.size() / 2)},
        {"cut by its last byte", built.substr(0, built.size() - 1)},
        {"another magic number", withWord(0, 0x950412df)},
        {"another revision", withWord(4, 0x00010000)},
        {"more strings than its tables hold", withWord(8, strings + 1000000)},
        {"the originals' table past the end", withWord(12, static_cast<std::uint32_t>(built.size()))},
        {"a table not on a word", withWord(12, originals + 1)},
        {"a string past the end", withWord(originals + 4 + 8, 0xFFFFFF00u)},
        {"a string's length past its end", withWord(originals + 8, 0xFFFFFFF0u)},
        {"a string without its NUL", withWord(originals + 8, wordAt(built, originals + 8) + 1)},
        {"the hash table past the end", withWord(24, static_cast<std::uint32_t>(built.size() - 8))},
        {"a hash size that is no prime", withWord(20, hashSize - 1)},
        {"a hash slot naming no string", withWord(hashTable, strings + 1)},
        {"a hash table without an empty slot", fullHash},
        {"a charset to convert from", replaced(built, "charset=UTF-8", "charset=KOI-8")},
        {"a plural rule that divides by zero", replaced(built, "(n==1)", "(n%0 )")},
        {"a plural rule that divides by zeros", replaced(built, "(n==1)", "(n/ 00)")},
    };
    for (const auto& [name, bytes] : damaged) EXPECT_FALSE(platform::isSoundCatalogue(bytes)) << name;
}

TEST(MessageCatalogue, TheHeaderMayOnlyAskForUtf8AndSafePluralRules) {
    const struct {
        std::string header;
        bool sound;
    } cases[] = {
        {header("(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2"), true},
        {header("n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2"), true},
        {header("n / 2 > 3"), true},
        {header("n%(10)"), false},  // not a number after the operator: refused, though harmless
        {header("n % n"), false},
        {header("n/0"), false},
        {"Content-Type: text/plain; charset=utf-8\n", true},
        {"Content-Type: text/plain; charset=ISO-8859-2\n", false},
        {"Content-Type: text/plain; charset=UTF-8x\n", false},
        {"", true},  // no charset, nothing to convert; no rule, one form for one
    };
    // The second pair is the same each time, so only the header decides the result.
    for (const auto& c : cases)
        EXPECT_EQ(platform::isSoundCatalogue(catalogue({{"", c.header}, {"Usage", "Použití"}})), c.sound) << c.header;
    EXPECT_TRUE(platform::isSoundCatalogue(catalogue({{"Usage", "Použití"}})));  // no header at all
}

TEST(MessageCatalogue, TheLanguagesAreThoseOfTheListThenTheLocalesOwn) {
    // Territory, codeset and modifier are dropped and empty list items skipped: en_US.UTF-8 with
    // cs:de_AT gives cs, de, en. One item with a path empties the whole result, even the good cs
    // before it.
    const struct {
        const char* locale;
        const char* list;
        std::vector<std::string> languages;
    } cases[] = {
        {"cs_CZ.UTF-8", "", {"cs"}},
        {"cs_CZ.ISO-8859-2@euro", "", {"cs"}},
        {"cs", "", {"cs"}},
        {"en_US.UTF-8", "cs:de_AT", {"cs", "de", "en"}},
        {"en_US.UTF-8", "::sk::", {"sk", "en"}},
        {"C", "cs", {}},  // gettext reads no list for the C locale
        {"POSIX", "", {}},
        {"", "", {}},
        {"C.UTF-8", "cs", {"cs", "C"}},
        {"en_US.UTF-8", "../../tmp/x", {}},  // a path would take gettext elsewhere
        {"en_US.UTF-8", "cs:/tmp", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::messageLanguages(c.locale, c.list), c.languages) << c.locale << " " << c.list;
}

TEST(Messages, ValuesAreFilledInInOrderOrByTheirPlace) {
    const struct {
        const char* message;
        std::string filled;
    } cases[] = {
        {"the option %s needs a value", "the option --year needs a value"},
        {"%s and %s", "--year and 2026"},
        {"%2$s before %1$s", "2026 before --year"},
        {"100%% of %s", "100% of --year"},
        {"a lone % stays, %d too", "a lone % stays, %d too"},
        {"%s %s %s", "--year 2026 "},  // a value that is not there is empty
        {"%9$s", ""},
        {"ends in %", "ends in %"},
        {"ends in %1$", "ends in %1$"},
    };
    // Only two values are passed, so a third %s or a %9$s has nothing to take.
    for (const auto& c : cases) EXPECT_EQ(platform::filledIn(c.message, {"--year", "2026"}), c.filled) << c.message;
}

TEST(Messages, WithoutACatalogueAMessageIsItsEnglishText) {
    // The placeholder is still there, since filling in values is a separate step done by filledIn.
    EXPECT_STREQ(platform::translated("unknown option %s"), "unknown option %s");
    EXPECT_STREQ(platform::translatedCount("ok, %s day", "ok, %s days", 1), "ok, %s day");
    // Without a catalogue the English rule applies: one takes the singular, and zero the plural.
    EXPECT_STREQ(platform::translatedCount("ok, %s day", "ok, %s days", 0), "ok, %s days");
    EXPECT_STREQ(platform::translatedCount("ok, %s day", "ok, %s days", 365), "ok, %s days");
}

// The longest line of the text, in characters.
std::size_t widestLine(const std::string& utf8) {
    std::size_t widest = 0, width = 0;
    for (char c : utf8) {
        // A newline is not counted itself. Below, UTF-8 continuation bytes are skipped, so Použití
        // counts as 7 characters though it has 9 bytes. The maximum is updated at each character,
        // so a last line without a newline counts too.
        if (c == '\n') width = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) widest = std::max(widest, ++width);
    }
    return widest;
}

TEST(Messages, EveryHelpFitsATerminalOfEightyColumns) {
    std::vector<std::string> texts = {shell::helpText(), shell::versionText()};
    platform::VirtualPlatform vp;
    // The empty command stands for --help given alone.
    for (const char* command : {"", "check", "build", "sample", "show", "dump"}) {
        // New for each command, so that out holds the help of that command only.
        tools::data::ToolIo io{vp.files, {}, {}, {}};
        tools::data::runTool(*command == '\0' ? std::vector<std::string>{"--help"}
                                                : std::vector<std::string>{command, "--help"},
                             io);
        texts.push_back(io.out);
    }
    for (const std::string& text : texts) {
        // An empty output would pass the width check, so a help that was not printed has to fail
        // here.
        EXPECT_GT(text.size(), 20u);
        EXPECT_LE(widestLine(text), 80u) << text;
    }
}

}  // namespace
