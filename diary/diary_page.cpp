#include "diary/diary_page.h"

#include <string>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "calendar/date_text.h"
#include "common/attributes.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_store.h"
#include "files/file_layer.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"

namespace diary {

DiaryPageState diaryPage;

namespace {

using namespace common::literals;
using common::Text255;
using calendar::currentDate;


constexpr std::string_view notWritable = "Nelze provést - diář v tuto chvíli není přístupný pro zápis!"_kam;
constexpr std::string_view heldElsewhere =
    "Nelze provést - diář má otevřený jiný běžící program Tavra; zde je jen ke čtení!"_kam;
constexpr std::string_view nothingToday = "Nic důležitého nezapsáno..."_kam;

// --- to be replaced by the calendar's date readers ---
constexpr std::uint8_t noNumber = 255;
constexpr std::string_view weekdayPrefixes = "NE PO UT ST CT PA SO ";

std::uint16_t readLeadingNumber(Text255& text) {
    std::uint16_t value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
        ++i;
    }
    if (i == 0) return noNumber;
    while (i + 1 < text.size() && (text[i] == ' ' || text[i] == '.')) ++i;
    text.erase(0, i);
    return value;
}

void parseDate(Text255& text, std::uint8_t& day, std::uint8_t& month, std::uint16_t& year) {
    day = static_cast<std::uint8_t>(readLeadingNumber(text));
    month = static_cast<std::uint8_t>(readLeadingNumber(text));
    year = readLeadingNumber(text);
    if (month == noNumber) month = currentDate.month;
    if (year == noNumber) year = currentDate.year;
    if (year <= 90) year = static_cast<std::uint16_t>(year + 2000);
    if (year <= 99) year = static_cast<std::uint16_t>(year + 1900);
}

std::uint8_t parseWeekdayPrefix(Text255& text) {
    Text255 front = screen::upcaseAscii(text.view().substr(0, 3));
    if (front.empty()) return noNumber;
    std::size_t at = weekdayPrefixes.find(front.view());
    if (at == std::string_view::npos) return noNumber;
    text.erase(0, 3);
    return static_cast<std::uint8_t>((at + 1) / 3);
}
// --- end ---

DiaryStore& store = diaryStore;

void composeHeading() {
    Text255 title(calendar::weekdayNames[calendar::weekdayOf(currentDate.day, currentDate.month, currentDate.year)]);
    title += " ";
    title.append(calendar::dateText());
    screen::beginPage(title, common::attribute::heading, screen::Alignment::left);

    screen::backLine();
    screen::pushColour(common::attribute::heading);
    screen::pushAlignment(screen::Alignment::right);
    Text255 nameDay(" ");
    nameDay += calendar::nameDays[currentDate.month][currentDate.day];
    nameDay += " ";
    screen::addText(nameDay);
    screen::newLine();
    screen::popAlignment();
    screen::popColour();
}

// Whether an entry belongs to the page of currentDate; takes its weekday prefix or its
// leading date off the line.
bool appliesToday(Text255& line, std::uint8_t weekday) {
    std::uint8_t prefix = parseWeekdayPrefix(line);
    if (prefix != noNumber) return prefix == weekday;
    std::uint8_t day = 0, month = 0;
    std::uint16_t year = 0;
    parseDate(line, day, month, year);
    return day == noNumber || (calendar::CalendarDate{day, month, year} == currentDate);
}

}  // namespace

const std::string_view emptyDiaryText = "Diář je prázdný!"_kam;

void rememberShownLine(std::uint16_t slot) {
    if (diaryPage.shownCount < shownLimit) diaryPage.shownLines[diaryPage.shownCount++] = slot;
}

void initDiaryPage() { diaryPage = DiaryPageState{}; }

bool openDiary(std::string_view path) {
    ensureDiaryStoreInitialised();
    if (path.empty()) return diaryPage.diaryReadOnly;
    // A path is never cut: a cut one would name another file.
    if (path.size() > store.fileName.capacity) return false;
    const std::string name(path);
    int handle = -1;
    files::HeldFile held = files::holdFile(name, handle);
    if (held == files::HeldFile::unusable) return false;
    releaseDiary();
    diaryPage.lockHandle = handle;
    diaryPage.diaryReadOnly = held == files::HeldFile::readOnly || held == files::HeldFile::lockedElsewhere;
    diaryPage.lockedElsewhere = held == files::HeldFile::lockedElsewhere;
    diaryPage.diaryFileDate = held == files::HeldFile::created ? 0 : files::fileDosDate(name);
    store.fileName = path;
    return true;
}

void loadDiaryIfNeeded() {
    if (!diaryPage.diaryNeedsLoad) return;
    load("");
    diaryPage.diaryNeedsLoad = false;
}

void showDiaryPage() {
    diaryPage.shownCount = 0;
    std::uint8_t weekday = calendar::weekdayOf(currentDate.day, currentDate.month, currentDate.year);
    composeHeading();
    loadDiaryIfNeeded();
    if (store.count == 0) {
        screen::addText(emptyDiaryText);
        return;
    }
    rewind();
    Text255 line;
    while (!atEndOfLines()) {
        std::uint16_t slot = nextLine(line);
        if (line.empty() || line[0] == ';') continue;
        if (!appliesToday(line, weekday)) continue;
        screen::addText(line);
        screen::newLine();
        rememberShownLine(slot);
    }
    if (diaryPage.shownCount == 0) screen::addText(nothingToday);
}

bool writeGuard() {
    if (!diaryPage.diaryReadOnly) return false;
    screen::pushColour(common::attribute::guard);
    screen::addText(diaryPage.lockedElsewhere ? heldElsewhere : notWritable);
    screen::newLine();
    screen::beep();
    screen::showPage();
    platform::keyboard().readKey();
    return true;
}

void saveDiaryOnExit() {
    if (!diaryPage.lockedElsewhere && (diaryPage.diaryChanged || store.rewriteNeeded)) rewrite("");
    // Nothing writes the diary after this: the program ends.
    releaseDiary();
}

void releaseDiary() { files::releaseHeldFile(diaryPage.lockHandle); }

void stampDiaryOnExit() {
    if (diaryPage.diaryChanged || diaryPage.diaryAppended || diaryPage.lockedElsewhere) return;
    setFileTime(static_cast<std::uint32_t>(calendar::packedToday()) << 16 | calendar::packedNow());
}

}  // namespace diary
