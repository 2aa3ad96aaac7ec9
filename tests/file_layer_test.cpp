// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The file steps of the diary on real files: how a name is followed, what holding a file
// finds and leaves behind, and what a replacement keeps of the file it replaces.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_layer.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/program_state.h"

namespace {

using files::NameReach;

// Runs the file steps against real files in the directory of a VirtualPlatform and compares their
// results with what is then on disk. The fixture's tests follow names through symbolic links, take
// and release the lock on a file, and carry a replacement from preparing to committing. They need
// root, because the links they build are given to chosen owners. The append cases at the end use
// no fixture: each builds its own platform and resets the program state itself, so they run for
// any user.
class FileLayer : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;

    // The skip returns from SetUp at once and the test body is then not run, so a user other than
    // root sees skipped tests instead of failures from lchown.
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "links of other users can only be made by root";
        shell::resetProgramState();
    }
    std::string path(const std::string& name) const { return vp.path(name); }
    // The target is stored exactly as given, so it may be relative or lead nowhere. lchown changes
    // the owner of the link itself, where chown would follow it to the target. A failed ASSERT
    // here leaves only this helper; the calling test goes on.
    void link(const std::string& target, const std::string& name, uid_t owner) const {
        ASSERT_EQ(symlink(target.c_str(), path(name).c_str()), 0) << name;
        ASSERT_EQ(lchown(path(name).c_str(), owner, owner), 0) << name;
    }
    // Directory order is unspecified, so the names are sorted to be comparable with a fixed list.
    // Entries inside subfolders are not listed.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(vp.directory)) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
};

constexpr uid_t otherUser = 4242;

// The program runs as root here, so that its own links and root's are the same.
TEST_F(FileLayer, ALinkIsFollowedOnlyWhenItIsTheUsersOwnOrRoots) {
    vp.writeFile("diary.txt", "x\r\n");
    ASSERT_EQ(mkdir(path("shared").c_str(), 01777), 0);
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    link(path("diary.txt"), "own", 0);
    // A relative target is resolved from the folder that holds the link, so this one leads from
    // shared back up to diary.txt.
    link("../diary.txt", "shared/own", 0);
    link(path("diary.txt"), "foreign", otherUser);
    link(path("diary.txt"), "shared/foreign", otherUser);
    // The first link of this chain is root's and may be followed; the second is not. The table
    // expects the second, "foreign", to be named as the link that stopped the walk.
    link(path("foreign"), "own-to-foreign", 0);
    link(path("nothing.txt"), "dangling", 0);
    link(path("missing/nothing.txt"), "dangling-directory", 0);
    link(path("loop"), "loop", 0);
    struct Row {
        std::string name;
        NameReach reach;
        std::string path;  // the file reached, or the link not followed
    };
    // A missing folder counts differently by how it is met: behind a link it gives danglingLink,
    // while in the name itself, as in missing/diary.txt, it gives unreadable. Only a missing last
    // part, as in absent.txt, gives missing.
    const Row rows[] = {
        {"diary.txt", NameReach::file, "diary.txt"},
        {"own", NameReach::file, "diary.txt"},
        {"shared/own", NameReach::file, "diary.txt"},
        {"foreign", NameReach::foreignLink, "foreign"},
        {"shared/foreign", NameReach::foreignLink, "shared/foreign"},
        {"own-to-foreign", NameReach::foreignLink, "foreign"},
        {"dangling", NameReach::danglingLink, "dangling"},
        {"dangling-directory", NameReach::danglingLink, "dangling-directory"},
        {"absent.txt", NameReach::missing, "absent.txt"},
        {"folder", NameReach::notAFile, "folder"},
        {"fifo", NameReach::notAFile, "fifo"},
        {"loop", NameReach::unreadable, ""},
        {"missing/diary.txt", NameReach::unreadable, ""},
    };
    for (const Row& row : rows) {
        files::ReachedName reached = files::reachName(path(row.name));
        EXPECT_EQ(reached.reach, row.reach) << row.name;
        if (row.path.empty()) continue;
        bool refused = row.reach == NameReach::foreignLink || row.reach == NameReach::danglingLink;
        std::string where = refused ? reached.link : reached.path;
        // Both sides are normalised as text, since following "../diary.txt" from shared may yield
        // shared/../diary.txt, which equals diary.txt only after that.
        EXPECT_EQ(std::filesystem::path(where).lexically_normal(), std::filesystem::path(path(row.path)).lexically_normal())
            << row.name;
    }
}

TEST_F(FileLayer, HoldingAFileFindsItsStateAndMakesAMissingOnePrivate) {
    vp.writeFile("DIAR.TXT", "x\r\n");
    link(path("DIAR.TXT"), "foreign", otherUser);
    link(path("NEW.TXT"), "dangling", 0);
    // With an empty umask the 0600 checked below must come from holdFile itself; a umask of 077
    // would turn even 0666 into 0600. The umask belongs to the whole process, so it is restored
    // right after the call.
    mode_t before = umask(0);
    files::HeldFile created = files::holdFile(path("NEW0.TXT"));
    umask(before);
    EXPECT_EQ(created.state, files::HoldState::created);
    EXPECT_TRUE(created.locked);
    struct stat info {};
    ASSERT_EQ(stat(path("NEW0.TXT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    files::HeldFile first = files::holdFile(path("DIAR.TXT"));
    EXPECT_EQ(first.state, files::HoldState::writable);
    EXPECT_TRUE(first.locked);
    // The second hold comes from the same process and must still be refused. An ordinary
    // per-process fcntl lock would not conflict here.
    EXPECT_EQ(files::holdFile(path("DIAR.TXT")).state, files::HoldState::lockedElsewhere);
    files::releaseHeldFile(first);
    files::HeldFile again = files::holdFile(path("DIAR.TXT"));
    EXPECT_EQ(again.state, files::HoldState::writable);

    for (const char* name : {"foreign", "dangling"}) {
        files::HeldFile refused = files::holdFile(path(name));
        EXPECT_EQ(refused.state, files::HoldState::unusable) << name;
        EXPECT_LT(refused.handle, 0) << name;
    }
    // Holding the dangling link must not have created the file it points to.
    EXPECT_FALSE(std::filesystem::exists(path("NEW.TXT")));
    files::releaseHeldFile(again);
    files::releaseHeldFile(created);
}

TEST_F(FileLayer, TheLockHolderRemovesTheLeftoversOfItsOwnRewritesOnly) {
    ASSERT_EQ(mkdir(path("kept").c_str(), 0755), 0);
    vp.writeFile("kept/diary.txt", "x\r\n");
    link(path("kept/diary.txt"), "DIAR.TXT", 0);
    // Leftovers carry the name of the file the link leads to, then a dot and eight letters or
    // digits.
    const std::vector<std::string> leftovers = {"kept/diary.txt.Ab3dEf9h", "kept/diary.txt.00000000"};
    // Each name misses that pattern in one way: seven characters, nine, a dash among the eight, a
    // longer suffix with dashes, another file's name, and the name of the link instead of its
    // target.
    const std::vector<std::string> others = {
        "kept/diary.txt.Ab3dEf9",   "kept/diary.txt.Ab3dEf9hX", "kept/diary.txt.Ab3d-f9h",
        "kept/diary.txt.zachrana-20240101-120000", "kept/other.txt.Ab3dEf9h", "DIAR.TXT.Ab3dEf9h"};
    for (const std::string& name : leftovers) vp.writeFile(name, "old copy");
    for (const std::string& name : others) vp.writeFile(name, "someone's");
    // This suffix and the folder's below have the right eight letters, so only the kind of entry
    // can spare them.
    link(path("kept/diary.txt"), "kept/diary.txt.LinkLink", 0);
    ASSERT_EQ(mkdir(path("kept/diary.txt.DirDirDi").c_str(), 0755), 0);

    // A program that does not hold the lock touches none of them.
    int other = open(path("kept/diary.txt").c_str(), O_RDWR | O_CLOEXEC);
    // Zeroed start and length cover the file from its first byte to its end, however far it grows.
    // An F_OFD_SETLK call also requires l_pid to be 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(other, F_OFD_SETLK, &whole), 0);
    EXPECT_EQ(files::holdFile(path("DIAR.TXT")).state, files::HoldState::lockedElsewhere);
    for (const std::string& name : leftovers) EXPECT_TRUE(std::filesystem::exists(path(name))) << name;
    // The lock belongs to the open file description, so closing its only descriptor frees it and
    // the next hold can succeed.
    close(other);

    files::HeldFile held = files::holdFile(path("DIAR.TXT"));
    ASSERT_TRUE(held.locked);
    for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
    for (const std::string& name : others) EXPECT_EQ(vp.readFile(name), "someone's") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(path("kept/diary.txt.LinkLink")));
    EXPECT_TRUE(std::filesystem::is_directory(path("kept/diary.txt.DirDirDi")));
    files::releaseHeldFile(held);
}

TEST_F(FileLayer, AReplacementKeepsOwnerGroupAndModeAndNeverSplitsALinkedFile) {
    vp.writeFile("DIAR.TXT", "old\r\n");
    // Owner and group get different numbers, 4242 and 4243, so that mixing them up would show.
    ASSERT_EQ(chown(path("DIAR.TXT").c_str(), otherUser, otherUser + 1), 0);
    ASSERT_EQ(chmod(path("DIAR.TXT").c_str(), 0640), 0);
    struct stat old {};
    ASSERT_EQ(stat(path("DIAR.TXT").c_str(), &old), 0);
    platform::FileIdentity oldIdentity;
    // The identity is taken before the replacement starts, and commitReplacement receives it to
    // tell whether the name still leads to the same file.
    ASSERT_EQ(vp.files.pathIdentity(path("DIAR.TXT"), oldIdentity), 0);

    files::Replacement replacement;
    ASSERT_EQ(files::prepareReplacement(path("DIAR.TXT"), replacement), files::ioOk);
    ASSERT_EQ(files::beginReplacement(replacement, 0, 0, 0), files::ioOk);
    files::writeLine(replacement.file, "new");
    ASSERT_EQ(files::commitReplacement(replacement, true, oldIdentity), files::ioOk);
    close(replacement.handle);
    struct stat info {};
    ASSERT_EQ(stat(path("DIAR.TXT").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, otherUser);
    EXPECT_EQ(info.st_gid, otherUser + 1);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "new\r\n");

    // A target that another program changed after the look is left as it is.
    platform::FileIdentity before;
    // The first replacement put another file under this name, so the identity has to be read
    // again.
    ASSERT_EQ(vp.files.pathIdentity(path("DIAR.TXT"), before), 0);
    files::Replacement late;
    ASSERT_EQ(files::prepareReplacement(path("DIAR.TXT"), late), files::ioOk);
    ASSERT_EQ(files::beginReplacement(late, 0, 0, 0), files::ioOk);
    files::writeLine(late.file, "mine");
    vp.writeFile("DIAR.TXT.other", "theirs\r\n");
    // The rename puts a different file under the name after the replacement was begun, so the
    // commit meets an identity other than the one in `before`.
    ASSERT_EQ(rename(path("DIAR.TXT.other").c_str(), path("DIAR.TXT").c_str()), 0);
    EXPECT_EQ(files::commitReplacement(late, true, before), files::ioChangedMeanwhile);
    EXPECT_EQ(vp.readFile("DIAR.TXT"), "theirs\r\n");
    // The whole folder is compared, which shows that the refused commit left no temporary copy
    // behind.
    EXPECT_EQ(names(), (std::vector<std::string>{"DIAR.TXT"}));

    // A file with a second name is not replaced.
    ASSERT_EQ(::link(path("DIAR.TXT").c_str(), path("second name").c_str()), 0);
    files::Replacement linked;
    // Renaming a new file over one name would leave the other name with the old text, so the
    // refusal comes at the preparing step, before anything is written.
    EXPECT_EQ(files::prepareReplacement(path("DIAR.TXT"), linked), files::ioHardLinked);
}

}  // namespace

namespace {

// Where an appended line goes in files whose line end or end mark falls on either side of
// the 64 KB blocks that the end of the text is looked for in.
TEST(FileLayerAppend, TheLinesFollowTheTextWhereverItsEndFalls) {
    constexpr std::size_t block = 64 * 1024;
    // A file of `size` bytes of lines, ending in `end`.
    auto text = [](std::size_t size, const std::string& end) {
        std::string bytes;
        while (bytes.size() + end.size() < size) bytes += bytes.size() % 40 == 38 ? "\r\n" : "a";
        // Lines are 38 letters and CR LF, 40 bytes in all. The loop can pass the wanted length by
        // one when it adds a CR LF: for 39 bytes before `end` it reaches 40, and this cuts it
        // back. `end` must not be longer than `size`.
        bytes.resize(size - end.size(), 'a');
        return bytes + end;
    };
    struct Case {
        const char* what;
        std::string file;
        std::string expected;  // after "new" is appended
        bool hides;            // hasBytesAfterEndMark
    };
    const std::string crLfAcross = text(block + 1, "\r\n");  // CR the last byte of the first block
    // The file is exactly one block and its last line is open, so the append has to write CR LF
    // before the new line.
    const std::string lineAtBlockEnd = text(block, "x");
    // The CR is at offset 65535 and the b at 65536. A CR without LF does not end a line, so the
    // expected text gets a CR LF before "new".
    const std::string crThenByte = text(block + 1, "\rb");
    const std::string markedLate = text(block + 5000, "\r\n");
    // text(block - 1, ...) fills offsets 0 to 65534, which puts the mark at 65535. Marks with
    // nothing but Ctrl+Z after them are dropped by the append, while other bytes after a mark make
    // the file count as hiding text.
    const Case cases[] = {
        {"CR LF across the blocks", crLfAcross, crLfAcross + "new\r\n", false},
        {"a last line without its end, at the block's end", lineAtBlockEnd, lineAtBlockEnd + "\r\nnew\r\n", false},
        {"a byte after a CR in the second block", crThenByte, crThenByte + "\r\nnew\r\n", false},
        {"a mark in the second block, Ctrl+Z after it", markedLate + "\x1A\x1A\x1A", markedLate + "new\r\n", false},
        {"a mark as the first block's last byte, text after it", text(block - 1, "\r\n") + "\x1A" + "hidden", "", true},
        {"a mark as the first block's last byte, Ctrl+Z after it", text(block - 1, "\r\n") + "\x1A\x1A",
         text(block - 1, "\r\n") + "new\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::VirtualPlatform vp;
        shell::resetProgramState();
        vp.writeFile("f", c.file);
        EXPECT_EQ(files::hasBytesAfterEndMark(vp.path("f")), c.hides);
        // For a file with hidden bytes only the detection is tested; nothing is appended, which is
        // why its expected text is empty.
        if (c.hides) continue;
        files::HeldFile held = files::holdFile(vp.path("f"));
        ASSERT_TRUE(files::isWritable(held));
        platform::FileIdentity after;
        EXPECT_EQ(files::appendToHeldFile(held, {"new"}, after), files::ioOk);
        files::releaseHeldFile(held);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of over 64 KB; the
        // sizes are shown instead.
        EXPECT_TRUE(vp.readFile("f") == c.expected) << vp.readFile("f").size() << " bytes, expected " << c.expected.size();
    }
}

}  // namespace
