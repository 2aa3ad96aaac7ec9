// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "diary/diary_dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calendar/date_text.h"
#include "common/attributes.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/platform.h"
#include "screen/console_services.h"
#include "screen/line_editor.h"
#include "screen/page_composer.h"

namespace diary {

namespace {

using namespace common::literals;
using common::Text255;

constexpr std::string_view addTitle = "Přidej do diáře"_kam;
constexpr std::string_view editTitle = "Uprav záznam v diáři"_kam;
constexpr std::string_view searchTitle = "Vyhledej v diáři"_kam;
constexpr std::string_view searchHeading = "Hledání: "_kam;
constexpr std::string_view notFound = "Nenalezeno!";
constexpr std::string_view deleteQuestion = "Opravdu chceš vymazat tento záznam"_kam;
// Why an entry that reads like one of the file's own marks cannot be stored, and what to do.
constexpr std::string_view recordLikeReason =
    "Takový záznam nelze uložit: řádek, který začíná \"[\" a dál má \"]\", by diář při "
    "příštím čtení vzal za značku kódování nebo opravy, ne za záznam."_kam;
constexpr std::string_view recordLikeRemedy =
    "Napiš před \"[\" jiný znak, třeba mezeru nebo datum. Po stisku klávesy můžeš záznam "
    "opravit."_kam;

// Why an entry that holds what the program cannot show is not opened in the editor.
constexpr std::string_view foreignCharactersReason =
    "Tento záznam obsahuje znaky, které program neumí zobrazit (na stránce jsou jako \"?\"), a "
    "aby se neztratily, nelze ho zde upravit. Změnit ho můžeš v textovém editoru; vymazat ho lze "
    "i zde."_kam;

constexpr std::uint8_t fieldWidth = screen::inputFieldWidth;
using screen::longestEditedLine;
constexpr platform::KeyCode closeRequest = 0;

DiaryStore& store = diaryStore;

void beginDialog(std::string_view title) {
    screen::beginPage(title, common::attribute::frame, screen::Alignment::left);
}

// Ends the dialog's page with its empty input row and reads one line into it, in a field
// that scrolls a line longer than itself.
Text255 readLine(std::string_view prefill, std::uint8_t maxLength) {
    screen::newLine();
    screen::markInputPage();
    screen::showPage();
    return screen::editLine(maxLength, prefill, fieldWidth);
}

bool isCancel(const Text255& text) { return text == screen::cancelText; }

constexpr std::string_view notWrittenReason = "Změnu se nepodařilo zapsat do diáře: "_kam;
constexpr std::string_view notWrittenRemedy =
    "Program ji drží v paměti a zkusí ji zapsat znovu při další změně a při konci; na stránce "
    "diáře jsou neuložené záznamy označeny (neuloženo)."_kam;
constexpr std::string_view rescueCopy = "Zatím je celý diář zachráněn v souboru "_kam;
constexpr std::string_view lineGoneReason =
    "Diář mezitím změnil jiný program a je načten znovu tak, jak ho zanechal. Záznam, který "
    "jsi upravoval, v něm už není, a úprava se neprovedla."_kam;
constexpr std::string_view diaryFullReason = "Diář je plný; další záznam už nepojme."_kam;
constexpr std::string_view noMemoryReason =
    "Záznam se nevešel do paměti: programu už nezbývá dost volné paměti na další text diáře."_kam;
constexpr std::string_view shortenRemedy = "Po stisku klávesy můžeš záznam zkrátit a zkusit to znovu."_kam;
constexpr std::string_view partlyLoadedReason =
    "Diář se nepodařilo načíst celý (nestačila paměť nebo ho nešlo dočíst). Aby se jeho "
    "nenačtená část neztratila, nelze do něj přidávat záznamy ani měnit záznamy od 1001. dál."_kam;
// Changes of the entries from the 1001st on are saved by writing the whole diary anew.
constexpr std::string_view beyondJournal =
    "Tento záznam nelze změnit: záznamy od 1001. dál se ukládají přepsáním celého diáře"_kam;
constexpr std::string_view cutLineReason =
    " a diář obsahuje řádek delší než 255 znaků, který by se tím zkrátil."_kam;
constexpr std::string_view cutLineRemedy =
    "Zkrať ten dlouhý řádek v jiném editoru; záznamy do 1000. a nové záznamy lze měnit a "
    "přidávat dál."_kam;
constexpr std::string_view headersInARowReason =
    " a diář obsahuje dvě hlavičky kódování za sebou, z nichž by se jedna ztratila."_kam;
constexpr std::string_view notReplaceableReason = ", a to u tohoto souboru nejde: "_kam;
constexpr std::string_view lineMissingReason = "Tento záznam už v diáři není."_kam;
constexpr std::string_view refusedReason = "Změnu nelze provést."_kam;

// What a dialog says when the store did not take a change, or took it only in memory:
// the lines of the explanation, and whether the typed text is offered again.
struct Explanation {
    std::vector<std::string> lines;
    bool offerAgain = false;
};

Explanation explanationOf(DiaryStatus status) {
    switch (status) {
        case DiaryStatus::recordLike: return {{std::string(recordLikeReason), std::string(recordLikeRemedy)}, true};
        case DiaryStatus::cannotWrite: {
            Explanation explanation{{std::string(notWrittenReason) + writeFailureReason(store.writeError) + ".",
                                     std::string(notWrittenRemedy)}};
            if (!store.rescuePath.empty()) explanation.lines.push_back(std::string(rescueCopy) + pathForMessage(store.rescuePath) + ".");
            return explanation;
        }
        case DiaryStatus::lineGone: return {{std::string(lineGoneReason)}};
        case DiaryStatus::badIndex: return {{std::string(lineMissingReason)}};
        case DiaryStatus::full: return {{std::string(diaryFullReason)}, true};
        case DiaryStatus::noMemory: return {{std::string(noMemoryReason), std::string(shortenRemedy)}, true};
        case DiaryStatus::partlyLoaded:
            return {{std::string(store.hidesBytesAfterEnd ? hiddenTextMessage : partlyLoadedReason)}, true};
        case DiaryStatus::headersInARow: return {{std::string(beyondJournal) + std::string(headersInARowReason)}, true};
        case DiaryStatus::cutLines:
            return {{std::string(beyondJournal) + std::string(cutLineReason), std::string(cutLineRemedy)}, true};
        case DiaryStatus::notReplaceable:
            return {{std::string(beyondJournal) + std::string(notReplaceableReason) +
                     writeFailureReason(store.replaceRefusal) + "."},
                    true};
        default: return {{std::string(refusedReason)}};
    }
}

// Shows why a change is not taken over the dialog's heading, beeps and waits for a key.
void showExplanation(std::string_view title, const Explanation& explanation) {
    beginDialog(title);
    screen::pushColour(common::attribute::guard);
    for (const std::string& line : explanation.lines) {
        screen::addText(line);
        screen::newLine();
    }
    screen::popColour();
    screen::beep();
    screen::showPage();
    platform::keyboard().readKey();
}

// Says why the store did not take a typed change. True when the typed text is to be
// offered again for another try, on the dialog's page begun anew.
bool explained(std::string_view title, DiaryStatus status) {
    Explanation explanation = explanationOf(status);
    showExplanation(title, explanation);
    if (explanation.offerAgain) beginDialog(title);
    return explanation.offerAgain;
}

// Says why the store would not take a change of that kind, before anything is typed.
// True when it is refused.
bool refusedBeforehand(std::string_view title, ChangeKind kind, SlotNumber slot) {
    const DiaryStatus refused = refusalOf(kind, slot);
    if (refused == DiaryStatus::ok) return false;
    showExplanation(title, explanationOf(refused));
    return true;
}

// After a change the store was asked for: keeps the rescue file current, tells of edits
// that another program's version of the diary refused, and, when the store did not take
// the change, says why. True when the typed text is to be offered again.
bool offeredAgain(std::string_view title, bool stored) {
    keepRescueCurrent();
    const DiaryStatus status = store.status;
    if (takeRefusedChanges() > 0 && status != DiaryStatus::lineGone) explained(title, DiaryStatus::lineGone);
    return !stored && explained(title, status);
}

// Whether the change is in memory: written, or kept there unsaved.
bool changeKept(bool stored) { return stored || store.status == DiaryStatus::cannotWrite; }

// --- the selection list ---

enum class Choice : std::uint8_t { chosen, cancelled };

// Page rows that the list may fill below its heading without the page overflowing the
// screen.
std::uint8_t lastListRow() { return static_cast<std::uint8_t>(screen::lastScreenRow - 1); }

// Lays the entries from `first` up to `limit` out on a fresh page, the chosen one in
// its own colour, and stops before the first entry that would not fit. The result is
// the index of the first entry left out; `chosenRow` is the chosen entry's page row.
std::uint8_t layOutList(std::uint8_t first, std::uint8_t limit, std::uint8_t choice, std::uint8_t& chosenRow) {
    beginDialog(editTitle);
    Text255 entry;
    for (std::uint8_t i = first; i < limit; ++i) {
        std::uint8_t row = screen::composer.currentLine;
        getLine(diaryPage.shownLines[i], entry);
        if (i == choice) screen::pushColour(common::attribute::chosenEntry);
        screen::addText(entry);
        if (i == choice) screen::popColour();
        screen::newLine();
        if (screen::composer.currentLine - 1 > lastListRow()) return i;
        if (i == choice) chosenRow = row;
    }
    return limit;
}

// Composes the list so that the chosen entry is on the screen: the first entry shown
// moves down as far as the choice needs, and back up when the choice goes above it.
std::uint8_t composeList(std::uint8_t& first, std::uint8_t choice) {
    first = std::min(first, choice);
    std::uint8_t chosenRow = 1;
    std::uint8_t end = layOutList(first, diaryPage.shownCount, choice, chosenRow);
    while (end <= choice) end = layOutList(++first, diaryPage.shownCount, choice, chosenRow);
    // The entry that did not fit is partly on the page: lay the page out without it.
    if (end < diaryPage.shownCount) layOutList(first, end, choice, chosenRow);
    return chosenRow;
}

// The rows of the screen that a list page took: its top row and its last page row.
struct ListExtent {
    int top = -1;
    int last = -1;
    bool operator==(const ListExtent&) const = default;
};

// Shows the list page and puts the cursor on the chosen entry, where screen readers
// follow it; the cursor itself stays hidden. A list page leaves the screen around its
// window as it was; one of another height than the list page before it would leave
// parts of that page around it, so the screen is cleared first.
void showList(std::uint8_t chosenRow, ListExtent& shown) {
    const int last = screen::lastTextRow(screen::composer);
    int top = (screen::lastScreenRow - last) / 2;
    int left = (screen::screenColumns - 64) / 2;
    const ListExtent extent{top, last};
    if (shown.top >= 0 && !(extent == shown)) screen::clearScreen();
    shown = extent;
    screen::markListPage();
    screen::showPage();
    screen::setCursor(static_cast<std::uint8_t>(top + chosenRow), static_cast<std::uint8_t>(left + 2));
}

// Moves the choice by a key of the list; false for a key without a meaning there.
bool moveChoice(platform::KeyCode key, std::uint8_t& choice) {
    std::uint8_t lastEntry = static_cast<std::uint8_t>(diaryPage.shownCount - 1);
    switch (platform::scanCodeOf(key)) {
        case platform::scanCodeOf(platform::keys::home):
        case platform::scanCodeOf(platform::keys::pageUp):
        case platform::scanCodeOf(platform::keys::ctrlPageUp): choice = 0; return true;
        case platform::scanCodeOf(platform::keys::end):
        case platform::scanCodeOf(platform::keys::pageDown):
        case platform::scanCodeOf(platform::keys::ctrlPageDown): choice = lastEntry; return true;
        case platform::scanCodeOf(platform::keys::up):
            if (choice == 0) return false;
            --choice;
            return true;
        case platform::scanCodeOf(platform::keys::down):
            if (choice == lastEntry) return false;
            ++choice;
            return true;
        default: return false;
    }
}

// Lets the user choose one of the entries shown. The host's request to close counts as
// Esc, so that the program can leave through its way out.
Choice chooseEntry(std::uint8_t& choice) {
    std::uint8_t first = 0;
    ListExtent shown;
    for (;;) {
        showList(composeList(first, choice), shown);
        platform::KeyCode key = platform::keyboard().readKey();
        if (key == closeRequest) return Choice::cancelled;
        if (platform::isExtendedKey(key)) {
            if (!moveChoice(key, choice)) screen::beep();
        } else if (platform::characterOf(key) == platform::characterOf(platform::keys::enter)) {
            beginDialog(editTitle);
            return Choice::chosen;
        } else if (platform::characterOf(key) == platform::characterOf(platform::keys::escape)) {
            return Choice::cancelled;
        } else {
            screen::beep();
        }
    }
}

// The editor holds at most 254 characters, so the last character of a 255-character
// entry cannot come back from it; confirming such an entry untouched keeps it whole.
bool unchangedEntry(const Text255& typed, const Text255& stored) {
    if (typed == stored) return true;
    return stored.size() > longestEditedLine && typed.view() == stored.view().substr(0, longestEditedLine);
}

void deleteEntry(SlotNumber slot) {
    if (!screen::askYesNo(deleteQuestion)) return;
    bool stored = deleteLine(slot);
    if (changeKept(stored)) diaryPage.diaryChanged = true;
    offeredAgain(editTitle, stored);
}

// An entry kept as the file has it: the page says why it is not edited here, shows it, and
// asks whether to delete it.
void offerDeletionOnly(SlotNumber slot, const Text255& entry) {
    screen::pushColour(common::attribute::guard);
    screen::addText(foreignCharactersReason);
    screen::newLine();
    screen::popColour();
    screen::addText(entry);
    screen::newLine();
    screen::newLine();
    screen::markInputPage();
    screen::showPage();
    deleteEntry(slot);
}

}  // namespace

void addEntryDialog() {
    beginDialog(addTitle);
    if (writeGuard() || refusedBeforehand(addTitle, ChangeKind::append, 0)) return;
    Text255 prefill(calendar::dateText());
    prefill += " ";
    for (;;) {
        Text255 text = readLine(prefill, longestEditedLine);
        if (text.empty() || isCancel(text)) return;
        loadDiaryIfNeeded();
        bool stored = appendLine(text);
        if (changeKept(stored)) diaryPage.diaryAppended = true;
        if (!offeredAgain(addTitle, stored)) return;
        prefill = text;
    }
}

void editEntryDialog() {
    if (diaryPage.shownCount == 0) {
        addEntryDialog();
        return;
    }
    beginDialog(editTitle);
    if (writeGuard()) return;
    std::uint8_t choice = 0;
    if (diaryPage.shownCount > 1 && chooseEntry(choice) == Choice::cancelled) return;
    const SlotNumber slot = diaryPage.shownLines[choice];
    Text255 stored;
    if (refusedBeforehand(editTitle, ChangeKind::update, slot) || !getLine(slot, stored)) return;
    if (slotKeepsFileBytes(slot)) {
        offerDeletionOnly(slot, stored);
        return;
    }
    Text255 prefill = stored;
    for (;;) {
        Text255 text = readLine(prefill, longestEditedLine);
        if (isCancel(text)) return;
        if (text.empty()) {
            deleteEntry(slot);
            return;
        }
        if (unchangedEntry(text, stored)) return;
        bool updated = updateLine(slot, text);
        if (changeKept(updated)) diaryPage.diaryChanged = true;
        if (!offeredAgain(editTitle, updated)) return;
        prefill = text;
    }
}

void searchDialog() {
    diaryPage.shownCount = 0;
    beginDialog(searchTitle);
    Text255 text = readLine("", fieldWidth);
    loadDiaryIfNeeded();
    if (text.empty() || isCancel(text)) return;

    Text255 heading(searchHeading);
    heading.append(text);
    screen::beginPage(heading, common::attribute::heading, screen::Alignment::left);
    showEntries(entriesContaining(store, text), notFound);
}

}  // namespace diary
