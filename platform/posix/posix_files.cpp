// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace platform {

namespace {

// The directory a path names its file in ("." for a bare name).
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// True when some directory on the way to path does not exist.
bool directoryOfPathMissing(const std::string& path) {
    struct stat info {};
    return ::stat(directoryOf(path).c_str(), &info) != 0;
}

DosError lastError(const std::string& path = {}) { return dosErrorFromErrno(errno, path); }

std::uint32_t packedDateTime(time_t seconds) {
    struct tm local {};
    localtime_r(&seconds, &local);
    int year = local.tm_year + 1900;
    if (year < 1980) return (1u << 5 | 1u) << 16;  // 1.1.1980, the earliest DOS date
    std::uint32_t date = static_cast<std::uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    std::uint32_t time = static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return date << 16 | time;
}

time_t secondsOfPacked(std::uint32_t packed) {
    std::uint32_t date = packed >> 16, time = packed & 0xFFFF;
    struct tm local {};
    local.tm_year = static_cast<int>((date >> 9) + 80);
    local.tm_mon = static_cast<int>(((date >> 5) & 0x0F)) - 1;
    local.tm_mday = static_cast<int>(date & 0x1F);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_min = static_cast<int>((time >> 5) & 0x3F);
    local.tm_sec = static_cast<int>((time & 0x1F) * 2);
    local.tm_isdst = -1;
    return mktime(&local);
}

}  // namespace

DosError dosErrorFromErrno(int error, const std::string& path) {
    switch (error) {
        case 0: return 0;
        case ENOENT: return directoryOfPathMissing(path) ? dosPathNotFound : dosFileNotFound;
        case ENOTDIR: return dosPathNotFound;
        case ENAMETOOLONG: return dosPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY: return dosAccessDenied;
        case EROFS: return dosWriteProtected;
        case EIO: return dosHardwareFailure;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return dosDiskFull;
        case EMFILE:
        case ENFILE: return dosTooManyOpenFiles;
        case EBADF: return dosInvalidHandle;
        case EEXIST: return dosFileExists;
        case EINVAL: return dosInvalidParameter;
        case ENXIO:
        case ENODEV: return 152;  // drive not ready
        default: return dosGeneralFailure;
    }
}

namespace {

// Opens as PosixFiles::open describes, with extra flags (O_NOFOLLOW).
DosError openRegular(const std::string& path, OpenMode mode, int extraFlags, int& handle) {
    // O_NONBLOCK: opening a FIFO or a device must not wait for the other side; it is
    // cleared again once the file is known to be a regular one.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extraFlags;
    switch (mode) {
        case OpenMode::readOnly: flags |= O_RDONLY; break;
        case OpenMode::readWrite: flags |= O_RDWR; break;
        case OpenMode::create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
        case OpenMode::append: flags |= O_WRONLY; break;
    }
    if (path.empty()) return dosFileNotFound;
    DosError notRegular = mode == OpenMode::create ? dosAccessDenied : dosFileNotFound;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0 && errno == ENXIO) return notRegular;  // a FIFO without a reader, a device without its device
    if (fd < 0 && errno == ELOOP && (extraFlags & O_NOFOLLOW) != 0) return dosAccessDenied;  // a link not followed
    if (fd < 0) return lastError(path);
    struct stat info {};
    DosError refused = 0;
    if (::fstat(fd, &info) != 0) refused = lastError(path);
    else if (S_ISDIR(info.st_mode)) refused = dosAccessDenied;  // DOS cannot open a directory as a file
    else if (!S_ISREG(info.st_mode)) refused = notRegular;
    // The status flags are those it was opened with (F_SETFL ignores the others).
    else if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refused = lastError(path);
    else if (mode == OpenMode::append && ::lseek(fd, 0, SEEK_END) < 0) refused = lastError(path);
    if (refused != 0) {
        ::close(fd);
        return refused;
    }
    handle = fd;
    return 0;
}

}  // namespace

DosError PosixFiles::open(const std::string& path, OpenMode mode, int& handle) {
    return openRegular(path, mode, 0, handle);
}

DosError PosixFiles::openNoFollow(const std::string& path, OpenMode mode, int& handle) {
    return openRegular(path, mode, O_NOFOLLOW, handle);
}

DosError PosixFiles::read(int handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
        ssize_t n = ::read(handle, bytes + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastError();
        if (n == 0) break;
        got += static_cast<std::uint32_t>(n);
    }
    return 0;
}

DosError PosixFiles::write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& written) {
    written = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (written < count) {
        ssize_t n = ::write(handle, bytes + written, count - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastError();
        if (n == 0) return dosDiskFull;
        written += static_cast<std::uint32_t>(n);
    }
    return 0;
}

DosError PosixFiles::seek(int handle, std::int64_t offset) {
    if (offset < 0) return dosInvalidParameter;
    return ::lseek(handle, offset, SEEK_SET) < 0 ? lastError() : 0;
}

DosError PosixFiles::position(int handle, std::int64_t& offset) {
    off_t at = ::lseek(handle, 0, SEEK_CUR);
    if (at < 0) return lastError();
    offset = at;
    return 0;
}

DosError PosixFiles::size(int handle, std::int64_t& bytes) {
    struct stat info {};
    if (::fstat(handle, &info) != 0) return lastError();
    bytes = info.st_size;
    return 0;
}

DosError PosixFiles::truncate(int handle, std::int64_t length) {
    return ::ftruncate(handle, length) != 0 ? lastError() : 0;
}

// The data and the length, which is all that reading the file back needs.
DosError PosixFiles::sync(int handle) { return ::fdatasync(handle) != 0 ? lastError() : 0; }

DosError PosixFiles::close(int handle) {
    // After close() the descriptor is gone whatever it answered; EINTR is not retried.
    return ::close(handle) != 0 && errno != EINTR ? lastError() : 0;
}

DosError PosixFiles::isDirectory(const std::string& path, bool& directory) {
    struct stat info {};
    if (path.empty()) return dosFileNotFound;
    if (::stat(path.c_str(), &info) != 0) return lastError(path);
    directory = S_ISDIR(info.st_mode);
    return 0;
}

DosError PosixFiles::fileTime(const std::string& path, std::uint32_t& dosDateTime) {
    struct stat info {};
    if (path.empty()) return dosFileNotFound;
    if (::stat(path.c_str(), &info) != 0) return lastError(path);
    dosDateTime = packedDateTime(info.st_mtime);
    return 0;
}

DosError PosixFiles::setFileTime(const std::string& path, std::uint32_t dosDateTime) {
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = secondsOfPacked(dosDateTime);
    if (path.empty()) return dosFileNotFound;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0 ? lastError(path) : 0;
}

DosError PosixFiles::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) != 0 ? lastError(to) : 0;
}

DosError PosixFiles::remove(const std::string& path) { return ::unlink(path.c_str()) != 0 ? lastError(path) : 0; }

DosError PosixFiles::makeDirectory(const std::string& path, std::uint32_t mode) {
    if (path.empty()) return dosPathNotFound;
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
    if (errno != EEXIST) return lastError(path);
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : dosAccessDenied;
}

DosError PosixFiles::permissions(const std::string& path, std::uint32_t& mode) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return lastError(path);
    mode = info.st_mode & 07777;
    return 0;
}

DosError PosixFiles::setPermissions(int handle, std::uint32_t mode) {
    return ::fchmod(handle, static_cast<mode_t>(mode)) != 0 ? lastError() : 0;
}

DosError PosixFiles::syncDirectory(const std::string& directory) {
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError(directory);
    DosError result = ::fsync(fd) != 0 ? lastError() : 0;
    ::close(fd);
    return result;
}

DosError PosixFiles::resolve(const std::string& path, std::string& target) {
    if (path.empty()) return dosFileNotFound;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return lastError(path);
    target = resolved;
    std::free(resolved);
    return 0;
}

namespace {

FileIdentity identityOf(const struct stat& info) {
    FileIdentity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modifiedSeconds = info.st_mtim.tv_sec;
    identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return identity;
}

// Random characters for the name of a new file; the clock and a counter stand in when the
// system has no random bytes to give.
std::string uniqueSuffix() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t counter = 0;
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 20 ^
                              static_cast<std::uint64_t>(::getpid()) << 40 ^ ++counter * 0x9E3779B97F4A7C15u;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(mixed);
            mixed = mixed >> 8 | mixed << 56;
        }
    }
    std::string suffix;
    for (unsigned char byte : bytes) suffix += alphabet[byte % (sizeof alphabet - 1)];
    return suffix;
}

constexpr int uniqueNameAttempts = 100;

}  // namespace

DosError PosixFiles::identity(int handle, FileIdentity& identity) {
    struct stat info {};
    if (::fstat(handle, &info) != 0) return lastError();
    identity = identityOf(info);
    return 0;
}

namespace {

// A name is looked up afresh at least this often even while its directory reports no
// change: a change made over a network share, through a hard link in another directory
// or to a directory on the way is reported by no event.
constexpr std::int64_t longestTrustMs = 1000;

std::int64_t monotonicMs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The identity of the regular file a name stands for; link tells whether the name itself
// is a symbolic link (whose target may change where no watch of this directory sees it).
DosError lookUpIdentity(const std::string& path, FileIdentity& identity, bool& link) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return lastError(path);
    link = S_ISLNK(info.st_mode);
    if (link && ::stat(path.c_str(), &info) != 0) return lastError(path);
    if (!S_ISREG(info.st_mode)) return dosFileNotFound;
    identity = identityOf(info);
    return 0;
}

struct WaitingEvents {
    bool taken = false;        // what waited was read
    bool nameTouched = false;  // among it, an event of the name or of its directory itself,
                               // or the word that events were lost
    bool watchLost = false;    // among it, the end of the watch
};

// The last part of a path: the name its directory's events give.
std::string_view nameInDirectory(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

// Reads the events that waited when the look began, and no more: what comes meanwhile is
// left for the next look, so that a writer busy in the directory, even one that writes
// for every event (a log of this program's own system calls), cannot hold a step. Only
// the watch's own events count, and of those only what names the file or the directory
// itself: a journal or a log next to the year file leaves the name as it was.
WaitingEvents takeWaitingEvents(int descriptor, int watch, std::string_view name) {
    WaitingEvents result;
    int waiting = 0;
    if (::ioctl(descriptor, FIONREAD, &waiting) != 0) return result;
    alignas(struct inotify_event) char events[4096];
    for (ssize_t taken = 0; taken < waiting;) {
        ssize_t got = ::read(descriptor, events, sizeof events);
        if (got <= 0) return result;
        taken += got;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) result.nameTouched = true;
            // A watch given up before (another directory's, or a lost one) still reports
            // its end as IN_IGNORED: it tells nothing of this one.
            if (event->wd != watch) continue;
            if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) result.watchLost = true;
            if (event->len == 0 || std::string_view(event->name, ::strnlen(event->name, event->len)) == name)
                result.nameTouched = true;
        }
    }
    result.taken = true;
    return result;
}

// Takes the events that wait; a watch that lost its directory is let go, so that the next
// look asks for a new one.
WaitingEvents takeWatchEvents(NameWatch& nameWatch, const std::string& path) {
    WaitingEvents events = takeWaitingEvents(nameWatch.events, nameWatch.watch, nameInDirectory(path));
    if (events.watchLost) {
        ::inotify_rm_watch(nameWatch.events, nameWatch.watch);
        nameWatch.watch = -1;
        nameWatch.directory.clear();
    }
    return events;
}

}  // namespace

PosixFiles::~PosixFiles() {
    if (nameWatch.events >= 0) ::close(nameWatch.events);
}

// True when the name is the one watched, was looked up not long ago, and nothing has
// happened to it or to its directory since. Asking how many bytes of events wait reads
// none of them, so a quiet directory keeps a day step's only read the key's; events of
// other files are read and passed over.
bool PosixFiles::watchedNameUnchanged(const std::string& path) {
    if (!nameWatch.valid || path != nameWatch.path || monotonicMs() - nameWatch.lookedMs >= longestTrustMs) return false;
    int waiting = 0;
    if (::ioctl(nameWatch.events, FIONREAD, &waiting) != 0) return false;
    if (waiting == 0) return true;
    WaitingEvents events = takeWatchEvents(nameWatch, path);
    return events.taken && !events.nameTouched;
}

// Watches the directory of path for anything that could change what the name stands for;
// without a watch, nothing is kept. A watch the system refuses (too many of them) is not
// asked for again for the same directory.
void PosixFiles::watchDirectoryOf(const std::string& path) {
    nameWatch.valid = false;
    if (nameWatch.events < 0 && !nameWatch.unavailable) {
        nameWatch.events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        nameWatch.unavailable = nameWatch.events < 0;
    }
    if (nameWatch.events < 0) return;
    std::string directory = directoryOf(path);
    if (directory != nameWatch.directory) {
        if (nameWatch.watch >= 0) ::inotify_rm_watch(nameWatch.events, nameWatch.watch);
        constexpr std::uint32_t changes = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                          IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        nameWatch.watch = ::inotify_add_watch(nameWatch.events, directory.c_str(), changes);
        // A directory that is not there (yet) is asked for again at the next look.
        bool absent = nameWatch.watch < 0 && (errno == ENOENT || errno == ENOTDIR);
        nameWatch.directory = absent ? std::string() : directory;
    }
    if (nameWatch.watch < 0) return;
    // What happened before the look that follows is no news, unless the directory itself
    // went away or moved: then its watch no longer tells of the name.
    WaitingEvents events = takeWatchEvents(nameWatch, path);
    nameWatch.valid = events.taken && !events.watchLost;
}

DosError PosixFiles::pathIdentity(const std::string& path, FileIdentity& identity) {
    if (path.empty()) return dosFileNotFound;
    if (watchedNameUnchanged(path)) {
        if (nameWatch.status == 0) identity = nameWatch.identity;
        return nameWatch.status;
    }
    // The watch is set up before the look, so that no change after it goes unseen.
    watchDirectoryOf(path);
    bool link = false;
    FileIdentity found;
    ++nameWatch.lookUps;
    DosError status = lookUpIdentity(path, found, link);
    if (status == 0) identity = found;
    nameWatch.valid = nameWatch.valid && !link;
    nameWatch.path = path;
    nameWatch.status = status;
    nameWatch.identity = found;
    nameWatch.lookedMs = monotonicMs();
    return status;
}

DosError PosixFiles::createUnique(const std::string& prefix, std::uint32_t mode, int& handle, std::string& path) {
    for (int attempt = 0; attempt < uniqueNameAttempts; ++attempt) {
        std::string name = prefix + uniqueSuffix();
        // O_EXCL with O_CREAT fails on any existing name, a symbolic link included.
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                        static_cast<mode_t>(mode & 0777));
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return lastError(name);
        handle = fd;
        path = name;
        return 0;
    }
    return dosFileExists;
}

// An open-file-description lock: it belongs to the open file, not to the process, so that
// a second open in the same program conflicts too, and a write lock needs a file open for
// writing, which a user who may only read the diary cannot have.
DosError PosixFiles::lock(int handle) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(handle, F_OFD_SETLK, &whole) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) return lastError();
        struct flock holder {};
        holder.l_type = F_WRLCK;
        holder.l_whence = SEEK_SET;
        if (::fcntl(handle, F_OFD_GETLK, &holder) != 0) return dosLockViolation;
        if (holder.l_type == F_UNLCK) continue;  // let go meanwhile
        return holder.l_type == F_RDLCK ? dosSharingViolation : dosLockViolation;
    }
}

namespace {

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::directory;
    if (S_ISLNK(mode)) return FileKind::symbolicLink;
    return FileKind::other;
}

}  // namespace

DosError PosixFiles::linkStatus(const std::string& path, FileStatus& status) {
    struct stat info {};
    if (path.empty()) return dosFileNotFound;
    if (::lstat(path.c_str(), &info) != 0) return lastError(path);
    status.kind = kindOf(info.st_mode);
    status.owner = info.st_uid;
    status.group = info.st_gid;
    status.links = static_cast<std::uint32_t>(info.st_nlink);
    status.mode = info.st_mode & 07777;
    status.identity = identityOf(info);
    return 0;
}

DosError PosixFiles::readLink(const std::string& path, std::string& target) {
    // readlink cuts a long text silently: the buffer grows until the whole text fits.
    std::string text(256, '\0');
    for (;;) {
        ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
        if (length < 0) return lastError(path);
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            target = text;
            return 0;
        }
        text.resize(text.size() * 2);
    }
}

DosError PosixFiles::createNew(const std::string& path, std::uint32_t mode, int& handle) {
    if (path.empty()) return dosFileNotFound;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    static_cast<mode_t>(mode & 0777));
    if (fd < 0) return lastError(path);
    // The umask may have taken bits away.
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) {
        DosError error = lastError(path);
        ::unlink(path.c_str());
        ::close(fd);
        return error;
    }
    handle = fd;
    return 0;
}

DosError PosixFiles::duplicate(int handle, int& copy) {
    int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return lastError();
    copy = fd;
    return 0;
}

DosError PosixFiles::setOwner(int handle, std::uint32_t owner, std::uint32_t group) {
    return ::fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group)) != 0 ? lastError() : 0;
}

DosError PosixFiles::mayWrite(const std::string& path) {
    if (path.empty()) return dosFileNotFound;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 ? lastError(path) : 0;
}

DosError PosixFiles::listDirectory(const std::string& directory, std::vector<std::string>& names) {
    DIR* entries = ::opendir(directory.empty() ? "." : directory.c_str());
    if (entries == nullptr) return lastError(directory);
    names.clear();
    errno = 0;
    while (const struct dirent* entry = ::readdir(entries)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    DosError result = errno != 0 ? lastError(directory) : 0;
    ::closedir(entries);
    return result;
}

std::uint32_t PosixFiles::userId() { return static_cast<std::uint32_t>(::geteuid()); }

}  // namespace platform
