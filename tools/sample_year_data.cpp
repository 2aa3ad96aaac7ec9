// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/sample_year_data.h"

#include <string_view>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "common/kamenicky_literal.h"

namespace tools {

using namespace common::literals;

namespace {

// Month names in the genitive, as they follow a day number: 5. ledna.
constexpr std::string_view monthGenitives[13] = {
    "",
    "ledna"_kam,
    "února"_kam,
    "března"_kam,
    "dubna"_kam,
    "května"_kam,
    "června"_kam,
    "července"_kam,
    "srpna"_kam,
    "září"_kam,
    "října"_kam,
    "listopadu"_kam,
    "prosince"_kam,
};

constexpr int sentenceCount = 8;

// The file without a letter and the lettered versions say different things. Each
// sentence is a little shorter than a row, so that justifying it widens its gaps by a
// space or two.
constexpr std::string_view sentences[2][sentenceCount] = {
    {
        "Kdo se ráno zastaví a nadechne, zvládne celý den lépe."_kam,
        "Každý den přináší něco, co stojí za pozornost a úsměv."_kam,
        "Velké věci začínají malými kroky, které děláme každý den."_kam,
        "Laskavé slovo potěší toho, kdo je slyší, i toho, kdo mluví."_kam,
        "Trpělivost a vlídnost otevřou i dveře, které byly zavřené."_kam,
        "Čas strávený s přáteli se nikdy neztrácí, jen se proměňuje."_kam,
        "Večer je dobrá chvíle poděkovat za to, co se dnes podařilo."_kam,
        "I v šedém a deštivém dni se dá najít kousek světla."_kam,
    },
    {
        "Zahrada se nedá uspěchat, roste pomalu, ale vytrvale."_kam,
        "Voda v potoce neteče nikdy dvakrát stejnou cestou."_kam,
        "Kniha otevřená u okna je malé okno do celého světa."_kam,
        "Chléb chutná nejlépe tomu, kdo jej sám zadělal a upekl."_kam,
        "Ptáci na střeše vědí o zítřejším počasí víc než my."_kam,
        "Cesta do kopce je těžká, ale výhled z vrcholu ji splatí."_kam,
        "Teplý čaj a tichý pokoj spraví i dlouhý a náročný den."_kam,
        "Každé ráno přináší novou stránku, kterou si píšeme sami."_kam,
    },
};

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

void appendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

void appendVersionName(std::string& out, std::uint8_t version) {
    out += "Tavra";
    if (version >= 1 && version <= 26) {
        out += ", verze ";
        out += static_cast<char>(64 + version);
    }
}

// One day: its marker, a centred heading and name day, the day of the year in an
// indented paragraph, a justified sentence, a right-aligned source, and the end marker;
// the line break after the end marker only makes the file easier to read.
void appendDay(std::string& out, std::uint16_t year, std::uint8_t month, std::uint8_t day, int dayOfYear,
               std::uint8_t version) {
    out += "{#";
    appendTwoDigits(out, day);
    out += "}{S}";
    out += calendar::weekdayNames[calendar::weekdayOf(day, month, year)];
    out += ' ';
    appendNumber(out, day);
    out += ". ";
    out += monthGenitives[month];
    out += ' ';
    appendNumber(out, year);
    out += "{s}{N}";
    out += calendar::nameDays[month][day];
    out += "{n}{P}{H}Den roku: {h}{D}";
    appendNumber(out, dayOfYear);
    out += "{d}{p}{T}";
    out += sentences[version == 0 ? 0 : 1][dayOfYear % sentenceCount];
    out += "{t}{\\}{O}- ";
    appendVersionName(out, version);
    out += "{o}{&}\r\n";
}

}  // namespace

std::string sampleYearData(std::uint16_t year, std::uint8_t version) {
    std::string out;
    out += "{H}Ukázková data programu "_kam;
    appendVersionName(out, version);
    out += ", pro rok "_kam;
    appendNumber(out, year);
    out += ".{h}{\\}Tento den nemá v souboru vlastní text.{&}\r\n"_kam;
    int dayOfYear = 0;
    for (std::uint8_t month = 1; month <= 12; ++month) {
        out += "{$";
        appendTwoDigits(out, month);
        out += "}\r\n";
        for (std::uint8_t day = 1; day <= calendar::daysInMonth(month, year); ++day)
            appendDay(out, year, month, day, ++dayOfYear, version);
    }
    return out;
}

}  // namespace tools
