// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "diary/diary_page.h"

#include <string>

#include "calendar/calendar.h"
#include "common/attributes.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_store.h"
#include "files/file_layer.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/page_composer.h"

namespace diary {

using namespace common::literals;

DiaryPageState diaryPage;

const std::string_view emptyDiaryText = "Diář je prázdný!"_kam;
const std::string_view nothingTodayText = "Nic důležitého nezapsáno..."_kam;

namespace {

using common::Text255;

constexpr std::string_view notWritable = "Nelze provést - diář v tuto chvíli není přístupný pro zápis!"_kam;
constexpr std::string_view heldElsewhere =
    "Nelze provést - diář má otevřený jiný běžící program Tavra; zde je jen ke čtení!"_kam;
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

}  // namespace

void showEntries(const std::vector<DiaryEntry>& entries, std::string_view noneText) {
    if (store.count == 0) {
        screen::addText(emptyDiaryText);
        return;
    }
    for (const DiaryEntry& entry : entries) {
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
    loadDiaryIfNeeded();
    const DiaryDay day = diaryDay(store, calendar::currentDate);
    composeHeading(day);
    showEntries(day.entries, nothingTodayText);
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
