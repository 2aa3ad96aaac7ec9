#include "diary/diary_page.h"

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "calendar/date_text.h"
#include "screen/page_composer.h"

namespace {

constexpr std::uint8_t headingColour = 23;

// The heading row: weekday and date on the left, the name day right-aligned.
void composeDiaryHeading() {
    Text255 title(weekdayNames[weekdayOf(currentDate.day, currentDate.month, currentDate.year)]);
    title += " ";
    title.append(dateText());
    beginPage(title, headingColour, Left);

    backLine();
    pushColour(headingColour);
    pushAlignment(Right);
    Text255 nameDay(" ");
    nameDay += nameDays[currentDate.month][currentDate.day];
    nameDay += " ";
    addText(nameDay);
    newLine();
    popAlignment();
    popColour();
}

}  // namespace

void showDiaryPage() {
    composeDiaryHeading();
}
