// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "platform/virtual/virtual_platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

// Plays the machine for a test: keys come from a queue, the screen is an array and file operations
// reach real files. The constructor of VirtualPlatform installs its services program-wide and the
// destructor puts empty ones in their place, so one instance should live at a time. Reading a key
// presents the screen first, which ties what a test sees to the moment of the read. File
// operations are counted and offered to the fault under a name and a path; openPaths supplies that
// path where the caller has only a handle.
void VirtualScreen::enterProgramMode() {
    for (ScreenCell& cell : cells) cell = ScreenCell{' ', 7};
    programMode = true;
    ++modeEntries;
}

void VirtualScreen::setUserVideo(std::uint8_t mode, std::uint8_t rows, std::uint8_t height, std::uint8_t page,
                                 std::uint16_t shape) {
    videoMode = mode;
    // Modes 0 and 1 are the 40-column text modes; any higher mode counts as 80 columns here.
    modeColumns = mode <= 1 ? 40 : 80;
    // The index of the last row, not a count: 25 rows give 24. At least one row is expected, since
    // 0 would wrap to 255.
    lastRow = static_cast<std::uint8_t>(rows - 1);
    characterHeight = height;
    displayPage = page;
    cursorShape = shape;
}

// Leaving twice counts once, because the flag is already down the second time; modeEntries, by
// contrast, grows with every enter call.
void VirtualScreen::leaveProgramMode() {
    if (!programMode) return;
    programMode = false;
    ++modeExits;
}

void VirtualScreen::present() {
    ++presents;
    std::copy(std::begin(cells), std::end(cells), std::begin(presented));
}

KeyCode VirtualKeyboard::nextKey() {
    ++reads;
    // Comes before the check for an end of keys, so the presented copy is current even when this
    // read returns 0. The screen is found through the installed services and may be absent.
    if (installed().screen != nullptr) installed().screen->present();
    // A close request goes before waiting keys, which stay in the queue unread.
    if (hostClosing || queue.empty()) return 0;
    KeyCode key = queue.front();
    queue.pop_front();
    return key;
}

void VirtualKeyboard::setKeybNationalLayout(bool national) {
    keybNational = national;
    keybStatesSet.push_back(national);
}

void VirtualKeyboard::invokeKeyboardHandler() {
    if (!keyboardHandler) return;
    std::uint8_t scanCode = controllerScanCode;
    // The hook may replace the scan code, and the replacement is what gets recorded and looked up.
    // With the default US layout, 1Eh queues 1E61h, but a hook that turns it into 1Ch queues
    // 1C0Dh.
    if (KeyInterceptHook intercept = hookVectors().keyIntercept; intercept != nullptr) scanCode = intercept(scanCode);
    processedScanCode = scanCode;
    shiftFlagsAtHandler = shiftFlags;
    // Both flags are needed for the national layout; keybNational alone leaves the US one in
    // force. The national map starts empty, so a test must fill it before it yields keys.
    const std::map<std::uint8_t, KeyCode>& layout = keyb && keybNational ? nationalLayout : usLayout;
    auto found = layout.find(scanCode);
    if (found != layout.end()) queue.push_back(found->second);
}

void VirtualKeyboard::typeText(std::string_view text) {
    // The step through an unsigned byte keeps a character above 7Fh from being sign-extended into
    // the scan code half: C8h becomes 00C8h, not FFC8h.
    for (char c : text) queue.push_back(static_cast<KeyCode>(static_cast<std::uint8_t>(c)));
}

std::string VirtualEnvironment::variable(const std::string& name) {
    auto found = variables.find(name);
    return found == variables.end() ? std::string() : found->second;
}

DosError VirtualFiles::check(const std::string& operation, const std::string& path) {
    // Counted before the fault is asked, so attempts that a test makes fail are in the count too.
    ++calls[operation];
    return fault ? fault(operation, path) : 0;
}

// A handle that is not in the map gives an empty path; the fault is still asked, with that empty
// path.
std::string VirtualFiles::pathOf(int handle) const {
    auto found = openPaths.find(handle);
    return found == openPaths.end() ? std::string() : found->second;
}

// The callable runs at once or not at all, so it may capture the caller's arguments by reference.
// The callables name PosixFiles explicitly, because a plain virtual call would come back to the
// override and recurse without end.
template <typename Posix>
DosError VirtualFiles::faulted(const char* operation, const std::string& path, Posix posix) {
    if (DosError e = check(operation, path)) return e;
    return posix();
}

// The operations that only ask the fault first.
DosError VirtualFiles::seek(int handle, std::int64_t offset) {
    return faulted("seek", pathOf(handle), [&] { return PosixFiles::seek(handle, offset); });
}
DosError VirtualFiles::position(int handle, std::int64_t& offset) {
    return faulted("position", pathOf(handle), [&] { return PosixFiles::position(handle, offset); });
}
DosError VirtualFiles::size(int handle, std::int64_t& bytes) {
    return faulted("size", pathOf(handle), [&] { return PosixFiles::size(handle, bytes); });
}
DosError VirtualFiles::truncate(int handle, std::int64_t length) {
    return faulted("truncate", pathOf(handle), [&] { return PosixFiles::truncate(handle, length); });
}
DosError VirtualFiles::sync(int handle) {
    return faulted("sync", pathOf(handle), [&] { return PosixFiles::sync(handle); });
}
DosError VirtualFiles::makeDirectory(const std::string& path, std::uint32_t mode) {
    return faulted("makeDirectory", path, [&] { return PosixFiles::makeDirectory(path, mode); });
}
DosError VirtualFiles::isDirectory(const std::string& path, bool& directory) {
    return faulted("isDirectory", path, [&] { return PosixFiles::isDirectory(path, directory); });
}
DosError VirtualFiles::fileTime(const std::string& path, std::uint32_t& dosDateTime) {
    return faulted("fileTime", path, [&] { return PosixFiles::fileTime(path, dosDateTime); });
}
DosError VirtualFiles::setFileTime(const std::string& path, std::uint32_t dosDateTime) {
    return faulted("setFileTime", path, [&] { return PosixFiles::setFileTime(path, dosDateTime); });
}
DosError VirtualFiles::rename(const std::string& from, const std::string& to) {
    // The fault is given the destination, so a test picks out a rename by its new name, not by its
    // old one.
    return faulted("rename", to, [&] { return PosixFiles::rename(from, to); });
}
DosError VirtualFiles::remove(const std::string& path) {
    return faulted("remove", path, [&] { return PosixFiles::remove(path); });
}
DosError VirtualFiles::permissions(const std::string& path, std::uint32_t& mode) {
    return faulted("permissions", path, [&] { return PosixFiles::permissions(path, mode); });
}
DosError VirtualFiles::setPermissions(int handle, std::uint32_t mode) {
    return faulted("setPermissions", pathOf(handle), [&] { return PosixFiles::setPermissions(handle, mode); });
}
DosError VirtualFiles::syncDirectory(const std::string& directory) {
    return faulted("syncDirectory", directory, [&] { return PosixFiles::syncDirectory(directory); });
}
DosError VirtualFiles::resolve(const std::string& path, std::string& target) {
    return faulted("resolve", path, [&] { return PosixFiles::resolve(path, target); });
}
DosError VirtualFiles::lock(int handle) {
    return faulted("lock", pathOf(handle), [&] { return PosixFiles::lock(handle); });
}
DosError VirtualFiles::identity(int handle, FileIdentity& identity) {
    return faulted("identity", pathOf(handle), [&] { return PosixFiles::identity(handle, identity); });
}
DosError VirtualFiles::pathIdentity(const std::string& path, FileIdentity& identity) {
    return faulted("pathIdentity", path, [&] { return PosixFiles::pathIdentity(path, identity); });
}

DosError VirtualFiles::linkStatus(const std::string& path, FileStatus& status) {
    return faulted("linkStatus", path, [&] { return PosixFiles::linkStatus(path, status); });
}
DosError VirtualFiles::readLink(const std::string& path, std::string& target) {
    return faulted("readLink", path, [&] { return PosixFiles::readLink(path, target); });
}
DosError VirtualFiles::setOwner(int handle, std::uint32_t owner, std::uint32_t group) {
    return faulted("setOwner", pathOf(handle), [&] { return PosixFiles::setOwner(handle, owner, group); });
}
DosError VirtualFiles::mayWrite(const std::string& path) {
    return faulted("mayWrite", path, [&] { return PosixFiles::mayWrite(path); });
}
DosError VirtualFiles::listDirectory(const std::string& directory, std::vector<std::string>& names) {
    return faulted("listDirectory", directory, [&] { return PosixFiles::listDirectory(directory, names); });
}

// The operations that keep the paths of the open files, count what was read or written,
// or stand for a full disk.
DosError VirtualFiles::open(const std::string& path, OpenMode mode, int& handle) {
    DosError result = faulted("open", path, [&] { return PosixFiles::open(path, mode, handle); });
    // Recorded only on success, when the handle has a meaning. The assignment replaces any entry
    // left under a handle number that the system has given out again.
    if (result == 0) openPaths[handle] = path;
    return result;
}

DosError VirtualFiles::openNoFollow(const std::string& path, OpenMode mode, int& handle) {
    DosError result = faulted("open", path, [&] { return PosixFiles::openNoFollow(path, mode, handle); });
    if (result == 0) openPaths[handle] = path;
    return result;
}

DosError VirtualFiles::createNew(const std::string& path, std::uint32_t mode, int& handle) {
    DosError result = faulted("createNew", path, [&] { return PosixFiles::createNew(path, mode, handle); });
    if (result == 0) openPaths[handle] = path;
    return result;
}

DosError VirtualFiles::duplicate(int handle, int& copy) {
    std::string path = pathOf(handle);
    DosError result = faulted("duplicate", path, [&] { return PosixFiles::duplicate(handle, copy); });
    // The copy is entered under the same path, so faults aimed at that file hit both handles, and
    // each is closed and forgotten by itself.
    if (result == 0) openPaths[copy] = path;
    return result;
}

DosError VirtualFiles::createUnique(const std::string& prefix, std::uint32_t mode, int& handle, std::string& path) {
    DosError result =
        faulted("createUnique", prefix, [&] { return PosixFiles::createUnique(prefix, mode, handle, path); });
    // The fault saw only the prefix, as the full name did not exist yet; from here on, operations
    // on the handle report the finished path.
    if (result == 0) openPaths[handle] = path;
    return result;
}

DosError VirtualFiles::read(int handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
    // Cleared before the fault is asked, so that an injected error does not leave the caller with
    // the count of an earlier read.
    got = 0;
    return faulted("read", pathOf(handle), [&] { return PosixFiles::read(handle, buffer, count, got); });
}

DosError VirtualFiles::write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& written) {
    written = 0;
    return faulted("write", pathOf(handle), [&] {
        // The budget shrinks by what was really written, not by what was asked. With 10 bytes
        // left, a write of 4 succeeds and leaves 6; a write of 8 then puts down 6, reports written
        // as 6 and fails with dosDiskFull.
        if (writableBytes < 0 || count <= writableBytes) {
            DosError result = PosixFiles::write(handle, buffer, count, written);
            if (writableBytes >= 0) writableBytes -= written;
            return result;
        }
        // Here the budget is at least 0 and below count, so it fits in 32 bits. A real error of
        // this shortened write takes precedence over the full disk.
        DosError partial = PosixFiles::write(handle, buffer, static_cast<std::uint32_t>(writableBytes), written);
        writableBytes -= written;
        return partial != 0 ? partial : dosDiskFull;
    });
}

DosError VirtualFiles::close(int handle) {
    // Looked up before the entry is erased, because the fault still has to be told which file is
    // being closed.
    std::string path = pathOf(handle);
    openPaths.erase(handle);
    DosError fault = check("close", path);
    // A failed close lets the descriptor go all the same, as the system's does.
    DosError closed = PosixFiles::close(handle);
    // The injected error hides the result of the real close, which has taken place either way.
    return fault != 0 ? fault : closed;
}

VirtualPlatform::VirtualPlatform() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavra-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the six X's in place, so it needs a writable buffer ending in a zero byte.
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    directory = std::string(name.data()) + "/";
    environment.executable = directory + "tavra";
    install(servicesOf(*this));
    // Exit handlers, the heap and the recorded errors belong to the whole program, so they are
    // reset here to keep one test from seeing what an earlier one left.
    clearExitHandlers();
    heap() = Heap{};
    errorsWrittenDuringRun().clear();
}

VirtualPlatform::~VirtualPlatform() {
    // Closes what the test left open through a plain PosixFiles: VirtualFiles::close would ask the
    // fault and erase from the map while this loop walks it.
    for (auto& [handle, path] : files.openPaths) PosixFiles{}.close(handle);
    std::error_code ignored;
    // A test may have taken away rights on the directory, and its entries cannot be removed
    // without them. Errors go to the ignored code, so the destructor does not throw over them.
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(directory, ignored);
    clearExitHandlers();
    // Without this, the installed services would still point to members of the destroyed object.
    install(Services{});
}

// Goes around the virtual files, so it is neither counted, faulted nor charged to writableBytes.
// An existing file is replaced.
void VirtualPlatform::writeFile(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Also bypasses the faults and counters. A file that cannot be opened reads as an empty string,
// just like an empty file.
std::string VirtualPlatform::readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Reads the live cells, including changes not yet presented. Rows count from 0 and are not
// checked; the result keeps trailing spaces and is always screenColumns bytes long.
std::string VirtualPlatform::screenRow(int row) const {
    std::string text;
    for (int column = 0; column < screenColumns; ++column)
        text += static_cast<char>(screen.cells[row * screenColumns + column].character);
    return text;
}

std::string VirtualPlatform::presentedRow(int row) const {
    std::string text;
    for (int column = 0; column < screenColumns; ++column)
        text += static_cast<char>(screen.presented[row * screenColumns + column].character);
    return text;
}

// Changes only these three fields of the clock and leaves the rest of current as it was. The
// values are narrowed without a check, so the caller must pass a real date.
void VirtualPlatform::setToday(int day, int month, int year) {
    clock.current.day = static_cast<std::uint8_t>(day);
    clock.current.month = static_cast<std::uint8_t>(month);
    clock.current.year = static_cast<std::uint16_t>(year);
}

}  // namespace platform
