// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/messages.h"

#include <dirent.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

// Where the install puts the catalogues: absolute, and relative to the program's directory.
#ifndef TAVRA_LOCALE_DIR
#define TAVRA_LOCALE_DIR "/usr/local/share/locale"
#endif
#ifndef TAVRA_LOCALE_DIR_FROM_PROGRAM
#define TAVRA_LOCALE_DIR_FROM_PROGRAM "../share/locale"
#endif

namespace platform {

namespace {

bool catalogueInUse = false;

// Far more than a catalogue of this program's messages; a larger file is not read.
constexpr std::size_t largestCatalogue = 4 * 1024 * 1024;
constexpr std::uint32_t moMagic = 0x950412de;
constexpr std::size_t moHeaderSize = 28;

struct MoReader {
    std::string_view bytes;
    bool swapped = false;

    // The 32-bit word at the offset, which the caller has checked lies within the bytes.
    std::uint32_t word(std::uint64_t offset) const {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t byte = static_cast<unsigned char>(bytes[offset + i]);
            value |= swapped ? byte << (8 * (3 - i)) : byte << (8 * i);
        }
        return value;
    }
    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes.size() && length <= bytes.size() - offset;
    }
};

// A string table of count entries (length, offset) at the offset: every string within
// the file and followed by its NUL, as the C library reads it.
bool soundStringTable(const MoReader& mo, std::uint64_t table, std::uint64_t count) {
    if (table % 4 != 0 || !mo.holds(table, count * 8)) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t length = mo.word(table + i * 8);
        const std::uint64_t offset = mo.word(table + i * 8 + 4);
        if (!mo.holds(offset, length + 1) || mo.bytes[offset + length] != '\0') return false;
    }
    return true;
}

bool isPrime(std::uint64_t value) {
    if (value < 2) return false;
    for (std::uint64_t divisor = 2; divisor * divisor <= value; ++divisor)
        if (value % divisor == 0) return false;
    return true;
}

// The hash table, used by the C library when it has more than two slots: every slot
// empty or naming a string of the tables, and one empty at least. Its search steps by a
// number below the size and ends only at the string or an empty slot, so the size must
// be prime for every step to reach all slots.
bool soundHashTable(const MoReader& mo, std::uint64_t size, std::uint64_t table, std::uint64_t strings) {
    if (size <= 2) return true;
    if (table % 4 != 0 || !mo.holds(table, size * 4) || !isPrime(size)) return false;
    bool anEmptySlot = false;
    for (std::uint64_t i = 0; i < size; ++i) {
        const std::uint32_t entry = mo.word(table + i * 4);
        if (entry > strings) return false;
        anEmptySlot = anEmptySlot || entry == 0;
    }
    return anEmptySlot;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The header's charset: none or UTF-8, the set the program asks for, so that the C library
// converts nothing (a conversion would load a module of the C library's character sets,
// which the statically linked program cannot rely on).
bool utf8Header(std::string_view header) {
    const std::size_t charset = header.find("charset=");
    if (charset == std::string_view::npos) return true;
    std::string_view name = header.substr(charset + 8);
    name = name.substr(0, name.find_first_of(" ;\n"));
    return name.size() == 5 && startsWithIgnoringCase(name, "UTF-8");
}

// The plural rule, as the C library reads it (from "plural=" to ";" or the line's end):
// every "/" and "%" followed by a number other than zero, since a division by zero would
// end the program with a signal.
bool safePluralRule(std::string_view header) {
    const std::size_t start = header.find("plural=");
    if (start == std::string_view::npos) return true;
    std::string_view rule = header.substr(start + 7);
    rule = rule.substr(0, rule.find_first_of(";\n"));
    for (std::size_t i = 0; i < rule.size(); ++i) {
        if (rule[i] != '/' && rule[i] != '%') continue;
        std::size_t digit = rule.find_first_not_of(" \t", i + 1);
        bool nonZero = false;
        for (; digit < rule.size() && rule[digit] >= '0' && rule[digit] <= '9'; ++digit)
            nonZero = nonZero || rule[digit] != '0';
        if (!nonZero) return false;
    }
    return true;
}

// The translation of the empty message, the catalogue's header; empty when it has none.
std::string_view catalogueHeader(const MoReader& mo, std::uint64_t strings, std::uint64_t originals,
                                 std::uint64_t translations) {
    for (std::uint64_t i = 0; i < strings; ++i) {
        if (mo.word(originals + i * 8) != 0) continue;
        return mo.bytes.substr(mo.word(translations + i * 8 + 4), mo.word(translations + i * 8));
    }
    return {};
}

std::string_view languageCode(std::string_view name) { return name.substr(0, name.find_first_of("_.@")); }

bool readSmallFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad() && bytes.size() <= largestCatalogue;
}

std::string programDirectory() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

enum class Catalogues { none, sound, broken };

// The program's catalogues in a directory of catalogues for the languages: every
// language/LC_MESSAGES/tavra.mo that gettext could open for them (cs, cs_CZ, cs_CZ.utf8 …).
Catalogues cataloguesIn(const std::string& directory, const std::vector<std::string>& languages) {
    DIR* entries = opendir(directory.c_str());
    if (entries == nullptr) return Catalogues::none;
    Catalogues found = Catalogues::none;
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        bool wanted = false;
        for (const std::string& language : languages) wanted = wanted || languageCode(name) == language;
        if (!wanted) continue;
        std::string bytes;
        const std::string path = directory + "/" + std::string(name) + "/LC_MESSAGES/" + messageDomain + ".mo";
        if (!readSmallFile(path, bytes)) continue;
        if (!isSoundCatalogue(bytes)) {
            found = Catalogues::broken;
            break;
        }
        found = Catalogues::sound;
    }
    closedir(entries);
    return found;
}

}  // namespace

const char* translated(const char* english) {
    return catalogueInUse ? dgettext(messageDomain, english) : english;
}

const char* translatedCount(const char* one, const char* many, unsigned long count) {
    if (catalogueInUse) return dngettext(messageDomain, one, many, count);
    return count == 1 ? one : many;
}

std::string filledIn(std::string_view message, std::initializer_list<std::string_view> values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] != '%') {
            out += message[i];
            continue;
        }
        if (i + 1 < message.size() && message[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%s", or "%N$s" with the value's place.
        std::size_t end = i + 1;
        while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
        const bool positional = end > i + 1 && end < message.size() && message[end] == '$';
        if (!positional) end = i + 1;
        else ++end;
        if (end == message.size() || message[end] != 's') {
            out += '%';
            continue;
        }
        const std::size_t place =
            positional ? std::strtoul(std::string(message.substr(i + 1, end - i - 2)).c_str(), nullptr, 10) - 1 : next++;
        if (place < values.size()) out += values.begin()[place];
        i = end;
    }
    return out;
}

std::vector<std::string> messageLanguages(std::string_view locale, std::string_view languageList) {
    std::vector<std::string> languages;
    if (locale.empty() || locale == "C" || locale == "POSIX") return languages;
    while (!languageList.empty()) {
        const std::size_t colon = languageList.find(':');
        const std::string_view entry = languageList.substr(0, colon);
        if (entry.find('/') != std::string_view::npos) return {};
        if (!entry.empty()) languages.emplace_back(languageCode(entry));
        languageList = colon == std::string_view::npos ? std::string_view() : languageList.substr(colon + 1);
    }
    if (locale.find('/') != std::string_view::npos) return {};
    languages.emplace_back(languageCode(locale));
    return languages;
}

bool isSoundCatalogue(std::string_view bytes) {
    MoReader mo{bytes};
    if (bytes.size() < moHeaderSize || bytes.size() > largestCatalogue) return false;
    if (mo.word(0) != moMagic) {
        mo.swapped = true;
        if (mo.word(0) != moMagic) return false;
    }
    const std::uint64_t strings = mo.word(8);
    const std::uint64_t originals = mo.word(12);
    const std::uint64_t translations = mo.word(16);
    if (mo.word(4) != 0 || !soundStringTable(mo, originals, strings) || !soundStringTable(mo, translations, strings) ||
        !soundHashTable(mo, mo.word(20), mo.word(24), strings))
        return false;
    const std::string_view header = catalogueHeader(mo, strings, originals, translations);
    return utf8Header(header) && safePluralRule(header);
}

void useMessageCatalogue() {
    const char* locale = std::setlocale(LC_MESSAGES, "");
    if (locale == nullptr) return;  // a locale not installed: the messages stay English
    const char* languageList = std::getenv("LANGUAGE");
    const std::vector<std::string> languages = messageLanguages(locale, languageList == nullptr ? "" : languageList);
    if (languages.empty()) return;
    const std::string program = programDirectory();
    std::vector<std::string> directories;
    if (!program.empty()) {
        directories.push_back(program + "locale");
        directories.push_back(program + TAVRA_LOCALE_DIR_FROM_PROGRAM);
    }
    directories.push_back(TAVRA_LOCALE_DIR);
    for (const std::string& directory : directories) {
        if (!isDirectory(directory)) continue;
        const Catalogues catalogues = cataloguesIn(directory, languages);
        if (catalogues == Catalogues::none) continue;
        if (catalogues == Catalogues::broken) return;
        // Translations in UTF-8, converted to the locale's set by the program itself.
        if (bindtextdomain(messageDomain, directory.c_str()) == nullptr ||
            bind_textdomain_codeset(messageDomain, "UTF-8") == nullptr)
            return;
        catalogueInUse = true;
        return;
    }
}

}  // namespace platform
