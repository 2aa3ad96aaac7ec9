// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "diary/day_entries.h"

#include "calendar/calendar_tables.h"
#include "calendar/date_text.h"
#include "common/code_pages.h"
#include "encoding/encoding_tables.h"

namespace diary {

namespace {

EntryForm dateForm(const calendar::DateParts& date) {
    if (date.day == calendar::noDay) return EntryForm::undated;
    if (date.year != calendar::noYear) return EntryForm::fullDate;
    if (date.month != calendar::noMonth) return EntryForm::dayAndMonth;
    return EntryForm::day;
}

}  // namespace

LineForm classifyLine(std::string_view line) {
    LineForm read;
    read.text = line;
    if (line.empty()) return read;
    if (line[0] == ';') {
        read.form = EntryForm::comment;
        return read;
    }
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
        case EntryForm::day: return calendar::completeDate(line.date, date) == date;
    }
    return false;
}

std::vector<DiaryEntry> entriesOfDay(const DiaryStore& store, const calendar::CalendarDate& date) {
    std::vector<DiaryEntry> entries;
    for (std::uint16_t slot = 0; slot < store.count; ++slot) {
        const std::string_view line = slotText(store, slot);
        if (line.empty()) continue;
        const LineForm read = classifyLine(line);
        if (appliesTo(read, date)) entries.push_back(DiaryEntry{slot, read.form, read.text});
    }
    return entries;
}

std::vector<DiaryEntry> entriesContaining(const DiaryStore& store, std::string_view text) {
    std::vector<DiaryEntry> entries;
    const common::Text255 pattern = encoding::upcaseText(text, common::encodingKamenicky);
    for (std::uint16_t slot = 0; slot < store.count; ++slot) {
        const std::string_view line = slotText(store, slot);
        if (line.empty()) continue;
        if (encoding::upcaseText(line, common::encodingKamenicky).view().find(pattern.view()) == std::string_view::npos)
            continue;
        entries.push_back(DiaryEntry{slot, classifyLine(line).form, line});
    }
    return entries;
}

DiaryDay diaryDay(const DiaryStore& store, const calendar::CalendarDate& date) {
    DiaryDay day;
    day.title = calendar::weekdayNames[calendar::weekdayOf(date.day, date.month, date.year)];
    day.title += " ";
    day.title.append(calendar::dateText(date));
    day.nameDay = calendar::nameDays[date.month][date.day];
    day.diaryEmpty = store.count == 0;
    day.entries = entriesOfDay(store, date);
    return day;
}

}  // namespace diary
