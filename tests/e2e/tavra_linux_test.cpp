// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Tavra as a Linux program: the long options without a terminal, the statically linked
// program through a whole session, an installed tree that finds its files in the XDG
// data directories, and sample data that never replace a file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "common/version.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

using e2e::CommandResult;
using e2e::runCommand;
using e2e::shellQuoted;

// Each test gets its own instance and so its own temporary directory, which keeps programs,
// diaries and year files of one test out of another's. Unlike the tests on a faked day, these
// start their sessions themselves, and they ask for a faked clock only where a fixed date is
// needed.
class TavraLinuxE2E : public ::testing::Test {
protected:
    e2e::TempDirectory directory;

    // mkdir -p makes the missing parents and accepts a directory that is already there. The ASSERT
    // sits in a void helper, so a failure is recorded and leaves only the helper: the calling test
    // runs on.
    void makeDirectories(const std::string& path) { ASSERT_EQ(runCommand("mkdir -p " + shellQuoted(path)).status, 0); }
};

TEST_F(TavraLinuxE2E, HelpAndVersionPrintWithoutATerminalAndEnd) {
    // LC_ALL=C pins the messages to the untranslated English that the parts below are written in,
    // whatever locale the tests run under.
    CommandResult help = runCommand("LC_ALL=C " + shellQuoted(TAVRA_BINARY) + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"Usage: tavra", "/Cx", "/Dfile", "/Vx", "CZ", "F2 go to a date", "XDG_DATA_HOME",
                             "tavra-data sample --year YYYY"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part << "\n" << help.output;

    // /B stands first to show that --version is found behind another argument and still wins over
    // starting the full-screen program.
    CommandResult version = runCommand("LC_ALL=C " + shellQuoted(TAVRA_BINARY) + " /B --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "Tavra, version " + std::string(common::programVersion) +
                                  "\nCopyright (c) 2026 The Tavra developers\n"
                                  "MIT licence: free to use, change and pass on, without any warranty.\n");

    // Only whole arguments count: anything else still needs the terminal.
    EXPECT_EQ(runCommand(shellQuoted(TAVRA_BINARY) + " --versio 2>/dev/null").status, 1);
    EXPECT_EQ(runCommand(shellQuoted(TAVRA_BINARY) + " -help 2>/dev/null").status, 1);
}

TEST_F(TavraLinuxE2E, PrintWritesTheDayAsPlainLinesWithoutATerminal) {
    // The program is copied next to the sample year because it looks for its data beside itself.
    std::string program = copyProgramIn(directory);
    e2e::writeSampleYear(directory.path(), "2027");
    // HOME inside the temporary directory and a system data path that does not exist keep year
    // files and diaries installed on the machine from changing the result.
    std::string environment = "HOME=" + shellQuoted(directory.file("home")) + " XDG_DATA_DIRS=/nonexistent ";
    CommandResult printed = runCommand(environment + shellQuoted(program) + " --print 24.12.2027 2>&1");
    EXPECT_EQ(printed.status, 0);
    // The first line alone must be the heading. Without a newline find gives npos, and substr then
    // takes the whole output, so the comparison fails with the full text shown.
    EXPECT_EQ(printed.output.substr(0, printed.output.find('\n')), "PROSINEC 2027") << printed.output;
    // The newline inside each part also checks that the line ends there, without padding to the
    // screen's width. 2027 has 365 days, so 24 December is day 365 - 7 = 358.
    for (const char* line : {"Pátek 24. prosince 2027\n", "Adam a Eva\n", "     Den roku: 358\n"})
        EXPECT_NE(printed.output.find(line), std::string::npos) << line << "\n" << printed.output;
    EXPECT_EQ(printed.output.find("\x1b"), std::string::npos);  // no terminal control

    // The order of the redirections matters: the standard error first goes where the standard
    // output is captured, then the standard output is thrown away. The other way round both would
    // be lost. 2027 is no leap year, so 29 February is invalid.
    CommandResult wrong = runCommand(environment + shellQuoted(program) + " --print 29.2.2027 2>&1 >/dev/null");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.output, "tavra: invalid date: 29.2.2027\n");
    EXPECT_EQ(runCommand(environment + shellQuoted(program) + " --print 1.1 2.1 3.1 2>/dev/null").status, 2);
    // Printing must not create a diary in either place where the program keeps one: next to itself
    // or in the user's data directory.
    EXPECT_FALSE(directory.exists("DIAR.TXT"));
    EXPECT_FALSE(directory.exists("home/.local/share/tavra/DIAR.TXT"));
}

// --print and --agenda as a cron job meets them, on today's year: the go-to-date dialog's
// forms, the full-screen view's options, and a year without data, which the standard
// error says and the status tells.
TEST_F(TavraLinuxE2E, PrintAndAgendaTakeTheDialogsDatesTheViewsOptionsAndTellAMissingYear) {
    std::string program = copyProgramIn(directory);
    const std::time_t now = std::time(nullptr);
    const int year = std::localtime(&now)->tm_year + 1900;
    const std::string thisYear = std::to_string(year);
    e2e::writeSampleYear(directory.path(), thisYear);
    // The second set is variant A of the same year, which the /VA cases below select.
    e2e::writeSampleYear(directory.path(), thisYear, "A");
    // Binary mode keeps the CR LF and the single-byte letters exactly as given. A hex escape takes
    // in every hex digit that follows, so it matters that the letter after \xA0 is "n" and not,
    // say, "a".
    FILE* diary = std::fopen(directory.file("DIAR.TXT").c_str(), "wb");
    ASSERT_NE(diary, nullptr);
    std::fputs("24.12 V\xA0noce\r\n", diary);  // "á" in Kamenický
    std::fclose(diary);
    FILE* other = std::fopen(directory.file("JINY.TXT").c_str(), "wb");
    ASSERT_NE(other, nullptr);
    std::fputs("24.12 Jin\x98 di\xA0\xA9\r\n", other);  // "ý", "á", "ř"
    std::fclose(other);
    // C.UTF-8 leaves the messages in English but has the output in UTF-8, so it can be compared
    // with the literals here. The trailing space separates the assignments from the program's
    // name.
    const std::string environment = "HOME=" + shellQuoted(directory.file("home")) + " XDG_DATA_DIRS=/nonexistent LC_ALL=C.UTF-8 ";
    // The output parts must appear in the order given, and an empty list demands an empty output.
    // The error is a part to be found, and an empty one demands that nothing was written to the
    // standard error.
    struct Case {
        std::string arguments;
        int status;
        std::vector<std::string> output;
        std::string error;
    };
    // Statuses: 0 for success, 1 for data or a diary that is missing, 2 for arguments that are
    // refused. Days of a range are separated by a form feed. An agenda whose end lies before its
    // start runs into the next year: from 26.12. to 25.12. it meets 24.12. of the year after,
    // since the diary entry names no year.
    const Case cases[] = {
        {"--print 24.12.", 0, {"PROSINEC " + thisYear + "\n", "24. prosince " + thisYear, "- Tavra\n", "Vánoce\n"}, ""},
        {"--print 24.12", 0, {"24. prosince " + thisYear, "Vánoce\n"}, ""},
        {"--print '24 12'", 0, {"24. prosince " + thisYear}, ""},
        {"/VA --print 24.12.", 0, {"- Tavra, verze A\n", "Vánoce\n"}, ""},
        {"--print 24.12. /va", 0, {"- Tavra, verze A\n"}, ""},
        {"/DJINY.TXT --print 24.12.", 0, {"Jiný diář\n"}, ""},
        {"/CA --print 24.12.", 0, {"24. prosince " + thisYear, "Vanoce\n"}, ""},
        {"--print 24.12. 26.12.", 0, {"24. prosince", "\fPROSINEC", "25. prosince", "\fPROSINEC", "26. prosince"}, ""},
        {"--print 1.1.2099", 1, {"1.1.2099", "Nic důležitého nezapsáno..."}, "Data pro rok 2099 nebyla nalezena!"},
        {"--print 29.2.2027", 2, {}, "tavra: invalid date: 29.2.2027\n"},
        {"/Q --print", 2, {}, "tavra: invalid option: /Q\n"},
        {"--agenda 24.12. 25.12.", 0, {"24.12." + thisYear + "  Vánoce\n"}, ""},
        {"/DJINY.TXT --agenda 24.12. 24.12.", 0, {"24.12." + thisYear + "  Jiný diář\n"}, ""},
        {"--agenda 25.12. 26.12.", 0, {}, ""},
        {"--agenda 26.12. 25.12.", 0, {"24.12." + std::to_string(year + 1) + "  Vánoce\n"}, ""},
        {"/DNENI.TXT --agenda", 1, {}, "tavra: the diary NENI.TXT does not exist\n"},
    };
    for (const Case& c : cases) {
        // The change of directory puts the diaries named by /D within reach of a bare file name.
        // The standard error goes to a file of its own, written anew for each case, so the
        // captured output is the standard output alone.
        const CommandResult printed = runCommand("cd " + shellQuoted(directory.path()) + " && " + environment + shellQuoted(program) + " " +
                                                 c.arguments + " 2>" + shellQuoted(directory.file("err")));
        EXPECT_EQ(printed.status, c.status) << c.arguments << "\n" << directory.read("err");
        std::size_t at = 0;
        for (const std::string& part : c.output) {
            // The search goes on from the start of the last match, not from its end. In the
            // three-day case the second "\fPROSINEC" is sought from "25. prosince" on, so it can
            // only be the form feed before the third day.
            at = printed.output.find(part, at);
            ASSERT_NE(at, std::string::npos) << c.arguments << ": " << part << "\n" << printed.output;
        }
        if (c.output.empty()) {
            EXPECT_EQ(printed.output, "") << c.arguments;
        }
        const std::string error = directory.read("err");
        if (c.error.empty()) {
            EXPECT_EQ(error, "") << c.arguments;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.arguments << "\n" << error;
        }
        // The message about a missing year belongs on the standard error only; the 2099 case would
        // show it here if it were mixed into the printed day.
        EXPECT_EQ(printed.output.find("nebyla nalezena"), std::string::npos) << c.arguments;
    }
    // The messages in Czech where the locale's messages are (the program as built finds its
    // catalogues beside it).
    const CommandResult czech = runCommand(environment + "LANGUAGE=cs " + shellQuoted(TAVRA_BINARY) + " --agenda 31.2. 2>&1");
    EXPECT_EQ(czech.status, 2);
    EXPECT_EQ(czech.output, "tavra: neplatné datum: 31.2.\n");
    // After all the runs the diary is byte for byte what was written, and naming a diary that does
    // not exist has not created it.
    EXPECT_EQ(directory.read("DIAR.TXT"), "24.12 V\xA0noce\r\n");
    EXPECT_FALSE(directory.exists("NENI.TXT"));
}

TEST_F(TavraLinuxE2E, AnyOtherDoubleDashArgumentIsAnOptionOfTheProgram) {
    std::string program = copyProgramIn(directory);
    PtySession session(25, 80);
    // Neither argument is exactly a known long option, "--help=1" included, so the full-screen
    // program starts and lists both on its warning page instead of printing the help.
    ASSERT_TRUE(session.start(program, {"--x", "--help=1"}, directory.path()));
    EXPECT_TRUE(session.waitForText("POZOR! Neplatné parametry!")) << session.screenText();
    EXPECT_TRUE(session.waitForText("--x")) << session.screenText();
    EXPECT_TRUE(session.waitForText("--help=1")) << session.screenText();
    session.type("\r");  // the warning page lasts one key
    session.settle();
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

// The program as built and installed is linked statically, out of libfaketime's reach,
// so the sessions on a set date run its dynamically linked twin. This one runs the
// program itself through a whole session on today's date: a day step, the diary page,
// an entry added and in the file at the end; then its screen in an ISO-8859-2 locale.
TEST_F(TavraLinuxE2E, TheProgramAsBuiltRunsAWholeSessionOnTodaysDate) {
    std::string program = e2e::copyProgramIn(directory);
    std::time_t now = std::time(nullptr);
    std::tm today{};
    gmtime_r(&now, &today);  // the program runs with TZ=UTC
    std::tm tomorrow = today;
    ++tomorrow.tm_mday;
    // On 31 December the day becomes 32, which timegm turns into 1 January of the next year with
    // tm_yday 0. The field counts from zero, hence the + 1 where the day of the year is awaited.
    timegm(&tomorrow);  // puts the day, the month and the day of the year right
    // Two years are written because the day step below leaves the current one when today is 31
    // December.
    for (int year : {today.tm_year + 1900, today.tm_year + 1901}) e2e::writeSampleYear(directory.path(), std::to_string(year));
    {
        // The block ends the first session before the diary is read and before the second session
        // starts in the same directory.
        PtySession session(25, 80);
        ASSERT_TRUE(session.start(program, {}, directory.path()));
        ASSERT_TRUE(session.waitForText("Den roku: " + std::to_string(today.tm_yday + 1))) << session.screenText();
        session.type("\x1b[C");  // Right: the next day
        ASSERT_TRUE(session.waitForText("Den roku: " + std::to_string(tomorrow.tm_yday + 1))) << session.screenText();
        session.type(" ");  // the diary page
        session.settle();
        session.type("\x1b[2~");  // Insert
        ASSERT_TRUE(session.waitForText("Přidej do diáře")) << session.screenText();
        session.type("A line from the program as built\r");
        ASSERT_TRUE(session.waitForText("A line from the program as built")) << session.screenText();
        session.type("\r");
        EXPECT_EQ(session.waitExit(), 0);
    }
    // Either place for the diary is accepted here; which of them the program chooses is checked by
    // the test of the installed tree.
    std::string diary = directory.exists("DIAR.TXT") ? directory.read("DIAR.TXT")
                                                     : directory.read("home/.local/share/tavra/DIAR.TXT");
    EXPECT_NE(diary.find("A line from the program as built\r\n"), std::string::npos) << diary;

    std::string locale = e2e::generateLocale(directory.path(), "cs_CZ", "ISO-8859-2");
    // Skipping leaves the test at this point, so the session above has already been checked even
    // where the locale cannot be made.
    if (locale.empty()) GTEST_SKIP() << "localedef cannot make an ISO-8859-2 locale here";
    PtySession session(25, 80);
    ASSERT_TRUE(session.start(program, {}, directory.path(),
                              {"LANG=" + locale, "LC_ALL=" + locale, "LOCPATH=" + directory.path()}));
    // The raw output is awaited rather than the screen's text, because the checks below are about
    // bytes. The awaited text is plain ASCII and so the same in both character sets.
    ASSERT_TRUE(session.waitForOutput("Den roku: ")) << session.output;
    EXPECT_EQ(session.output.find("\xe2\x94"), std::string::npos);  // no box drawing in UTF-8
    EXPECT_NE(session.output.find("\x1b(0"), std::string::npos);    // the frame in line drawing
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(TavraLinuxE2E, HelpFollowsTheLocalesCharacterSet) {
    CommandResult help = runCommand("LC_ALL=C.UTF-8 LANGUAGE=cs " + shellQuoted(TAVRA_BINARY) + " --help");
    EXPECT_NE(help.output.find("Použití"), std::string::npos);
    // An ISO-8859-2 locale of the test's own, where "ž" is the byte BEh and "í" EDh.
    std::string locales = directory.file("locales");
    makeDirectories(locales);
    if (runCommand("localedef -i cs_CZ -f ISO-8859-2 " + shellQuoted(locales + "/cs_CZ.ISO-8859-2") + " 2>/dev/null").status != 0)
        GTEST_SKIP() << "localedef cannot make an ISO-8859-2 locale here";
    // LANGUAGE is not set this time: the Czech text has to follow from the locale alone, which
    // LOCPATH lets the C library find in the test's directory.
    CommandResult latin = runCommand("LOCPATH=" + shellQuoted(locales) + " LC_ALL=cs_CZ.ISO-8859-2 " + shellQuoted(TAVRA_BINARY) + " --help");
    EXPECT_EQ(latin.status, 0);
    EXPECT_NE(latin.output.find("Pou\xBEit\xED"), std::string::npos) << latin.output;
    EXPECT_EQ(latin.output.find("Použití"), std::string::npos);
}

TEST_F(TavraLinuxE2E, AnInstalledTreeFindsItsYearFilesInTheXdgDataDirectories) {
    std::string prefix = directory.file("prefix");
    ASSERT_TRUE(e2e::installInto(prefix));
    struct stat info {};
    // The installed program is checked before its dynamically linked twin takes its place;
    // afterwards the mode would be the twin's.
    ASSERT_EQ(stat((prefix + "/bin/tavra").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);

    if (e2e::fakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    e2e::placeDynamicTwin(prefix + "/bin/tavra");
    std::string data = directory.file("data");
    std::string system = directory.file("system");
    makeDirectories(data + "/tavra");
    makeDirectories(system + "/tavra");
    // The sessions start in an empty directory, so the year files cannot be found through the
    // working directory.
    makeDirectories(directory.file("elsewhere"));
    e2e::writeSampleYear(data + "/tavra", "1999");
    e2e::writeSampleYear(system + "/tavra", "2000");
    // XDG_DATA_DIRS is a list separated by colons. The missing directory at its head shows that
    // the search goes on to the next one.
    std::vector<std::string> environment{"XDG_DATA_HOME=" + data, "XDG_DATA_DIRS=/nonexistent:" + system};

    {
        PtySession session(25, 80);
        ASSERT_TRUE(session.startOn("1999-12-24 10:00:00", prefix + "/bin/tavra", {}, directory.file("elsewhere"), environment));
        EXPECT_TRUE(session.waitForText("Den roku: 358")) << session.screenText();
        session.type("\x1b[6;5~");  // Ctrl+PageDown: the next year, from the system directory
        EXPECT_TRUE(session.waitForText("PROSINEC 2000")) << session.screenText();
        // 2000 is a leap year, so the same 24 December is day 366 - 7 = 359, one more than in
        // 1999.
        EXPECT_TRUE(session.waitForText("Den roku: 359")) << session.screenText();
        session.type("\x1b[6;5~");  // 2001 is nowhere: the page names where it looked
        EXPECT_TRUE(session.waitForText("Data pro rok 2001 nebyla nalezena!")) << session.screenText();
        EXPECT_TRUE(session.waitForText(data + "/tavra/")) << session.screenText();
        EXPECT_TRUE(session.waitForText(system + "/tavra/")) << session.screenText();
        session.type("\r");
        EXPECT_EQ(session.waitExit(), 0);
    }
}

TEST_F(TavraLinuxE2E, AnInstalledTreeKeepsItsDiaryInTheUsersDataDirectoryUnlessOneIsNextToIt) {
    if (e2e::fakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    std::string prefix = directory.file("prefix");
    ASSERT_TRUE(e2e::installInto(prefix));
    e2e::placeDynamicTwin(prefix + "/bin/tavra");
    makeDirectories(directory.file("elsewhere"));
    // NO_FAKE_STAT tells libfaketime to leave the file times reported by stat real while the clock
    // is faked. XDG_DATA_HOME is not given, so the data directory is the default one under HOME.
    std::vector<std::string> environment{"HOME=" + directory.file("home"), "NO_FAKE_STAT=1"};
    const std::string diary = directory.file("home/.local/share/tavra/DIAR.TXT");
    {
        // This run only opens and ends the program: that alone must create the diary and its
        // directory.
        PtySession session(25, 80);
        ASSERT_TRUE(session.startOn("1999-12-24 10:00:00", prefix + "/bin/tavra", {}, directory.file("elsewhere"), environment));
        ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
        session.type("\r");
        EXPECT_EQ(session.waitExit(), 0);
    }
    struct stat info {};
    ASSERT_EQ(stat(diary.c_str(), &info), 0) << diary;
    ASSERT_EQ(stat(directory.file("home/.local/share/tavra").c_str(), &info), 0);
    // The mask drops the file type bits. The directory created for the diary is open to its owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(directory.exists("prefix/bin/DIAR.TXT"));

    // A diary next to the program stays the diary.
    FILE* file = std::fopen((prefix + "/bin/DIAR.TXT").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("24.12 Zaps\xA0no vedle programu\r\n", file);  // "á" in Kamenický
    std::fclose(file);
    {
        // The diary in the home directory still exists from the first run, so this shows which of
        // the two is preferred.
        PtySession session(25, 80);
        ASSERT_TRUE(session.startOn("1999-12-24 10:00:00", prefix + "/bin/tavra", {}, directory.file("elsewhere"), environment));
        ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
        session.type(" ");
        EXPECT_TRUE(session.waitForText("Zapsáno vedle programu")) << session.screenText();
        session.type("\r");
        EXPECT_EQ(session.waitExit(), 0);
    }
    CommandResult printed = runCommand("HOME=" + shellQuoted(directory.file("home")) + " " + shellQuoted(prefix + "/bin/tavra") +
                                " --print 24.12.1999 2>/dev/null");
    EXPECT_EQ(printed.status, 1);  // no year data: the diary part is printed all the same
    EXPECT_NE(printed.output.find("Pátek 24.12.1999"), std::string::npos) << printed.output;
    EXPECT_NE(printed.output.find("Zapsáno vedle programu"), std::string::npos) << printed.output;
}

TEST_F(TavraLinuxE2E, SampleDataNeverReplaceAFileThatIsThere) {
    std::string samples = directory.file("sample-data");
    makeDirectories(samples);
    std::time_t now = std::time(nullptr);
    int year = std::localtime(&now)->tm_year + 1900;
    char name[32];
    // The name carries two digits of the year with a leading zero: 2005 gives TAVRA05.TVD, and
    // below, the year after 2099 gives 00.
    std::snprintf(name, sizeof name, "TAVRA%02d.TVD", year % 100);
    std::string mine = samples + "/" + name;
    FILE* file = std::fopen(mine.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The text is not what the tool would write, so any overwriting shows in the comparison below.
    std::fputs("my own texts", file);
    std::fclose(file);

    // The definitions stand before -P because CMake sets them for the script only in that order.
    std::string command = "cmake -DTOOL=" + shellQuoted(TAVRA_DATA_TOOL) + " -DOUTPUT=" + shellQuoted(samples) + " -P " +
                          shellQuoted(std::string(TAVRA_SOURCE_DIR) + "/tools/sample_data.cmake");
    ASSERT_EQ(runCommand(command).status, 0) << command;
    EXPECT_EQ(directory.read("sample-data/" + std::string(name)), "my own texts");
    // The buffer is reused from here on, so the check of the kept file had to come first. Variant
    // A and the next year must still be made: one file already there does not stop the rest.
    std::snprintf(name, sizeof name, "TAVRA%02dA.TVD", year % 100);
    EXPECT_TRUE(directory.exists("sample-data/" + std::string(name)));
    std::snprintf(name, sizeof name, "TAVRA%02d.TVD", (year + 1) % 100);
    EXPECT_TRUE(directory.exists("sample-data/" + std::string(name)));
}

}  // namespace
