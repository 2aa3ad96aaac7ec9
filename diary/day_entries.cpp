// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "diary/day_entries.h"

#include <algorithm>

#include "calendar/calendar_tables.h"
#include "calendar/date_text.h"
#include "common/code_pages.h"
#include "encoding/encoding_tables.h"

namespace diary {

namespace {

// The day is tested first, so a line without one is undated whatever else was read. A year then
// decides for fullDate before the month is looked at; "24.12" has no year and falls through to
// dayAndMonth.
EntryForm dateForm(const calendar::DateParts& date) {
    if (date.day == calendar::noDay) return EntryForm::undated;
    if (date.year != calendar::noYear) return EntryForm::fullDate;
    if (date.month != calendar::noMonth) return EntryForm::dayAndMonth;
    return EntryForm::day;
}

// The search's view of a character of the diary, both tables indexed by its Kamenický
// byte: `upper` is the character up-cased; `base` is, for a plain or accented letter, its
// plain capital (Š, š and s all give S), and 0 for any other character.
struct SearchFolding {
    unsigned char upper[256] = {};
    unsigned char base[256] = {};
};

bool isPlainLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Works in two passes: the first fills `upper` for each byte and `base` for plain letters, the
// second adds the accented letters to `base`. Bytes that neither pass sets keep base 0.
SearchFolding makeSearchFolding() {
    SearchFolding folding;
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        folding.upper[c] = encoding::upcaseChar(byte, common::encodingKamenicky);
        if (isPlainLetter(byte)) folding.base[c] = folding.upper[c];
    }
    // Plain ASCII writes each accented letter as its base letter.
    for (int p = 0; p < common::alphabetSize; ++p) {
        // The two alphabets are parallel: the same position p holds a letter in Kamenický and its
        // ASCII spelling. Where š stands, ASCII has s, so base[š] becomes S.
        const unsigned char plain = common::encodingAlphabets[common::encodingAscii7][p];
        if (!isPlainLetter(plain)) continue;
        folding.base[common::encodingAlphabets[common::encodingKamenicky][p]] =
            encoding::upcaseChar(plain, common::encodingKamenicky);
    }
    return folding;
}

// The tables are built on the first call and live until the program ends, so the table pointers
// kept in a search pattern stay valid.
const SearchFolding& searchFolding() {
    static const SearchFolding folding = makeSearchFolding();
    return folding;
}

// One character of the typed text: a diary character matches it when the table gives
// the key for it. A plain letter is compared by base letters, so that it matches the
// letter with any diacritic or none; every other character, an accented letter
// included, is compared up-cased, so that it matches only itself in either case.
struct PatternCharacter {
    const unsigned char* table = nullptr;
    unsigned char key = 0;
};

std::vector<PatternCharacter> searchPattern(std::string_view typed) {
    const SearchFolding& folding = searchFolding();
    std::vector<PatternCharacter> pattern;
    pattern.reserve(typed.size());
    for (const char typedChar : typed) {
        const auto c = static_cast<unsigned char>(typedChar);
        // A typed "s" becomes key S in `base`, which s, š and Š all give; a typed "š" becomes the
        // up-cased Š in `upper`, which a plain s does not give.
        if (isPlainLetter(c)) pattern.push_back({folding.base, folding.base[c]});
        else pattern.push_back({folding.upper, folding.upper[c]});
    }
    return pattern;
}

// Tries each start in turn and compares through the table of each pattern character. An empty
// pattern matches at once, at start 0.
bool containsPattern(std::string_view line, const std::vector<PatternCharacter>& pattern) {
    // The sizes are unsigned: without this test, a pattern of 5 on a line of 3 would make the
    // subtraction below wrap to a huge last start.
    if (pattern.size() > line.size()) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t lastStart = line.size() - pattern.size();
    // The last start is included: a pattern of 4 in a line of 10 is tried at 0 to 6.
    for (std::size_t start = 0; start <= lastStart; ++start) {
        std::size_t i = 0;
        while (i < pattern.size() && pattern[i].table[bytes[start + i]] == pattern[i].key) ++i;
        if (i == pattern.size()) return true;
    }
    return false;
}

}  // namespace

// An empty line keeps the default form, and a comment keeps its whole text, semicolon included.
LineForm classifyLine(std::string_view line) {
    LineForm read;
    read.text = line;
    if (line.empty()) return read;
    if (line[0] == ';') {
        read.form = EntryForm::comment;
        return read;
    }
    // The weekday is tried before the date and ends the reading, so in "PO 24.12" the numbers stay
    // in the text and the entry belongs to each Monday.
    read.weekday = calendar::parseWeekdayPrefix(read.text);
    if (read.weekday != calendar::noWeekday) {
        read.form = EntryForm::weekday;
        return read;
    }
    read.date = calendar::readDateParts(read.text);
    read.form = dateForm(read.date);
    return read;
}

bool appliesTo(const LineForm& line, const calendar::CalendarDate& date) {
    switch (line.form) {
        case EntryForm::empty:
        case EntryForm::comment: return false;
        case EntryForm::undated: return true;
        case EntryForm::weekday: return line.weekday == calendar::weekdayOf(date.day, date.month, date.year);
        case EntryForm::fullDate:
        case EntryForm::dayAndMonth:
        // The parts missing from the line are taken from the date asked about, so only the given
        // ones can differ: "24" completed by 24.12.2027 equals it, completed by 25.12.2027 it does
        // not.
        case EntryForm::day: return calendar::completeDate(line.date, date) == date;
    }
    return false;
}

// Classifies the whole store anew for one date. The index version must give the same entries, so a
// change to the rules in appliesTo also concerns how fileLine files lines.
std::vector<DiaryEntry> entriesOfDay(const DiaryStore& store, const calendar::CalendarDate& date) {
    std::vector<DiaryEntry> entries;
    for (SlotNumber slot = 0; slot < store.count; ++slot) {
        const std::string_view line = slotText(store, slot);
        if (line.empty()) continue;
        const LineForm read = classifyLine(line);
        if (appliesTo(read, date)) entries.push_back(DiaryEntry{slot, read.form, read.text});
    }
    return entries;
}

std::vector<DiaryEntry> entriesContaining(const DiaryStore& store, std::string_view text) {
    std::vector<DiaryEntry> entries;
    // The pattern is prepared once, since it does not depend on the line it is compared with.
    const std::vector<PatternCharacter> pattern = searchPattern(text);
    for (SlotNumber slot = 0; slot < store.count; ++slot) {
        const std::string_view line = slotText(store, slot);
        if (line.empty() || !containsPattern(line, pattern)) continue;
        // The search runs over the whole line, so a typed weekday prefix or date is found too;
        // classifying serves only to give the form.
        entries.push_back(DiaryEntry{slot, classifyLine(line).form, line});
    }
    return entries;
}

namespace {

// The heading of a date's page, without its entries.
DiaryDay dayHeading(const calendar::CalendarDate& date, bool diaryEmpty) {
    DiaryDay day;
    day.title = calendar::weekdayNames[calendar::weekdayOf(date.day, date.month, date.year)];
    day.title += " ";
    day.title.append(calendar::dateText(date));
    // Month and day index the table directly, so the caller must pass a real calendar date.
    day.nameDay = calendar::nameDays[date.month][date.day];
    day.diaryEmpty = diaryEmpty;
    return day;
}

bool inRange(unsigned value, unsigned first, unsigned last) { return value >= first && value <= last; }

// Files one classified line where a date finds it.
void fileLine(DiaryIndex& index, std::uint32_t position) {
    // The position refers to `lines`, so the line must already have been added there.
    const LineForm& read = index.lines[position].read;
    const calendar::DateParts& date = read.date;
    // These ranges guard the array indexes below. They do not check the calendar: 31.2 is filed
    // under month 2, day 31, where no real date looks.
    const bool dayFits = inRange(date.day, 1, 31);
    const bool monthFits = inRange(date.month, 1, 12);
    switch (read.form) {
        case EntryForm::undated: index.undated.push_back(position); return;
        case EntryForm::weekday: index.weekdays[read.weekday].push_back(position); return;
        case EntryForm::day:
            if (!dayFits) break;
            index.days[date.day].push_back(position);
            return;
        case EntryForm::dayAndMonth:
            if (!dayFits || !monthFits) break;
            index.daysOfMonths[date.month][date.day].push_back(position);
            return;
        case EntryForm::fullDate:
            // A day number is taken only from a valid date; 30.2.2027 leaves the switch here and
            // goes to `others`.
            if (!dayFits || !monthFits || !calendar::isValidDate(date.day, date.month, date.year)) break;
            index.fullDates.emplace_back(calendar::dayNumber({date.day, date.month, date.year}), position);
            return;
        case EntryForm::empty:
        case EntryForm::comment: return;
    }
    // Reached only by a break above, when the date parts fit no list; the forms that were filed,
    // and comments, have returned already.
    index.others.push_back(position);
}

}  // namespace

DiaryDay diaryDay(const DiaryStore& store, const calendar::CalendarDate& date) {
    DiaryDay day = dayHeading(date, store.count == 0);
    day.entries = entriesOfDay(store, date);
    return day;
}

DiaryIndex indexDiary(const DiaryStore& store) {
    DiaryIndex index;
    // Taken from the slot count, not from `lines`, which can be empty while the store holds only
    // comments or deleted slots.
    index.diaryEmpty = store.count == 0;
    for (SlotNumber slot = 0; slot < store.count; ++slot) {
        const std::string_view line = slotText(store, slot);
        if (line.empty()) continue;
        const LineForm read = classifyLine(line);
        if (read.form == EntryForm::comment) continue;
        index.lines.push_back(DiaryIndex::Line{slot, read});
        // Lines are filed in slot order, which keeps each list of positions ascending.
        fileLine(index, static_cast<std::uint32_t>(index.lines.size() - 1));
    }
    // The lookup by date is a binary search and needs this order: by day number, then by position.
    std::sort(index.fullDates.begin(), index.fullDates.end());
    return index;
}

// Gathers positions from the lists the date can match. A line is filed in one list only, so none
// is found twice. The day and month index arrays unchecked and must be in range.
std::vector<DiaryEntry> entriesOfDay(const DiaryIndex& index, const calendar::CalendarDate& date) {
    std::vector<std::uint32_t> found = index.undated;
    const auto take = [&found](const std::vector<std::uint32_t>& positions) {
        found.insert(found.end(), positions.begin(), positions.end());
    };
    take(index.weekdays[calendar::weekdayOf(date.day, date.month, date.year)]);
    take(index.days[date.day]);
    take(index.daysOfMonths[date.month][date.day]);
    const std::int32_t number = calendar::dayNumber(date);
    // Position 0 makes this the smallest pair of that day. With (100,3), (100,7), (101,1) and day
    // number 100, the search lands on (100,3) and the loop takes 3 and 7.
    auto at = std::lower_bound(index.fullDates.begin(), index.fullDates.end(), std::make_pair(number, std::uint32_t{0}));
    for (; at != index.fullDates.end() && at->first == number; ++at) found.push_back(at->second);
    for (std::uint32_t position : index.others)
        if (appliesTo(index.lines[position].read, date)) found.push_back(position);
    // The lists were joined one after another; sorting the positions restores the diary's order,
    // so an undated line at 5 follows a weekday line at 2.
    std::sort(found.begin(), found.end());
    std::vector<DiaryEntry> entries;
    entries.reserve(found.size());
    for (std::uint32_t position : found) {
        const DiaryIndex::Line& line = index.lines[position];
        entries.push_back(DiaryEntry{line.slot, line.read.form, line.read.text});
    }
    return entries;
}

DiaryDay diaryDay(const DiaryIndex& index, const calendar::CalendarDate& date) {
    DiaryDay day = dayHeading(date, index.diaryEmpty);
    day.entries = entriesOfDay(index, date);
    return day;
}

}  // namespace diary
