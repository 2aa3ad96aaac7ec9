// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// A diary as its user keeps it, for the benchmarks: entries of real Czech sentences, one
// day after another from 1.1.1987 on, a fifth of them at a time of the day, and among every
// 250 lines one of each recurring form: a birthday, a monthly payment, a weekly meeting, a
// daily reminder. The file's bytes: Kamenický, CR LF.

#include <iterator>
#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "calendar/date_text.h"
#include "common/kamenicky_literal.h"

namespace bench {

using namespace common::literals;

inline constexpr std::string_view czechSentences[] = {
    "Ráno mlha, odpoledne slunce; procházka k řece."_kam,
    "Babička má narozeniny, nezapomenout zavolat."_kam,
    "Zaplatit nájem a elektřinu, účet je na stole."_kam,
    "Schůze výboru v kulturním domě, přinést zápis."_kam,
    "Večer koncert v kostele, začátek v sedm."_kam,
    "Přečíst kapitolu o Žižkovi a vrátit knihu do knihovny."_kam,
    "Zubař, kontrola; objednat se znovu za půl roku."_kam,
    "Úterní trénink odpadá, hala je zavřená."_kam,
};

// A diary of `lines` lines over `days` days (one line a day when days is 0).
inline std::string czechDiary(int lines, int days = 0) {
    std::string file;
    const std::int32_t first = calendar::dayNumber({1, 1, 1987});
    const long long span = days > 0 ? days : lines;
    for (int i = 0; i < lines; ++i) {
        const calendar::CalendarDate date = calendar::dateOfDayNumber(first + static_cast<std::int32_t>(i * span / lines));
        std::string front;
        switch (i % 250) {
            case 7: front = std::to_string(date.day) + "." + std::to_string(date.month) + ". "; break;
            case 19: front = std::to_string(date.day) + ". "; break;
            case 31: front = "PO "; break;
            case 43: front = ""; break;
            default: front = std::string(calendar::dateText(date).view()) + (i % 5 == 0 ? " 19:30 " : " ");
        }
        file += front + std::string(czechSentences[i % std::size(czechSentences)]) + "\r\n";
    }
    return file;
}

// Forty years of daily entries in 20 000 lines: the diary of the store's benchmarks.
inline constexpr int fortyYearLines = 20000;
inline constexpr int fortyYearDays = 14610;

}  // namespace bench
