#include "diary/diary_page.h"

#include "common/attributes.h"

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "calendar/date_text.h"
#include "screen/page_composer.h"

namespace diary {

namespace {


// The heading row: weekday and date on the left, the name day right-aligned.
void composeDiaryHeading() {
    common::Text255 title(calendar::weekdayNames[calendar::weekdayOf(calendar::currentDate.day, calendar::currentDate.month, calendar::currentDate.year)]);
    title += " ";
    title.append(calendar::dateText());
    screen::beginPage(title, common::attribute::heading, screen::Alignment::left);

    screen::backLine();
    screen::pushColour(common::attribute::heading);
    screen::pushAlignment(screen::Alignment::right);
    common::Text255 nameDay(" ");
    nameDay += calendar::nameDays[calendar::currentDate.month][calendar::currentDate.day];
    nameDay += " ";
    screen::addText(nameDay);
    screen::newLine();
    screen::popAlignment();
    screen::popColour();
}

}  // namespace

void showDiaryPage() {
    composeDiaryHeading();
}

}  // namespace diary
