#include <gtest/gtest.h>

#include <string>

#include "common/kamenicky_literal.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/command_line.h"
#include "shell/print_day.h"
#include "tools/sample_year_data.h"

using namespace common::literals;

namespace {

std::string k(std::string_view kamenicky) { return std::string(kamenicky); }

class PrintDay : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;

    void SetUp() override {
        vp.setToday(24, 12, 2027);
        vp.writeFile("TAVRA27.TVD", tools::sampleYearData(2027, 0));
    }
};

TEST_F(PrintDay, TodayByDefaultAndTheGoToDateFormsOtherwise) {
    struct Case {
        const char* date;
        int status;
        const char* expectedHeading;  // second line of the output
    };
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
        if (c.status != 0) {
            EXPECT_EQ(printed.output, "") << c.date;
            EXPECT_EQ(printed.error, std::string("tavra: neplatné datum: ") + c.date + "\n");
            continue;
        }
        EXPECT_EQ(printed.error, "");
        std::size_t first = printed.output.find('\n');
        std::size_t second = printed.output.find('\n', first + 1);
        ASSERT_NE(second, std::string::npos) << printed.output;
        std::string heading = printed.output.substr(first + 1, second - first - 1);
        EXPECT_EQ(heading.substr(heading.find_first_not_of(' ')), c.expectedHeading) << printed.output;
    }
}

TEST_F(PrintDay, TheTextsPageAsPlainLinesWithoutTheFrame) {
    shell::PrintedDay printed = shell::printDay("24.12.2027", common::noEncoding);
    EXPECT_EQ(printed.output.substr(0, printed.output.find('\n')), "PROSINEC 2027");
    EXPECT_NE(printed.output.find("Adam a Eva\n"), std::string::npos);
    EXPECT_NE(printed.output.find("     Den roku: 358\n"), std::string::npos);
    for (const char* frame : {"│", "┌", "─", "┐", "└", "┘"}) EXPECT_EQ(printed.output.find(frame), std::string::npos) << frame;
    EXPECT_NE(printed.output.back(), ' ');
    EXPECT_EQ(printed.output.find(" \n"), std::string::npos);
}

TEST_F(PrintDay, TheDiaryEntriesOfTheDayFollowAndTheDiaryIsOnlyRead) {
    const std::string diary = std::string("24.12 Vánoce\r\nPA Pátek\r\nKaždý den\r\n;komentář\r\n25.12 jiný den\r\n"_kam);
    vp.writeFile("DIAR.TXT", diary);
    shell::PrintedDay printed = shell::printDay("24.12.2027", common::noEncoding);
    EXPECT_EQ(printed.status, 0);
    std::string diaryPart = printed.output.substr(printed.output.find("\nPátek 24.12.2027") + 1);
    EXPECT_EQ(diaryPart.rfind("Pátek 24.12.2027 ", 0), 0u) << diaryPart;
    EXPECT_NE(diaryPart.find("Adam a Eva\n"), std::string::npos) << diaryPart;
    for (const char* shown : {"Vánoce", "Pátek\n", "Každý den"}) EXPECT_NE(diaryPart.find(shown), std::string::npos) << shown << "\n" << diaryPart;
    for (const char* hidden : {"komentář", "jiný den"}) EXPECT_EQ(diaryPart.find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), diary);
    EXPECT_EQ(vp.files.calls["write"], 0);
    EXPECT_EQ(vp.files.calls["setFileTime"], 0);
}

TEST_F(PrintDay, EveryEntryOfTheDayIsPrintedHoweverManyThereAre) {
    // More rows of entries than one page holds, a long one and an empty one among them.
    std::string diary;
    std::string expected = "Pátek 24.12.2027";
    for (int i = 0; i < 60; ++i) {
        std::string number = std::to_string(i);
        std::string long70 = i == 30 ? " " + std::string(70, 'z') : "";
        std::string entry = k("záznam "_kam) + number + long70;
        diary += (i == 45 ? std::string("24.12") : i % 2 ? "PA " + entry : "24.12 " + entry) + "\r\n";
        if (i == 45) expected += "\n";
        else if (i == 30) expected += "\nzáznam 30\n" + std::string(60, 'z') + "\n" + std::string(10, 'z');
        else expected += "\nzáznam " + number;
        if (i % 3 == 0) diary += "25.12 jiný den " + number + "\r\n";
    }
    vp.writeFile("DIAR.TXT", diary);
    shell::PrintedDay printed = shell::printDay("24.12.2027", common::noEncoding);
    EXPECT_EQ(printed.status, 0);
    std::string diaryPart = printed.output.substr(printed.output.find("\nPátek 24.12.2027") + 1);
    std::string heading = diaryPart.substr(0, diaryPart.find('\n'));
    ASSERT_GT(heading.size(), std::string("Adam a Eva").size());
    EXPECT_EQ(heading.substr(heading.size() - std::string("Adam a Eva").size()), "Adam a Eva");
    diaryPart.replace(0, heading.size(), "Pátek 24.12.2027");
    EXPECT_EQ(diaryPart, expected + "\n");
}

TEST_F(PrintDay, WithoutADiaryNothingIsCreated) {
    vp.environment.variables["HOME"] = vp.path("home");
    shell::PrintedDay printed = shell::printDay("24.12.2027", common::noEncoding);
    EXPECT_NE(printed.output.find("Diář je prázdný!"), std::string::npos) << printed.output;
    EXPECT_EQ(vp.files.calls["makeDirectory"], 0);
    EXPECT_EQ(vp.files.calls["write"], 0);
}



TEST_F(PrintDay, RowsInTheLocalesCharacterSet) {
    std::string row = std::string("Čtvrtek §"_kam) + std::string(10, ' ');
    EXPECT_EQ(shell::rowInLocaleCharset(row, common::noEncoding), "Čtvrtek §");
    EXPECT_EQ(shell::rowInLocaleCharset(row, common::encodingIso8859_2), "\xC8tvrtek \xA7");
    EXPECT_EQ(shell::rowInLocaleCharset(row, common::encodingWindows1250), "\xC8tvrtek \xA7");
    EXPECT_EQ(shell::rowInLocaleCharset("\xDB\xDB", common::encodingIso8859_2), "??");  // a block has no byte there
    EXPECT_EQ(shell::inLocaleCharset("Použití – ž €", common::encodingIso8859_2), "Pou\xBEit\xED - \xBE ?");  // a dash's look-alike; no euro
    EXPECT_EQ(shell::localeEncoding("UTF-8"), common::noEncoding);
    EXPECT_EQ(shell::localeEncoding("ISO-8859-2"), common::encodingIso8859_2);
    EXPECT_EQ(shell::localeEncoding("CP1250"), common::encodingWindows1250);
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
    const Case cases[] = {
        {{}, LongOption::none, {}, {}, false},
        {{"/B", "--x"}, LongOption::none, {}, {}, false},
        {{"--helpme", "-help", "--Help"}, LongOption::none, {}, {}, false},
        {{"/B", "--help"}, LongOption::help, {}, {"/B"}, false},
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
