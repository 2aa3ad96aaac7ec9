// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary against failing files: every open, write, sync and rename of the diary (and of
// its new and rescue files) fails in turn, once, at each step of adding, editing, deleting
// and leaving; then the disk or the file stays unwritable to the end. What the user is
// told, the exit status, the diary and the rescue files afterwards, and the count of
// entries lost, which is 0 in every row.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "diary/diary_dialogs.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "platform/hooks.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"

using namespace common::literals;

namespace {

using platform::DosError;
using platform::KeyCode;
namespace keys = platform::keys;
namespace fs = std::filesystem;

std::string k(std::string_view kamenicky) { return std::string(kamenicky); }

std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

const std::vector<std::string> original = {"24.12.1999 jedna", "24.12.1999 dva"};

enum class Action { add, edit, remove, leave };
const char* nameOf(Action action) {
    switch (action) {
        case Action::add: return "add";
        case Action::edit: return "edit";
        case Action::remove: return "delete";
        case Action::leave: return "exit";
    }
    return "";
}

// The diary's entries once the action is done: what must be kept.
std::vector<std::string> expectedAfter(Action action) {
    switch (action) {
        case Action::add: return {original[0], original[1], "24.12.1999 tri"};
        case Action::edit:
        case Action::leave: return {original[0] + "X", original[1]};
        case Action::remove: return {original[1]};
    }
    return {};
}

// Every screen the user saw at a key, as text.
std::vector<std::string> screensSeen;

KeyCode recordScreen(KeyCode key) {
    std::string text;
    for (int row = 0; row < platform::screenRows; ++row) {
        for (int column = 0; column < platform::screenColumns; ++column)
            text += static_cast<char>(platform::screen().cells[row * platform::screenColumns + column].character);
        text += '\n';
    }
    screensSeen.push_back(text);
    return key;
}

// What a run left behind.
struct Outcome {
    int exitCode = -1;
    bool toldInDialog = false;       // a dialog said that the change was not written
    bool markedOnPage = false;       // the diary page marked an entry as unsaved
    std::vector<std::string> diary;  // the diary's entries, as the next run reads them
    std::vector<std::string> rescueFiles;
    std::vector<std::string> rescued;  // the entries of the rescue file, if one
    std::string errors;                // written to the standard error during the run
    int lost = 0;                      // expected entries found nowhere
};

class DiaryFaults : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;
    std::string diaryPath = vp.path("DIAR.TXT");
    // The failure a run meets: asked with the operation and its path, and whether the run
    // is in its action yet.
    std::function<DosError(const std::string&, const std::string&)> fault;
    bool inAction = false;

    void SetUp() override {
        platform::hookVectors().keyRead = recordScreen;
        vp.environment.variables["XDG_DATA_HOME"] = vp.path("xdg");
        vp.environment.variables["HOME"] = vp.path("home");
        fs::create_directory(vp.path("home"));
    }
    void TearDown() override { platform::hookVectors().keyRead = nullptr; }

    static bool onDiary(const std::string& path, const std::string& diary) { return path.rfind(diary, 0) == 0; }

    void removeAllBut(const std::vector<std::string>& keep) {
        for (const auto& entry : fs::directory_iterator(vp.directory)) {
            std::string name = entry.path().filename();
            if (std::find(keep.begin(), keep.end(), name) == keep.end()) fs::remove_all(entry.path());
        }
        fs::create_directory(vp.path("home"));
    }

    void typeAction(Action action) {
        if (action == Action::add) {
            vp.keyboard.type({keys::insert});
            vp.keyboard.typeText("tri");
            vp.keyboard.type({keys::enter});
        } else if (action == Action::remove) {
            vp.keyboard.type({keys::f4, keys::enter, keys::escape, keys::enter, KeyCode{'a'}});
        } else {
            vp.keyboard.type({keys::f4, keys::enter, keys::end, KeyCode{'X'}, keys::enter});
        }
        // The key that an explanation waits for; thrown away when there is none.
        vp.keyboard.type({keys::space});
    }

    void dispatch(KeyCode key) {
        if (key == keys::insert) diary::addEntryDialog();
        else if (key == keys::f4) diary::editEntryDialog();
    }

    // Another program puts a copy of the diary in its place, as a sync tool does: the
    // next step must read the diary again and open the new file.
    void replaceByCopy() {
        vp.writeFile("DIAR.TXT.copy", vp.readFile("DIAR.TXT"));
        fs::rename(vp.path("DIAR.TXT.copy"), diaryPath);
    }

    // Opens the diary, does the action on its page and leaves with Enter, meeting the
    // fault from the action on (from the end on, for leaving). With `replaced`, another
    // program replaces the diary by a copy just before the fault can come.
    Outcome run(Action action, bool replaced = false) {
        removeAllBut({"DIAR.TXT"});
        vp.files.writableBytes = -1;
        vp.writeFile("DIAR.TXT", dosLines(original));
        shell::resetProgramState();
        platform::errorsWrittenDuringRun().clear();
        vp.screen.enterProgramMode();
        vp.keyboard.queue.clear();
        screensSeen.clear();
        inAction = false;
        vp.files.fault = [this](const std::string& op, const std::string& path) -> DosError {
            return inAction && fault ? fault(op, path) : 0;
        };
        calendar::currentDate = {24, 12, 1999};
        EXPECT_TRUE(diary::openDiary(diaryPath));
        diary::showDiaryPage();
        if (replaced && action != Action::leave) replaceByCopy();
        inAction = action != Action::leave;
        Action typed = action == Action::leave ? Action::edit : action;
        typeAction(typed);
        const KeyCode command = vp.keyboard.queue.front();
        vp.keyboard.queue.pop_front();
        dispatch(command);
        Outcome outcome;
        for (const std::string& seen : screensSeen)
            outcome.toldInDialog = outcome.toldInDialog || seen.find(k("Změnu se nepodařilo zapsat"_kam)) != std::string::npos;
        vp.keyboard.queue.clear();
        diary::showDiaryPage();
        screen::showPage();
        for (int row = 0; row < platform::screenRows; ++row)
            outcome.markedOnPage = outcome.markedOnPage || vp.screenRow(row).find(k("(neuloženo)"_kam)) != std::string::npos;
        if (replaced && action == Action::leave) replaceByCopy();
        inAction = true;
        try {
            shell::exitSequence();
        } catch (const platform::ProgramEnded& ended) {
            outcome.exitCode = ended.exitCode;
        }
        inAction = false;
        vp.files.fault = nullptr;
        vp.files.writableBytes = -1;
        outcome.errors = platform::errorsWrittenDuringRun();
        outcome.diary = entriesOf(diaryPath);
        for (const std::string& directory : {vp.directory, vp.path("xdg/tavra/"), vp.path("home/")}) {
            if (!fs::is_directory(directory)) continue;
            for (const auto& entry : fs::directory_iterator(directory))
                if (entry.path().filename().string().rfind("DIAR.TXT.zachrana-", 0) == 0)
                    outcome.rescueFiles.push_back(entry.path().string());
        }
        if (outcome.rescueFiles.size() == 1) outcome.rescued = entriesOf(outcome.rescueFiles[0]);
        for (const std::string& entry : expectedAfter(action)) {
            auto in = [&](const std::vector<std::string>& list) { return std::find(list.begin(), list.end(), entry) != list.end(); };
            bool listed = outcome.errors.find(entry + "\r\n") != std::string::npos;
            if (!in(outcome.diary) && !in(outcome.rescued) && !listed) ++outcome.lost;
        }
        return outcome;
    }

    // The entries of a diary file as a run reads them.
    static std::vector<std::string> entriesOf(const std::string& path) {
        diary::initDiaryStore();
        std::vector<std::string> entries;
        if (!diary::load(path)) return entries;
        for (diary::SlotNumber slot = 0; slot < diary::diaryStore.count; ++slot)
            if (diary::diaryStore.lines[slot] != nullptr) entries.emplace_back(diary::slotText(diary::diaryStore, slot));
        diary::initDiaryStore();
        return entries;
    }
};

const char* const operations[] = {"open", "createNew", "createUnique", "write", "sync", "rename"};

// Each call of each operation on the diary's files fails once, in turn: the retry at the
// next step or at the end writes what the failure kept back. The diary is the program's
// own file, or one another program put in its place, which has to be opened anew.
TEST_F(DiaryFaults, EveryFileStepFailingOnceLosesNothing) {
    int rows = 0;
    for (bool replaced : {false, true})
    for (Action action : {Action::add, Action::edit, Action::remove, Action::leave}) {
        for (const char* operation : operations) {
            // The calls the action and the end make, counted in a run without faults.
            int calls = 0;
            fault = [&](const std::string& op, const std::string& path) -> DosError {
                if (op == operation && onDiary(path, diaryPath)) ++calls;
                return 0;
            };
            Outcome clean = run(action, replaced);
            ASSERT_EQ(clean.exitCode, 0) << nameOf(action);
            ASSERT_EQ(clean.diary, expectedAfter(action)) << nameOf(action);
            for (int failing = 1; failing <= calls; ++failing) {
                int seen = 0;
                fault = [&](const std::string& op, const std::string& path) -> DosError {
                    if (op != operation || !onDiary(path, diaryPath)) return 0;
                    return ++seen == failing ? platform::dosHardwareFailure : 0;
                };
                Outcome outcome = run(action, replaced);
                const std::string row = std::string(replaced ? "replaced, " : "") + nameOf(action) + ", " + operation +
                                        " #" + std::to_string(failing);
                ++rows;
                EXPECT_EQ(outcome.lost, 0) << row;
                EXPECT_EQ(outcome.exitCode, 0) << row << "\n" << outcome.errors;
                EXPECT_EQ(outcome.diary, expectedAfter(action)) << row;
                EXPECT_TRUE(outcome.rescueFiles.empty()) << row;
                // What the dialog could not write, it said so and the page marked.
                if (action == Action::add || action == Action::edit) {
                    EXPECT_EQ(outcome.toldInDialog, outcome.markedOnPage) << row;
                }
            }
        }
    }
    EXPECT_GT(rows, 0);
}

// The fault lasts to the end: the user is told at once, the page marks what is unsaved,
// and the end keeps the whole diary in a rescue file, named on the standard error, with
// status 74; with nowhere to write it, the unsaved entries themselves are listed there.
TEST_F(DiaryFaults, AFaultThatLastsEndsWithTheRescueFileAndStatus74) {
    struct Fault {
        const char* what;
        std::function<DosError(const std::string&, const std::string&)> fault;
        std::int64_t writableBytes;  // from the action on; -1 for no limit
        std::string reason;          // in the line on the standard error (UTF-8)
        std::string rescueIn;        // the directory the rescue file is in; empty for none
    };
    const std::string diary = diaryPath;
    const Fault faults[] = {
        {"the diary's disk is full",
         [diary](const std::string& op, const std::string& path) -> DosError {
             return op == "write" && onDiary(path, diary) ? platform::dosDiskFull : 0;
         },
         -1, "disk je plný", vp.path("xdg/tavra/")},
        {"the diary may no longer be written",
         [diary](const std::string& op, const std::string& path) -> DosError {
             return (op == "mayWrite" || op == "open") && path == diary ? platform::dosAccessDenied : 0;
         },
         -1, "do souboru není dovoleno zapisovat", vp.directory},
        {"every disk is full", nullptr, 0, "disk je plný", ""},
    };
    for (const Fault& f : faults) {
        for (Action action : {Action::add, Action::edit, Action::remove}) {
            const std::string row = std::string(f.what) + ", " + nameOf(action);
            fault = [&](const std::string& op, const std::string& path) -> DosError {
                if (f.writableBytes >= 0 && vp.files.writableBytes < 0) vp.files.writableBytes = f.writableBytes;
                return f.fault ? f.fault(op, path) : 0;
            };
            Outcome outcome = run(action);
            EXPECT_EQ(outcome.lost, 0) << row;
            EXPECT_EQ(outcome.exitCode, diary::unsavedExitCode) << row;
            EXPECT_TRUE(outcome.toldInDialog) << row;
            EXPECT_EQ(outcome.markedOnPage, action != Action::remove) << row;
            EXPECT_EQ(outcome.diary, original) << row;
            EXPECT_NE(outcome.errors.find("CHYBA! Diář se nepodařilo uložit (" + f.reason), std::string::npos)
                << row << "\n" << outcome.errors;
            if (f.rescueIn.empty()) {
                EXPECT_TRUE(outcome.rescueFiles.empty()) << row;
                EXPECT_NE(outcome.errors.find("ani zachránit"), std::string::npos) << row << "\n" << outcome.errors;
                continue;
            }
            ASSERT_EQ(outcome.rescueFiles.size(), 1u) << row;
            const std::string& rescue = outcome.rescueFiles[0];
            EXPECT_EQ(fs::path(rescue).parent_path(), fs::path(f.rescueIn).parent_path()) << row << ": " << rescue;
            EXPECT_EQ(outcome.rescued, expectedAfter(action)) << row;
            EXPECT_NE(outcome.errors.find(rescue + "\r\n"), std::string::npos) << row << "\n" << outcome.errors;
            EXPECT_EQ(fs::status(rescue).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
                << row;
            // One line names it.
            EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << row << "\n" << outcome.errors;
        }
    }
}

}  // namespace
