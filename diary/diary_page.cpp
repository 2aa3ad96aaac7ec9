// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "diary/diary_page.h"

#include <cstdio>
#include <string>

#include "calendar/calendar.h"
#include "common/attributes.h"
#include "common/glyphs.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_store.h"
#include "files/data_locations.h"
#include "files/file_layer.h"
#include "platform/charset.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"

namespace diary {

using namespace common::literals;

DiaryPageState diaryPage;

const std::string_view emptyDiaryText = "Diář je prázdný!"_kam;
const std::string_view nothingTodayText = "Nic důležitého nezapsáno..."_kam;
const std::string_view hiddenTextMessage =
    "Nelze provést - diář skrývá za znakem konce souboru (Ctrl+Z) další text, který by každý "
    "zápis smazal; je jen ke čtení!"_kam;

namespace {

using common::Text255;

constexpr std::string_view notWritable = "Nelze provést - diář v tuto chvíli není přístupný pro zápis!"_kam;
constexpr std::string_view heldElsewhere =
    "Nelze provést - diář má otevřený jiný běžící program Tavra; zde je jen ke čtení!"_kam;
constexpr std::string_view unsavedMark = "(neuloženo) "_kam;
// 1.1.1980 0:00, the earliest DOS date and time: a new diary's, which no day of a run equals.
constexpr std::uint32_t dosEpoch = (1u << 5 | 1u) << 16;

// Why a name gives no diary, after "Nelze provést - diář <name> ".
struct RefusalText {
    files::NameReach reach;
    std::string_view text;
};
constexpr RefusalText refusalTexts[] = {
    {files::NameReach::foreignLink, "je symbolický odkaz jiného uživatele; Tavra ho nenásleduje!"_kam},
    {files::NameReach::danglingLink, "je symbolický odkaz, který nikam nevede; Tavra podle něj nic nevytvoří!"_kam},
    {files::NameReach::notAFile, "není obyčejný soubor (je to složka nebo zařízení)!"_kam},
    {files::NameReach::unreadable, "nelze otevřít!"_kam},
};

// The plain words for a failed write, by the DOS error number or the file layer's reason.
struct ReasonText {
    files::IoStatus error;
    std::string_view text;
};
constexpr ReasonText reasonTexts[] = {
    {platform::dosDiskFull, "disk je plný"_kam},
    {platform::dosAccessDenied, "do souboru není dovoleno zapisovat"_kam},
    {platform::dosWriteProtected, "disk je chráněn proti zápisu"_kam},
    {platform::dosHardwareFailure, "chyba disku nebo sítě"_kam},
    {platform::dosLockViolation, "diář má otevřený jiný běžící program Tavra"_kam},
    {platform::dosFileNotFound, "soubor diáře nelze vytvořit"_kam},
    {platform::dosPathNotFound, "složka diáře neexistuje"_kam},
    {files::ioForeignLink, "diář je symbolický odkaz jiného uživatele"_kam},
    {files::ioDanglingLink, "diář je symbolický odkaz, který nikam nevede"_kam},
    {files::ioNotAFile, "diář není obyčejný soubor"_kam},
    {files::ioHardLinked, "soubor diáře má více jmen"_kam},
    {files::ioOwnerNotKept, "souboru diáře nelze ponechat vlastníka"_kam},
    {files::ioDirectoryRefuses, "do složky diáře nelze zapsat nový soubor"_kam},
};

constexpr std::string_view rescuedMessage = "CHYBA! Diář se nepodařilo uložit ("_kam;
constexpr std::string_view rescuedWhere = "); celý diář i s neuloženými změnami je v souboru "_kam;
constexpr std::string_view notRescuedWhere = ") ani zachránit do jiného souboru. Neuložené záznamy:"_kam;
constexpr std::string_view refusedAtExit =
    "Diář mezitím změnil jiný program; úpravy záznamů, které v něm už nejsou, se neprovedly."_kam;

DiaryStore& store = diaryStore;

}  // namespace

std::string pathForMessage(std::string_view utf8) {
    std::string text;
    while (!utf8.empty()) {
        platform::Utf8Character decoded = platform::decodeUtf8(utf8);
        if (decoded.length <= 0) {
            text += '?';
            utf8.remove_prefix(1);
            continue;
        }
        int byte = decoded.character < 0x80 ? static_cast<int>(decoded.character)
                                             : common::byteForCodePoint(decoded.character, common::encodingKamenicky);
        text += byte >= 0 ? static_cast<char>(byte) : '?';
        utf8.remove_prefix(static_cast<std::size_t>(decoded.length));
    }
    return text;
}

namespace {

void takeHeld(files::HoldState held) {
    diaryPage.diaryReadOnly = held == files::HoldState::readOnly || held == files::HoldState::lockedElsewhere;
    diaryPage.lockedElsewhere = held == files::HoldState::lockedElsewhere;
}

// Every way out that does not pass through saveDiaryOnExit (a fatal file step, a reported
// file error) saves the diary here, after the user's screen is back.
void saveDiaryAtExit() {
    if (!diaryPage.savedAtExit && !saveDiaryOnExit()) platform::overrideExitCode(unsavedExitCode);
}

void composeHeading(const DiaryDay& day) {
    screen::beginPage(day.title, common::attribute::heading, screen::Alignment::left);

    screen::backLine();
    screen::pushColour(common::attribute::heading);
    screen::pushAlignment(screen::Alignment::right);
    Text255 nameDay(" ");
    nameDay += day.nameDay;
    nameDay += " ";
    screen::addText(nameDay);
    screen::newLine();
    screen::popAlignment();
    screen::popColour();
}

// The slots of the entries shown, found again by their texts in the store read anew.
void findShownAgain(const std::vector<std::string>& texts) {
    std::uint8_t kept = 0;
    std::vector<bool> taken(store.count, false);
    for (const std::string& text : texts) {
        for (SlotNumber slot = 0; slot < store.count; ++slot) {
            if (taken[slot] || store.lines[slot] == nullptr || slotText(store, slot) != text) continue;
            taken[slot] = true;
            diaryPage.shownLines[kept++] = slot;
            break;
        }
    }
    diaryPage.shownCount = kept;
}

// A read-only diary asked for again: the program that held it may have ended, its
// permission may be back. A diary that becomes writable is read anew, as the other
// program left it.
void regainWriting() {
    if (store.fileName.empty() || store.hidesBytesAfterEnd) return;
    files::HoldState held = holdDiaryFile();
    if (held != files::HoldState::writable && held != files::HoldState::created) {
        if (held != files::HoldState::unusable) takeHeld(held);
        return;
    }
    std::vector<std::string> shown;
    for (std::uint8_t i = 0; i < diaryPage.shownCount; ++i) shown.emplace_back(slotText(store, diaryPage.shownLines[i]));
    reload();
    findShownAgain(shown);
    takeHeld(held);
}

// The name of a new rescue file: the diary's name, ".zachrana-" and the present moment.
std::string rescueName() {
    std::string name = store.fileName.substr(store.fileName.find_last_of('/') + 1);
    if (name.empty()) name = files::defaultDiaryName;
    platform::LocalDateTime now = platform::clock().now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ".zachrana-%04u%02u%02u-%02u%02u%02u", unsigned{now.year}, unsigned{now.month},
                  unsigned{now.day}, unsigned{now.hour}, unsigned{now.minute}, unsigned{now.second});
    return name + stamp;
}

// The texts of the changes that are only in memory, as the diary holds them.
std::vector<std::string> unsavedTexts() {
    std::vector<std::string> texts;
    for (const PendingChange& change : store.unsaved)
        if (change.kind != ChangeKind::remove) texts.push_back(change.text);
    for (const std::string& text : store.dropped) texts.push_back(text);
    return texts;
}

// What the standard error is told when changes stay unsaved: where the rescue file is, or,
// without one, the unsaved texts themselves, one a line.
std::string unsavedMessage() {
    std::string message(rescuedMessage);
    message += writeFailureReason(store.writeError);
    if (!store.rescuePath.empty()) {
        message += rescuedWhere;
        message += pathForMessage(store.rescuePath);
        return message + "\r\n";
    }
    message += notRescuedWhere;
    message += "\r\n";
    for (const std::string& text : unsavedTexts()) message += text + "\r\n";
    return message;
}

void setFatalSignalMessage(std::string_view kamenicky) {
    if (platform::installed().streams != nullptr)
        platform::installed().streams->setFatalSignalMessage(platform::consoleBytesToUtf8(kamenicky, common::encodingKamenicky));
}

}  // namespace

std::string writeFailureReason(files::IoStatus error) {
    for (const ReasonText& reason : reasonTexts)
        if (reason.error == error) return std::string(reason.text);
    return std::string("chyba "_kam) + std::string(screen::numberText(error).view());
}

void showEntries(const std::vector<DiaryEntry>& entries, std::string_view noneText) {
    if (store.count == 0) {
        screen::addText(emptyDiaryText);
        return;
    }
    for (const DiaryEntry& entry : entries) {
        if (slotUnsaved(entry.slot)) {
            screen::pushColour(common::attribute::guard);
            screen::addText(unsavedMark);
            screen::popColour();
        }
        screen::addText(entry.text);
        screen::newLine();
        if (diaryPage.shownCount < shownLimit) diaryPage.shownLines[diaryPage.shownCount++] = entry.slot;
    }
    if (diaryPage.shownCount == 0) screen::addText(noneText);
}

void initDiaryPage() { diaryPage = DiaryPageState{}; }

bool openDiary(std::string_view path) {
    ensureDiaryStoreInitialised();
    if (path.empty()) return diaryPage.diaryReadOnly;
    if (!diaryPage.exitHandlerSet) {
        platform::registerExitHandler(saveDiaryAtExit);
        diaryPage.exitHandlerSet = true;
    }
    // The lock on the diary opened so far is let go first: held by this program, it would
    // make the same file look held by another.
    const std::string previous = store.fileName;
    const bool hadFile = store.held.handle >= 0;
    releaseDiaryFile();
    nameDiaryFile(path);
    files::HoldState held = holdDiaryFile();
    if (held == files::HoldState::unusable) {
        const files::ReachedName& reached = store.held.reached;
        diaryPage.refusal = reached.reach;
        diaryPage.refusedName = reached.link.empty() ? std::string(path) : reached.link;
        nameDiaryFile(previous);
        if (hadFile) takeHeld(holdDiaryFile());
        else store.held = files::HeldFile{};
        return false;
    }
    diaryPage.refusedName.clear();
    takeHeld(held);
    // A new diary must not count as left with Enter today: only that stamp may make /A end
    // the next run of the day.
    if (held == files::HoldState::created) files::setFileDateTime(store.held.path, dosEpoch);
    diaryPage.diaryFileDate = held == files::HoldState::created ? 0 : files::fileDosDate(store.held.path);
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
    loadDiaryIfNeeded();
    const DiaryDay day = diaryDay(store, calendar::currentDate);
    composeHeading(day);
    showEntries(day.entries, nothingTodayText);
}

bool writeGuard() {
    loadDiaryIfNeeded();
    if (diaryPage.diaryReadOnly) regainWriting();
    if (!diaryPage.diaryReadOnly) return false;
    std::string message(notWritable);
    if (diaryPage.lockedElsewhere) {
        message = heldElsewhere;
    } else if (store.hidesBytesAfterEnd) {
        message = hiddenTextMessage;
    } else if (store.fileName.empty() && !diaryPage.refusedName.empty()) {
        for (const RefusalText& refusal : refusalTexts)
            if (refusal.reach == diaryPage.refusal)
                message = std::string("Nelze provést - diář "_kam) + pathForMessage(diaryPage.refusedName) + " " +
                          std::string(refusal.text);
    }
    screen::pushColour(common::attribute::guard);
    screen::addText(message);
    screen::newLine();
    screen::beep();
    screen::showPage();
    platform::keyboard().readKey();
    return true;
}

bool saveDiaryOnExit() {
    diaryPage.savedAtExit = true;
    if (!diaryPage.lockedElsewhere) {
        saveUnsaved();
        if (diaryPage.diaryChanged || hasUnsavedChanges()) rewrite("");
    }
    // Nothing writes the diary after this: the program ends.
    releaseDiary();
    setFatalSignalMessage("");
    if (takeRefusedChanges() > 0) {
        screen::lineBreakIfNeeded();
        screen::writeErrorMessage(std::string(refusedAtExit) + "\r\n");
    }
    if (!hasUnsavedChanges()) {
        removeRescueFile();
        return true;
    }
    writeRescueFile(files::rescueDirectories(store.fileName), rescueName());
    screen::lineBreakIfNeeded();
    screen::writeErrorMessage(unsavedMessage());
    return false;
}

void keepRescueCurrent() {
    if (!hasUnsavedChanges()) {
        removeRescueFile();
        setFatalSignalMessage("");
        return;
    }
    writeRescueFile(files::rescueDirectories(store.fileName), rescueName());
    setFatalSignalMessage(unsavedMessage());
}

void releaseDiary() { releaseDiaryFile(); }

void stampDiaryOnExit() {
    if (diaryPage.diaryChanged || diaryPage.diaryAppended || diaryPage.lockedElsewhere) return;
    setFileTime(static_cast<std::uint32_t>(calendar::packedToday()) << 16 | calendar::packedNow());
}

}  // namespace diary
