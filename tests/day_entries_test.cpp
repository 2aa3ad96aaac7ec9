// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary's day model: each line read by itself, the entries of a date, the search's
// matches; and the diary page and `--print` showing the same entries on the same diary.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "calendar/date_parsing.h"
#include "calendar/date_text.h"
#include "common/code_pages.h"
#include "common/kamenicky_literal.h"
#include "diary/day_entries.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "encoding/encoding_tables.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/print_day.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

using calendar::CalendarDate;
using diary::EntryForm;

std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

TEST(DiaryLineForm, EachLineReadByItself) {
    using calendar::noMonth;
    using calendar::noWeekday;
    using calendar::noYear;
    struct Case {
        std::string line;
        EntryForm form;
        std::uint8_t day, month;
        std::uint16_t year;
        std::uint8_t weekday;
        std::string text;
    };
    const Case cases[] = {
        {"", EntryForm::empty, calendar::noDay, noMonth, noYear, noWeekday, ""},
        {"; 24.12 komentar", EntryForm::comment, calendar::noDay, noMonth, noYear, noWeekday, "; 24.12 komentar"},
        {"NE rano", EntryForm::weekday, calendar::noDay, noMonth, noYear, 0, "rano"},
        {"po trh", EntryForm::weekday, calendar::noDay, noMonth, noYear, 1, "trh"},
        {"So", EntryForm::weekday, calendar::noDay, noMonth, noYear, 6, ""},
        {"24.12.2027 vanoce", EntryForm::fullDate, 24, 12, 2027, noWeekday, "vanoce"},
        {"1.1.95 novy rok", EntryForm::fullDate, 1, 1, 1995, noWeekday, "novy rok"},
        {"29.2.28", EntryForm::fullDate, 29, 2, 2028, noWeekday, ""},
        {"24.12 stedry den", EntryForm::dayAndMonth, 24, 12, noYear, noWeekday, "stedry den"},
        {"15. vyplata", EntryForm::day, 15, noMonth, noYear, noWeekday, "vyplata"},
        {"kazdy den", EntryForm::undated, calendar::noDay, noMonth, noYear, noWeekday, "kazdy den"},
        {"PONDELI neni predpona", EntryForm::undated, calendar::noDay, noMonth, noYear, noWeekday, "PONDELI neni predpona"},
        // A number that reads as 255 counts as missing: a day of 255 leaves the line undated.
        {"255 den navic", EntryForm::undated, calendar::noDay, noMonth, noYear, noWeekday, "den navic"},
    };
    for (const Case& c : cases) {
        const diary::LineForm read = diary::classifyLine(c.line);
        EXPECT_EQ(read.form, c.form) << c.line;
        EXPECT_EQ(read.date.day, c.day) << c.line;
        EXPECT_EQ(read.date.month, c.month) << c.line;
        EXPECT_EQ(read.date.year, c.year) << c.line;
        EXPECT_EQ(read.weekday, c.weekday) << c.line;
        EXPECT_EQ(read.text, c.text) << c.line;
    }
}

// One diary with a line of every form; a table of dates, each with the entries it has.
class DiaryDayModel : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;
    const std::string longText = std::string(59, 'a') + " " + std::string(30, 'b');
    const std::vector<std::string> lines = {
        "24.12.2027 vanoce 2027",   // 0: a full date
        "24.12 stedry den",         // 1: day and month
        "24 vyplata",               // 2: a day alone
        "NE nedele",                // 3..9: every weekday prefix, in any case
        "po pondeli",
        "UT utery",
        "St streda",
        "CT ctvrtek",
        "PA patek",
        "so sobota",
        "kazdy den",                // 10: undated
        "; komentar 24.12",         // 11: a comment
        "",                         // 12: an empty line
        "25.12.2027 jiny den",      // 13: another day's date
        "29.2 prestupny den",       // 14: the leap day
        "1.3.28 " + longText,       // 15: a two-digit year, a long entry that wraps
        "0 nula",                   // 16..19: dates that no day has
        "32 nikdy",
        "31.4 nikdy",
        "24.13 mesic",
        "24 255 2027 kazdy mesic",  // 20: a full date whose month reads as 255: the 24th of every month of 2027
    };

    void SetUp() override {
        vp.setToday(1, 6, 2027);
        vp.writeFile("DIAR.TXT", dosLines(lines));
    }

    void openDiary() {
        shell::resetProgramState();
        ASSERT_TRUE(diary::openDiary(vp.path("DIAR.TXT")));
        diary::loadDiaryIfNeeded();
    }

    // The rows of the composer's page under its heading, up to its last row of text, each
    // without its trailing blanks.
    static std::vector<std::string> pageBody() {
        std::vector<std::string> rows;
        for (int row = 1; row <= screen::lastTextRow(screen::composer); ++row) {
            std::string text(screen::pageRow(screen::composer, row).text());
            text.erase(text.find_last_not_of(' ') + 1);
            rows.push_back(text);
        }
        return rows;
    }
};

TEST_F(DiaryDayModel, TheModelThePageAndThePrintAgreeOnEveryForm) {
    struct Expected {
        std::uint16_t slot;
        EntryForm form;
        std::string text;
    };
    struct Case {
        CalendarDate date;
        std::vector<Expected> entries;
    };
    const Expected everyDay{10, EntryForm::undated, "kazdy den"};
    const Case cases[] = {
        {{24, 12, 2027},  // a Friday
         {{0, EntryForm::fullDate, "vanoce 2027"}, {1, EntryForm::dayAndMonth, "stedry den"},
          {2, EntryForm::day, "vyplata"}, {8, EntryForm::weekday, "patek"}, everyDay,
          {20, EntryForm::fullDate, "kazdy mesic"}}},
        {{24, 12, 2028},  // a Sunday, the next year
         {{1, EntryForm::dayAndMonth, "stedry den"}, {2, EntryForm::day, "vyplata"}, {3, EntryForm::weekday, "nedele"}, everyDay}},
        {{24, 1, 2028}, {{2, EntryForm::day, "vyplata"}, {4, EntryForm::weekday, "pondeli"}, everyDay}},  // a Monday
        {{25, 12, 2027}, {{9, EntryForm::weekday, "sobota"}, everyDay, {13, EntryForm::fullDate, "jiny den"}}},
        {{29, 2, 2028}, {{5, EntryForm::weekday, "utery"}, everyDay, {14, EntryForm::dayAndMonth, "prestupny den"}}},
        {{1, 3, 2028}, {{6, EntryForm::weekday, "streda"}, everyDay, {15, EntryForm::fullDate, longText}}},
        {{30, 12, 2027}, {{7, EntryForm::weekday, "ctvrtek"}, everyDay}},
        {{28, 2, 2027}, {{3, EntryForm::weekday, "nedele"}, everyDay}},  // a year without 29 February
        {{1, 3, 2027}, {{4, EntryForm::weekday, "pondeli"}, everyDay}},
    };
    for (const Case& c : cases) {
        const std::string day = std::string(calendar::dateText(c.date).view());
        openDiary();
        const std::vector<diary::DiaryEntry> entries = diary::entriesOfDay(diary::diaryStore, c.date);
        ASSERT_EQ(entries.size(), c.entries.size()) << day;
        std::vector<std::string> rows;  // the entries' rows on a page 60 columns wide
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].slot, c.entries[i].slot) << day << " #" << i;
            EXPECT_EQ(entries[i].form, c.entries[i].form) << day << " #" << i;
            EXPECT_EQ(entries[i].text, c.entries[i].text) << day << " #" << i;
            if (c.entries[i].text == longText) {
                rows.push_back(std::string(59, 'a'));
                rows.push_back(std::string(30, 'b'));
            } else {
                rows.push_back(c.entries[i].text);
            }
        }

        // The diary page of that date lists them, and F4 offers their slots.
        calendar::currentDate = c.date;
        diary::showDiaryPage();
        EXPECT_EQ(pageBody(), rows) << day;
        ASSERT_EQ(diary::diaryPage.shownCount, entries.size()) << day;
        for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(diary::diaryPage.shownLines[i], entries[i].slot) << day;
        // The heading row without the frame's line, as --print gives it.
        std::string heading(screen::pageRow(screen::composer, 0).text());
        for (char& cell : heading)
            if (cell == '\xC4') cell = ' ';
        heading = shell::rowInLocaleCharset(heading.substr(1), common::noEncoding);
        diary::releaseDiary();

        // The diary read once for many dates gives the same entries.
        openDiary();
        const diary::DiaryIndex index = diary::indexDiary(diary::diaryStore);
        const std::vector<diary::DiaryEntry> indexed = diary::entriesOfDay(index, c.date);
        ASSERT_EQ(indexed.size(), c.entries.size()) << day;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(indexed[i].slot, c.entries[i].slot) << day << " #" << i;
            EXPECT_EQ(indexed[i].form, c.entries[i].form) << day << " #" << i;
            EXPECT_EQ(indexed[i].text, c.entries[i].text) << day << " #" << i;
        }
        diary::releaseDiary();

        // --agenda of that date gives a line an entry: weekday, date, two blanks, the text.
        shell::LongRequest agenda;
        agenda.option = shell::LongOption::agenda;
        agenda.dates = {day, day};
        const shell::PrintedDay listed = shell::printDays(agenda, common::noEncoding);
        EXPECT_EQ(listed.status, shell::printDone) << day;
        std::string expectedAgenda;
        const std::string front = shell::rowInLocaleCharset(
            std::string(calendar::weekdayNames[calendar::weekdayOf(c.date.day, c.date.month, c.date.year)].substr(0, 2)),
            common::noEncoding);
        for (const Expected& entry : c.entries) expectedAgenda += front + " " + day + "  " + entry.text + "\n";
        EXPECT_EQ(listed.output, expectedAgenda) << day;

        // --print of that date prints the same heading and rows after the texts page; no
        // year data is here, which it says on the standard error.
        const shell::PrintedDay printed = shell::printDay(day, common::noEncoding);
        ASSERT_EQ(printed.status, shell::printNotAll) << day;
        EXPECT_NE(printed.error.find("nebyla nalezena!"), std::string::npos) << printed.error;
        std::string expected = heading + "\n";
        for (const std::string& row : rows) expected += row + "\n";
        EXPECT_EQ(printed.output, expected) << day;
    }
}

TEST_F(DiaryDayModel, TheDayOfTheModelHoldsTheHeadingAndTellsAnEmptyDiary) {
    openDiary();
    const diary::DiaryDay day = diary::diaryDay(diary::diaryStore, {24, 12, 2027});
    EXPECT_EQ(day.title, "Pátek 24.12.2027"_kam);
    EXPECT_FALSE(day.nameDay.empty());
    EXPECT_FALSE(day.diaryEmpty);
    EXPECT_EQ(day.entries.size(), 6u);

    diary::DiaryStore empty;
    const diary::DiaryDay none = diary::diaryDay(empty, {24, 12, 2027});
    EXPECT_TRUE(none.diaryEmpty);
    EXPECT_TRUE(none.entries.empty());
    diary::releaseDiary();
}

TEST_F(DiaryDayModel, TheSearchFindsWholeLinesCommentsIncludedAndSkipsDeletedOnes) {
    openDiary();
    ASSERT_TRUE(diary::deleteLine(13));
    const std::vector<diary::DiaryEntry> found = diary::entriesContaining(diary::diaryStore, "DEN");
    std::vector<std::uint16_t> slots;
    for (const diary::DiaryEntry& entry : found) slots.push_back(entry.slot);
    EXPECT_EQ(slots, (std::vector<std::uint16_t>{1, 10, 14}));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].text, "24.12 stedry den");
    EXPECT_EQ(found[0].form, EntryForm::dayAndMonth);

    const std::vector<diary::DiaryEntry> comments = diary::entriesContaining(diary::diaryStore, "komentar");
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].form, EntryForm::comment);
    EXPECT_EQ(comments[0].text, "; komentar 24.12");
    diary::releaseDiary();
}

// The search as people type: a letter typed without its diacritic finds the letter with
// or without one, a letter typed with it only itself, in any case. The diary's lines
// stand in the file in each of its nine encodings (UTF-8 the ninth) and are searched as
// loaded: code page 437 keeps some accented letters (á é í ó ú among them) and writes the
// others as their base letters, plain ASCII writes all of them so.
TEST(DiarySearch, LettersTypedWithoutDiacriticsFindThemInEveryEncodingOfTheFile) {
    const std::vector<std::string> lines = {
        std::string("24.12 Štědrý den"_kam),
        std::string("Žlutý kůň úpěl ďábelské ódy"_kam),
        "kun a kuna",
        "; STEDRY VECER",
    };
    using Slots = std::vector<std::uint16_t>;
    struct Case {
        std::string typed;
        Slots accented;  // found where the file keeps every accented letter
        Slots cp437;
        Slots ascii;
    };
    const Case cases[] = {
        {"stedry", {0, 3}, {0, 3}, {0, 3}},
        {"STEDRY DEN", {0}, {0}, {0}},
        {"zluty kun", {1}, {1}, {1}},
        {"kun", {1, 2}, {1, 2}, {1, 2}},
        {"UPEL DABELSKE ODY", {1}, {1}, {1}},
        {std::string("štědrý"_kam), {0}, {}, {}},
        {std::string("kůň"_kam), {1}, {}, {}},
        {std::string("KŮŇ"_kam), {1}, {}, {}},
        {std::string("kůn"_kam), {1}, {}, {}},  // ů only itself, n with or without its háček
        {std::string("úpel"_kam), {1}, {1}, {}},
        {std::string("dábelské ÓDY"_kam), {1}, {1}, {}},
        {"24.12 s", {0}, {0}, {0}},
        {"; s", {3}, {3}, {3}},
        {"", {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    platform::VirtualPlatform vp;
    for (common::EncodingId encoding = 0; encoding <= common::encodingUtf8; ++encoding) {
        std::string file = std::string(diary::encodingHeader(encoding).view()) + "\r\n";
        for (const std::string& line : lines)
            file += encoding::convertedBytes(line, common::encodingKamenicky, encoding) + "\r\n";
        vp.writeFile("DIAR.TXT", file);
        shell::resetProgramState();
        ASSERT_TRUE(diary::openDiary(vp.path("DIAR.TXT")));
        diary::loadDiaryIfNeeded();
        ASSERT_EQ(diary::diaryStore.count, lines.size());
        const bool keepsAccents = encoding != common::encodingStandard437 && encoding != common::encodingAscii7;
        for (const Case& c : cases) {
            const Slots& expected = keepsAccents                                  ? c.accented
                                    : encoding == common::encodingStandard437 ? c.cp437
                                                                              : c.ascii;
            Slots found;
            for (const diary::DiaryEntry& entry : diary::entriesContaining(diary::diaryStore, c.typed)) {
                found.push_back(entry.slot);
                if (keepsAccents) {
                    EXPECT_EQ(entry.text, lines[entry.slot]) << c.typed;
                }
            }
            EXPECT_EQ(found, expected) << c.typed << " in " << diary::encodingHeader(encoding).view();
        }
        diary::releaseDiary();
    }
}

}  // namespace
