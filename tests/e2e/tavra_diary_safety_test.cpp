// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary end to end against the world around it: a small file system that fills up, a
// diary made read-only during the run, other programs that replace, rewrite, delete or
// truncate it, links of other users, a root run on another user's diary, a diary with two
// names, locks of readers and of a second program, leftovers of a killed rewrite, a umask
// of 000. The real program runs in a pseudo-terminal, as root or as another user; the
// files are checked on the disk afterwards.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tavra_fixture.h"

using e2e::PtySession;

namespace {

namespace fs = std::filesystem;

constexpr const char* insertKey = "\x1b[2~";
constexpr const char* f4 = "\x1bOS";
constexpr const char* endKey = "\x1bOF";
constexpr uid_t root = 0;
constexpr uid_t otherUser = 65534;  // nobody: a user who is not root
constexpr uid_t thirdUser = 4242;   // owns links that the program must not follow
constexpr const char* setpriv = "/usr/bin/setpriv";

const std::vector<std::string> twoEntries = {"24.12.1999 jedna", "24.12.1999 dva"};

std::string dosLines(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeAll(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The entries of a diary file as the next run reads them: journal records replayed,
// encoding headers passed over (the entries here are ASCII).
std::vector<std::string> entriesIn(const std::string& bytes) {
    std::vector<std::string> slots;
    std::vector<bool> deleted;
    int pendingUpdate = -1;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? bytes.size() : end + 2;
        if (line.rfind("[$DEL", 0) == 0 && line.size() == 9) {
            std::size_t slot = std::stoul(line.substr(5, 3));
            if (slot < deleted.size()) deleted[slot] = true;
        } else if (line.rfind("[$UPD", 0) == 0 && line.size() == 9) {
            pendingUpdate = line[5] == '-' ? -1 : std::stoi(line.substr(5, 3));
        } else if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            // an encoding header
        } else if (pendingUpdate >= 0) {
            if (static_cast<std::size_t>(pendingUpdate) < slots.size()) {
                slots[pendingUpdate] = line;
                deleted[pendingUpdate] = false;
            }
            pendingUpdate = -1;
        } else {
            slots.push_back(line);
            deleted.push_back(false);
        }
    }
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (!deleted[i] && !slots[i].empty() && slots[i][0] != ';') entries.push_back(slots[i]);
    return entries;
}

// The text of a page in its frame, its lines joined by spaces, as one paragraph.
std::string pageText(const std::string& screen) {
    std::string text;
    std::istringstream rows(screen);
    for (std::string row; std::getline(rows, row);) {
        std::size_t left = row.find("│"), right = row.rfind("│");
        if (left == std::string::npos || right == left) continue;
        std::string inner = row.substr(left + 3, right - left - 3);
        inner.erase(0, inner.find_first_not_of(' '));
        inner.erase(inner.find_last_not_of(' ') + 1);
        if (!inner.empty()) text += (text.empty() ? "" : " ") + inner;
    }
    return text;
}

// Text the terminal wrapped at its right edge, the rows joined again.
std::string unwrapped(const std::string& screen) {
    std::string text;
    std::istringstream rows(screen);
    for (std::string row; std::getline(rows, row);) text += row;
    return text;
}

// A small tmpfs, mounted for a test and unmounted at its end.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& where, const char* size) : path(where) {
        fs::create_directories(where);
        std::string options = std::string("size=") + size + ",mode=0777";
        mounted = ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
        error = errno;
    }
    ~SmallFileSystem() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Fills every byte that is left with a file of its own, which free() removes.
    void fill() {
        int fd = ::open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        char block[4096] = {};
        for (std::size_t chunk : {sizeof block, std::size_t{1}})
            while (::write(fd, block, chunk) == static_cast<ssize_t>(chunk)) {
            }
        ::close(fd);
    }
    void free() { fs::remove(path + "/filler"); }

    std::string path;
    bool mounted = false;
    int error = 0;
};

class TavraDiarySafety : public e2e::TavraFixture {
protected:
    void prepare() override {
        e2e::writeSampleYear(directory.path());
        // Another user must reach the program and the home directory.
        fs::permissions(directory.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
        fs::create_directories(directory.file("home"));
    }

    // Starts the program as a user, through setpriv, with the given umask and arguments;
    // today is faked to 24 December 1999 as for every session of the diary.
    void startAs(PtySession& session, uid_t user, const std::vector<std::string>& arguments = {},
                 const std::string& mask = "022") {
        if (::access(setpriv, X_OK) != 0 || ::geteuid() != 0) {
            GTEST_SKIP() << "running as another user needs root and setpriv";
        }
        if (user != root) {
            ASSERT_EQ(::chown(directory.file("home").c_str(), user, user), 0);
        }
        std::string twin = program + "-dynamic";
        if (!fs::exists(twin)) twin = program;
        const std::string id = std::to_string(user);
        // libfaketime is loaded into the program alone: its shared state, made by a
        // process of another user, would be out of the program's reach.
        std::vector<std::string> shellArguments = {
            "-c", "umask " + mask + "; exec " + setpriv + " --reuid=" + id + " --regid=" + id + " --clear-groups -- " +
                      "env LD_PRELOAD=" + e2e::fakeTimeLibrary() + " FAKETIME=@" + e2e::shellQuoted(e2e::christmasEve) +
                      " DONT_FAKE_MONOTONIC=1 \"$0\" \"$@\"",
            twin};
        shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(session.start("/bin/sh", shellArguments, directory.path()));
        ASSERT_TRUE(session.waitForText("PROSINEC 1999")) << session.screenText();
    }

    static void showDiaryPage(PtySession& session) {
        session.type(" ");
        ASSERT_TRUE(session.waitForText("Pátek 24.12.1999")) << session.screenText();
        session.settle();
    }
    // Insert and an entry typed after the date it is pre-filled with; a page that explains
    // a failure, or the write guard, is answered with a key. The text shown, if any.
    static std::string addEntry(PtySession& session, const std::string& text) {
        session.type(insertKey);
        session.settle();
        std::string explanation = answerExplanation(session);
        if (!explanation.empty()) return explanation;
        session.type(text + "\r");
        session.settle();
        return answerExplanation(session);
    }
    // F4 on a page that shows the entry first: it is lengthened by "X".
    static std::string editFirstEntry(PtySession& session) {
        session.type(f4);
        session.settle();
        if (session.screenText().find("(a/n)") == std::string::npos && session.cell(0, 0).text == "L") {
            session.type("\r");
            session.settle();
        }
        session.type(std::string(endKey) + "X\r");
        session.settle();
        return answerExplanation(session);
    }
    static std::string deleteFirstEntry(PtySession& session) {
        session.type(f4);
        session.settle();
        if (session.cell(0, 0).text == "L") {
            session.type("\r");
            session.settle();
        }
        escape(session);
        session.type("\r");
        EXPECT_TRUE(session.waitForText("(a/n) ?")) << session.screenText();
        session.type("a");
        session.settle();
        return answerExplanation(session);
    }
    // The explanation of a failure or a refusal, if one is up: its text, after the key
    // that dismisses it.
    static std::string answerExplanation(PtySession& session) {
        const std::string screen = session.screenText();
        for (const char* mark : {"Změnu se nepodařilo zapsat", "Nelze provést", "v něm už není"}) {
            if (screen.find(mark) == std::string::npos) continue;
            session.type(" ");
            session.settle();
            return pageText(screen);
        }
        return {};
    }

    // The rescue files in the places where the program may put them.
    std::vector<std::string> rescueFiles(const std::vector<std::string>& directories) const {
        std::vector<std::string> found;
        for (const std::string& where : directories) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(where, error))
                if (entry.path().filename().string().find(".zachrana-") != std::string::npos)
                    found.push_back(entry.path().string());
        }
        return found;
    }
    std::string userDataDirectory() const { return directory.file("home/.local/share/tavra"); }
};

// ---- A small file system that fills up, a diary made read-only ----

enum class Action { add, edit, remove };
enum class Fault {
    fullThenFreed,    // the disk is full during the action and has room again before the end
    fullToTheEnd,     // the disk stays full
    fullAtTheEnd,     // the disk fills up only after the action, before the end
    readOnlyToTheEnd, // the diary loses its write permission during the run (as a user)
    readOnlyThenBack, // ... and gets it back before the end
};
enum class WayOut { enter, terminate, fatalSignal, kill, hangUp };

struct FaultRow {
    const char* name;
    Fault fault;
    Action action;
    WayOut wayOut;
    // What must come of it.
    bool told;            // the dialog says that the change was not written
    int exitStatus;       // -2 - signal for an end by a signal
    bool diaryChanged;    // the diary holds the change; otherwise it is as it was
    bool rescued;         // a rescue file holds the change
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

std::vector<std::string> afterAction(Action action) {
    switch (action) {
        case Action::add: return {twoEntries[0], twoEntries[1], "24.12.1999 tri"};
        case Action::edit: return {twoEntries[0] + "X", twoEntries[1]};
        case Action::remove: return {twoEntries[1]};
    }
    return {};
}

class DiaryOnASmallDisk : public TavraDiarySafety, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(DiaryOnASmallDisk, TheUserIsToldAndNoEntryIsLost) {
    const FaultRow& row = GetParam();
    SmallFileSystem disk(directory.file("small"), "64k");
    if (!disk.mounted) {
        GTEST_SKIP() << "a 64 KB tmpfs cannot be mounted here: " << std::strerror(disk.error);
    }
    const bool asUser = row.fault == Fault::readOnlyToTheEnd || row.fault == Fault::readOnlyThenBack;
    const uid_t user = asUser ? otherUser : root;
    // The diary fills its page exactly (with comments), so that any line more needs a page
    // of its own.
    std::string bytes = dosLines(twoEntries);
    while (4096 - bytes.size() > 200) bytes += ";" + std::string(197, '-') + "\r\n";
    bytes += ";" + std::string(4096 - bytes.size() - 3, '-') + "\r\n";
    const std::string diary = disk.path + "/DIAR.TXT";
    writeAll(diary, bytes);
    ASSERT_EQ(::chown(diary.c_str(), user, user), 0);

    PtySession session(25, 80);
    startAs(session, user, {"/D" + diary});
    if (HasFatalFailure() || IsSkipped()) return;
    showDiaryPage(session);
    if (row.fault == Fault::fullThenFreed || row.fault == Fault::fullToTheEnd) disk.fill();
    if (asUser) {
        ASSERT_EQ(::chmod(diary.c_str(), 0444), 0);
    }

    std::string told;
    if (row.action == Action::add) told = addEntry(session, "tri");
    else if (row.action == Action::edit) told = editFirstEntry(session);
    else told = deleteFirstEntry(session);
    EXPECT_EQ(told.find("Změnu se nepodařilo zapsat") != std::string::npos, row.told) << told << session.screenText();
    if (row.told) {
        const char* reason = asUser ? "do souboru není dovoleno zapisovat" : "disk je plný";
        EXPECT_NE(told.find(reason), std::string::npos) << told;
        if (row.action != Action::remove) {
            EXPECT_NE(session.screenText().find("(neuloženo)"), std::string::npos) << session.screenText();
        }
    }

    if (row.fault == Fault::fullThenFreed) disk.free();
    if (row.fault == Fault::fullAtTheEnd) disk.fill();
    if (row.fault == Fault::readOnlyThenBack) {
        ASSERT_EQ(::chmod(diary.c_str(), 0644), 0);
    }
    switch (row.wayOut) {
        case WayOut::enter: session.type("\r"); break;
        case WayOut::terminate: session.signal(SIGTERM); break;
        case WayOut::fatalSignal: session.signal(SIGUSR1); break;
        case WayOut::kill: session.signal(SIGKILL); break;
        case WayOut::hangUp: session.hangUp(); break;
    }
    const int status = session.waitExit(8000);
    EXPECT_EQ(status, row.exitStatus) << session.screenText();
    if (row.wayOut == WayOut::enter || row.wayOut == WayOut::terminate) expectTerminalRestored(session);
    disk.free();

    const std::vector<std::string> expected = afterAction(row.action);
    const std::vector<std::string> inDiary = entriesIn(readAll(diary));
    std::vector<std::string> rescues = rescueFiles({disk.path, userDataDirectory(), directory.file("home")});
    EXPECT_EQ(inDiary, row.diaryChanged ? expected : twoEntries) << readAll(diary);
    ASSERT_EQ(rescues.size(), row.rescued ? 1u : 0u) << session.screenText();
    std::vector<std::string> rescued;
    if (row.rescued) {
        const std::string& rescue = rescues[0];
        rescued = entriesIn(readAll(rescue));
        EXPECT_EQ(rescued, expected);
        // Next to the diary when there is room, else in the user's data directory.
        EXPECT_EQ(fs::path(rescue).parent_path(), asUser ? fs::path(disk.path) : fs::path(userDataDirectory())) << rescue;
        struct stat info {};
        ASSERT_EQ(::stat(rescue.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_uid, user);
        // The line that names it, after the end, where the program could still write it.
        if (row.wayOut != WayOut::kill && row.wayOut != WayOut::hangUp) {
            EXPECT_NE(session.screenText().find("CHYBA! Diář se nepodařilo uložit"), std::string::npos)
                << session.screenText();
            EXPECT_NE(unwrapped(session.screenText()).find(rescue), std::string::npos) << session.screenText();
        }
    }
    int lost = 0;
    for (const std::string& entry : expected)
        if (std::find(inDiary.begin(), inDiary.end(), entry) == inDiary.end() &&
            std::find(rescued.begin(), rescued.end(), entry) == rescued.end())
            ++lost;
    EXPECT_EQ(lost, 0);
}

constexpr int killedBy(int signalNumber) { return -2 - signalNumber; }

INSTANTIATE_TEST_SUITE_P(
    Faults, DiaryOnASmallDisk,
    ::testing::Values(
        FaultRow{"AddOnAFullDiskFreedBeforeTheEnd", Fault::fullThenFreed, Action::add, WayOut::enter, true, 0, true, false},
        FaultRow{"EditOnAFullDiskFreedBeforeTheEnd", Fault::fullThenFreed, Action::edit, WayOut::enter, true, 0, true, false},
        FaultRow{"DeleteOnAFullDiskFreedBeforeTheEnd", Fault::fullThenFreed, Action::remove, WayOut::enter, true, 0, true, false},
        FaultRow{"AddOnADiskFullToTheEnd", Fault::fullToTheEnd, Action::add, WayOut::enter, true, 74, false, true},
        FaultRow{"EditOnADiskFullToTheEnd", Fault::fullToTheEnd, Action::edit, WayOut::enter, true, 74, false, true},
        FaultRow{"DeleteOnADiskFullToTheEnd", Fault::fullToTheEnd, Action::remove, WayOut::enter, true, 74, false, true},
        FaultRow{"EditBeforeTheDiskFillsUpAtTheEnd", Fault::fullAtTheEnd, Action::edit, WayOut::enter, false, 0, true, false},
        FaultRow{"AddToADiaryMadeReadOnly", Fault::readOnlyToTheEnd, Action::add, WayOut::enter, true, 74, false, true},
        FaultRow{"EditOfADiaryMadeReadOnly", Fault::readOnlyToTheEnd, Action::edit, WayOut::enter, true, 74, false, true},
        FaultRow{"DeleteInADiaryMadeReadOnly", Fault::readOnlyToTheEnd, Action::remove, WayOut::enter, true, 74, false, true},
        FaultRow{"AddToADiaryReadOnlyForAWhile", Fault::readOnlyThenBack, Action::add, WayOut::enter, true, 0, true, false},
        FaultRow{"AddOnAFullDiskThenSIGTERM", Fault::fullToTheEnd, Action::add, WayOut::terminate, true, 74, false, true},
        FaultRow{"AddOnAFullDiskThenTheTerminalCloses", Fault::fullToTheEnd, Action::add, WayOut::hangUp, true, 74, false, true},
        FaultRow{"AddOnAFullDiskThenSIGUSR1", Fault::fullToTheEnd, Action::add, WayOut::fatalSignal, true, killedBy(SIGUSR1), false, true},
        FaultRow{"AddOnAFullDiskThenSIGKILL", Fault::fullToTheEnd, Action::add, WayOut::kill, true, killedBy(SIGKILL), false, true}),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

// ---- Another program between two actions ----

enum class Foreign { replacedByRename, rewrittenInPlace, deleted, truncated };
struct ForeignRow {
    const char* name;
    Foreign how;
    bool edit;  // the second action edits the entry added first, which their file lacks
};

void PrintTo(const ForeignRow& row, std::ostream* out) { *out << row.name; }

class DiaryChangedByAnotherProgram : public TavraDiarySafety, public ::testing::WithParamInterface<ForeignRow> {};

TEST_P(DiaryChangedByAnotherProgram, TheFileAsItNowIsIsKeptAndTakesTheChange) {
    const ForeignRow& row = GetParam();
    const std::string diary = directory.file("DIAR.TXT");
    writeAll(diary, "");
    PtySession session(25, 80);
    startAs(session, root);
    if (HasFatalFailure() || IsSkipped()) return;
    showDiaryPage(session);
    EXPECT_TRUE(addEntry(session, "jedna").empty());
    ASSERT_EQ(readAll(diary), dosLines({"24.12.1999 jedna"}));

    const std::string theirs = dosLines({"24.12.1999 cizi"});
    switch (row.how) {
        case Foreign::replacedByRename:
            writeAll(diary + ".new", theirs);
            fs::rename(diary + ".new", diary);
            break;
        case Foreign::rewrittenInPlace: writeAll(diary, theirs); break;
        case Foreign::deleted: fs::remove(diary); break;
        case Foreign::truncated: fs::resize_file(diary, 0); break;
    }
    const bool keepsTheirs = row.how == Foreign::replacedByRename || row.how == Foreign::rewrittenInPlace;
    // A diary made again where theirs was deleted is a new one: it begins with the UTF-8
    // header.
    std::string expected = keepsTheirs ? theirs : row.how == Foreign::deleted ? "[UTF-8]\r\n" : "";
    if (row.edit) {
        std::string told = editFirstEntry(session);
        EXPECT_NE(told.find("v něm už není"), std::string::npos) << told << session.screenText();
    } else {
        EXPECT_TRUE(addEntry(session, "dva").empty()) << session.screenText();
        expected += dosLines({"24.12.1999 dva"});
        // The page shows the diary as it is now.
        EXPECT_EQ(session.screenText().find("jedna"), std::string::npos) << session.screenText();
    }
    session.type("\r");
    expectEnds(session, 0);
    const bool fileThere = keepsTheirs || row.how == Foreign::truncated || !row.edit;
    ASSERT_EQ(fs::exists(diary), fileThere);
    if (fileThere) {
        EXPECT_EQ(readAll(diary), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DiaryChangedByAnotherProgram,
    ::testing::Values(ForeignRow{"ReplacedByRenameThenAdd", Foreign::replacedByRename, false},
                      ForeignRow{"ReplacedByRenameThenEdit", Foreign::replacedByRename, true},
                      ForeignRow{"RewrittenInPlaceThenAdd", Foreign::rewrittenInPlace, false},
                      ForeignRow{"RewrittenInPlaceThenEdit", Foreign::rewrittenInPlace, true},
                      ForeignRow{"DeletedThenAdd", Foreign::deleted, false},
                      ForeignRow{"DeletedThenEdit", Foreign::deleted, true},
                      ForeignRow{"TruncatedThenAdd", Foreign::truncated, false},
                      ForeignRow{"TruncatedThenEdit", Foreign::truncated, true}),
    [](const ::testing::TestParamInfo<ForeignRow>& info) { return std::string(info.param.name); });

// ---- Symbolic links ----

enum class LinkKind { own, roots, anotherUsers, dangling };
struct LinkRow {
    uid_t runner;
    fs::perms directoryMode;
    LinkKind link;
};

std::string linkRowName(const ::testing::TestParamInfo<LinkRow>& info) {
    const LinkRow& row = info.param;
    static const std::map<LinkKind, std::string> links = {
        {LinkKind::own, "OwnLink"}, {LinkKind::roots, "RootsLink"}, {LinkKind::anotherUsers, "AnotherUsersLink"},
        {LinkKind::dangling, "DanglingLink"}};
    std::ostringstream mode;
    mode << std::oct << static_cast<unsigned>(row.directoryMode);
    return links.at(row.link) + "In" + mode.str() + (row.runner == root ? "AsRoot" : "AsAnotherUser");
}

void PrintTo(const LinkRow& row, std::ostream* out) { *out << linkRowName({row, 0}); }

class DiaryThatIsALink : public TavraDiarySafety, public ::testing::WithParamInterface<LinkRow> {};

// DIAR.TXT next to the program is a link, in a directory of the given mode; the program
// follows it only when it is the user's own or root's, and never creates its target.
TEST_P(DiaryThatIsALink, IsFollowedOnlyWhenItIsTheUsersOrRoots) {
    const LinkRow& row = GetParam();
    const std::string targets = directory.file("targets");
    fs::create_directories(targets);
    ASSERT_EQ(::chown(targets.c_str(), row.runner, row.runner), 0);
    const std::string target = targets + "/diary.txt";
    const std::string before = dosLines({"24.12.1999 cil"});
    if (row.link != LinkKind::dangling) {
        writeAll(target, before);
        ASSERT_EQ(::chown(target.c_str(), row.runner, row.runner), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    }
    const std::string link = directory.file("DIAR.TXT");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const uid_t owner = row.link == LinkKind::roots ? root : row.link == LinkKind::anotherUsers ? thirdUser : row.runner;
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
    fs::permissions(directory.path(), row.directoryMode);

    PtySession session(25, 80);
    startAs(session, row.runner);
    if (HasFatalFailure() || IsSkipped()) return;
    showDiaryPage(session);
    const std::string told = addEntry(session, "novy");
    session.type("\r");
    expectEnds(session, 0);

    const bool followed = row.link == LinkKind::own || row.link == LinkKind::roots;
    EXPECT_TRUE(fs::is_symlink(link));
    if (followed) {
        EXPECT_TRUE(told.empty()) << told;
        EXPECT_EQ(readAll(target), before + dosLines({"24.12.1999 novy"}));
        return;
    }
    const char* why = row.link == LinkKind::dangling ? "nikam nevede" : "symbolický odkaz jiného uživatele";
    EXPECT_NE(told.find("Nelze provést - diář " + link), std::string::npos) << told;
    EXPECT_NE(told.find(why), std::string::npos) << told;
    if (row.link == LinkKind::dangling) {
        EXPECT_FALSE(fs::exists(target));
    } else {
        EXPECT_EQ(readAll(target), before);
    }
}

std::vector<LinkRow> linkRows() {
    std::vector<LinkRow> rows;
    for (uid_t runner : {root, otherUser})
        for (fs::perms mode : {fs::perms(0755), fs::perms(0777), fs::perms(01777)})
            for (LinkKind link : {LinkKind::own, LinkKind::roots, LinkKind::anotherUsers, LinkKind::dangling})
                if (!(runner == root && link == LinkKind::roots)) rows.push_back({runner, mode, link});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Links, DiaryThatIsALink, ::testing::ValuesIn(linkRows()), linkRowName);

// ---- Owners, names, locks, leftovers, modes ----

TEST_F(TavraDiarySafety, ARootRunKeepsTheOwnerGroupAndModeOfAnotherUsersDiary) {
    const std::string diary = directory.file("DIAR.TXT");
    writeAll(diary, dosLines(twoEntries));
    ASSERT_EQ(::chown(diary.c_str(), otherUser, otherUser), 0);
    ASSERT_EQ(::chmod(diary.c_str(), 0640), 0);
    PtySession session(25, 80);
    startAs(session, root);
    if (HasFatalFailure() || IsSkipped()) return;
    showDiaryPage(session);
    EXPECT_TRUE(editFirstEntry(session).empty());
    session.type("\r");
    expectEnds(session, 0);
    // The edit made the end rewrite the diary.
    EXPECT_EQ(readAll(diary), dosLines({twoEntries[0] + "X", twoEntries[1]}));
    struct stat info {};
    ASSERT_EQ(::stat(diary.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, otherUser);
    EXPECT_EQ(info.st_gid, otherUser);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(TavraDiarySafety, ADiaryWithTwoNamesStaysOneFile) {
    const std::string diary = directory.file("DIAR.TXT");
    const std::string second = directory.file("second-name.txt");
    writeAll(diary, dosLines(twoEntries));
    ASSERT_EQ(::link(diary.c_str(), second.c_str()), 0);
    PtySession session(25, 80);
    startAs(session, root);
    if (HasFatalFailure() || IsSkipped()) return;
    showDiaryPage(session);
    EXPECT_TRUE(editFirstEntry(session).empty());
    session.type("\r");
    expectEnds(session, 0);
    struct stat first {}, other {};
    ASSERT_EQ(::stat(diary.c_str(), &first), 0);
    ASSERT_EQ(::stat(second.c_str(), &other), 0);
    EXPECT_EQ(first.st_ino, other.st_ino);
    EXPECT_EQ(first.st_nlink, 2u);
    // The change stays a journal record, which the next run reads.
    EXPECT_EQ(entriesIn(readAll(second)), (std::vector<std::string>{twoEntries[0] + "X", twoEntries[1]}));
}

// A user who may only read the diary takes a lock on it: the program still writes it.
TEST_F(TavraDiarySafety, AReadersLockNoLongerBlocksTheDiary) {
    const std::string diary = directory.file("DIAR.TXT");
    for (int lockKind : {LOCK_EX, F_RDLCK}) {
        writeAll(diary, dosLines(twoEntries));
        int reader = ::open(diary.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        if (lockKind == LOCK_EX) {
            ASSERT_EQ(::flock(reader, LOCK_EX | LOCK_NB), 0);
        } else {
            struct flock whole {};
            whole.l_type = F_RDLCK;
            whole.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &whole), 0);
        }
        PtySession session(25, 80);
        startAs(session, root);
        if (HasFatalFailure() || IsSkipped()) return;
        showDiaryPage(session);
        EXPECT_TRUE(addEntry(session, "tri").empty()) << session.screenText();
        session.type("\r");
        expectEnds(session, 0);
        ::close(reader);
        EXPECT_EQ(readAll(diary), dosLines({twoEntries[0], twoEntries[1], "24.12.1999 tri"})) << lockKind;
    }
}

TEST_F(TavraDiarySafety, ASecondProgramWritesTheDiaryOnceTheFirstHasEnded) {
    const std::string diary = directory.file("DIAR.TXT");
    writeAll(diary, "");
    PtySession first(25, 80);
    startAs(first, root);
    if (HasFatalFailure() || IsSkipped()) return;
    showDiaryPage(first);
    PtySession second(25, 80);
    startAs(second, root);
    showDiaryPage(second);
    EXPECT_NE(addEntry(second, "druhy").find("jiný běžící program Tavra"), std::string::npos) << second.screenText();

    EXPECT_TRUE(addEntry(first, "prvni").empty());
    first.type("\r");
    expectEnds(first, 0);
    // At the next Insert the second takes the diary, as the first left it.
    EXPECT_TRUE(addEntry(second, "druhy").empty()) << second.screenText();
    EXPECT_NE(second.screenText().find("prvni"), std::string::npos) << second.screenText();
    second.type("\r");
    expectEnds(second, 0);
    EXPECT_EQ(readAll(diary), dosLines({"24.12.1999 prvni", "24.12.1999 druhy"}));
}

TEST_F(TavraDiarySafety, TheLeftoversOfAKilledRewriteAreRemovedAndANewDiaryIsPrivate) {
    const std::string leftover = directory.file("DIAR.TXT.Ab3dEf9h");
    const std::string unlike = directory.file("DIAR.TXT.notmine");
    writeAll(leftover, "half a diary");
    writeAll(unlike, "someone's");
    // No diary yet: the program makes one, under a umask that would give everyone access.
    PtySession session(25, 80);
    startAs(session, otherUser, {}, "000");
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string diary = directory.file("home/.local/share/tavra/DIAR.TXT");
    ASSERT_TRUE(fs::exists(diary));
    struct stat info {};
    ASSERT_EQ(::stat(diary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, otherUser);
    session.type("\r");
    expectEnds(session, 0);

    // With the diary next to the program, its lock holder removes what a rewrite left there.
    writeAll(directory.file("DIAR.TXT"), dosLines(twoEntries));
    PtySession again(25, 80);
    startAs(again, root);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(readAll(unlike), "someone's");
    again.type("\r");
    expectEnds(again, 0);
}

}  // namespace
