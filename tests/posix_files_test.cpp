// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The POSIX files service on real files: only regular files are opened and no open
// blocks, identities tell a changed file, names are never cut, and new files get names
// of their own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "tests/returns_in_time.h"

namespace {

using platform::DosError;
using platform::FileIdentity;
using platform::OpenMode;
using testing_support::returnsInTime;

// Runs platform::PosixFiles against real files in the directory of a VirtualPlatform. The host, or
// a direct system call, makes and alters files without the service knowing, and the service is
// then asked what it sees. The handles it gives out are plain descriptors, so tests also check
// them with fcntl and fstat. The tests of pathIdentity depend on what the service remembers
// between questions, so the order and number of those calls are part of each test. The later tests
// cover locks, the modes of new files and the treatment of symbolic links.
class PosixFilesTest : public ::testing::Test {
protected:
    // Declared before the service, so the service is destroyed first, while the host still exists.
    platform::VirtualPlatform host;
    // The fixture is built anew for each test, so neither a remembered name nor the look-up count
    // carries over from one test to the next.
    platform::PosixFiles files;

    std::string path(const std::string& name) const { return host.path(name); }

    // Opens in a child process; true when the open answered `expected` in time and, on
    // success, left a blocking descriptor.
    bool opensAs(const std::string& name, OpenMode mode, DosError expected) {
        return returnsInTime([&] {
            int handle = -1;
            DosError result = files.open(path(name), mode, handle);
            if (result != expected) return false;
            // An expected refusal ends here: there is no handle to look at or close.
            if (result != 0) return true;
            // Opening with O_NONBLOCK is the usual way not to hang on a FIFO, but the flag must
            // not stay on the handle that the caller gets.
            bool blocking = (fcntl(handle, F_GETFL) & O_NONBLOCK) == 0;
            files.close(handle);
            return blocking;
        });
    }
};

TEST_F(PosixFilesTest, OnlyRegularFilesAreOpenedAndNoOpenBlocks) {
    host.writeFile("regular", "text");
    // Nobody opens the other end, so a plain blocking open for reading would wait here without
    // end. This is why the opens run under a time limit.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    // Links give the devices names in the test directory without making device nodes, which takes
    // privileges.
    ASSERT_EQ(symlink("/dev/zero", path("zero").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", path("null").c_str()), 0);
    struct Row {
        const char* name;
        OpenMode mode;
        DosError expected;
    };
    // The error depends on the mode: opening something that is not a regular file answers as if
    // nothing were there, while create answers that access is denied, since the name is taken. The
    // create of the regular file stands last, so the rows before it find the file as the host
    // wrote it.
    const Row rows[] = {
        {"regular", OpenMode::readOnly, 0},
        {"regular", OpenMode::readWrite, 0},
        {"regular", OpenMode::append, 0},
        {"fifo", OpenMode::readOnly, platform::dosFileNotFound},
        {"fifo", OpenMode::readWrite, platform::dosFileNotFound},
        {"fifo", OpenMode::append, platform::dosFileNotFound},
        {"fifo", OpenMode::create, platform::dosAccessDenied},
        {"zero", OpenMode::readOnly, platform::dosFileNotFound},
        {"zero", OpenMode::append, platform::dosFileNotFound},
        {"zero", OpenMode::create, platform::dosAccessDenied},
        {"null", OpenMode::readOnly, platform::dosFileNotFound},
        {"null", OpenMode::create, platform::dosAccessDenied},
        {"regular", OpenMode::create, 0},
    };
    for (const Row& row : rows)
        EXPECT_TRUE(opensAs(row.name, row.mode, row.expected)) << row.name << " mode " << int(row.mode);
    struct stat info {};
    // lstat only looks at the name and does not open it, so the FIFO cannot block the test here.
    ASSERT_EQ(lstat(path("fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "a refused create leaves the FIFO as it was";
}

TEST_F(PosixFilesTest, AnIdentityChangesWithTheFilesContentsOrWhenItIsReplaced) {
    host.writeFile("year", "0123456789");
    int handle = -1;
    ASSERT_EQ(files.open(path("year"), OpenMode::readOnly, handle), 0);
    FileIdentity opened, named;
    ASSERT_EQ(files.identity(handle, opened), 0);
    ASSERT_EQ(files.pathIdentity(path("year"), named), 0);
    // The identity taken through the handle and the one taken through the name must be equal for
    // the same unchanged file, or the two could not be compared to notice a change.
    EXPECT_EQ(opened, named);
    EXPECT_EQ(opened.size, 10);

    // The file grows from 10 to 19 bytes, so the size differs even if both writes fall on the same
    // time stamp.
    host.writeFile("year", "0123456789 and more");  // written over in place
    ASSERT_EQ(files.pathIdentity(path("year"), named), 0);
    EXPECT_NE(opened, named);

    FileIdentity before = named;
    host.writeFile("other", "0123456789 and more");
    ASSERT_EQ(std::rename(path("other").c_str(), path("year").c_str()), 0);  // replaced by another file
    ASSERT_EQ(files.pathIdentity(path("year"), named), 0);
    // Both files existed side by side before the rename, so their inode numbers must differ,
    // although the contents are the same 19 bytes.
    EXPECT_NE(before.inode, named.inode);
    files.close(handle);

    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    EXPECT_EQ(files.pathIdentity(path("fifo"), named), platform::dosFileNotFound);
    EXPECT_EQ(files.pathIdentity(path("missing"), named), platform::dosFileNotFound);
}

// A name asked after again and again (the year file at every day step) is kept while its
// directory reports no change; every change must still tell at the very next question.
TEST_F(PosixFilesTest, ANameAskedAfterAgainTellsEveryChangeAtOnce) {
    // Holds the target for the link case, so that the write there changes nothing in the directory
    // where the link itself stands.
    ASSERT_EQ(mkdir(path("elsewhere").c_str(), 0755), 0);
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas fit because they capture nothing. They
        // return void, as the ASSERT macros need, and a failed ASSERT inside leaves only the
        // lambda, not the test.
        void (*change)(platform::VirtualPlatform& host, const std::string& name);
        bool presentAfter;
    };
    const Case cases[] = {
        {"written over in place", [](platform::VirtualPlatform& h, const std::string& n) { h.writeFile(n, "0123456789+"); },
         true},
        {"renamed over",
         [](platform::VirtualPlatform& h, const std::string& n) {
             // Again 10 bytes with the same text, so the size cannot tell this change.
             h.writeFile("new", "0123456789");
             ASSERT_EQ(std::rename(h.path("new").c_str(), h.path(n).c_str()), 0);
         },
         true},
        {"removed", [](platform::VirtualPlatform& h, const std::string& n) { ASSERT_EQ(unlink(h.path(n).c_str()), 0); }, false},
        {"touched",
         [](platform::VirtualPlatform& h, const std::string& n) {
             // Contents, size and inode stay as they are; only the times move, to a fixed moment,
             // so the identity has to take them into account.
             const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, h.path(n).c_str(), times, 0), 0);
         },
         true},
        {"cut short", [](platform::VirtualPlatform& h, const std::string& n) { ASSERT_EQ(truncate(h.path(n).c_str(), 3), 0); },
         true},
        {"a link's target written elsewhere",
         [](platform::VirtualPlatform& h, const std::string&) { h.writeFile("elsewhere/target", "0123456789 longer"); },
         true},
    };
    int number = 0;
    for (const Case& c : cases) {
        // Each case gets its own name, year1 to year6, so nothing remembered from an earlier case
        // can answer for it.
        std::string name = "year" + std::to_string(++number);
        // The word "link" in the case's name chooses this set-up, so a new case with that word in
        // its name would get a link as well.
        if (std::string(c.name).find("link") != std::string::npos) {
            host.writeFile("elsewhere/target", "0123456789");
            ASSERT_EQ(symlink(path("elsewhere/target").c_str(), path(name).c_str()), 0);
        } else {
            host.writeFile(name, "0123456789");
        }
        FileIdentity before, after;
        ASSERT_EQ(files.pathIdentity(path(name), before), 0) << c.name;
        // The second question is the one that can be answered from memory. Without it, the change
        // below would not be tried against a kept answer.
        ASSERT_EQ(files.pathIdentity(path(name), after), 0) << c.name;
        EXPECT_EQ(before, after) << c.name;
        c.change(host, name);
        // Not asserted at once, because the removed file is expected to fail here.
        DosError status = files.pathIdentity(path(name), after);
        if (c.presentAfter) {
            ASSERT_EQ(status, 0) << c.name;
            EXPECT_NE(before, after) << c.name;
        } else {
            EXPECT_EQ(status, platform::dosFileNotFound) << c.name;
        }
    }
    // A missing name that comes into being is found at once too.
    FileIdentity identity;
    EXPECT_EQ(files.pathIdentity(path("later"), identity), platform::dosFileNotFound);
    // Asked twice before the file exists, so that a remembered absence would be caught as well.
    EXPECT_EQ(files.pathIdentity(path("later"), identity), platform::dosFileNotFound);
    host.writeFile("later", "now here");
    ASSERT_EQ(files.pathIdentity(path("later"), identity), 0);
    EXPECT_EQ(identity.size, 8);
}

// The directory itself moved away and another one put in its place: changes in the new
// one tell at once too.
TEST_F(PosixFilesTest, ANameInADirectoryThatWasReplacedStillTellsItsChanges) {
    ASSERT_EQ(mkdir(path("data").c_str(), 0755), 0);
    host.writeFile("data/year", "0123456789");
    FileIdentity first, now;
    ASSERT_EQ(files.pathIdentity(path("data/year"), first), 0);
    // The first file lives on under "old", so its inode number is still in use and the new file at
    // the same name must have another.
    ASSERT_EQ(std::rename(path("data").c_str(), path("old").c_str()), 0);
    ASSERT_EQ(mkdir(path("data").c_str(), 0755), 0);
    host.writeFile("data/year", "0123456789");
    ASSERT_EQ(files.pathIdentity(path("data/year"), now), 0);
    EXPECT_NE(first.inode, now.inode);
    // The sizes go from 10 to 16 and then to 18 bytes, so each write differs from the last in size
    // too. The question before each write makes sure that the change meets an answer already given
    // for the new directory.
    for (const char* contents : {"the first change", "and the second one"}) {
        FileIdentity before = now;
        ASSERT_EQ(files.pathIdentity(path("data/year"), now), 0);
        EXPECT_EQ(before, now);
        host.writeFile("data/year", contents);
        ASSERT_EQ(files.pathIdentity(path("data/year"), now), 0);
        EXPECT_NE(before, now) << contents;
    }
}

// The answer is kept again on the word of a new watch after the watch changed directory
// or lost its directory, so that a day step goes on asking only the event count.
TEST_F(PosixFilesTest, AWatchGivenUpOrLostIsTakenUpAgain) {
    // The same file name in both directories, so only the directory part of the path tells them
    // apart.
    for (const char* directory : {"first", "second"}) {
        ASSERT_EQ(mkdir(path(directory).c_str(), 0755), 0);
        host.writeFile(std::string(directory) + "/year", "0123456789");
    }
    struct Case {
        const char* name;
        // Takes the service itself, because the disturbance consists of questions put to it, not
        // only of changes on disk.
        void (*before)(platform::PosixFiles& files, platform::VirtualPlatform& host);
    };
    const Case cases[] = {
        {"after a name in another directory",
         [](platform::PosixFiles& f, platform::VirtualPlatform& h) {
             FileIdentity identity;
             ASSERT_EQ(f.pathIdentity(h.path("first/year"), identity), 0);
         }},
        {"after its directory moved away and back",
         [](platform::PosixFiles& f, platform::VirtualPlatform& h) {
             FileIdentity identity;
             ASSERT_EQ(std::rename(h.path("second").c_str(), h.path("away").c_str()), 0);
             // With the whole directory gone the answer is dosPathNotFound, not dosFileNotFound.
             // The second question checks that the answer stays the same once the loss has been
             // noticed.
             EXPECT_EQ(f.pathIdentity(h.path("second/year"), identity), platform::dosPathNotFound);
             EXPECT_EQ(f.pathIdentity(h.path("second/year"), identity), platform::dosPathNotFound);
             ASSERT_EQ(std::rename(h.path("away").c_str(), h.path("second").c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        FileIdentity identity;
        ASSERT_EQ(files.pathIdentity(path("second/year"), identity), 0) << c.name;
        c.before(files, host);
        // The first question after the disturbance may have to look the name up and set a watch;
        // after the second the answer must rest on the watch.
        ASSERT_EQ(files.pathIdentity(path("second/year"), identity), 0) << c.name;
        ASSERT_EQ(files.pathIdentity(path("second/year"), identity), 0) << c.name;
        EXPECT_TRUE(files.nameKeptByWatch()) << c.name;
        // And the new watch tells a change at once.
        host.writeFile("second/year", std::string(c.name));
        // The case's name serves as the new contents, 33 and then 39 characters, so the size
        // changes in both rounds.
        FileIdentity changed;
        ASSERT_EQ(files.pathIdentity(path("second/year"), changed), 0) << c.name;
        EXPECT_NE(identity, changed) << c.name;
    }
}

// Changes to other files of the directory (the diary's journal next to a portable
// program) do not make the next step look the name up again; a change to the name does.
TEST_F(PosixFilesTest, EventsOfOtherFilesDoNotMakeTheNameLookedUpAgain) {
    host.writeFile("TAVRA99.TVD", "0123456789");
    FileIdentity identity;
    // The name is trusted for a second at most: a run that took longer is tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto began = std::chrono::steady_clock::now();
        ASSERT_EQ(files.pathIdentity(path("TAVRA99.TVD"), identity), 0);
        // Read after the first question, so the look-up which that one may need is not counted
        // against the writes that follow.
        const std::uint64_t lookUps = files.nameLookUps();
        for (const char* contents : {"jedna\r\n", "dva\r\n", "tři\r\n"}) {
            host.writeFile("DIAR.TXT", contents);
            ASSERT_EQ(files.pathIdentity(path("TAVRA99.TVD"), identity), 0);
        }
        const std::uint64_t afterOthers = files.nameLookUps();
        // Must be read before the year file itself is written, since that write is meant to force
        // a new look-up.
        const bool kept = files.nameKeptByWatch();
        host.writeFile("TAVRA99.TVD", "0123456789 and more");
        ASSERT_EQ(files.pathIdentity(path("TAVRA99.TVD"), identity), 0);
        // Half a second keeps well inside the second for which the name is trusted. A slower
        // attempt is dropped before its counts are judged, since a look-up might then come from
        // the time limit and not from an event.
        if (std::chrono::steady_clock::now() - began > std::chrono::milliseconds(500)) continue;
        EXPECT_EQ(afterOthers, lookUps);
        EXPECT_TRUE(kept);
        // Exactly one more: the write to the name costs a single look-up, and the three writes to
        // DIAR.TXT cost none.
        EXPECT_EQ(files.nameLookUps(), lookUps + 1);
        EXPECT_EQ(identity.size, 19);
        return;
    }
    // Reached only when all five attempts were too slow; one quick attempt returns above.
    GTEST_SKIP() << "the machine was too slow for a step within the second the name is trusted";
}

TEST_F(PosixFilesTest, ANameTooLongForTheSystemIsAnErrorAndNeverTheFileAtACutName) {
    // 255 bytes is the usual limit for one name on Linux file systems. The names asked for below
    // have 260, so cutting them to the limit would hit exactly this file.
    std::string cut(255, 'n');
    host.writeFile(cut, "the file at the cut name");
    int handle = -1;
    EXPECT_EQ(files.open(path(cut + "nnnnn"), OpenMode::readOnly, handle), platform::dosPathNotFound);
    EXPECT_EQ(files.open(path(cut + "nnnnn"), OpenMode::create, handle), platform::dosPathNotFound);
    // A create that cut the name would have emptied or replaced this file, which the error code
    // alone would not show.
    EXPECT_EQ(host.readFile(cut), "the file at the cut name");
}

TEST_F(PosixFilesTest, AUniqueFileTakesANameOfItsOwnWithTheModeAsked) {
    // The mask belongs to the whole process, so it is put back once both files are made. 022 takes
    // nothing from 0640, so the mode asked for is expected unchanged.
    mode_t mask = umask(022);
    std::string prefix = path("DIAR.TXT.");
    int first = -1, second = -1;
    std::string firstPath, secondPath;
    ASSERT_EQ(files.createUnique(prefix, 0640, first, firstPath), 0);
    ASSERT_EQ(files.createUnique(prefix, 0640, second, secondPath), 0);
    umask(mask);
    EXPECT_NE(firstPath, secondPath);
    // rfind with position 0 can match only at the start, so 0 means that the path begins with the
    // prefix. The next check wants something added after it.
    EXPECT_EQ(firstPath.rfind(prefix, 0), 0u) << firstPath;
    EXPECT_GT(firstPath.size(), prefix.size());
    struct stat info {};
    ASSERT_EQ(fstat(first, &info), 0);
    // 07777 leaves out the file type, which st_mode also holds, and keeps the permission and
    // special bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    files.close(first);
    files.close(second);

    int handle = -1;
    std::string ignored;
    EXPECT_EQ(files.createUnique(path("missing/DIAR.TXT."), 0600, handle, ignored), platform::dosPathNotFound);
}

// The diary's lock is a write lock of the open file: only another write lock tells of
// another writer, and a lock that a mere reader can take never holds the diary.
TEST_F(PosixFilesTest, OnlyAnotherWriterCanHoldTheWriteLock) {
    host.writeFile("DIAR.TXT", "x\r\n");
    struct Row {
        const char* what;
        int otherFlags;  // how the other program opened the file
        int otherLock;   // F_RDLCK or F_WRLCK as an open file's lock, or LOCK_EX for flock
        DosError expected;
    };
    // On a local Linux file system flock and fcntl locks do not see each other, so the first two
    // rows leave the diary free. The last two get different errors, which lets a caller tell a
    // reader's lock from another writer's. LOCK_EX in the third column only marks the flock rows.
    const Row rows[] = {
        {"a reader's flock", O_RDONLY, LOCK_EX, 0},
        {"a writer's flock", O_RDWR, LOCK_EX, 0},
        {"a reader's read lock", O_RDONLY, F_RDLCK, platform::dosSharingViolation},
        {"a writer's write lock", O_RDWR, F_WRLCK, platform::dosLockViolation},
    };
    for (const Row& row : rows) {
        int other = ::open(path("DIAR.TXT").c_str(), row.otherFlags | O_CLOEXEC);
        ASSERT_GE(other, 0);
        if (row.otherLock == LOCK_EX) {
            ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << row.what;
        } else {
            // Start and length stay zero, which means from the first byte to the end however far
            // the file grows. l_pid must be zero too for this kind of lock.
            struct flock whole {};
            whole.l_type = static_cast<short>(row.otherLock);
            whole.l_whence = SEEK_SET;
            // An F_OFD lock belongs to the open file and not to the process, so it conflicts even
            // within this one process. An ordinary fcntl lock would not, and the rows could not be
            // tried without a second program.
            ASSERT_EQ(fcntl(other, F_OFD_SETLK, &whole), 0) << row.what;
        }
        int handle = -1;
        // Such locks are advisory: the open succeeds in every row, and only the request for the
        // lock tells of the other program.
        ASSERT_EQ(files.open(path("DIAR.TXT"), OpenMode::readWrite, handle), 0);
        EXPECT_EQ(files.lock(handle), row.expected) << row.what;
        files.close(handle);
        ::close(other);
    }
    // A file open only for reading cannot take the write lock at all.
    int reader = -1;
    // A write lock needs a descriptor open for writing; which error comes back is left open.
    ASSERT_EQ(files.open(path("DIAR.TXT"), OpenMode::readOnly, reader), 0);
    EXPECT_NE(files.lock(reader), 0);
    files.close(reader);
    // The lock belongs to the open file and is let go when its last handle closes.
    int first = -1, second = -1, copy = -1;
    ASSERT_EQ(files.open(path("DIAR.TXT"), OpenMode::readWrite, first), 0);
    ASSERT_EQ(files.lock(first), 0);
    // The copy shares the open file with the first handle, so closing the first keeps the lock and
    // the second writer is still refused. Only closing the copy lets it go.
    ASSERT_EQ(files.duplicate(first, copy), 0);
    files.close(first);
    ASSERT_EQ(files.open(path("DIAR.TXT"), OpenMode::readWrite, second), 0);
    EXPECT_EQ(files.lock(second), platform::dosLockViolation);
    files.close(copy);
    EXPECT_EQ(files.lock(second), 0);
    files.close(second);
}

TEST_F(PosixFilesTest, ANewFileGetsExactlyItsModeAndIsNeverMadeThroughALink) {
    // With mask 0277 a plain creation with 0600 would end as 0400, so the exact mode has to come
    // about whatever the mask is. The names use the mask in decimal: new-0, new-63 and new-191.
    for (mode_t mask : {0000, 0077, 0277}) {
        mode_t before = umask(mask);
        std::string name = "new-" + std::to_string(mask);
        int handle = -1;
        DosError made = files.createNew(path(name), 0600, handle);
        // Put back before the assertion, so a failure does not leave the mask set for later tests.
        umask(before);
        ASSERT_EQ(made, 0) << mask;
        struct stat info {};
        ASSERT_EQ(fstat(handle, &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << mask;
        // Open for reading and writing.
        std::uint32_t written = 0;
        // Two bytes written and read back through the same handle, after going back to the start,
        // show that it works both ways.
        EXPECT_EQ(files.write(handle, "ab", 2, written), 0);
        EXPECT_EQ(files.seek(handle, 0), 0);
        char back[2] = {};
        std::uint32_t got = 0;
        EXPECT_EQ(files.read(handle, back, 2, got), 0);
        EXPECT_EQ(got, 2u);
        files.close(handle);
    }
    host.writeFile("there", "kept");
    ASSERT_EQ(symlink(path("nowhere").c_str(), path("dangling").c_str()), 0);
    ASSERT_EQ(symlink(path("there").c_str(), path("to-there").c_str()), 0);
    // A name counts as taken whether it is a file, a link to a file or a link to nothing. The
    // checks after the loop make sure that the link's target was not created and that the existing
    // file was not changed.
    for (const char* name : {"there", "dangling", "to-there"}) {
        int handle = -1;
        EXPECT_EQ(files.createNew(path(name), 0600, handle), platform::dosFileExists) << name;
    }
    EXPECT_NE(access(path("nowhere").c_str(), F_OK), 0);
    EXPECT_EQ(host.readFile("there"), "kept");
}

TEST_F(PosixFilesTest, ALinkIsToldByItselfAndNotFollowedWhereThatIsAsked) {
    if (geteuid() != 0) GTEST_SKIP() << "a link of another user can only be made by root";
    host.writeFile("file", "text");
    // The target is relative, and readLink must give it back as it was written, not as a full
    // path.
    ASSERT_EQ(symlink("file", path("link").c_str()), 0);
    // lchown changes the link and not the file, so these numbers can only come back if the status
    // is that of the link itself.
    ASSERT_EQ(lchown(path("link").c_str(), 4242, 4343), 0);
    platform::FileStatus status;
    ASSERT_EQ(files.linkStatus(path("link"), status), 0);
    EXPECT_EQ(status.kind, platform::FileKind::symbolicLink);
    EXPECT_EQ(status.owner, 4242u);
    EXPECT_EQ(status.group, 4343u);
    std::string target;
    ASSERT_EQ(files.readLink(path("link"), target), 0);
    EXPECT_EQ(target, "file");
    ASSERT_EQ(files.linkStatus(path("file"), status), 0);
    EXPECT_EQ(status.kind, platform::FileKind::regular);
    // A symbolic link does not add to the file's link count; only a hard link would.
    EXPECT_EQ(status.links, 1u);
    int handle = -1;
    // The target is a regular file that could be opened, so the refusal is due to the link alone.
    EXPECT_EQ(files.openNoFollow(path("link"), OpenMode::readWrite, handle), platform::dosAccessDenied);
    ASSERT_EQ(files.openNoFollow(path("file"), OpenMode::readWrite, handle), 0);
    files.close(handle);
    std::vector<std::string> names;
    ASSERT_EQ(files.listDirectory(host.directory, names), 0);
    // A directory gives its names in no fixed order, so they are sorted first. The comparison also
    // shows that "." and ".." are left out and that the link is listed under its own name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file", "link"}));
}

}  // namespace
