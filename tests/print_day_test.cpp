// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/command_line.h"
#include "shell/print_day.h"
#include "tools/sample_year_data.h"

using namespace common::literals;

namespace {

// Checks what --print and --agenda give, how long options are picked out of the arguments, and how
// text is turned into the locale's character set. The fixture tests put year data and diaries into
// a virtual platform, then either call shell::printDay directly or send a whole argument list
// through shell::findLongOption into shell::printDays, and compare status, standard output and
// standard error. Files have to be in place before the call that reads them. Diaries are written
// in Kamenický bytes while the expected text is UTF-8, so a matching accented entry shows the
// conversion as well.
std::string k(std::string_view kamenicky) { return std::string(kamenicky); }

// GoogleTest builds a new fixture for each test, so the files, the date and the call counts of one
// test do not reach the next.
class PrintDay : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;

    void SetUp() override {
        // Day, month, year: a Friday, which is why the diaries below use PA for entries that must
        // show today.
        vp.setToday(24, 12, 2027);
        // Only 2027 gets data, in the file without a version letter. Tests that reach into 2028 or
        // 2030 rely on those years being absent.
        vp.writeFile("TAVRA27.TVD", tools::sampleYearData(2027, 0));
    }
};

TEST_F(PrintDay, TodayByDefaultAndTheGoToDateFormsOtherwise) {
    struct Case {
        const char* date;
        int status;
        const char* expectedHeading;  // second line of the output
    };
    // Missing parts of a date come from today: "15" becomes 15.12.2027 and "24.12" gets the year
    // 2027. 29.2.2027 is refused because 2027 is not a leap year, and text after a complete date
    // makes the whole date invalid.
    const Case cases[] = {
        {"", 0, "Pátek 24. prosince 2027"},
        {"24.12", 0, "Pátek 24. prosince 2027"},
        {"1.1.2027", 0, "Pátek 1. ledna 2027"},
        {"15", 0, "Středa 15. prosince 2027"},
        {"29.2.2027", 2, nullptr},
        {"32.1", 2, nullptr},
        {"zítra", 2, nullptr},
        {"24.12.2027 navíc", 2, nullptr},
    };
    for (const Case& c : cases) {
        shell::PrintedDay printed = shell::printDay(c.date, common::noEncoding);
        EXPECT_EQ(printed.status, c.status) << c.date;
        // An invalid date leaves standard output empty and repeats the argument as typed in the
        // error. The continue also keeps the null expectedHeading of these cases from being
        // compared below.
        if (c.status != 0) {
            EXPECT_EQ(printed.output, "") << c.date;
            EXPECT_EQ(printed.error, std::string("tavra: invalid date: ") + c.date + "\n");
            continue;
        }
        EXPECT_EQ(printed.error, "");
        // The heading lies between the first and second newline. The assertion on the second one
        // comes before substr, which needs a real end position.
        std::size_t first = printed.output.find('\n');
        std::size_t second = printed.output.find('\n', first + 1);
        ASSERT_NE(second, std::string::npos) << printed.output;
        std::string heading = printed.output.substr(first + 1, second - first - 1);
        // The heading may be indented, so its leading spaces are cut off before the comparison.
        EXPECT_EQ(heading.substr(heading.find_first_not_of(' ')), c.expectedHeading) << printed.output;
    }
}

TEST_F(PrintDay, TheTextsPageAsPlainLinesWithoutTheFrame) {
    shell::PrintedDay printed = shell::printDay("24.12.2027", common::noEncoding);
    EXPECT_EQ(printed.output.substr(0, printed.output.find('\n')), "PROSINEC 2027");
    EXPECT_NE(printed.output.find("Adam a Eva\n"), std::string::npos);
    EXPECT_NE(printed.output.find("     Den roku: 358\n"), std::string::npos);
    for (const char* frame : {"│", "┌", "─", "┐", "└", "┘"}) EXPECT_EQ(printed.output.find(frame), std::string::npos) << frame;
    // Together with the next check this means no line ends in a space: this one covers the end of
    // the output, the next one the places before a newline.
    EXPECT_NE(printed.output.back(), ' ');
    EXPECT_EQ(printed.output.find(" \n"), std::string::npos);
}

TEST_F(PrintDay, TheDiaryEntriesOfTheDayFollowAndTheDiaryIsOnlyRead) {
    // One line of each kind: a yearly date, a weekday, an entry without a date that shows daily, a
    // comment, and another day's entry. The first three belong to Friday 24.12., the last two must
    // stay hidden.
    const std::string diary = std::string("24.12 Vánoce\r\nPA Pátek\r\nKaždý den\r\n;komentář\r\n25.12 jiný den\r\n"_kam);
    vp.writeFile("DIAR.TXT", diary);
    shell::PrintedDay printed = shell::printDay("24.12.2027", common::noEncoding);
    EXPECT_EQ(printed.status, 0);
    // The newline in the search finds the diary's own heading at the start of a line, and + 1
    // steps over it. If the heading were missing, npos + 1 would wrap to 0 and the whole output
    // would be kept, which then fails the prefix check below.
    std::string diaryPart = printed.output.substr(printed.output.find("\nPátek 24.12.2027") + 1);
    // Searching backwards from position 0 can match only at 0, so this tests for a prefix.
    EXPECT_EQ(diaryPart.rfind("Pátek 24.12.2027 ", 0), 0u) << diaryPart;
    EXPECT_NE(diaryPart.find("Adam a Eva\n"), std::string::npos) << diaryPart;
    // "Pátek" carries its newline so that the entry is meant and not the heading, where the date
    // follows the weekday.
    for (const char* shown : {"Vánoce", "Pátek\n", "Každý den"}) EXPECT_NE(diaryPart.find(shown), std::string::npos) << shown << "\n" << diaryPart;
    for (const char* hidden : {"komentář", "jiný den"}) EXPECT_EQ(diaryPart.find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), diary);
    // The diary set up through vp.writeFile must not show in this count; it stands for writes made
    // by the printing itself.
    EXPECT_EQ(vp.files.calls["write"], 0);
    EXPECT_EQ(vp.files.calls["setFileTime"], 0);
}

TEST_F(PrintDay, EveryEntryOfTheDayIsPrintedHoweverManyThereAre) {
    // More rows of entries than one page holds, a long one and an empty one among them.
    std::string diary;
    std::string expected = "Pátek 24.12.2027";
    // Builds the diary and the expected text side by side. Odd entries come in by weekday and even
    // ones by date, so file order must survive the mixing of both forms. The 60 entries make 62
    // rows: 58 plain ones, one empty and three for the long one.
    for (int i = 0; i < 60; ++i) {
        std::string number = std::to_string(i);
        // Entry 30 has a word of 70 letters. It does not fit after "záznam 30", so it starts a new
        // row and is broken at 60 letters, leaving 10 for a third row.
        std::string long70 = i == 30 ? " " + std::string(70, 'z') : "";
        std::string entry = k("záznam "_kam) + number + long70;
        // The test for 45 has to come first, since 45 is odd and would otherwise become a weekday
        // entry. A bare date is an entry with no text and still takes a row of its own.
        diary += (i == 45 ? std::string("24.12") : i % 2 ? "PA " + entry : "24.12 " + entry) + "\r\n";
        if (i == 45) expected += "\n";
        else if (i == 30) expected += "\nzáznam 30\n" + std::string(60, 'z') + "\n" + std::string(10, 'z');
        else expected += "\nzáznam " + number;
        // Twenty entries of another day are scattered in between; the exact comparison at the end
        // fails if one of them is printed.
        if (i % 3 == 0) diary += "25.12 jiný den " + number + "\r\n";
    }
    vp.writeFile("DIAR.TXT", diary);
    shell::PrintedDay printed = shell::printDay("24.12.2027", common::noEncoding);
    EXPECT_EQ(printed.status, 0);
    std::string diaryPart = printed.output.substr(printed.output.find("\nPátek 24.12.2027") + 1);
    std::string heading = diaryPart.substr(0, diaryPart.find('\n'));
    // Guards the subtraction in the next line, which would wrap around for a heading shorter than
    // the name.
    ASSERT_GT(heading.size(), std::string("Adam a Eva").size());
    EXPECT_EQ(heading.substr(heading.size() - std::string("Adam a Eva").size()), "Adam a Eva");
    // The gap between the date and the name day is not fixed here, so once its end is checked the
    // heading is replaced by the bare date that expected begins with.
    diaryPart.replace(0, heading.size(), "Pátek 24.12.2027");
    EXPECT_EQ(diaryPart, expected + "\n");
}

TEST_F(PrintDay, WithoutADiaryNothingIsCreated) {
    // With HOME set there is a place named where a diary could be made, and still neither a
    // directory nor a file may appear.
    vp.environment.variables["HOME"] = vp.path("home");
    shell::PrintedDay printed = shell::printDay("24.12.2027", common::noEncoding);
    EXPECT_NE(printed.output.find("Diář je prázdný!"), std::string::npos) << printed.output;
    EXPECT_EQ(vp.files.calls["makeDirectory"], 0);
    EXPECT_EQ(vp.files.calls["write"], 0);
}



// The plain output of a request as the command line gives it.
shell::PrintedDay printed(const std::vector<std::string>& arguments) {
    // Uses the same two steps for parsing and printing in each test, with noEncoding so that the
    // result stays UTF-8.
    return shell::printDays(shell::findLongOption(arguments), common::noEncoding);
}

// --print takes every form of the go-to-date dialog, 24.12. included, and the options of
// the full-screen view that concern it; a year without data is said on the standard
// error with status 1, and the diary part is printed all the same.
TEST_F(PrintDay, TheDateFormsTheOptionsAndAYearWithoutData) {
    // Version A of the same year, told apart from the plain file by "verze A" in the output. The
    // /VB case finds no such file and falls back to the plain one.
    vp.writeFile("TAVRA27A.TVD", tools::sampleYearData(2027, 1));
    vp.writeFile("DIAR.TXT", "24.12 Vánoce\r\n"_kam.data());
    vp.writeFile("JINY.TXT", "24.12 Jiný diář\r\n"_kam.data());
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> output;  // parts of the standard output, in order
        std::vector<std::string> error;   // parts of the standard error
    };
    // Status 2 goes with a bad date, option or range and prints nothing; status 1 still prints
    // what it can, as for 2030, where the diary part appears without year data. "24.12. x" is a
    // single argument, so the x spoils the date.
    const Case cases[] = {
        {{"--print", "24.12."}, 0, {"Pátek 24. prosince 2027", "- Tavra\n", "Pátek 24.12.2027", "Vánoce"}, {}},
        {{"--print", "24.12"}, 0, {"Pátek 24. prosince 2027", "Vánoce"}, {}},
        {{"--print", "24 12"}, 0, {"Pátek 24. prosince 2027"}, {}},
        {{"--print", "24. 12. 27"}, 0, {"Pátek 24. prosince 2027"}, {}},
        {{"--print", "24"}, 0, {"Pátek 24. prosince 2027"}, {}},
        {{"--print", "24.12.2027."}, 0, {"Pátek 24. prosince 2027"}, {}},
        {{"/VA", "--print", "24.12."}, 0, {"- Tavra, verze A\n", "Vánoce"}, {}},
        {{"--print", "24.12.", "-va"}, 0, {"- Tavra, verze A\n"}, {}},
        {{"/VB", "--print", "24.12."}, 0, {"- Tavra\n"}, {}},  // no version B: the file without a letter
        {{"/D" + vp.path("JINY.TXT"), "--print", "24.12."}, 0, {"Jiný diář"}, {}},
        {{"/DJINY.TXT", "--print", "24.12."}, 0, {"Jiný diář"}, {}},  // beside the program
        {{"/CA", "--print", "24.12."}, 0, {"Patek 24. prosince 2027", "Vanoce"}, {}},
        {{"/B", "/F", "/A", "--print", "24.12."}, 0, {"Vánoce"}, {}},
        {{"--print", "1.1.2030"}, 1, {"Úterý 1.1.2030", "Nic důležitého nezapsáno..."},
         {"Data pro rok 2030 nebyla nalezena!", vp.directory}},
        {{"/DNENI.TXT", "--print", "24.12."}, 1, {"Pátek 24. prosince 2027", "Diář je prázdný!"}, {"tavra: the diary NENI.TXT does not exist"}},
        {{"--print", "29.2.2027"}, 2, {}, {"tavra: invalid date: 29.2.2027\n"}},
        {{"--print", "24.12. x"}, 2, {}, {"tavra: invalid date: 24.12. x\n"}},
        {{"/X", "--print"}, 2, {}, {"tavra: invalid option: /X\n"}},
        {{"/VA", "/VB", "--print"}, 2, {}, {"tavra: invalid option: /VB\n"}},
        {{"/CQ", "--print"}, 2, {}, {"tavra: invalid option: /CQ\n"}},
        {{"--print", "1.1", "2.1", "3.1"}, 2, {}, {"tavra: --print takes at most two dates, FROM and TO\n"}},
        {{"--print", "2.1.2028", "1.1.2028"}, 2, {}, {"tavra: the end of the range, 1.1.2028, comes before its start, 2.1.2028\n"}},
    };
    for (const Case& c : cases) {
        const shell::PrintedDay result = printed(c.arguments);
        std::string what;
        for (const std::string& argument : c.arguments) what += argument + " ";
        EXPECT_EQ(result.status, c.status) << what << "\n" << result.error;
        std::size_t at = 0;
        for (const std::string& part : c.output) {
            // Each search starts where the previous part was found, so the parts must appear in
            // the listed order though other text may lie between them.
            at = result.output.find(part, at);
            ASSERT_NE(at, std::string::npos) << what << ": " << part << "\n" << result.output;
        }
        // An empty list means that nothing at all may be printed, not that the output goes
        // unchecked; the error list below works the same way.
        if (c.output.empty()) {
            EXPECT_EQ(result.output, "") << what;
        }
        for (const std::string& part : c.error) EXPECT_NE(result.error.find(part), std::string::npos) << what << ": " << part << "\n" << result.error;
        if (c.error.empty()) {
            EXPECT_EQ(result.error, "") << what;
        }
        // Only the standard error tells of the missing year; the standard output has no trace of it.
        EXPECT_EQ(result.output.find("nebyla nalezena"), std::string::npos) << what;
    }
    EXPECT_EQ(vp.files.calls["write"], 0);
}

TEST_F(PrintDay, ARangeIsEveryDaysPageAFormFeedBetween) {
    vp.writeFile("DIAR.TXT", "PA pátek\r\n"_kam.data());
    // Neither date has a year. The start is taken in 2027, and as 2.1.2027 would come before it,
    // the end moves to 2028. With years written out, a reversed range is an error instead.
    const shell::PrintedDay result = printed({"--print", "30.12.", "2.1."});  // into the next year
    EXPECT_EQ(result.status, 1) << result.error;  // 2028 has no data here
    std::vector<std::string> days;
    std::size_t start = 0;
    // Cuts the output at the form feeds. The piece after the last feed has no end mark, so the
    // loop stops only after storing it; four days therefore need exactly three feeds.
    for (std::size_t feed = result.output.find('\f'); ; feed = result.output.find('\f', start)) {
        days.push_back(result.output.substr(start, feed == std::string::npos ? std::string::npos : feed - start));
        if (feed == std::string::npos) break;
        start = feed + 1;
    }
    ASSERT_EQ(days.size(), 4u) << result.output;
    EXPECT_EQ(days[0].rfind("PROSINEC 2027\n", 0), 0u);
    EXPECT_NE(days[0].find("Čtvrtek 30.12.2027"), std::string::npos);
    EXPECT_NE(days[1].find("Pátek 31.12.2027"), std::string::npos);
    EXPECT_NE(days[1].find("pátek"), std::string::npos);
    // A day of a year without data has no texts page, so its part opens directly with the diary
    // heading.
    EXPECT_EQ(days[2].rfind("Sobota 1.1.2028", 0), 0u) << days[2];
    EXPECT_EQ(days[3].rfind("Neděle 2.1.2028", 0), 0u) << days[3];
    // Each day's part is what --print of that day alone gives.
    const char* dates[] = {"30.12.2027", "31.12.2027", "1.1.2028", "2.1.2028"};
    // Also rules out a form feed at either end of a part, because a single day's output would then
    // differ.
    for (std::size_t i = 0; i < days.size(); ++i) EXPECT_EQ(days[i], shell::printDay(dates[i], common::noEncoding).output) << dates[i];
    // The missing year is said once.
    const std::string missing = "Data pro rok 2028 nebyla nalezena!";
    // The first and the last occurrence at the same position leave no room for a second message,
    // although two days of 2028 were printed.
    EXPECT_EQ(result.error.find(missing), result.error.rfind(missing)) << result.error;
}

TEST_F(PrintDay, TheAgendaListsEachEntryOfEachDayOnALine) {
    // Covers a yearly date, a date with its year and a time, a weekly Monday, a comment, the 31st
    // of each month that has one, and New Year.
    vp.writeFile("DIAR.TXT", ("24.12 Štědrý den\r\n24.12.2027 19:00 Kino\r\nPO schůze\r\n;komentář\r\n"
                              "31 konec měsíce\r\n1.1. Nový rok\r\n"_kam).data());
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string output;
    };
    // A range without entries is a success with empty output, while a diary named by /D that does
    // not exist gives status 1. The ranges reaching into 2028 succeed without data for that year,
    // which --print would report.
    const Case cases[] = {
        // Today, 24.12.2027, and the six days after it.
        {{"--agenda"}, 0,
         "Pá 24.12.2027  Štědrý den\nPá 24.12.2027  19:00 Kino\nPo 27.12.2027  schůze\n"},
        {{"--agenda", "25.12.", "26.12."}, 0, ""},
        {{"--agenda", "31.12.", "3.1."}, 0,
         "Pá 31.12.2027  konec měsíce\nSo 1.1.2028  Nový rok\nPo 3.1.2028  schůze\n"},
        {{"--agenda", "28.2.2028", "1.3.2028"}, 0, "Po 28.2.2028  schůze\n"},
        {{"/CA", "--agenda", "24.12.", "24.12."}, 0, "Pa 24.12.2027  Stedry den\nPa 24.12.2027  19:00 Kino\n"},
        {{"--agenda", "31.2."}, 2, ""},
        {{"/DNENI.TXT", "--agenda"}, 1, ""},
    };
    for (const Case& c : cases) {
        const shell::PrintedDay result = printed(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.back() << "\n" << result.error;
        EXPECT_EQ(result.output, c.output) << c.arguments.back();
    }
    // A year: 52 Mondays in 2028, seven months of 31 days, one New Year, one Christmas Eve.
    const std::string year = printed({"--agenda", "1.1.2028", "31.12.2028"}).output;
    // 2028 has 366 days, 52 weeks and two days, and begins on a Saturday, so the two extra days
    // are a Saturday and a Sunday and Mondays stay at 52. The Kino entry is bound to 2027 and adds
    // nothing: 61 lines in all.
    EXPECT_EQ(std::count(year.begin(), year.end(), '\n'), 52 + 7 + 1 + 1);
    std::size_t ends = 0;
    for (std::size_t at = year.find("konec"); at != std::string::npos; at = year.find("konec", at + 1)) ++ends;
    EXPECT_EQ(ends, 7u);
}

TEST_F(PrintDay, ADiaryThatCannotBeReadEndsWithStatusOne) {
    // A directory where the diary should be: nothing can be read from it, not even as root.
    std::filesystem::create_directory(vp.path("DIAR.TXT"));
    for (const char* option : {"--agenda", "--print"}) {
        const shell::PrintedDay result = printed({option});
        EXPECT_EQ(result.status, 1) << option;
        EXPECT_NE(result.error.find("tavra: cannot read the diary " + vp.path("DIAR.TXT")), std::string::npos) << result.error;
    }
}

TEST_F(PrintDay, RowsInTheLocalesCharacterSet) {
    // The ten spaces at the end stand for the unused rest of a row; rowInLocaleCharset has to drop
    // them in each encoding.
    std::string row = std::string("Čtvrtek §"_kam) + std::string(10, ' ');
    EXPECT_EQ(shell::rowInLocaleCharset(row, common::noEncoding), "Čtvrtek §");
    EXPECT_EQ(shell::rowInLocaleCharset(row, common::encodingIso8859_2), "\xC8tvrtek \xA7");
    EXPECT_EQ(shell::rowInLocaleCharset(row, common::encodingWindows1250), "\xC8tvrtek \xA7");
    EXPECT_EQ(shell::rowInLocaleCharset("\xDB\xDB", common::encodingIso8859_2), "??");  // a block has no byte there
    // Unlike rowInLocaleCharset, inLocaleCharset is given UTF-8 text here. A character without a
    // byte in the target becomes a look-alike if there is one, otherwise a question mark.
    EXPECT_EQ(shell::inLocaleCharset("Použití – ž €", common::encodingIso8859_2), "Pou\xBEit\xED - \xBE ?");  // a dash's look-alike; no euro
    EXPECT_EQ(shell::localeEncoding("UTF-8"), common::noEncoding);
    EXPECT_EQ(shell::localeEncoding("ISO-8859-2"), common::encodingIso8859_2);
    EXPECT_EQ(shell::localeEncoding("CP1250"), common::encodingWindows1250);
    // The name glibc gives the plain C locale's character set. It is treated like UTF-8, so text
    // passes through unconverted.
    EXPECT_EQ(shell::localeEncoding("ANSI_X3.4-1968"), common::noEncoding);
}

TEST(LongOptions, OnlyWholeArgumentsCountAndTheRangeTakesUpToTwoDates) {
    using shell::LongOption;
    using Strings = std::vector<std::string>;
    struct Case {
        Strings arguments;
        LongOption option;
        Strings dates;
        Strings options;
        bool tooMany;
    };
    // The first long option decides and a later one is left among the options, as is a date
    // standing before it. After it, "zítra" counts as a date to be judged later, but the single
    // letter x as an option. A third date sets tooMany and is kept in neither list. Without a long
    // option both lists stay empty.
    const Case cases[] = {
        {{}, LongOption::none, {}, {}, false},
        {{"/B", "--x"}, LongOption::none, {}, {}, false},
        {{"--helpme", "-help", "--Help"}, LongOption::none, {}, {}, false},
        {{"/B", "--help"}, LongOption::help, {}, {"/B"}, false},
        {{"/B", "-h"}, LongOption::help, {}, {"/B"}, false},
        {{"-H", "/h", "h"}, LongOption::none, {}, {}, false},  // the program's own option letters
        {{"--version", "--help"}, LongOption::version, {}, {"--help"}, false},
        {{"--print"}, LongOption::print, {}, {}, false},
        {{"--print", "24.12"}, LongOption::print, {"24.12"}, {}, false},
        {{"--print", "24.12.", "x"}, LongOption::print, {"24.12."}, {"x"}, false},
        {{"/VA", "--print", "24.12", "/DMUJ.TXT", "31.12", "b"}, LongOption::print, {"24.12", "31.12"}, {"/VA", "/DMUJ.TXT", "b"}, false},
        {{"--agenda", "1.1", "2.1", "3.1"}, LongOption::agenda, {"1.1", "2.1"}, {}, true},
        {{"24.12", "--agenda", "5", "zítra"}, LongOption::agenda, {"5", "zítra"}, {"24.12"}, false},
        {{"--agenda", "-cl", "--print"}, LongOption::agenda, {}, {"-cl", "--print"}, false},
    };
    for (const Case& c : cases) {
        shell::LongRequest request = shell::findLongOption(c.arguments);
        EXPECT_EQ(request.option, c.option);
        EXPECT_EQ(request.dates, c.dates);
        EXPECT_EQ(request.options, c.options);
        EXPECT_EQ(request.tooMany, c.tooMany);
    }
}

}  // namespace
