#include "diary/diary_page.h"

#include <string>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "calendar/date_parsing.h"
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
constexpr std::string_view emptyDiaryText = "Diář je prázdný!"_kam;
// 1.1.1980 0:00, the earliest DOS date and time: a new diary's, which no day of a run equals.
constexpr std::uint32_t dosEpoch = (1u << 5 | 1u) << 16;

DiaryStore& store = diaryStore;

void takeHeld(files::HeldFile held, int handle) {
    diaryPage.lockHandle = handle;
    diaryPage.diaryReadOnly = held == files::HeldFile::readOnly || held == files::HeldFile::lockedElsewhere;
    diaryPage.lockedElsewhere = held == files::HeldFile::lockedElsewhere;
}

// Takes the lock on the diary kept after another could not be opened.
void holdAgain(const std::string& path) {
    int handle = -1;
    files::HeldFile held = files::holdFile(path, handle);
    if (held != files::HeldFile::unusable) takeHeld(held, handle);
}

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

}  // namespace

bool entryOfTheDay(Text255& line, std::uint8_t weekday) {
    if (line[0] == ';') return false;
    std::uint8_t prefix = calendar::parseWeekdayPrefix(line);
    if (prefix != calendar::noWeekday) return prefix == weekday;
    calendar::CalendarDate date = calendar::parseDate(line);
    return date.day == calendar::noDay || date == currentDate;
}

void showEntries(const std::function<bool(Text255& line)>& picks, std::string_view noneText) {
    if (store.count == 0) {
        screen::addText(emptyDiaryText);
        return;
    }
    rewind();
    Text255 line;
    while (!atEndOfLines()) {
        std::uint16_t slot = nextLine(line);
        if (line.empty() || !picks(line)) continue;
        screen::addText(line);
        screen::newLine();
        if (diaryPage.shownCount < shownLimit) diaryPage.shownLines[diaryPage.shownCount++] = slot;
    }
    if (diaryPage.shownCount == 0) screen::addText(noneText);
}

void initDiaryPage() { diaryPage = DiaryPageState{}; }

bool openDiary(std::string_view path) {
    ensureDiaryStoreInitialised();
    if (path.empty()) return diaryPage.diaryReadOnly;
    // The lock on the diary opened so far is let go first: held by this program, it would
    // make the same file look held by another.
    const bool hadLock = diaryPage.lockHandle >= 0;
    releaseDiary();
    const std::string name(path);
    int handle = -1;
    files::HeldFile held = files::holdFile(name, handle);
    if (held == files::HeldFile::unusable) {
        if (hadLock) holdAgain(store.fileName);
        return false;
    }
    takeHeld(held, handle);
    // A new diary must not count as left with Enter today: only that stamp may make /A end
    // the next run of the day.
    if (held == files::HeldFile::created) files::setFileDateTime(name, dosEpoch);
    diaryPage.diaryFileDate = held == files::HeldFile::created ? 0 : files::fileDosDate(name);
    store.fileName = path;
    return true;
}

void loadDiaryIfNeeded() {
    if (!diaryPage.diaryNeedsLoad) return;
    load("");
    diaryPage.diaryNeedsLoad = false;
    // Text hidden after a Ctrl+Z would be lost by any write: the diary is only shown.
    if (store.hidesBytesAfterEnd) diaryPage.diaryReadOnly = true;
}

void showDiaryPage() {
    diaryPage.shownCount = 0;
    std::uint8_t weekday = calendar::weekdayOf(currentDate.day, currentDate.month, currentDate.year);
    composeHeading();
    loadDiaryIfNeeded();
    showEntries([weekday](Text255& line) { return entryOfTheDay(line, weekday); }, nothingToday);
}

bool writeGuard() {
    loadDiaryIfNeeded();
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
