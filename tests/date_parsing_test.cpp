// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "calendar/calendar.h"
#include "calendar/date_parsing.h"
#include "common/kamenicky_literal.h"

using namespace common::literals;

namespace {

using calendar::CalendarDate;

// Checks the functions that read a number, a date or a weekday from the front of a text. They
// shorten the text they are given, so the tests compare both the value and what is left. Tables
// fix the individual rules, and two runs of generated texts then try arbitrary bytes and texts
// whose date is known beforehand. parseDate fills gaps from the global calendar::currentDate,
// which must therefore be set before it is called.
struct NumberCase {
    std::string text;
    std::uint16_t value;
    std::string rest;
};

// "12.." loses one dot and keeps the other, because the last character is never taken as a
// separator, though a last digit is read. A text that starts with a separator holds no leading
// number and stays whole.
TEST(ReadLeadingNumber, ReadsTheDigitsAndTheSeparatorsAfterThemButNeverTheLastCharacter) {
    const NumberCase cases[] = {
        {"12.5.2000", 12, "5.2000"},
        {"12 . . 5", 12, "5"},
        {"12.", 12, "."},
        {"12 ", 12, " "},
        {"12..", 12, "."},
        {"007", 7, ""},
        {"abc", calendar::noNumber, "abc"},
        {"", calendar::noNumber, ""},
        {" 12", calendar::noNumber, " 12"},
        {"65536x", 0, "x"},
        {"65535", 65535, ""},
        {"24/12", 24, "/12"},
    };
    for (const NumberCase& c : cases) {
        common::Text255 text(c.text);
        EXPECT_EQ(calendar::readLeadingNumber(text), c.value) << c.text;
        EXPECT_EQ(text.view(), c.rest) << c.text;
    }
    // Twenty nines wrap mod 65536 digit by digit.
    std::uint32_t expected = 0;
    // Reducing at each step gives the same remainder as reducing the whole number, without
    // overflow: 9999 * 10 + 9 = 99999 becomes 34463.
    for (int i = 0; i < 20; ++i) expected = (expected * 10 + 9) % 65536;
    common::Text255 nines("99999999999999999999");
    EXPECT_EQ(calendar::readLeadingNumber(nines), expected);
    EXPECT_TRUE(nines.empty());
}

struct DateCase {
    std::string text;
    int day, month, year;
    std::string rest;
};

// A missing month or year comes from 10.3.1999, but a missing day stays 255. Day and month keep
// their low 8 bits: 280 gives 24 and 258 gives 2. Years 0 to 90 become 2000 to 2090, 91 to 99
// become 1991 to 1999, and 100 stays. A slash is no separator, so "24/12/1999" yields only a day.
TEST(ParseDate, FillsWhatIsMissingFromTheCurrentDateAndWidensTwoDigitYears) {
    calendar::currentDate = CalendarDate{10, 3, 1999};
    const DateCase cases[] = {
        {"24.12.1999", 24, 12, 1999, ""},
        {"24.12", 24, 12, 1999, ""},
        {"24", 24, 3, 1999, ""},
        {"1.1.0", 1, 1, 2000, ""},
        {"1.1.90", 1, 1, 2090, ""},
        {"1.1.91", 1, 1, 1991, ""},
        {"1.1.99", 1, 1, 1999, ""},
        {"1.1.100", 1, 1, 100, ""},
        {"24/12/1999", 24, 3, 1999, "/12/1999"},
        {"text", 255, 3, 1999, "text"},
        {"", 255, 3, 1999, ""},
        {"280.2.2000", 24, 2, 2000, ""},
        {"1.258.2000", 1, 2, 2000, ""},
        {"24. 12. 1999 porada", 24, 12, 1999, "porada"},
        {"1.1.255", 1, 1, 1999, ""},  // 255 cannot be told from a missing year
        {"5.7.65539", 5, 7, 2003, ""}, // wraps to 3, then a two-digit year
    };
    for (const DateCase& c : cases) {
        common::Text255 text(c.text);
        CalendarDate date = calendar::parseDate(text);
        EXPECT_EQ(date.day, c.day) << c.text;
        EXPECT_EQ(date.month, c.month) << c.text;
        EXPECT_EQ(date.year, c.year) << c.text;
        EXPECT_EQ(text.view(), c.rest) << c.text;
    }
}

struct WeekdayCase {
    std::string text;
    // 0 is Sunday and 6 Saturday; 255 means that no weekday was found.
    int weekday;
    std::string rest;
};

// The match may start inside an abbreviation: "E P" spans NE and PO and counts as Sunday, and "S"
// is met first in ST, so it gives 3 and not 6. "NEděle" fails because its third character is not a
// blank.
TEST(ParseWeekdayPrefix, FindsTheFirstThreeCharactersAnywhereInTheAbbreviations) {
    const WeekdayCase cases[] = {
        {std::string("PO schůze"_kam), 1, std::string("schůze"_kam)},
        {"po ", 1, ""},
        {"Ne", 0, ""},
        {"NE x", 0, "x"},
        {"ut ", 2, ""},
        {"st ", 3, ""},
        {"ct ", 4, ""},
        {"pa ", 5, ""},
        {"So ", 6, ""},
        {std::string("NEděle"_kam), 255, std::string("NEděle"_kam)},
        {std::string("Út "_kam), 255, std::string("Út "_kam)},
        {" POx", 1, "x"},
        {"E P", 0, ""},
        {"S", 3, ""},
        {"", 255, ""},
        {"XY", 255, "XY"},
        {"24.12.", 255, "24.12."},
    };
    for (const WeekdayCase& c : cases) {
        common::Text255 text(c.text);
        EXPECT_EQ(calendar::parseWeekdayPrefix(text), c.weekday) << c.text;
        EXPECT_EQ(text.view(), c.rest) << c.text;
    }
}

// A text made of up to three numbers (with leading zeros, of any size), blanks and dots
// between them and perhaps after them, and then any bytes that begin with neither a digit
// nor a separator; with the date that the rules give for it, known from how it was made
// rather than by reading it.
struct MadeDate {
    std::string text;
    CalendarDate date;
    std::string rest;
};

// Builds the text and its expected date side by side, so the parser is not checked against a
// second parser. The fixed seed makes a failing round repeatable.
class DateTextMaker {
public:
    explicit DateTextMaker(std::uint32_t seed) : seed(seed) {}

    MadeDate make(const CalendarDate& current) {
        MadeDate made;
        const int count = static_cast<int>(below(4));
        std::uint32_t values[3] = {255, 255, 255};  // what a missing number reads as
        for (int n = 0; n < count; ++n) {
            // Without at least one separator the digits of two numbers would run together into
            // one.
            if (n > 0) made.text += separators(1);
            made.text += std::string(below(3), '0');
            const std::uint64_t value = number();
            made.text += std::to_string(value);
            // The value is kept as the 16-bit wrap leaves it, so 65791 becomes 255 and then counts
            // as missing.
            values[n] = static_cast<std::uint32_t>(value % 65536);
        }
        const std::string gap = count > 0 ? separators(0) : std::string();
        std::string tail;
        for (std::uint32_t length = below(6), i = 0; i < length; ++i) {
            char byte = static_cast<char>(below(256));
            // Only the first byte is drawn again: a digit or separator there would be read as part
            // of the date, while later bytes are out of reach. The cast is needed because isdigit
            // is undefined for negative values.
            while (i == 0 && (std::isdigit(static_cast<unsigned char>(byte)) || byte == ' ' || byte == '.'))
                byte = static_cast<char>(below(256));
            tail += byte;
        }
        // After a number, the gap ". " followed by "ab" leaves "ab"; the same gap at the end of
        // the text leaves its final blank.
        made.text += gap + tail;
        // The separators after the last number go, but never the text's last character.
        made.rest = count == 0 ? made.text : !tail.empty() ? tail : gap.empty() ? "" : gap.substr(gap.size() - 1);
        // The month is cut to 8 bits before the test for a missing one, so 511 also reads as 255
        // and takes the current month.
        std::uint32_t month = values[1] % 256, year = values[2];
        if (month == 255) month = current.month;
        if (year == 255) year = current.year;
        // The order matters: after this step a small year is at least 2000, so the next one
        // reaches only 91 to 99. Swapped, 5 would become 1905.
        if (year <= 90) year += 2000;
        if (year <= 99) year += 1900;
        // The day has no fallback, so a missing one stays 255.
        made.date = CalendarDate{static_cast<std::uint8_t>(values[0] % 256), static_cast<std::uint8_t>(month),
                                 static_cast<std::uint16_t>(year)};
        return made;
    }

private:
    std::uint32_t seed;

    std::uint32_t below(std::uint32_t range) {
        seed = seed * 1103515245 + 12345;
        // The low bits of this generator repeat after short periods, so they are shifted out. The
        // range must not be 0.
        return (seed >> 8) % range;
    }
    // Mostly numbers a date is made of, sometimes 255 or one beyond 16 bits.
    std::uint64_t number() {
        // Half of the draws fall to the default, 0 to 2199, which covers days, months and years of
        // either length.
        switch (below(6)) {
            case 0: return 255;
            case 1: return 65536 + below(400);
            case 2: return below(1000000000);
            default: return below(2200);
        }
    }
    // Gives from least to least + 2 characters, each a blank or a dot.
    std::string separators(std::uint32_t least) {
        std::string text;
        for (std::uint32_t length = least + below(3), i = 0; i < length; ++i) text += below(2) == 0 ? ' ' : '.';
        return text;
    }
};

TEST(DateParsing, AnyBytesGiveAWeekdayInRangeAndADateThatIsValidOrRefused) {
    calendar::currentDate = CalendarDate{10, 3, 1999};
    std::uint32_t seed = 7;
    const std::string alphabet = "0123456789 .. /-aPOneSt\xff\x80";
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        seed = seed * 1103515245 + 12345;
        int length = (seed >> 16) % 14;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            // About one byte in three is arbitrary; the others come from characters that dates and
            // weekdays use, so that many texts get past the first check.
            bytes += (seed >> 20) % 3 == 0 ? static_cast<char>(seed >> 8) : alphabet[(seed >> 16) % alphabet.size()];
        }
        common::Text255 text(bytes);
        // The weekday is taken off first, and the date is read from what remains.
        std::uint8_t weekday = calendar::parseWeekdayPrefix(text);
        ASSERT_TRUE(weekday <= 6 || weekday == calendar::noWeekday) << bytes;
        ASSERT_LE(text.size(), bytes.size());
        CalendarDate date = calendar::parseDate(text);
        // parseDate may return a day of 255 or a month of 13, so the bounds hold only for dates
        // that isValidDate accepts.
        if (calendar::isValidDate(date.day, date.month, date.year)) {
            ASSERT_GE(date.year, 1901);
            ASSERT_LE(date.year, 2099);
            ASSERT_LE(date.day, calendar::daysInMonth(date.month, date.year));
        }
    }
    // Texts whose date is known from how they were made read as that date, and keep what
    // followed it.
    DateTextMaker maker(11);
    for (int round = 0; round < 20000; ++round) {
        // The maker gets the same current date that parseDate reads from the global, so both fill
        // missing parts alike.
        const MadeDate made = maker.make(calendar::currentDate);
        common::Text255 text(made.text);
        const CalendarDate date = calendar::parseDate(text);
        ASSERT_EQ(date.day, made.date.day) << made.text;
        ASSERT_EQ(date.month, made.date.month) << made.text;
        ASSERT_EQ(date.year, made.date.year) << made.text;
        ASSERT_EQ(text.view(), made.rest) << made.text;
    }
}

}  // namespace
