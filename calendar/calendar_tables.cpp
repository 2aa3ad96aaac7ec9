// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "calendar/calendar_tables.h"

#include "common/kamenicky_literal.h"

namespace calendar {

using namespace common::literals;

// Constant name tables, indexed directly with the calendar's own numbers. Months and days count
// from 1, so their slot 0 is empty, while weekdays count from 0. Each _kam literal is converted
// while compiling into static storage, so the views stay valid for the whole run, and each
// character is one byte: ÚNOR has size 4. A row of nameDays has 32 slots, with empty ones filling
// short months. February always carries a name for day 29, so whether that day exists in a given
// year has to come from daysInMonth or isValidDate, not from an empty entry.
const std::string_view monthNames[13] = {
    {},
    "LEDEN"_kam, "ÚNOR"_kam, "BŘEZEN"_kam, "DUBEN"_kam, "KVĚTEN"_kam, "ČERVEN"_kam,
    "ČERVENEC"_kam, "SRPEN"_kam, "ZÁŘÍ"_kam, "ŘÍJEN"_kam, "LISTOPAD"_kam, "PROSINEC"_kam,
};

const std::string_view weekdayNames[7] = {
    "Neděle"_kam, "Pondělí"_kam, "Úterý"_kam, "Středa"_kam, "Čtvrtek"_kam, "Pátek"_kam, "Sobota"_kam,
};

// One entry for every day number of every month; the days that the month does not
// have are empty.
const std::string_view nameDays[13][32] = {
    {},
    // January
    {
        {},
        "Nový rok"_kam, "Karina"_kam, "Radmila"_kam, "Diana"_kam, "Dalimil"_kam, "Tři králové"_kam,
        "Vilma"_kam, "Čestmír"_kam, "Vladan"_kam, "Břetislav"_kam, "Bohdana"_kam, "Pravoslav"_kam,
        "Edita"_kam, "Radovan"_kam, "Alice"_kam, "Ctirad"_kam, "Drahoslav"_kam, "Vladislav"_kam,
        "Doubravka"_kam, "Ilona"_kam, "Běla"_kam, "Slavomír"_kam, "Zdeněk"_kam, "Milena"_kam,
        "Miloš"_kam, "Zora"_kam, "Ingrid"_kam, "Otýlie"_kam, "Zdislava"_kam, "Robin"_kam,
        "Marika"_kam,
    },
    // February
    {
        {},
        "Hynek"_kam, "Nela"_kam, "Blažej"_kam, "Jarmila"_kam, "Dobromila"_kam, "Vanda"_kam,
        "Veronika"_kam, "Milada"_kam, "Apolena"_kam, "Mojmír"_kam, "Božena"_kam, "Slavěna"_kam,
        "Věnceslav"_kam, "Valentýn"_kam, "Jiřina"_kam, "Ljuba"_kam, "Miloslava"_kam, "Gizela"_kam,
        "Patrik"_kam, "Oldřich"_kam, "Lenka"_kam, "Petr"_kam, "Svatopluk"_kam, "Matěj"_kam,
        "Liliana"_kam, "Dorota"_kam, "Alexandr"_kam, "Lumír"_kam, "Horymír"_kam, {}, {},
    },
    // March
    {
        {},
        "Bedřich"_kam, "Anežka"_kam, "Kamil"_kam, "Stela"_kam, "Kazimír"_kam, "Miroslav"_kam,
        "Tomáš"_kam, "Gabriela"_kam, "Františka"_kam, "Viktorie"_kam, "Anděla"_kam, "Řehoř"_kam,
        "Růžena"_kam, "Rút"_kam, "Ida"_kam, "Elena"_kam, "Vlastimil"_kam, "Eduard"_kam, "Josef"_kam,
        "Světlana"_kam, "Radek"_kam, "Leona"_kam, "Ivona"_kam, "Gabriel"_kam, "Marián"_kam,
        "Emanuel"_kam, "Dita"_kam, "Soňa"_kam, "Taťána"_kam, "Arnošt"_kam, "Kvido"_kam,
    },
    // April
    {
        {},
        "Hugo"_kam, "Erika"_kam, "Richard"_kam, "Ivana"_kam, "Miroslava"_kam, "Vendula"_kam,
        "Heřman"_kam, "Ema"_kam, "Dušan"_kam, "Darja"_kam, "Izabela"_kam, "Julius"_kam, "Aleš"_kam,
        "Vincenc"_kam, "Anastázie"_kam, "Irena"_kam, "Rudolf"_kam, "Valérie"_kam, "Rostislav"_kam,
        "Marcela"_kam, "Alexandra"_kam, "Evženie"_kam, "Vojtěch"_kam, "Jiří"_kam, "Marek"_kam,
        "Oto"_kam, "Jaroslav"_kam, "Vlastislav"_kam, "Robert"_kam, "Blahoslav"_kam, {},
    },
    // May
    {
        {},
        "Svátek práce"_kam, "Zikmund"_kam, "Alexej"_kam, "Květoslav"_kam, "Klaudie"_kam,
        "Radoslav"_kam, "Stanislav"_kam, "Den osvobození"_kam, "Ctibor"_kam, "Blažena"_kam,
        "Svatava"_kam, "Pankrác"_kam, "Servác"_kam, "Bonifác"_kam, "Žofie"_kam, "Přemysl"_kam,
        "Aneta"_kam, "Nataša"_kam, "Ivo"_kam, "Zbyšek"_kam, "Monika"_kam, "Emil"_kam,
        "Vladimír"_kam, "Jana"_kam, "Viola"_kam, "Filip"_kam, "Valdemar"_kam, "Vilém"_kam,
        "Maxmilián"_kam, "Ferdinand"_kam, "Kamila"_kam,
    },
    // June
    {
        {},
        "Laura"_kam, "Jarmil"_kam, "Tamara"_kam, "Dalibor"_kam, "Dobroslav"_kam, "Norbert"_kam,
        "Iveta"_kam, "Medard"_kam, "Stanislava"_kam, "Gita"_kam, "Bruno"_kam, "Antonie"_kam,
        "Antonín"_kam, "Roland"_kam, "Vít"_kam, "Zbyněk"_kam, "Adolf"_kam, "Milan"_kam, "Leoš"_kam,
        "Květa"_kam, "Alois"_kam, "Pavla"_kam, "Zdeňka"_kam, "Jan"_kam, "Ivan"_kam, "Adriana"_kam,
        "Ladislav"_kam, "Lubomír"_kam, "Petr a Pavel"_kam, "Šárka"_kam, {},
    },
    // July
    {
        {},
        "Jaroslava"_kam, "Patricie"_kam, "Radomír"_kam, "Prokop"_kam, "Cyril a Metoděj"_kam,
        "Jan Hus"_kam, "Bohuslava"_kam, "Nora"_kam, "Drahoslava"_kam, "Libuše"_kam, "Olga"_kam,
        "Bořek"_kam, "Markéta"_kam, "Karolína"_kam, "Jindřich"_kam, "Luboš"_kam, "Martina"_kam,
        "Drahomíra"_kam, "Čeněk"_kam, "Ilja"_kam, "Vítězslav"_kam, "Magdaléna"_kam, "Libor"_kam,
        "Kristýna"_kam, "Jakub"_kam, "Anna"_kam, "Věroslav"_kam, "Viktor"_kam, "Marta"_kam,
        "Bořivoj"_kam, "Ignác"_kam,
    },
    // August
    {
        {},
        "Oskar"_kam, "Gustav"_kam, "Miluše"_kam, "Dominik"_kam, "Kristián"_kam, "Oldřiška"_kam,
        "Lada"_kam, "Soběslav"_kam, "Roman"_kam, "Vavřinec"_kam, "Zuzana"_kam, "Klára"_kam,
        "Alena"_kam, "Alan"_kam, "Hana"_kam, "Jáchym"_kam, "Petra"_kam, "Helena"_kam, "Ludvík"_kam,
        "Bernard"_kam, "Johana"_kam, "Bohuslav"_kam, "Sandra"_kam, "Bartoloměj"_kam, "Radim"_kam,
        "Luděk"_kam, "Otakar"_kam, "Augustýn"_kam, "Evelína"_kam, "Vladěna"_kam, "Pavlína"_kam,
    },
    // September
    {
        {},
        "Linda"_kam, "Adéla"_kam, "Bronislav"_kam, "Jindřiška"_kam, "Boris"_kam, "Boleslav"_kam,
        "Regína"_kam, "Mariana"_kam, "Daniela"_kam, "Irma"_kam, "Denisa"_kam, "Marie"_kam,
        "Lubor"_kam, "Radka"_kam, "Jolana"_kam, "Ludmila"_kam, "Naděžda"_kam, "Kryštof"_kam,
        "Zita"_kam, "Oleg"_kam, "Matouš"_kam, "Darina"_kam, "Berta"_kam, "Jaromír"_kam, "Zlata"_kam,
        "Andrea"_kam, "Jonáš"_kam, "Václav"_kam, "Michal"_kam, "Jeroným"_kam, {},
    },
    // October
    {
        {},
        "Igor"_kam, "Olívie"_kam, "Bohumil"_kam, "František"_kam, "Eliška"_kam, "Hanuš"_kam,
        "Justýna"_kam, "Věra"_kam, "Štefan"_kam, "Marina"_kam, "Andrej"_kam, "Marcel"_kam,
        "Renáta"_kam, "Agáta"_kam, "Tereza"_kam, "Havel"_kam, "Hedvika"_kam, "Lukáš"_kam,
        "Michaela"_kam, "Vendelín"_kam, "Brigita"_kam, "Sabina"_kam, "Teodor"_kam, "Nina"_kam,
        "Beáta"_kam, "Erik"_kam, "Šarlota"_kam, "Vznik ČSR"_kam, "Silvie"_kam, "Tadeáš"_kam,
        "Štěpánka"_kam,
    },
    // November
    {
        {},
        "Felix"_kam, "Památka zesnulých"_kam, "Hubert"_kam, "Karel"_kam, "Miriam"_kam, "Liběna"_kam,
        "Saskie"_kam, "Bohumír"_kam, "Bohdan"_kam, "Evžen"_kam, "Martin"_kam, "Benedikt"_kam,
        "Tibor"_kam, "Sáva"_kam, "Leopold"_kam, "Otmar"_kam, "Mahulena"_kam, "Romana"_kam,
        "Alžběta"_kam, "Nikola"_kam, "Albert"_kam, "Cecílie"_kam, "Klement"_kam, "Emílie"_kam,
        "Kateřina"_kam, "Artur"_kam, "Xenie"_kam, "René"_kam, "Zina"_kam, "Ondřej"_kam, {},
    },
    // December
    {
        {},
        "Iva"_kam, "Blanka"_kam, "Svatoslav"_kam, "Barbora"_kam, "Jitka"_kam, "Mikuláš"_kam,
        "Ambrož"_kam, "Květoslava"_kam, "Vratislav"_kam, "Julie"_kam, "Dana"_kam, "Simona"_kam,
        "Lucie"_kam, "Lýdie"_kam, "Radana"_kam, "Albína"_kam, "Daniel"_kam, "Miloslav"_kam,
        "Ester"_kam, "Dagmar"_kam, "Natálie"_kam, "Šimon"_kam, "Vlasta"_kam, "Adam a Eva"_kam,
        "Hod Boží vánoční"_kam, "Štěpán"_kam, "Žaneta"_kam, "Bohumila"_kam, "Judita"_kam,
        "David"_kam, "Silvestr"_kam,
    },
};

}  // namespace calendar
