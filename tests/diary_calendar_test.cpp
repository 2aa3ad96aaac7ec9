// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary as an iCalendar file and back, through libical: each form of entry and the
// VEVENT it is written as, each kind of VEVENT and the diary line it becomes, export and
// import giving the same lines back; the import through the diary store and what bad
// calendars get; the vdir export that touches only its own files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/kamenicky_literal.h"
#include "encoding/utf8_conversion.h"
#include "platform/virtual/virtual_platform.h"
#include "tools/data/diary_events.h"
#include "tools/data/ical_export.h"
#include "tools/data/ical_import.h"
#include "tools/data/tool.h"

using namespace common::literals;

namespace {

using tools::data::EventOutcome;

// The bytes of each line go in as they are, so lines already in the Kamenický encoding stay in it.
// The last line gets its CR LF too, and an empty list gives an empty file.
std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

// A calendar of the given lines between BEGIN:VCALENDAR and END:VCALENDAR.
std::string calendarOf(const std::vector<std::string>& lines) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

// A VEVENT of the given properties.
std::vector<std::string> event(const std::vector<std::string>& properties, const std::string& uid = "u") {
    std::vector<std::string> lines{"BEGIN:VEVENT", "UID:" + uid, "DTSTAMP:20260101T000000Z"};
    lines.insert(lines.end(), properties.begin(), properties.end());
    lines.push_back("END:VEVENT");
    return lines;
}

// The lines of the file, without their line ends.
std::vector<std::string> linesOf(const std::string& text) {
    // Splits at LF and drops one CR before it, so files with either line end give the same lines.
    // A text that ends in a line end gives no empty line after it, while empty lines in between
    // are kept.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line end still counts: it reaches to the end of the text, and the
        // next start, size + 1, ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The local zone of the process for the test's duration.
class LocalZone {
public:
    // Sets TZ for the whole process, so objects of this class must be destroyed in the reverse
    // order of their making. The old value is copied before setenv(), because the pointer from
    // getenv() may no longer hold after it. tzset() then makes the C library take up the new zone.
    explicit LocalZone(const char* zone) {
        const char* before = std::getenv("TZ");
        hadZone = before != nullptr;
        if (hadZone) previous = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        // A TZ that was not set is removed again instead of being set to an empty text, because
        // the C library reads an empty TZ as UTC and an absent one as the system's zone.
        if (hadZone) setenv("TZ", previous.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Tells a TZ that was absent from one that was set but empty; previous is empty in both cases.
    bool hadZone = false;
    std::string previous;
};

// Exports one diary line at a time and compares the properties of its VEVENT in their exact order.
// Lines with accented letters go in as Kamenický bytes through _kam, while the expected properties
// are UTF-8, so the conversion is checked as well.
TEST(DiaryCalendarExport, EachFormOfEntryIsItsVevent) {
    struct Case {
        std::string line;
        std::vector<std::string> properties;  // of the VEVENT, UID and DTSTAMP left out
    };
    // A timed entry lasts one hour but ends at midnight at the latest: 23:30 gives
    // 20270101T000000, not 00:30. Entries without a year start in 2000, a leap year, so 29.2. has
    // a real first day. Weekday entries start on the first such day of 2000, Sunday on 2 January
    // and Monday on 3 January. A whole-day DTEND is the day after, as iCalendar ends are
    // exclusive. A time in brackets after a yearly entry stays part of the summary.
    const Case cases[] = {
        {std::string("24.12.2026 Štědrý den"_kam),
         {"DTSTART;VALUE=DATE:20261224", "DTEND;VALUE=DATE:20261225", "SUMMARY:Štědrý den"}},
        {"24.12.2026 19:00 Kino", {"DTSTART:20261224T190000", "DTEND:20261224T200000", "SUMMARY:Kino"}},
        {"31.12.2026 7.30 Snidane", {"DTSTART:20261231T073000", "DTEND:20261231T083000", "SUMMARY:Snidane"}},
        {"31.12.2026 23:30 Silvestr", {"DTSTART:20261231T233000", "DTEND:20270101T000000", "SUMMARY:Silvestr"}},
        {"24.12. Vanoce", {"DTSTART;VALUE=DATE:20001224", "DTEND;VALUE=DATE:20001225", "RRULE:FREQ=YEARLY", "SUMMARY:Vanoce"}},
        {"24.12. Kino (19:00)",
         {"DTSTART;VALUE=DATE:20001224", "DTEND;VALUE=DATE:20001225", "RRULE:FREQ=YEARLY", "SUMMARY:Kino (19:00)"}},
        {"29.2. prestupny", {"DTSTART;VALUE=DATE:20000229", "DTEND;VALUE=DATE:20000301", "RRULE:FREQ=YEARLY", "SUMMARY:prestupny"}},
        {"31 konec", {"DTSTART;VALUE=DATE:20000131", "DTEND;VALUE=DATE:20000201", "RRULE:FREQ=MONTHLY;BYMONTHDAY=31",
                      "SUMMARY:konec"}},
        {"PO schuze", {"DTSTART;VALUE=DATE:20000103", "DTEND;VALUE=DATE:20000104", "RRULE:FREQ=WEEKLY;BYDAY=MO",
                       "SUMMARY:schuze"}},
        {"ne obed", {"DTSTART;VALUE=DATE:20000102", "DTEND;VALUE=DATE:20000103", "RRULE:FREQ=WEEKLY;BYDAY=SU", "SUMMARY:obed"}},
        {std::string("Každý den, i; ten \\ další"_kam),
         {"DTSTART;VALUE=DATE:20000101", "DTEND;VALUE=DATE:20000102", "RRULE:FREQ=DAILY",
          "SUMMARY:Každý den\\, i\\; ten \\\\ další"}},
        {"1.1.2027", {"DTSTART;VALUE=DATE:20270101", "DTEND;VALUE=DATE:20270102", "SUMMARY:"}},
    };
    for (const Case& c : cases) {
        const tools::data::DiaryExport exported = tools::data::exportedEntries({c.line});
        ASSERT_EQ(exported.entries.size(), 1u) << c.line;
        // The time is fixed so that the DTSTAMP is known: 1,800,000,000 seconds after the epoch is
        // 15 January 2027, 08:00:00 UTC, the 20270115T080000Z looked for below.
        const std::vector<std::string> lines = linesOf(tools::data::calendarText(exported.entries, 1'800'000'000));
        std::vector<std::string> properties;
        bool inEvent = false;
        for (const std::string& line : lines) {
            // The order of the three checks keeps the frame out of the result: END:VEVENT clears
            // the flag before the line could be added, and BEGIN:VEVENT sets it after its own line
            // has passed.
            if (line == "END:VEVENT") inEvent = false;
            if (inEvent && line.rfind("UID:", 0) != 0 && line.rfind("DTSTAMP:", 0) != 0) properties.push_back(line);
            if (line == "BEGIN:VEVENT") inEvent = true;
        }
        EXPECT_EQ(properties, c.properties) << c.line;
        EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "DTSTAMP:20270115T080000Z"), lines.end());
    }
}

// Of the six lines, the comment and the empty one vanish without a word, 31.4. is reported in
// dayless because April has 30 days, and the other three become entries in their order in the
// diary.
TEST(DiaryCalendarExport, CommentsAndDaylessLinesAreNotExportedAndUidsStayWithTheirLines) {
    const std::vector<std::string_view> lines{"; komentar", "", "24.12. Vanoce", "31.4. nikdy", "24.12. Vanoce", "PO schuze"};
    const tools::data::DiaryExport exported = tools::data::exportedEntries(lines);
    ASSERT_EQ(exported.entries.size(), 3u);
    EXPECT_EQ(exported.dayless, std::vector<std::string>{"31.4. nikdy"});
    // The same line twice has two UIDs; each UID is the same at the next export, also when
    // lines before it are gone.
    EXPECT_NE(exported.entries[0].uid, exported.entries[1].uid);
    // The repeated line gets the UID of the first with a suffix, so the first one's UID does not
    // depend on whether a duplicate follows it.
    EXPECT_EQ(exported.entries[1].uid, exported.entries[0].uid + "-2");
    // The same two lines in the other order and without their neighbours: a UID that came from the
    // position in the file would differ here, and a calendar program would take the entry for a
    // new one.
    const tools::data::DiaryExport again = tools::data::exportedEntries({"PO schuze", "24.12. Vanoce"});
    EXPECT_EQ(again.entries[0].uid, exported.entries[2].uid);
    EXPECT_EQ(again.entries[1].uid, exported.entries[0].uid);
    EXPECT_EQ(exported.entries[0].uid.rfind("tavra-", 0), 0u);
}

// Each kind of VEVENT and the diary lines it becomes, in the window 2026–2027, local time
// Europe/Prague.
TEST(DiaryCalendarImport, EachKindOfEventBecomesTheLinesThatMeanTheSame) {
    // Events in UTC or in another zone are turned into local time, so the expected hours hold in
    // this zone alone: 18:00 UTC is 19:00 in December, and 06:05 UTC is 8:05 in July.
    const LocalZone prague("Europe/Prague");
    const std::vector<std::string> newYork{
        "BEGIN:VTIMEZONE", "TZID:Moje", "BEGIN:STANDARD", "DTSTART:19700101T000000", "TZOFFSETFROM:+0300",
        "TZOFFSETTO:+0300", "END:STANDARD", "END:VTIMEZONE"};
    struct Case {
        // More than a label for failures: the loop below looks for the text "a zone of the file"
        // to add the zone's definition, so renaming that case breaks it.
        const char* what;
        std::vector<std::string> properties;
        EventOutcome outcome;
        std::vector<std::string> lines;  // in UTF-8 here, as the summaries are
    };
    // Taken means that one diary line says the same as the event; expanded means that it is
    // spelled out as dated lines within the window. A yearly rule with UNTIL is expanded because a
    // yearly diary line has no end. COUNT counts excluded days too: four days from 1 January
    // without the 2nd leave the 1st, 3rd and 4th. Over midnight, the first day keeps its time and
    // the next has none. A yearly event may start in 1850, as its year is dropped, but a dated one
    // must lie in 1901 to 2099.
    const Case cases[] = {
        {"a day", {"DTSTART;VALUE=DATE:20261224", "SUMMARY:Vánoce"}, EventOutcome::taken, {"24.12.2026 Vánoce"}},
        {"a day with its end", {"DTSTART;VALUE=DATE:20261224", "DTEND;VALUE=DATE:20261225", "SUMMARY:V"}, EventOutcome::taken,
         {"24.12.2026 V"}},
        {"floating time", {"DTSTART:20261224T190000", "SUMMARY:Kino"}, EventOutcome::taken, {"24.12.2026 19:00 Kino"}},
        {"UTC", {"DTSTART:20261224T180000Z", "DTEND:20261224T200000Z", "SUMMARY:Kino"}, EventOutcome::taken,
         {"24.12.2026 19:00 Kino"}},
        {"summer time", {"DTSTART:20260701T060500Z", "SUMMARY:Ráno"}, EventOutcome::taken, {"1.7.2026 8:05 Ráno"}},
        {"a zone libical knows", {"DTSTART;TZID=America/New_York:20261224T130000", "SUMMARY:Kino"}, EventOutcome::taken,
         {"24.12.2026 19:00 Kino"}},
        {"a zone of the file", {"DTSTART;TZID=Moje:20261224T210000", "SUMMARY:Kino"}, EventOutcome::taken,
         {"24.12.2026 19:00 Kino"}},
        {"escapes", {"DTSTART;VALUE=DATE:20261224", "SUMMARY:a\\, b\\; c\\nd"}, EventOutcome::taken, {"24.12.2026 a, b; c d"}},
        {"yearly", {"DTSTART;VALUE=DATE:19900524", "RRULE:FREQ=YEARLY", "SUMMARY:Narozeniny"}, EventOutcome::taken,
         {"24.5. Narozeniny"}},
        {"yearly, its day spelled out", {"DTSTART;VALUE=DATE:20001224", "RRULE:FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=24", "SUMMARY:V"},
         EventOutcome::taken, {"24.12. V"}},
        {"yearly at a time", {"DTSTART:20001224T190000", "RRULE:FREQ=YEARLY", "SUMMARY:Kino"}, EventOutcome::taken,
         {"24.12. Kino (19:00)"}},
        {"yearly before 1901", {"DTSTART;VALUE=DATE:18500101", "RRULE:FREQ=YEARLY", "SUMMARY:Stary"}, EventOutcome::taken,
         {"1.1. Stary"}},
        {"monthly", {"DTSTART;VALUE=DATE:20000105", "RRULE:FREQ=MONTHLY;BYMONTHDAY=5", "SUMMARY:Nájem"}, EventOutcome::taken,
         {"5. Nájem"}},
        {"monthly by its start", {"DTSTART;VALUE=DATE:20000131", "RRULE:FREQ=MONTHLY", "SUMMARY:Konec"}, EventOutcome::taken,
         {"31. Konec"}},
        {"weekly", {"DTSTART;VALUE=DATE:20260105", "RRULE:FREQ=WEEKLY;BYDAY=MO", "SUMMARY:Schůze"}, EventOutcome::taken,
         {"PO Schůze"}},
        {"weekly by its start", {"DTSTART:20260109T170000", "RRULE:FREQ=WEEKLY", "SUMMARY:Trh"}, EventOutcome::taken,
         {"PA Trh (17:00)"}},
        {"daily", {"DTSTART;VALUE=DATE:20000101", "RRULE:FREQ=DAILY", "SUMMARY:Každý den"}, EventOutcome::taken, {"Každý den"}},
        {"a text read as a date", {"DTSTART;VALUE=DATE:20000106", "RRULE:FREQ=YEARLY", "SUMMARY:3 králové"}, EventOutcome::taken,
         {"6.1. - 3 králové"}},
        {"an interval", {"DTSTART;VALUE=DATE:20271201", "RRULE:FREQ=WEEKLY;INTERVAL=2", "SUMMARY:Úklid"},
         EventOutcome::expanded, {"1.12.2027 Úklid", "15.12.2027 Úklid", "29.12.2027 Úklid"}},
        {"two weekdays", {"DTSTART;VALUE=DATE:20271213", "RRULE:FREQ=WEEKLY;BYDAY=MO,TH", "SUMMARY:Cvičení"},
         EventOutcome::expanded,
         {"13.12.2027 Cvičení", "16.12.2027 Cvičení", "20.12.2027 Cvičení", "23.12.2027 Cvičení", "27.12.2027 Cvičení",
          "30.12.2027 Cvičení"}},
        {"a count", {"DTSTART:20260301T090000", "RRULE:FREQ=DAILY;COUNT=3", "SUMMARY:Kurz"}, EventOutcome::expanded,
         {"1.3.2026 9:00 Kurz", "2.3.2026 9:00 Kurz", "3.3.2026 9:00 Kurz"}},
        {"an end, before the window too", {"DTSTART;VALUE=DATE:20201115", "RRULE:FREQ=YEARLY;UNTIL=20271231", "SUMMARY:Výročí"},
         EventOutcome::expanded, {"15.11.2026 Výročí", "15.11.2027 Výročí"}},
        {"exceptions", {"DTSTART;VALUE=DATE:20260101", "RRULE:FREQ=DAILY;COUNT=4", "EXDATE;VALUE=DATE:20260102", "SUMMARY:X"},
         EventOutcome::expanded, {"1.1.2026 X", "3.1.2026 X", "4.1.2026 X"}},
        {"more days", {"DTSTART;VALUE=DATE:20261224", "DTEND;VALUE=DATE:20261227", "SUMMARY:Svátky"}, EventOutcome::expanded,
         {"24.12.2026 Svátky", "25.12.2026 Svátky", "26.12.2026 Svátky"}},
        {"over midnight", {"DTSTART:20261231T220000", "DTEND:20270101T020000", "SUMMARY:Silvestr"}, EventOutcome::expanded,
         {"31.12.2026 22:00 Silvestr", "1.1.2027 Silvestr"}},
        {"nothing in the window", {"DTSTART;VALUE=DATE:20000101", "RRULE:FREQ=DAILY;UNTIL=20001231", "SUMMARY:Staré"},
         EventOutcome::skipped, {}},
        {"cancelled", {"DTSTART;VALUE=DATE:20261224", "STATUS:CANCELLED", "SUMMARY:Zrušeno"}, EventOutcome::skipped, {}},
        {"an unknown zone", {"DTSTART;TZID=Mars/Olympus:20261224T190000", "SUMMARY:Kino"}, EventOutcome::error, {}},
        {"no start", {"SUMMARY:Kdy"}, EventOutcome::error, {}},
        {"before 1901", {"DTSTART;VALUE=DATE:18991224", "SUMMARY:Dávno"}, EventOutcome::error, {}},
        {"after 2099", {"DTSTART;VALUE=DATE:21001224", "SUMMARY:Pozdě"}, EventOutcome::error, {}},
        {"a date that is none", {"DTSTART;VALUE=DATE:20261324", "SUMMARY:Nikdy"}, EventOutcome::error, {}},
        {"a rule of seconds", {"DTSTART:20260101T000000", "RRULE:FREQ=SECONDLY", "SUMMARY:Tik"}, EventOutcome::error, {}},
        {"a rule that no day has", {"DTSTART;VALUE=DATE:20000101", "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "SUMMARY:N"},
         EventOutcome::error, {}},
    };
    // The window is what ends rules that have no end of their own. The fortnightly event from
    // 1.12.2027 gives the 1st, 15th and 29th; its next day, 12.1.2028, lies outside. Yearly,
    // monthly, weekly and daily events that fit one diary line are taken even if they start long
    // before the window.
    const tools::data::DayWindow window{calendar::dayNumber({1, 1, 2026}), calendar::dayNumber({31, 12, 2027})};
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.what == std::string("a zone of the file") ? newYork : std::vector<std::string>{};
        for (const std::string& line : event(c.properties)) lines.push_back(line);
        const tools::data::CalendarRead read = tools::data::readCalendar(calendarOf(lines), window, 1000);
        // An event that cannot be imported is no error of the calendar: read.error stays empty and
        // the event carries its own outcome and reason. The two ASSERTs also guard the access to
        // events[0] below.
        ASSERT_EQ(read.error, "") << c.what;
        ASSERT_EQ(read.events.size(), 1u) << c.what;
        const tools::data::ImportedEvent& imported = read.events[0];
        EXPECT_EQ(imported.outcome, c.outcome) << c.what << ": " << imported.reason;
        // The line of the event's BEGIN:VEVENT, counted from 1: three header lines before it make
        // it 4, and the eight lines of the zone make it 12.
        EXPECT_EQ(imported.line, c.what == std::string("a zone of the file") ? 12 : 4) << c.what;
        // An event that gives no lines has to say why, since the reason is what the user gets to
        // see in their place.
        if (c.outcome == EventOutcome::error || c.outcome == EventOutcome::skipped) {
            EXPECT_NE(imported.reason, "") << c.what;
            continue;
        }
        std::vector<std::string> made;
        // Each entry is taken by value because its text is overwritten before the line is made.
        // The comparison after the loop is sensitive to the order of the lines.
        for (tools::data::EntryEvent entry : imported.entries) {
            entry.text = imported.summary;  // UTF-8 stays UTF-8 through the line's front
            made.push_back(tools::data::lineOfEvent(entry));
        }
        EXPECT_EQ(made, c.lines) << c.what << ": " << imported.reason;
    }
}

// The weekly rule gives 5, 12 and 19 January at 10:00. The second VEVENT names the 12th in its
// RECURRENCE-ID and moves it to the 13th at 15:00, so the 12th must be missing from the lines of
// the first.
TEST(DiaryCalendarImport, AnInstanceWithAVeventOfItsOwnTakesThePlaceOfItsOccurrence) {
    const LocalZone prague("Europe/Prague");
    // Both VEVENTs carry the UID "p"; the shared UID is what ties the changed instance to its
    // series.
    std::vector<std::string> lines = event({"DTSTART:20260105T100000", "RRULE:FREQ=WEEKLY;COUNT=3", "SUMMARY:Porada"}, "p");
    for (const std::string& line :
         event({"RECURRENCE-ID:20260112T100000", "DTSTART:20260113T150000", "SUMMARY:Porada jinak"}, "p"))
        lines.push_back(line);
    const tools::data::DayWindow window{calendar::dayNumber({1, 1, 2026}), calendar::dayNumber({31, 12, 2027})};
    const tools::data::CalendarRead read = tools::data::readCalendar(calendarOf(lines), window, 1000);
    ASSERT_EQ(read.events.size(), 2u);
    std::vector<std::string> made;
    for (const tools::data::ImportedEvent& imported : read.events)
        for (tools::data::EntryEvent entry : imported.entries) {
            entry.text = imported.summary;
            made.push_back(tools::data::lineOfEvent(entry));
        }
    // The lines follow the order of the VEVENTs in the file, not that of the days, which is why
    // the 13th comes after the 19th.
    EXPECT_EQ(made, (std::vector<std::string>{"5.1.2026 10:00 Porada", "19.1.2026 10:00 Porada", "13.1.2026 15:00 Porada jinak"}));
}

// The tool on a diary in the platform's directory, the same date as the tests of the
// year-data tool.
class DiaryCommand : public ::testing::Test {
protected:
    // Declared before io, which is built from vp.files; members are made in the order of their
    // declaration. Faults that a test sets on vp.files later reach the tool's writes.
    platform::VirtualPlatform vp;
    tools::data::ToolIo io{vp.files, calendar::CalendarDate{15, 1, 2027}, {}, {}};
    // In force from before SetUp() until the fixture is destroyed, so the runs of a test share one
    // zone and the old one returns afterwards.
    LocalZone prague{"Europe/Prague"};

    void SetUp() override {
        // This moment is 15 January 2027, 08:00 UTC, the same day as the date given to io above.
        // The two must be changed together. The fixed time also gives repeated exports the same
        // DTSTAMP, so that they can be compared byte for byte.
        io.now = 1'800'000'000;
        io.programPath = vp.path("tavra-data");
        // A home inside the platform's directory keeps the tool's lookups through HOME away from
        // the home of whoever runs the tests.
        io.environment["HOME"] = vp.path("home");
    }

    // Clears both outputs first, so that a search in them finds what this run said and nothing
    // older. Other fields of io keep their values between runs, outIsData among them.
    int run(const std::vector<std::string>& arguments) {
        io.out.clear();
        io.err.clear();
        return tools::data::runTool(arguments, io);
    }
    // Returns the tool's exit status. The diary DIAR.TXT is left as the test wrote it, so its
    // state carries over from one import to the next; in.ics is written anew each time.
    int importFile(const std::string& calendar, std::vector<std::string> more = {}) {
        vp.writeFile("in.ics", calendar);
        std::vector<std::string> arguments{"diary", "import", vp.path("in.ics"), "--diary", vp.path("DIAR.TXT")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return run(arguments);
    }
    std::vector<std::string> directoryNames(const std::string& name) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(vp.path(name))) names.push_back(entry.path().filename().string());
        // The order of a directory iterator is unspecified; sorting makes the indexes and
        // comparisons in the tests repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DiaryCommand, ExportAndImportGiveTheSameLinesBack) {
    // The lines are spelled the way the import writes them, such as "24.12." with both dots and
    // "19:00" with a colon, because the result is compared byte for byte. The leading "- " keeps a
    // text from being read as a day: "Po obědě" would otherwise start like a Monday entry, and "3
    // králové" like a day of the month.
    const std::vector<std::string> lines{
        std::string("24.12.2026 Štědrý den"_kam), "24.12.2026 19:00 Kino", "1.1.2027", std::string("24.12. Vánoce"_kam), "24.12. Kino (19:00)",
        std::string("29.2. přestupný den"_kam), std::string("31. konec měsíce"_kam), std::string("5. nájem"_kam), std::string("PO schůze"_kam), std::string("NE oběd"_kam), "SO", std::string("Každý den"_kam),
        std::string("6.1. - 3 králové"_kam), std::string("- Po obědě"_kam), std::string("§ 5 ░"_kam),
    };
    vp.writeFile("DIAR.TXT", dosLines(lines));
    // On the standard output the calendar is data: UTF-8 in any locale, never converted.
    ASSERT_EQ(run({"diary", "export", "--diary", vp.path("DIAR.TXT")}), 0) << io.err;
    EXPECT_TRUE(io.outIsData);
    EXPECT_NE(io.out.find("SUMMARY:Štědrý den\r\n"), std::string::npos);
    // Kept as a copy, because the next run() clears io.out.
    const std::string printed = io.out;
    // run() does not reset this flag, so without this line the check after the export to a file
    // would see the value left by the export before it.
    io.outIsData = false;
    ASSERT_EQ(run({"diary", "export", "--diary", vp.path("DIAR.TXT"), "-o", vp.path("out.ics")}), 0) << io.err;
    EXPECT_FALSE(io.outIsData);
    EXPECT_EQ(vp.readFile("out.ics"), printed);
    EXPECT_EQ(io.out, "written " + vp.path("out.ics") + " (15 events)\n");
    ASSERT_EQ(run({"diary", "import", vp.path("out.ics"), "--diary", vp.path("NOVY.TXT")}), 0) << io.err;
    // A diary the import makes is a new diary: UTF-8 after its header.
    const std::string imported = "[UTF-8]\r\n" + encoding::kamenickyToUtf8(dosLines(lines));
    // The file is expected to hold the old diary's text in UTF-8, with CR LF line ends and the
    // header as a line of its own.
    EXPECT_EQ(vp.readFile("NOVY.TXT"), imported) << io.out;
    EXPECT_NE(io.out.find("Events 15: taken 15, spelled out 0, skipped 0, errors 0. Written to the diary: 15 lines."),
              std::string::npos)
        << io.out;

    // Again: everything is there already, nothing is added twice.
    ASSERT_EQ(run({"diary", "import", vp.path("out.ics"), "--diary", vp.path("NOVY.TXT")}), 0) << io.err;
    EXPECT_EQ(vp.readFile("NOVY.TXT"), imported);
    EXPECT_NE(io.out.find("skipped 15"), std::string::npos) << io.out;
    // Lines of the same meaning in other forms count as there too.
    vp.writeFile("JINY.TXT", dosLines({std::string("24.12.26 Štědrý den"_kam), "24.12.2026 19.00 Kino", std::string("24.12 Vánoce"_kam)}));
    // Three of the fifteen events match lines in JINY.TXT despite the two-digit year, the dot in
    // 19.00 and the missing second dot, so 12 are left to take. The dry run reports these numbers
    // but must leave the file as it was.
    ASSERT_EQ(run({"diary", "import", vp.path("out.ics"), "--diary", vp.path("JINY.TXT"), "--dry-run"}), 0) << io.err;
    EXPECT_NE(io.out.find("taken 12, spelled out 0, skipped 3"), std::string::npos) << io.out;
    EXPECT_EQ(vp.readFile("JINY.TXT"), dosLines({std::string("24.12.26 Štědrý den"_kam), "24.12.2026 19.00 Kino", std::string("24.12 Vánoce"_kam)}));
}

// In each case the import has to exit with 1, name the cause in the standard error and leave the
// diary byte for byte as it was. That holds for a good event beside a bad one too: a single error
// keeps the whole calendar out.
TEST_F(DiaryCommand, BadCalendarsAreReportedWithTheirLineOrEventAndWriteNothing) {
    const std::string diary = dosLines({"24.12. Vanoce"});
    const std::string good = "BEGIN:VEVENT\r\nUID:g\r\nDTSTART;VALUE=DATE:20270101\r\nSUMMARY:Dobrá\r\nEND:VEVENT\r\n";
    std::string manyEvents = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 100'000; ++i)
        manyEvents += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\nDTSTART;VALUE=DATE:20270101\r\nSUMMARY:E" +
                      std::to_string(i) + "\r\nEND:VEVENT\r\n";
    manyEvents += "END:VCALENDAR\r\n";
    std::vector<std::string> twoEvents = event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:Dobrá"}, "g");
    for (const std::string& line : event({"DTSTART;VALUE=DATE:18000101", "SUMMARY:S"})) twoEvents.push_back(line);
    const std::string outsideYears = calendarOf(twoEvents);
    struct Case {
        const char* what;
        std::string calendar;
        const char* said;  // in the standard error
    };
    // The binary text needs its length of 21, 17 bytes of the first line and four after it,
    // because a plain C string would end at the zero byte. In the broken folding, "mena" lacks the
    // leading space that would make it a continuation of the summary. The calendar of 100,000
    // events is valid as such and fails on the number of lines it would add.
    const Case cases[] = {
        {"binary", std::string("BEGIN:VCALENDAR\r\n\0\x01\x02\xff", 21), "in.ics:2: not a text"},
        {"empty", "", "the file is empty"},
        {"not a calendar", "Ahoj\r\n", "in.ics:1: not an iCalendar calendar"},
        {"truncated mid-event", "BEGIN:VCALENDAR\r\n" + good + "BEGIN:VEVENT\r\nUID:x\r\nDTSTART:20270101\r\n",
         "in.ics:7: the file ends in the middle of BEGIN:VEVENT"},
        {"an END of another", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VTODO\r\nEND:VCALENDAR\r\n", "in.ics:3: END:VTODO does not close"},
        {"broken folding", calendarOf({"BEGIN:VEVENT", "UID:f", "DTSTART;VALUE=DATE:20270101", "SUMMARY:Zlo", "mena", "END:VEVENT"}),
         "event 1 (line 4) error"},
        {"an unknown zone", calendarOf(event({"DTSTART;TZID=Mars/Olympus:20270101T100000", "SUMMARY:K"})),
         "unknown time zone \"Mars/Olympus\""},
        {"a rule that never ends", calendarOf(event({"DTSTART:20270101T000000", "RRULE:FREQ=MINUTELY", "SUMMARY:T"})),
         "event 1 (line 4) error"},
        {"outside 1901-2099", outsideYears, "event 2 (line 10) error: \"S\" the day 1.1.1800 lies outside the years 1901–2099"},
        {"a line of 1 MB", calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:" + std::string(1 << 20, 'x')})),
         "the text is longer than a diary line"},
        {"100 000 events", manyEvents, "an import adds at most 20000 lines, this one would add 100000"},
        {"50 MB", calendarOf({std::string(50 << 20, 'x')}), "is too large for a calendar of the diary"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that one import that did change the diary would not make
        // the following cases fail as well.
        vp.writeFile("DIAR.TXT", diary);
        EXPECT_EQ(importFile(c.calendar), 1) << c.what;
        // The output is cut to 2000 characters in the failure message, as a calendar with many
        // events could otherwise flood the log.
        EXPECT_NE(io.err.find(c.said), std::string::npos) << c.what << "\n" << io.err.substr(0, 2000);
        EXPECT_EQ(vp.readFile("DIAR.TXT"), diary) << c.what;
    }
}

// The blocks run in order on one DIAR.TXT. From the one about the missing line end onwards, they
// build on each other's result and the file is not written anew in between, so moving a block
// changes what later ones must expect.
TEST_F(DiaryCommand, TheImportGoesThroughTheStoreAndItsRules) {
    const std::string calendar = calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:„Nový rok“ – 2027 € 1…"}));

    // Characters the diary cannot hold: listed, nothing written; --replace writes look-alikes.
    vp.writeFile("DIAR.TXT", dosLines({"24.12. Vanoce"}));
    EXPECT_EQ(importFile(calendar), 1);
    // The characters are listed by code point, not as they come in the summary: U+2013, U+201C,
    // U+201E, U+2026, U+20AC.
    EXPECT_NE(io.err.find("the diary cannot hold the characters: \"–\" (event 1) \"“\" (event 1) \"„\" (event 1) "
                          "\"…\" (event 1) \"€\" (event 1)"),
              std::string::npos)
        << io.err;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"24.12. Vanoce"}));
    EXPECT_EQ(importFile(calendar, {"--replace"}), 0) << io.err;
    // The quotation marks become plain ones, the dash a hyphen and the ellipsis three dots; the
    // euro sign has no look-alike and becomes a question mark. The accented letters of "Nový"
    // stay, since the Kamenický encoding has them.
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"24.12. Vanoce", std::string("1.1.2027 \"Nový rok\" - 2027 ? 1..."_kam)}));

    // A diary in plain ASCII has no accented letters: its encoding decides.
    vp.writeFile("DIAR.TXT", dosLines({"[ASCII7]", "24.12. Vanoce"}));
    EXPECT_EQ(importFile(calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:Čaj"}))), 1);
    EXPECT_NE(io.err.find("\"Č\" (event 1)"), std::string::npos) << io.err;
    EXPECT_EQ(importFile(calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:Čaj"})), {"--replace"}), 0) << io.err;
    // The same option gives "Caj" here, because the header [ASCII7] leaves no room even for
    // letters that the diary above could hold.
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"[ASCII7]", "24.12. Vanoce", "1.1.2027 Caj"}));

    // Another program holds the diary's lock: nothing is written.
    vp.writeFile("DIAR.TXT", dosLines({"24.12. Vanoce"}));
    // Opened for writing too, since a write lock needs a descriptor that may write.
    const int held = ::open(vp.path("DIAR.TXT").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    // Zeroed on purpose: a start and length of 0 cover the whole file, and locks of this kind
    // require l_pid to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A lock of the open file description conflicts with one taken through another descriptor even
    // within the same process. A classic F_SETLK lock would not, and the tool, which runs inside
    // this test, would not be stopped by it.
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);  // the lock a running program holds
    EXPECT_EQ(importFile(calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:Rok"}))), 1);
    EXPECT_NE(io.err.find("a running Tavra has the diary open"), std::string::npos) << io.err;
    ::close(held);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"24.12. Vanoce"}));

    // A diary that hides text after its end mark takes nothing.
    vp.writeFile("DIAR.TXT", "24.12. Vanoce\r\n\x1Aschovane\r\n");
    // The escape in the file's text is the single byte 0x1A, the DOS end mark; the hidden text
    // after it is "schovane". Lines added behind the mark would be hidden too, so the import is
    // refused.
    EXPECT_EQ(importFile(calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:Rok"}))), 1);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "24.12. Vanoce\r\n\x1Aschovane\r\n");

    // The store's journal takes the lines: a file that did not end its last line gets them after it.
    vp.writeFile("DIAR.TXT", "24.12. Vanoce");
    EXPECT_EQ(importFile(calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:Rok"}))), 0) << io.err;
    // The old last line first gets its missing CR LF; otherwise the new entry would run on as part
    // of it.
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"24.12. Vanoce", "1.1.2027 Rok"}));

    // A journal record that cannot be written: the store keeps the lines, and its rewrite
    // at the end puts them in the file.
    const std::string diaryPath = vp.path("DIAR.TXT");
    // Fails just the operation "write" on the diary's own path and returns 0, no error, for the
    // rest. The fault stays set during the whole import, so the final rewrite has to reach the
    // file by another way than such a write. The lambda holds diaryPath by reference, which must
    // therefore outlive it.
    vp.files.fault = [&diaryPath](const std::string& operation, const std::string& path) -> platform::DosError {
        return operation == "write" && path == diaryPath ? platform::dosDiskFull : 0;
    };
    const std::vector<std::string> two = event({"DTSTART;VALUE=DATE:20270102", "SUMMARY:Jedna"}, "a");
    std::vector<std::string> events = two;
    for (const std::string& line : event({"DTSTART;VALUE=DATE:20270103", "SUMMARY:Dva"}, "b")) events.push_back(line);
    // The import still succeeds and reports both lines as written, because they are in the file by
    // the time it ends.
    EXPECT_EQ(importFile(calendarOf(events)), 0) << io.err;
    EXPECT_NE(io.out.find("Written to the diary: 2 lines."), std::string::npos) << io.out;
    vp.files.fault = nullptr;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"24.12. Vanoce", "1.1.2027 Rok", "2.1.2027 Jedna", "3.1.2027 Dva"}));
    // A disk that takes nothing more: the report says how far the import came, and the
    // file keeps every line it had.
    vp.files.writableBytes = 4;
    EXPECT_EQ(importFile(calendarOf(event({"DTSTART;VALUE=DATE:20270104", "SUMMARY:Tri"}, "c"))), 1);
    EXPECT_NE(io.err.find("writing to the diary failed after 0 of 1 lines"), std::string::npos) << io.err;
    vp.files.writableBytes = -1;
    EXPECT_EQ(vp.readFile("DIAR.TXT"), dosLines({"24.12. Vanoce", "1.1.2027 Rok", "2.1.2027 Jedna", "3.1.2027 Dva"}));
}

TEST_F(DiaryCommand, TheVdirExportTouchesOnlyItsOwnFiles) {
    vp.writeFile("DIAR.TXT", dosLines({"24.12. Vanoce", "PO schuze", "1.1.2027 Rok"}));
    // Used unchanged for the three exports below, so the differences between their reports come
    // from the files alone.
    const std::vector<std::string> exportArguments{"diary", "export", "--diary", vp.path("DIAR.TXT"), "--vdir", vp.path("vdir")};
    ASSERT_EQ(run(exportArguments), 0) << io.err;
    EXPECT_EQ(io.out, vp.path("vdir") + ": written 3, unchanged 0, removed 0\n");
    std::vector<std::string> ours = directoryNames("vdir");
    ASSERT_EQ(ours.size(), 3u);
    struct stat info {};
    ASSERT_EQ(stat(vp.path("vdir").c_str(), &info), 0);
    // The directory is made by the export and is open to its owner only, as a diary is private.
    // The mask leaves out the bits for the file's type.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Files of other programs beside them, one under a name like the export's own, and
    // one of the export's files changed by another program.
    const std::string foreignIcs = calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:cizi"}, "tavra-0000000000000000"));
    vp.writeFile("vdir/notes.txt", "poznamky");
    vp.writeFile("vdir/jiny.ics", foreignIcs);
    vp.writeFile("vdir/tavra-0000000000000000.ics", foreignIcs);
    std::string changedName;
    // The names come from the UIDs and say nothing about the entries, so the file of "PO schuze"
    // is found by its content.
    for (const std::string& name : ours)
        if (vp.readFile("vdir/" + name).find("SUMMARY:schuze") != std::string::npos) changedName = name;
    // Cutting the four characters of ".ics" off the name gives the UID, so the changed file keeps
    // its name and UID and differs in its content, as after an edit in a calendar program.
    const std::string changed = calendarOf(event({"DTSTART;VALUE=DATE:20000103", "SUMMARY:schuze v telefonu"},
                                                 changedName.substr(0, changedName.size() - 4)));
    vp.writeFile("vdir/" + changedName, changed);
    struct stat before {};
    // Taken after the change above, so the comparison holds even if ours[0] happens to be the
    // changed file.
    ASSERT_EQ(stat(vp.path("vdir/" + ours[0]).c_str(), &before), 0);

    // The same diary again: unchanged files stay as they are, the changed one is left alone.
    ASSERT_EQ(run(exportArguments), 0) << io.err;
    // The changed file appears in none of the three numbers; it is named in the standard error
    // instead, and the export still exits with 0.
    EXPECT_EQ(io.out, vp.path("vdir") + ": written 0, unchanged 2, removed 0\n");
    EXPECT_NE(io.err.find(changedName + ": not a file of the diary's export"), std::string::npos) << io.err;
    struct stat after {};
    ASSERT_EQ(stat(vp.path("vdir/" + ours[0]).c_str(), &after), 0);
    // The same inode shows that the file was not replaced by a new one, and the same modification
    // time that it was not rewritten in place. Programs that watch the directory would otherwise
    // see changes where there are none.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // An entry gone: its file goes, and nothing else does.
    vp.writeFile("DIAR.TXT", dosLines({"PO schuze", "1.1.2027 Rok"}));
    ASSERT_EQ(run(exportArguments), 0) << io.err;
    EXPECT_EQ(io.out, vp.path("vdir") + ": written 0, unchanged 1, removed 1\n");
    // Three exported files and three foreign ones, less the one removed: the entry for 1.1.2027,
    // the changed file and the three foreign files remain.
    EXPECT_EQ(directoryNames("vdir").size(), 5u);
    EXPECT_EQ(vp.readFile("vdir/notes.txt"), "poznamky");
    EXPECT_EQ(vp.readFile("vdir/jiny.ics"), foreignIcs);
    EXPECT_EQ(vp.readFile("vdir/tavra-0000000000000000.ics"), foreignIcs);
    EXPECT_EQ(vp.readFile("vdir/" + changedName), changed);

    // A vdir path that is a file: it stays as it is.
    vp.writeFile("soubor", "muj soubor");
    EXPECT_EQ(run({"diary", "export", "--diary", vp.path("DIAR.TXT"), "--vdir", vp.path("soubor")}), 1);
    EXPECT_NE(io.err.find("is not a directory"), std::string::npos) << io.err;
    EXPECT_EQ(vp.readFile("soubor"), "muj soubor");
}

TEST_F(DiaryCommand, WrongUseAndMissingDiariesAreSaid) {
    struct Case {
        std::vector<std::string> arguments;
        // 2 stands for a wrong command line, 1 for a correct one that fails on its files.
        int status;
        const char* said;
    };
    // The wrong command lines name files such as a.ics that the test does not make, so the
    // arguments must be checked before a file is opened. The path adresar is a directory, which
    // exists but cannot be read as a diary; export, import and dry run each report it in their own
    // words.
    const Case cases[] = {
        {{"diary"}, 2, "no action (export, import, convert or show)"},
        {{"diary", "smaz"}, 2, "unknown action smaz"},
        {{"diary", "export", "-o", "a.ics", "--vdir", "d"}, 2, "either -o or --vdir"},
        {{"diary", "export", "--nic"}, 2, "unknown option --nic"},
        {{"diary", "import"}, 2, "no .ics file"},
        {{"diary", "import", "a.ics", "--from", "31.2."}, 2, "\"31.2.\" is not a valid date"},
        {{"diary", "import", "a.ics", "--from", "2.1.", "--to", "1.1."}, 2, "the end of the period comes before its start"},
        {{"diary", "export", "--diary", "/neni/DIAR.TXT"}, 1, "/neni/DIAR.TXT: the diary does not exist"},
        {{"diary", "export", "--diary", vp.path("adresar")}, 1, "adresar: cannot read the whole diary"},
        {{"diary", "import", vp.path("in.ics"), "--diary", vp.path("adresar")}, 1, "adresar: cannot open or make the diary"},
        {{"diary", "import", vp.path("in.ics"), "--diary", vp.path("adresar"), "--dry-run"}, 1, "adresar: cannot read"},
    };
    std::filesystem::create_directory(vp.path("adresar"));
    // A valid calendar, so that the imports into adresar fail because of the diary and not because
    // of their input.
    vp.writeFile("in.ics", calendarOf(event({"DTSTART;VALUE=DATE:20270101", "SUMMARY:Rok"})));
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_NE(io.err.find(c.said), std::string::npos) << io.err;
    }
    // Help that was asked for is a success and goes to the standard output, unlike the messages on
    // wrong use above.
    EXPECT_EQ(run({"diary", "--help"}), 0);
    EXPECT_NE(io.out.find("tavra-data diary export"), std::string::npos);
}

}  // namespace
