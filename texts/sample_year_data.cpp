#include "texts/sample_year_data.h"

#include <string_view>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "encoding/kamenicky_literal.h"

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

// The file without a letter and the lettered versions say different things. The sentences
// are short, so that a whole year stays within one block of the reader.
constexpr std::string_view sentences[2][sentenceCount] = {
    {
        "Den je dobré začít v klidu."_kam,
        "Kdo se dívá kolem, najde nové věci."_kam,
        "Malý krok vpřed je víc než plán."_kam,
        "Dobré slovo nic nestojí."_kam,
        "Trpělivost otevírá zavřené dveře."_kam,
        "Čas s přáteli se nikdy neztrácí."_kam,
        "Večer je čas poděkovat za den."_kam,
        "I šedý den má kousek světla."_kam,
    },
    {
        "Zahrada roste pomalu, ale roste."_kam,
        "Voda neteče dvakrát stejně."_kam,
        "Kniha u okna je okno do světa."_kam,
        "Chléb chutná tomu, kdo ho upekl."_kam,
        "Ptáci vědí o počasí víc než my."_kam,
        "Z kopce je vidět daleko."_kam,
        "Teplý čaj spraví dlouhý den."_kam,
        "Každé ráno je nová stránka."_kam,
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

// One day: its marker, a centred heading and name day, the day of the year, an indented
// and a justified sentence, a right-aligned source, and the end marker; the line break
// after the end marker only makes the file easier to read.
void appendDay(std::string& out, std::uint16_t year, std::uint8_t month, std::uint8_t day, int dayOfYear,
               std::uint8_t version) {
    const std::string_view* said = sentences[version == 0 ? 0 : 1];
    out += "{#";
    appendTwoDigits(out, day);
    out += "}{S}";
    out += weekdayNames[weekdayOf(day, month, year)];
    out += ' ';
    appendNumber(out, day);
    out += ". ";
    out += monthGenitives[month];
    out += ' ';
    appendNumber(out, year);
    out += "{s}{N}";
    out += nameDays[month][day];
    out += "{n}{H}Den roku: {h}{D}";
    appendNumber(out, dayOfYear);
    out += "{d}{P}";
    out += said[dayOfYear % sentenceCount];
    out += "{p}{\\}{T}";
    out += said[(dayOfYear + 3) % sentenceCount];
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
        for (std::uint8_t day = 1; day <= daysInMonth(month, year); ++day)
            appendDay(out, year, month, day, ++dayOfYear, version);
    }
    return out;
}
