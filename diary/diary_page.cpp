#include "diary/diary_page.h"

#include <string>

#include "calendar/calendar.h"
#include "calendar/calendar_tables.h"
#include "calendar/date_text.h"
#include "diary/diary_store.h"
#include "encoding/kamenicky_literal.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"

namespace diary {

DiaryPageState diaryPage;

namespace {

// HOUSE: using namespace common::literals;

constexpr std::uint8_t headingColour = 23;
constexpr std::uint8_t guardColour = 30;

constexpr std::string_view notWritable = "Nelze provést - diář v tuto chvíli není přístupný pro zápis!"_kam;
constexpr std::string_view heldElsewhere =
    "Nelze provést - diář má otevřený jiný běžící program Tavra; zde je jen ke čtení!"_kam;
constexpr std::string_view emptyDiary = "Diář je prázdný!"_kam;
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
    Text255 front = upcaseAscii(text.view().substr(0, 3));
    if (front.empty()) return noNumber;
    std::size_t at = weekdayPrefixes.find(front.view());
    if (at == std::string_view::npos) return noNumber;
    text.erase(0, 3);
    return static_cast<std::uint8_t>((at + 1) / 3);
}
// --- end ---

DiaryStore& store = diaryStore;

std::uint16_t dateOf(std::uint32_t dosDateTime) { return static_cast<std::uint16_t>(dosDateTime >> 16); }

std::uint16_t fileDate(const std::string& path) {
    std::uint32_t stamp = 0;
    return platform::files().fileTime(path, stamp) == 0 ? dateOf(stamp) : 0;
}

void releaseLock() {
    if (diaryPage.lockHandle < 0) return;
    platform::files().close(diaryPage.lockHandle);
    diaryPage.lockHandle = -1;
}

// Keeps the open file as the holder of the diary's lock; a file system without locks
// leaves the diary writable, as a single program on it is the usual case.
void holdLock(int handle) {
    platform::DosError locked = platform::files().lock(handle);
    if (locked == 0) {
        diaryPage.lockHandle = handle;
        return;
    }
    platform::files().close(handle);
    if (locked == platform::dosLockViolation) {
        diaryPage.diaryReadOnly = true;
        diaryPage.lockedElsewhere = true;
    }
}

void takeDiary(std::string_view path, bool readOnly, std::uint16_t date) {
    releaseLock();
    diaryPage.diaryReadOnly = readOnly;
    diaryPage.lockedElsewhere = false;
    diaryPage.diaryFileDate = date;
    store.fileName = path;
}

void composeHeading() {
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

// Whether an entry belongs to the page of currentDate; takes its weekday prefix or its
// leading date off the line.
bool appliesToday(Text255& line, std::uint8_t weekday) {
    std::uint8_t prefix = parseWeekdayPrefix(line);
    if (prefix != noNumber) return prefix == weekday;
    std::uint8_t day = 0, month = 0;
    std::uint16_t year = 0;
    parseDate(line, day, month, year);
    return day == noNumber || (CalendarDate{day, month, year} == currentDate);
}

void remember(std::uint16_t slot) {
    if (diaryPage.shownCount < shownLimit) diaryPage.shownLines[diaryPage.shownCount++] = slot;
}

}  // namespace

void initDiaryPage() { diaryPage = DiaryPageState{}; }

bool openDiary(std::string_view path) {
    ensureDiaryStoreInitialised();
    if (path.empty()) return diaryPage.diaryReadOnly;
    // A path is never cut: a cut one would name another file.
    if (path.size() > store.fileName.capacity) return false;
    platform::Files& files = platform::files();
    const std::string name(path);
    int handle = -1;
    platform::DosError opened = files.open(name, platform::OpenMode::readWrite, handle);
    if (opened == 0) {
        takeDiary(path, false, fileDate(name));
        holdLock(handle);
        return true;
    }
    bool directory = false;
    if (files.isDirectory(name, directory) == 0 && directory) return false;
    if (opened == platform::dosAccessDenied || opened == platform::dosWriteProtected) {
        takeDiary(path, true, fileDate(name));
        return true;
    }
    // Something is there that cannot be opened (a FIFO, a device, a failing disk): it is
    // not a diary, and creating a file in its place would destroy it.
    std::uint32_t stamp = 0;
    if (files.fileTime(name, stamp) == 0) return false;
    if (files.open(name, platform::OpenMode::create, handle) != 0) return false;
    takeDiary(path, false, 0);
    holdLock(handle);
    return true;
}

void loadDiaryIfNeeded() {
    if (!diaryPage.diaryNeedsLoad) return;
    load("");
    diaryPage.diaryNeedsLoad = false;
}

void showDiaryPage() {
    diaryPage.shownCount = 0;
    std::uint8_t weekday = weekdayOf(currentDate.day, currentDate.month, currentDate.year);
    composeHeading();
    loadDiaryIfNeeded();
    if (store.count == 0) {
        addText(emptyDiary);
        return;
    }
    rewind();
    Text255 line;
    while (!atEndOfLines()) {
        std::uint16_t slot = nextLine(line);
        if (line.empty() || line[0] == ';') continue;
        if (!appliesToday(line, weekday)) continue;
        addText(line);
        newLine();
        remember(slot);
    }
    if (diaryPage.shownCount == 0) addText(nothingToday);
}

bool writeGuard() {
    if (!diaryPage.diaryReadOnly) return false;
    pushColour(guardColour);
    addText(diaryPage.lockedElsewhere ? heldElsewhere : notWritable);
    newLine();
    beep();
    showPage();
    platform::keyboard().readKey();
    return true;
}

void saveDiaryOnExit() {
    if (!diaryPage.lockedElsewhere && (diaryPage.diaryChanged || store.rewriteNeeded)) rewrite("");
    // Nothing writes the diary after this: the program ends.
    releaseLock();
}

void stampDiaryOnExit() {
    if (diaryPage.diaryChanged || diaryPage.diaryAppended || diaryPage.lockedElsewhere) return;
    setFileTime(static_cast<std::uint32_t>(packedToday()) << 16 | packedNow());
}

}  // namespace diary
