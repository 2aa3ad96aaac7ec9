// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Tavra as a distribution ships it: help and messages in the locale's language (Czech
// or English) from the message catalogues, English again for a broken catalogue, an
// install that the uninstall takes away whole, and a first run with a sample year.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/tavra_fixture.h"

using e2e::CommandResult;
using e2e::PtySession;
using e2e::runCommand;
using e2e::shellQuoted;

namespace {

namespace fs = std::filesystem;

// Prefixes for startsWith, cut off before the version number, so that a new version leaves them
// valid.
constexpr const char* czechHelp = "Tavra - prohlížecí program denních textů a diář, verze";
constexpr const char* englishHelp = "Tavra - viewer of daily texts with a diary, version";
constexpr const char* czechToolHelp = "Použití: tavra-data PŘÍKAZ [VOLBY]";
constexpr const char* englishToolHelp = "Usage: tavra-data COMMAND [OPTIONS]";

// The locales of the tests, generated once into the build tree for LOCPATH (a machine
// has few of them installed), one test process at a time; the environment that gives each.
class LocalesFixture : public ::testing::Test {
protected:
    // Static, so the fixtures derived from this one share the values. They are empty and false
    // until SetUpTestSuite has run, which happens before the first test of a suite.
    static std::string locales;
    static bool czech, english, latin2;

    // Makes one locale unless it is there already and tells whether it can be used. A failure is
    // not an error here: the result ends up in a flag by which tests skip themselves or leave out
    // cases.
    static bool generated(const std::string& source, const std::string& charmap) {
        const std::string name = source + "." + charmap;
        const std::string target = locales + "/" + name;
        // Built under a name ending in ".new" and moved into place only when complete, so the
        // final name does not stand for a half-made locale. The semicolon after localedef lets its
        // exit status go: it can be non-zero for mere warnings, and the presence of LC_CTYPE
        // decides instead.
        const std::string made = "localedef -i " + source + " -f " + charmap + " " + shellQuoted(target + ".new") +
                                 " >/dev/null 2>&1; test -e " + shellQuoted(target + ".new/LC_CTYPE") + " && mv " +
                                 shellQuoted(target + ".new") + " " + shellQuoted(target);
        // The test for an existing locale is made while the lock is held: a process that had to
        // wait then finds the finished directory and builds nothing. The inner command is quoted a
        // second time because it travels as one argument of sh -c.
        runCommand("flock " + shellQuoted(locales + "/.lock") + " sh -c " +
                   shellQuoted("test -e " + shellQuoted(target) + " || { " + made + "; }"));
        // Looks at the file itself, as the shell command's status was ignored.
        return fs::exists(target + "/LC_CTYPE");
    }
    // Runs again for each suite built on this fixture; once the locales exist, that costs three
    // lookups under the lock.
    static void SetUpTestSuite() {
        locales = std::string(TAVRA_BUILD_DIR) + "/tests/locales";
        fs::create_directories(locales);
        czech = generated("cs_CZ", "UTF-8");
        english = generated("en_US", "UTF-8");
        latin2 = generated("cs_CZ", "ISO-8859-2");
    }

    static std::string in(const std::string& variables) {
        // env -i empties the environment, so the language settings of whoever runs the tests
        // cannot leak in. The text ends in a blank and is put directly before a command; in a
        // chain such as "cd ... && tool" it belongs after the &&, since env affects just the
        // command it starts.
        return "env -i PATH=/usr/bin:/bin LOCPATH=" + shellQuoted(locales) + " " + variables + " ";
    }
    void needCzech() const {
        if (!czech) GTEST_SKIP() << "localedef cannot make the cs_CZ.UTF-8 locale here";
    }
};

std::string LocalesFixture::locales;
bool LocalesFixture::czech = false;
bool LocalesFixture::english = false;
bool LocalesFixture::latin2 = false;

// With position 0 rfind tries the very beginning and nowhere else, so a long output is not
// searched through.
bool startsWith(const std::string& text, const std::string& beginning) { return text.rfind(beginning, 0) == 0; }

class TavraLanguagesE2E : public LocalesFixture {};

TEST_F(TavraLanguagesE2E, HelpIsCzechWhereTheLocalesMessagesAreCzechAndEnglishElsewhere) {
    needCzech();
    // The rows try the order of precedence: LC_ALL beats LC_MESSAGES, which beats LANG. The empty
    // row sets no variable at all, which means the C locale and so English.
    const struct {
        const char* variables;
        bool czech;
    } cases[] = {
        {"LANG=cs_CZ.UTF-8", true},
        {"LC_ALL=cs_CZ.UTF-8", true},
        {"LANG=C LC_MESSAGES=cs_CZ.UTF-8", true},
        {"LC_ALL=C LANG=cs_CZ.UTF-8", false},  // LC_ALL wins
        {"LC_ALL=C", false},
        {"LC_ALL=C.UTF-8", false},
        {"", false},
        {"LANG=en_US.UTF-8", false},
        {"LANG=de_DE.UTF-8", false},  // a locale not installed: English, no complaint
    };
    for (const auto& c : cases) {
        // Leaves out just the row that needs en_US when that locale could not be made; the others
        // do not depend on it.
        if (!english && std::string(c.variables).find("en_US") != std::string::npos) continue;
        for (const char* option : {" --help", " -h"}) {
            // Standard error is merged in, so a complaint printed ahead of the help would spoil
            // the expected beginning.
            CommandResult help = runCommand(in(c.variables) + shellQuoted(TAVRA_BINARY) + option + " 2>&1");
            EXPECT_EQ(help.status, 0) << c.variables;
            EXPECT_TRUE(startsWith(help.output, c.czech ? czechHelp : englishHelp)) << c.variables << "\n" << help.output;
        }
        CommandResult version = runCommand(in(c.variables) + shellQuoted(TAVRA_BINARY) + " --version 2>&1");
        EXPECT_TRUE(startsWith(version.output, c.czech ? "Tavra, verze " : "Tavra, version ")) << version.output;
        CommandResult tool = runCommand(in(c.variables) + shellQuoted(TAVRA_DATA_TOOL) + " --help 2>&1");
        EXPECT_TRUE(startsWith(tool.output, c.czech ? czechToolHelp : englishToolHelp)) << c.variables << "\n" << tool.output;
    }
}

TEST_F(TavraLanguagesE2E, TheCzechHelpFitsEightyColumnsAndEveryToolMessageIsCzech) {
    needCzech();
    e2e::TempDirectory directory;
    // The empty entry asks for the tool's general help, the others for that of each command.
    for (const char* command : {"", "check ", "new ", "build ", "sample ", "show ", "dump "}) {
        CommandResult help = runCommand(in("LANG=cs_CZ.UTF-8") + shellQuoted(TAVRA_DATA_TOOL) + " " + command + "--help");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before wc opens it.
        std::ofstream(directory.file("help.txt")) << help.output;
        // wc -L counts the characters of the widest line in the locale's set.
        CommandResult width = runCommand(in("LANG=cs_CZ.UTF-8") + "wc -L < " + shellQuoted(directory.file("help.txt")));
        // Fed through a redirection, wc prints a number without a file name, which stoi can read.
        EXPECT_LE(std::stoi(width.output), 80) << help.output;
    }
    const std::string tool = in("LANG=cs_CZ.UTF-8") + shellQuoted(TAVRA_DATA_TOOL);
    // 1900 lies one below the accepted range of 1901 to 2099. The whole output is compared,
    // including the typographic quotes and the dash that a UTF-8 locale can show.
    EXPECT_EQ(runCommand(tool + " sample --year 1900 -o " + shellQuoted(directory.path()) + " 2>&1").output,
              "tavra-data: rok „1900“ není rok 1901–2099\nNápověda: tavra-data sample --help\n");
    EXPECT_EQ(runCommand(tool + " check " + shellQuoted(directory.file("TAVRA26.TVD")) + " 2>&1").output,
              "tavra-data: " + directory.file("TAVRA26.TVD") + ": nelze přečíst: soubor neexistuje\n");
    CommandResult written = runCommand(tool + " sample --year 2026 -o " + shellQuoted(directory.path()) + " 2>&1");
    // Searched for instead of compared whole, so what the tool prints before the file name does
    // not matter. 2026 is no leap year, hence 365 days.
    EXPECT_NE(written.output.find("TAVRA26.TVD: ok, 365 dní; verze roku v adresáři: TAVRA26.TVD\n"), std::string::npos)
        << written.output;
}

TEST_F(TavraLanguagesE2E, MessagesFollowTheLocalesCharacterSetWhileSourcesStayUtf8) {
    if (!latin2) GTEST_SKIP() << "localedef cannot make the cs_CZ.ISO-8859-2 locale here";
    // "ž" is the byte BEh in ISO-8859-2, "í" EDh.
    CommandResult help = runCommand(in("LC_ALL=cs_CZ.ISO-8859-2") + shellQuoted(TAVRA_BINARY) + " --help");
    // The literal is split after \xBE because a hexadecimal escape takes every hexadecimal digit
    // that follows: the "e" and "c" of the word would become part of it. The same goes for the
    // "da" after \xEC further down.
    EXPECT_TRUE(startsWith(help.output, "Tavra - prohl\xED\xBE" "ec\xED program")) << help.output;
    e2e::TempDirectory directory;
    const std::string tool = in("LC_ALL=cs_CZ.ISO-8859-2") + shellQuoted(TAVRA_DATA_TOOL);
    // 2100 is one above the range. The low and high quotes and the en dash of the message have no
    // place in ISO-8859-2, so plain quotes and a hyphen are expected for them.
    CommandResult refused = runCommand(tool + " sample --year 2100 -o " + shellQuoted(directory.path()) + " 2>&1");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.output, "tavra-data: rok \"2100\" nen\xED rok 1901-2099\nN\xE1pov\xEC" "da: tavra-data sample --help\n");
    ASSERT_EQ(runCommand(tool + " sample --year 2026 -o " + shellQuoted(directory.path())).status, 0);
    // Run in the same Latin-2 locale, yet the expected text is the UTF-8 of this source file: a
    // dumped source must not follow the locale as messages do.
    CommandResult source = runCommand(tool + " dump " + shellQuoted(directory.file("TAVRA26.TVD")));
    EXPECT_TRUE(startsWith(source.output, "{H}Ukázková data programu Tavra.{h}")) << source.output.substr(0, 80);
}

// A copy of the program and the tool with a catalogue of their own next to them.
// The languages of the tests of the markup help: the locale's variables, its manual page
// and the name of the page's section on the markup.
struct MarkupLanguage {
    const char* variables;
    const char* manualPage;
    const char* section;
    // Marks the entry that is passed over when the cs_CZ locale could not be made.
    bool czech;
};
// The manual pages are given relative to the build directory, and the sections as the headings
// stand in the rendered page, since they are compared with whole lines.
constexpr MarkupLanguage markupLanguages[] = {
    {"LC_ALL=C.UTF-8", "man/man1/tavra-data.1", "MARKUP", false},
    {"LANG=cs_CZ.UTF-8", "man/cs/man1/tavra-data.1", "ZNAČKY", true},
};

// What the example of the markup help consists of: the source lines of its days, the
// dates it shows and the pages it says show writes for them.
struct MarkupExample {
    // Each line is kept without its indent of two, ready to be put into a source file.
    std::vector<std::string> dayLines;
    std::vector<std::string> dates;
    // Parallel to dates: pages[i] is what show has to print for dates[i], newlines included.
    std::vector<std::string> pages;
};

// Goes through the help once, line by line, and knows the parts by how they begin after an indent
// of two. Lines within a page need at least those two characters, as substr(2) throws on a shorter
// one.
MarkupExample markupExample(const std::string& help) {
    MarkupExample example;
    std::istringstream lines(help);
    std::string line;
    std::string page;
    while (std::getline(lines, line)) {
        // A line holding " ... " is left out, so it does not count as a day of the example.
        if (line.starts_with("  {#") && line.find(" ... ") == std::string::npos) example.dayLines.push_back(line.substr(2));
        // A non-empty page means that its top rule has been seen, so each following line belongs
        // to it.
        if (line.starts_with("  ┌") || !page.empty()) page += line.substr(2) + "\n";
        // Tested after the line was added, so the bottom rule is still part of the page; clearing
        // it then ends the collecting until the next top rule.
        if (line.starts_with("  └")) {
            example.pages.push_back(page);
            page.clear();
        }
        const std::string show = "show TAVRA27.TVD ";
        const std::size_t at = line.find(show);
        // The date runs to the first character that is neither a digit nor a dot, so "24.12." is
        // taken without what follows. If the date ends the line, the search gives npos and substr
        // simply takes the rest.
        if (at != std::string::npos)
            example.dates.push_back(line.substr(at + show.size(), line.find_first_not_of("0123456789.", at + show.size()) -
                                                                      (at + show.size())));
    }
    return example;
}

// Does what a reader of the help would do: makes a source, types in the two day lines, builds,
// checks and shows. Everything typed or expected comes from the help text itself, so a change
// there that the tool does not match fails here.
TEST_F(TavraLanguagesE2E, TheMarkupHelpsExampleBuildsChecksCleanAndShowsAsItSaysInEitherLanguage) {
    for (const MarkupLanguage& language : markupLanguages) {
        if (language.czech && !czech) continue;
        SCOPED_TRACE(language.variables);
        const std::string tool = in(language.variables) + shellQuoted(TAVRA_DATA_TOOL);
        const std::string help = runCommand(tool + " help markup").output;
        const MarkupExample example = markupExample(help);
        // The counts are asserted first: a help text in which nothing was recognised would
        // otherwise pass with empty loops, and the last loop indexes pages by the position in
        // dates.
        ASSERT_EQ(example.dayLines.size(), 2u) << help;
        ASSERT_EQ(example.dates, (std::vector<std::string>{"24.12.", "25.12."})) << help;
        ASSERT_EQ(example.pages.size(), 2u) << help;
        EXPECT_NE(help.find("tavra-data build TAVRA27.txt -o ."), std::string::npos);

        // The source that new writes, the lines of the example in place of those of their days.
        e2e::TempDirectory directory;
        // The commands run inside the directory because the example uses bare file names.
        const std::string here = "cd " + shellQuoted(directory.path()) + " && ";
        ASSERT_EQ(runCommand(here + tool + " new --year 2027 -o TAVRA27.txt").status, 0);
        std::string source;
        {
            std::ifstream file(directory.file("TAVRA27.txt"));
            source.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        for (const std::string& dayLine : example.dayLines) {
            // The search starts at the mark of the twelfth month, since the same day marks may
            // occur in earlier months. The newline in front ties the match to the start of a line.
            // Without that mark the search starts at npos, finds nothing, and the assertion stops
            // the test.
            const std::size_t day = source.find("\n" + dayLine.substr(0, 5), source.find("{$12}"));
            ASSERT_NE(day, std::string::npos) << dayLine;
            // Replaces the line but keeps the newlines on both sides: with the one before it at
            // 100 and the next at 130, the 29 characters from 101 to 129 go.
            source.replace(day + 1, source.find('\n', day + 1) - day - 1, dayLine);
        }
        std::ofstream(directory.file("TAVRA27.txt")) << source;

        CommandResult built = runCommand(here + tool + " build TAVRA27.txt -o . 2>&1");
        EXPECT_EQ(built.status, 0) << built.output;
        // Just two days were filled in by the example; even so, --quiet-empty must bring the
        // check's output down to a single line.
        CommandResult checked = runCommand(here + tool + " check --quiet-empty TAVRA27.TVD 2>&1");
        EXPECT_EQ(checked.status, 0) << checked.output;
        EXPECT_EQ(std::count(checked.output.begin(), checked.output.end(), '\n'), 1) << checked.output;  // "ok" alone
        for (std::size_t i = 0; i < example.dates.size(); ++i) {
            CommandResult shown = runCommand(here + tool + " show TAVRA27.TVD " + example.dates[i] + " 2>&1");
            EXPECT_EQ(shown.status, 0);
            // Compared byte for byte with standard error merged in, so any remark beside the page
            // would show as a difference.
            EXPECT_EQ(shown.output, example.pages[i]);
        }
    }
}

TEST_F(TavraLanguagesE2E, TheManualPageHoldsTheMarkupHelpWordForWordInEitherLanguage) {
    if (runCommand("command -v man >/dev/null").status != 0) GTEST_SKIP() << "man is not installed";
    for (const MarkupLanguage& language : markupLanguages) {
        if (language.czech && !czech) continue;
        SCOPED_TRACE(language.variables);
        // The help is taken in the entry's own language, while man below runs in C.UTF-8 for both:
        // there the file given by path decides the language.
        const std::string help = runCommand(in(language.variables) + shellQuoted(TAVRA_DATA_TOOL) + " help markup").output;
        // 200 columns are far more than the longest line needs, so man does not wrap any line that
        // the help has in one piece.
        const std::string rendered = runCommand(in("LC_ALL=C.UTF-8 MANWIDTH=200") + "man -l " +
                                                shellQuoted(std::string(TAVRA_BUILD_DIR) + "/" + language.manualPage) +
                                                " 2>/dev/null")
                                         .output;
        // The section: its lines up to the next heading, without the page's indent of 7.
        std::istringstream lines(rendered);
        std::string line;
        std::string section;
        std::string blankLines;
        bool inSection = false;
        while (std::getline(lines, line)) {
            // Text in the first column is a heading, or the page's header line. Reaching one after
            // the wanted section means that the section is over.
            if (!line.empty() && line[0] != ' ') {
                if (inSection) break;
                inSection = line == language.section;
                continue;
            }
            if (!inSection) continue;
            if (line.empty()) {
                // Blank lines are held back until text follows. Those between paragraphs are thus
                // kept, while those before the next heading are dropped with the end of the loop.
                blankLines += "\n";
                continue;
            }
            // A line with a smaller indent is kept as it is, and so shows up as a difference from
            // the help.
            section += blankLines + (line.starts_with("       ") ? line.substr(7) : line) + "\n";
            blankLines.clear();
        }
        EXPECT_EQ(section, help);
        // At most 72 characters a line, which the page's indent takes to 79.
        std::istringstream helpLines(help);
        while (std::getline(helpLines, line)) {
            // Counts the bytes that do not continue a UTF-8 character: "ž" is C5 BE, and BE has
            // the top bits 10, so the letter counts once.
            const auto characters = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
            EXPECT_LE(characters, 72) << line;
        }
    }
}

TEST_F(TavraLanguagesE2E, ANewCzechSourceBuildsWithoutALookAlikeAndItsNotesAreCzech) {
    needCzech();
    e2e::TempDirectory directory;
    // The change of directory stands in front of env, since cd is a command of the shell itself
    // and the variables are meant for the tool.
    const std::string here = "cd " + shellQuoted(directory.path()) + " && " + in("LANG=cs_CZ.UTF-8") + shellQuoted(TAVRA_DATA_TOOL);
    ASSERT_EQ(runCommand(here + " new --year 2028 -o TAVRA28.txt").status, 0);
    CommandResult built = runCommand(here + " build TAVRA28.txt -o . 2>&1");
    EXPECT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(built.output.find("prostou podobou"), std::string::npos) << built.output;  // the remark is Kamenický's
    // 2028 is a leap year and the new source has no texts yet, so all 366 days are reported; the
    // list stops after ten of them with an ellipsis.
    EXPECT_NE(built.output.find("./TAVRA28.TVD: 366 dní bez textu: 1.1., 2.1., 3.1., 4.1., 5.1., 6.1., 7.1., 8.1., 9.1., "
                                "10.1., …\n"),
              std::string::npos)
        << built.output;
    // The order of the redirections matters: standard error is first sent to where the output is
    // captured, then standard output alone is thrown away. The notes remain and the new source
    // itself is dropped.
    CommandResult moved = runCommand(here + " new --year 2027 --from TAVRA28.txt 2>&1 >/dev/null");
    EXPECT_EQ(moved.status, 0);
    EXPECT_EQ(moved.output, "TAVRA28.txt:72: den 29.2. je vynechán: rok 2027 takový den nemá\n"
                            "TAVRA28.txt: nadpisy 365 dnů jsou datovány pro rok 2027\n");
}

class TavraBrokenCatalogueE2E : public LocalesFixture {
protected:
    e2e::TempDirectory directory;
    std::string program, tool, catalogue;

    void SetUp() override {
        // A skip during SetUp keeps the test's body from running at all.
        needCzech();
        program = e2e::copyProgramIn(directory);
        tool = directory.copyIn(TAVRA_DATA_TOOL, "tavra-data");
        fs::create_directories(directory.file("locale/cs/LC_MESSAGES"));
        // Just the path: there is no catalogue until a test calls writeCatalogue.
        catalogue = directory.file("locale/cs/LC_MESSAGES/tavra.mo");
    }
    // Overwrites the catalogue of the case before and closes it at once, so the program started
    // next reads all the bytes.
    void writeCatalogue(const std::string& bytes) const { std::ofstream(catalogue, std::ios::binary) << bytes; }
};

// A file that cannot be opened gives an empty string, which the caller's check of the size
// catches.
std::string builtCatalogue() {
    std::ifstream file(std::string(TAVRA_BUILD_DIR) + "/locale/cs/LC_MESSAGES/tavra.mo", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Works on its own copy, so the intact catalogue can be damaged again for each case. The lowest
// byte goes first: 0x7FFF0000 is stored as 00 00 FF 7F. All four bytes must lie inside the string.
std::string withWord(std::string bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// The reverse of withWord, from the highest byte down. The cast to unsigned char keeps a byte
// above 7F from being extended with ones over the bits already read.
std::uint32_t wordAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

TEST_F(TavraBrokenCatalogueE2E, ABrokenCatalogueGivesEnglishAndNeverACrash) {
    const std::string built = builtCatalogue();
    // The cases below read and change words of the header, which an empty or stunted catalogue
    // would not have.
    ASSERT_GT(built.size(), 1000u);
    std::string fullHash = built;
    // In a message catalogue the word at 20 is the number of hash slots and the word at 24 the
    // table's offset; a slot of zero is empty and ends a search. With 1 in each slot, a search for
    // an unknown string meets no end.
    for (std::uint32_t i = 0; i < wordAt(built, 20); ++i) fullHash = withWord(fullHash, wordAt(built, 24) + 4 * i, 1);
    std::string dividing = built;
    // Six characters for six, so every offset behind the rule stays right and the division by zero
    // is the sole damage.
    dividing.replace(dividing.find("(n==1)"), 6, "(n%0 )");
    std::string garbage(built.size(), '\xA5');
    // The first four bytes are kept, so the file passes as a catalogue and the noise is then read
    // as counts and offsets.
    garbage.replace(0, 4, built.substr(0, 4));

    // The program's own catalogue next to it is taken, in the build tree as here.
    writeCatalogue(built);
    // The intact catalogue must give Czech first; otherwise the English below could just mean that
    // the file was not looked at.
    EXPECT_TRUE(startsWith(runCommand(in("LANG=cs_CZ.UTF-8") + shellQuoted(program) + " --help").output, czechHelp));

    // Half a file still has a header describing the whole one. The word at 12 points to the table
    // of original strings, whose entries are a length and then an offset, so adding 4 reaches the
    // first string's offset.
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"cut in half", built.substr(0, built.size() / 2)},
        {"a string's offset past the end", withWord(built, wordAt(built, 12) + 4, 0x7FFF0000)},
        {"a hash table without an empty slot", fullHash},
        {"a plural rule dividing by zero", dividing},
        {"a magic number and then noise", garbage},
        {"empty", ""},
    };
    e2e::writeSampleYear(directory.path(), "2026");
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        writeCatalogue(bytes);
        // A search that never ends would be cut short here: status 124.
        CommandResult help = runCommand(in("LANG=cs_CZ.UTF-8") + "timeout 10 " + shellQuoted(program) + " --help 2>&1");
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(startsWith(help.output, englishHelp)) << help.output;
        // The count of days is a message with plural forms.
        CommandResult checked = runCommand(in("LANG=cs_CZ.UTF-8") + "timeout 10 " + shellQuoted(tool) + " check " +
                                           shellQuoted(directory.file("TAVRA26.TVD")) + " 2>&1");
        EXPECT_EQ(checked.status, 0);
        // All of the output is compared, so a warning about the catalogue would fail the case too.
        EXPECT_EQ(checked.output, directory.file("TAVRA26.TVD") + ": ok, 365 days; versions of the year in the directory: "
                                  "TAVRA26.TVD\n");
    }
}

// The files of a tree, relative to it, directories with a slash at the end.
std::set<std::string> treeOf(const std::string& root) {
    std::set<std::string> entries;
    // The order in which the directories are walked does not matter, as the set sorts the names.
    // The iterator throws when the root does not exist.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    return entries;
}

class TavraInstallE2E : public LocalesFixture {};

TEST_F(TavraInstallE2E, AnInstallThenTheUninstallLeaveNothingBehind) {
    e2e::TempDirectory directory;
    const std::string prefix = directory.file("a/prefix");  // neither is there yet
    const std::string manifest = directory.file("manifest.txt");
    ASSERT_TRUE(e2e::installInto(prefix, manifest));
    // Compared as a whole set: a file installed beyond this list fails the test just as a missing
    // one does, so each newly installed file needs its entry here.
    const std::set<std::string> expected = {
        "bin/", "bin/tavra", "bin/tavra-data", "share/",
        "share/man/", "share/man/man1/", "share/man/man1/tavra.1", "share/man/man1/tavra-data.1",
        "share/man/cs/", "share/man/cs/man1/", "share/man/cs/man1/tavra.1", "share/man/cs/man1/tavra-data.1",
        "share/locale/", "share/locale/cs/", "share/locale/cs/LC_MESSAGES/", "share/locale/cs/LC_MESSAGES/tavra.mo",
        "share/bash-completion/", "share/bash-completion/completions/",
        "share/bash-completion/completions/tavra", "share/bash-completion/completions/tavra-data",
        "share/doc/", "share/doc/tavra/", "share/doc/tavra/LICENSE", "share/doc/tavra/CHANGELOG.md",
    };
    EXPECT_EQ(treeOf(prefix), expected);

    // The installed programs find their catalogue under the prefix given at install time.
    if (czech) {
        // Run from the installed place, with no variable that would tell the program where its
        // catalogue is.
        EXPECT_TRUE(startsWith(runCommand(in("LANG=cs_CZ.UTF-8") + shellQuoted(prefix + "/bin/tavra") + " --help").output,
                               czechHelp));
        EXPECT_TRUE(startsWith(
            runCommand(in("LANG=cs_CZ.UTF-8") + shellQuoted(prefix + "/bin/tavra-data") + " --help").output, czechToolHelp));
    }
    // man finds each page in its language's directory.
    const std::string man = "MANPATH=" + shellQuoted(prefix + "/share/man") + " man -w ";
    // With man -w the path of the page is printed instead of the page, which shows directly which
    // language's directory was chosen.
    EXPECT_EQ(runCommand(in("") + man + "tavra").output, prefix + "/share/man/man1/tavra.1\n");
    EXPECT_EQ(runCommand(in("LANGUAGE=cs LC_ALL=C.UTF-8") + man + "-L cs tavra-data").output,
              prefix + "/share/man/cs/man1/tavra-data.1\n");

    // The script is given two lists, the installed files and the directories, the second named
    // after the first. The definitions stand before -P, as cmake wants them in script mode.
    const std::string uninstall = "cmake -DMANIFEST=" + shellQuoted(manifest) + " -DDIRECTORIES=" +
                                  shellQuoted(manifest + ".directories") + " -P " +
                                  shellQuoted(std::string(TAVRA_SOURCE_DIR) + "/tools/uninstall.cmake") + " >/dev/null";
    ASSERT_EQ(runCommand(uninstall).status, 0);
    // The directory above the prefix did not exist before the install either, so it has to go as
    // well, not just the prefix.
    EXPECT_FALSE(directory.exists("a")) << "left behind: " << (directory.exists("a") ? treeOf(directory.file("a")).size() : 0);
}

TEST_F(TavraInstallE2E, TheUninstallKeepsDirectoriesThatWereThereAndWhatOthersPutInThem) {
    e2e::TempDirectory directory;
    const std::string prefix = directory.file("usr");
    fs::create_directories(prefix + "/share/man/man1");
    // A page of someone else's in a directory that the install writes to as well.
    std::ofstream(prefix + "/share/man/man1/other.1") << ".TH OTHER 1\n";
    // Empty before the install and empty again after the uninstall, yet it must stay, because the
    // install did not make it.
    fs::create_directories(prefix + "/bin");
    const std::string manifest = directory.file("manifest.txt");
    ASSERT_TRUE(e2e::installInto(prefix, manifest));
    std::ofstream(prefix + "/share/doc/tavra/NOTES") << "mine\n";  // put in one of the install's directories

    const std::string uninstall = "cmake -DMANIFEST=" + shellQuoted(manifest) + " -DDIRECTORIES=" +
                                  shellQuoted(manifest + ".directories") + " -P " +
                                  shellQuoted(std::string(TAVRA_SOURCE_DIR) + "/tools/uninstall.cmake") + " >/dev/null";
    ASSERT_EQ(runCommand(uninstall).status, 0);
    // What remains is what was there before, plus the doc directory, kept for the sake of the note
    // in it. The installed files and the directories made for them alone are gone.
    EXPECT_EQ(treeOf(prefix), (std::set<std::string>{"bin/", "share/", "share/man/", "share/man/man1/",
                                                     "share/man/man1/other.1", "share/doc/", "share/doc/tavra/",
                                                     "share/doc/tavra/NOTES"}));
}

class TavraFirstRunE2E : public ::testing::Test {
protected:
    e2e::TempDirectory directory;
};

TEST_F(TavraFirstRunE2E, SampleYearsAreCheckedAndShownByTheProgram) {
    const std::string program = e2e::copyProgramIn(directory);
    const std::string data = directory.file("data");  // made by the sample command
    const struct {
        const char* year;
        const char* file;
        const char* days;
    } years[] = {{"1999", "TAVRA99.TVD", "365"}, {"2000", "TAVRA00.TVD", "366"}, {"2099", "TAVRA99.TVD", "365"}};
    for (const auto& y : years) {
        SCOPED_TRACE(y.year);
        // 1999 and 2099 have the same file name, which carries just the last two digits of the
        // year. Starting without the directory also lets the command make it anew each time, which
        // the check of the modes needs.
        fs::remove_all(data);
        // The fixed umask makes the expected mode independent of the tester's own: 0777 without
        // 022 is 0755.
        CommandResult written = runCommand("umask 022; " + shellQuoted(TAVRA_DATA_TOOL) + " sample --year " + y.year +
                                           " -o " + shellQuoted(data + "/tavra") + " 2>&1");
        ASSERT_EQ(written.status, 0) << written.output;
        // Both levels were missing, so the command had to make the parent as well as the directory
        // it was given.
        for (const std::string& made : {data, data + "/tavra"}) {
            struct stat info {};
            ASSERT_EQ(stat(made.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0755u) << made;
        }
        CommandResult checked = runCommand(shellQuoted(TAVRA_DATA_TOOL) + " check " + shellQuoted(data + "/tavra/" + y.file));
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.output, data + "/tavra/" + y.file + ": ok, " + y.days + " days; versions of the year in the "
                                  "directory: " + y.file + "\n");
        // The program finds the year in the user's data directory and shows its days.
        const std::string environment = "HOME=/nonexistent XDG_DATA_HOME=" + shellQuoted(data) + " XDG_DATA_DIRS=/nonexistent ";
        // HOME and the system's data directories point nowhere, so a copy of the year installed on
        // the machine cannot stand in for the one just made. The last day of the year shows that
        // the file reaches its end.
        CommandResult printed = runCommand(environment + shellQuoted(program) + " --print 31.12." + y.year);
        EXPECT_EQ(printed.status, 0);
        EXPECT_NE(printed.output.find("31. prosince"), std::string::npos) << printed.output;
        CommandResult leapDay = runCommand(environment + shellQuoted(program) + " --print 29.2." + y.year + " 2>&1");
        // Two conditions are compared with each other: the page of 29 February must appear for the
        // year of 366 days and must not for the other two.
        EXPECT_EQ(leapDay.output.find("29. února") != std::string::npos, std::string(y.days) == "366") << leapDay.output;
    }

    // And full screen: the leap day of 2000 through the go-to-date dialog.
    fs::remove_all(data);
    // 2000 is divisible by 400 and so a leap year, and it is the one year in the directory for the
    // session below.
    ASSERT_EQ(runCommand(shellQuoted(TAVRA_DATA_TOOL) + " sample --year 2000 -o " + shellQuoted(data + "/tavra")).status, 0);
    PtySession session(25, 80);
    // Started on the real date, so the first page is one of the current year, for which no file
    // was made.
    ASSERT_TRUE(session.start(program, {}, directory.path(), {"XDG_DATA_HOME=" + data}));
    ASSERT_TRUE(session.waitForText("nebyla nalezena!")) << session.screenText();  // this year is not there
    session.type("\x1bOQ");  // F2
    ASSERT_TRUE(session.waitForText("Přejdi na")) << session.screenText();
    // The date and Enter go out together, as if typed quickly; the dialog must take the whole date
    // before it closes.
    session.type("29.2.2000\r");
    // The day's text comes from the data file and the month heading from the page's frame; both
    // have to follow the jump.
    EXPECT_TRUE(session.waitForText("29. února")) << session.screenText();
    EXPECT_TRUE(session.waitForText("ÚNOR 2000")) << session.screenText();
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(TavraFirstRunE2E, TheNotFoundPageNamesTheCommandThatMakesTheYearAppear) {
    const std::string program = e2e::copyProgramIn(directory);
    const std::string home = directory.file("home");
    const std::string environment = "HOME=" + shellQuoted(home) + " XDG_DATA_DIRS=/nonexistent ";
    // --print says it on the standard error, with status 1.
    CommandResult missing = runCommand(environment + shellQuoted(program) + " --print 24.12.2031 2>&1 >/dev/null");
    // Standard output was thrown away in that command, so what is searched below can only have
    // come from standard error.
    EXPECT_EQ(missing.status, 1);
    // The newlines on both sides demand that the command has a line to itself. The year is the one
    // asked for, 2031, and not the current one.
    const std::string hint = "\ntavra-data sample --year 2031 -o ~/.local/share/tavra\n";
    ASSERT_NE(missing.output.find(hint), std::string::npos) << missing.output;

    // The command as the page gives it, the home directory for "~".
    CommandResult written = runCommand(shellQuoted(TAVRA_DATA_TOOL) + " sample --year 2031 -o " +
                                       shellQuoted(home + "/.local/share/tavra") + " 2>&1");
    // The directory named in the hint does not have to exist beforehand; the command makes it.
    ASSERT_EQ(written.status, 0) << written.output;
    CommandResult found = runCommand(environment + shellQuoted(program) + " --print 24.12.2031");
    // Closes the circle: the same request as before, with the same environment, now finds the year
    // and prints the name day of 24 December.
    EXPECT_EQ(found.output.find("nebyla nalezena"), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("Adam a Eva"), std::string::npos) << found.output;

    // Full screen, this year (whose file is not there either): the same row on the page.
    PtySession session(25, 80);
    ASSERT_TRUE(session.start(program, {}, directory.path()));
    ASSERT_TRUE(session.waitForText("nebyla nalezena!")) << session.screenText();
    // Searched for in two pieces, because the year between them depends on the day the test is
    // run.
    EXPECT_TRUE(session.waitForText("tavra-data sample --year ")) << session.screenText();
    EXPECT_TRUE(session.waitForText(" -o ~/.local/share/tavra")) << session.screenText();
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

}  // namespace
