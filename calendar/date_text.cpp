#include "calendar/date_text.h"

#include "calendar/calendar.h"

namespace calendar {

namespace {

void appendNumber(common::Text255& text, unsigned value) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) text.push_back(static_cast<unsigned char>(digits[--count]));
}

}  // namespace

common::Text255 dateText() {
    common::Text255 text;
    appendNumber(text, currentDate.day);
    text.push_back('.');
    appendNumber(text, currentDate.month);
    text.push_back('.');
    appendNumber(text, currentDate.year);
    return text;
}

}  // namespace calendar
