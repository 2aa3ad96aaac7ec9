#include "calendar/date_parsing.h"

#include "screen/console_services.h"

namespace calendar {

namespace {

constexpr std::uint16_t lastYearOfThisCentury = 90;  // two-digit years up to this are 20xx
constexpr std::uint16_t lastTwoDigitYear = 99;
constexpr std::size_t weekdayPrefixLength = 3;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isSeparator(unsigned char c) { return c == ' ' || c == '.'; }

}  // namespace

std::uint16_t readLeadingNumber(common::Text255& text) {
    std::uint16_t value = 0;
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
        ++i;
    }
    if (i == 0) return noNumber;
    // The last character of the text is never skipped: a blank or dot at the end stays.
    while (i + 1 < text.size() && isSeparator(text[i])) ++i;
    text.erase(0, i);
    return value;
}

DateParts readDateParts(common::Text255& text) {
    DateParts parts;
    parts.day = static_cast<std::uint8_t>(readLeadingNumber(text));
    parts.month = static_cast<std::uint8_t>(readLeadingNumber(text));
    parts.year = readLeadingNumber(text);
    if (parts.year == noYear) return parts;
    if (parts.year <= lastYearOfThisCentury) parts.year = static_cast<std::uint16_t>(parts.year + 2000);
    if (parts.year <= lastTwoDigitYear) parts.year = static_cast<std::uint16_t>(parts.year + 1900);
    return parts;
}

CalendarDate completeDate(const DateParts& parts, const CalendarDate& reference) {
    CalendarDate date;
    date.day = parts.day;
    date.month = parts.month == noMonth ? reference.month : parts.month;
    date.year = parts.year == noYear ? reference.year : parts.year;
    return date;
}

CalendarDate parseDate(common::Text255& text, const CalendarDate& reference) {
    return completeDate(readDateParts(text), reference);
}

CalendarDate parseDate(common::Text255& text) { return parseDate(text, currentDate); }

std::uint8_t parseWeekdayPrefix(common::Text255& text) {
    common::Text255 front = screen::upcaseAscii(text.view().substr(0, weekdayPrefixLength));
    if (front.empty()) return noWeekday;
    std::size_t found = weekdayPrefixes.find(front.view());
    if (found == std::string_view::npos) return noWeekday;
    text.erase(0, weekdayPrefixLength);
    // Positions count from 1 here: NE at 1 is 0, PO at 4 is 1, ... SO at 19 is 6.
    return static_cast<std::uint8_t>((found + 1) / weekdayPrefixLength);
}

}  // namespace calendar
