#include "platform/virtual/virtual_platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

void VirtualScreen::enterProgramMode() {
    for (ScreenCell& cell : cells) cell = ScreenCell{' ', 7};
    programMode = true;
    ++modeEntries;
}

void VirtualScreen::setUserVideo(std::uint8_t mode, std::uint8_t rows, std::uint8_t height, std::uint8_t page,
                                 std::uint16_t shape) {
    videoMode = mode;
    modeColumns = mode <= 1 ? 40 : 80;
    lastRow = static_cast<std::uint8_t>(rows - 1);
    characterHeight = height;
    displayPage = page;
    cursorShape = shape;
}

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
    if (installed().screen != nullptr) installed().screen->present();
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
    if (KeyInterceptHook intercept = hookVectors().keyIntercept; intercept != nullptr) scanCode = intercept(scanCode);
    processedScanCode = scanCode;
    shiftFlagsAtHandler = shiftFlags;
    const std::map<std::uint8_t, KeyCode>& layout = keyb && keybNational ? nationalLayout : usLayout;
    auto found = layout.find(scanCode);
    if (found != layout.end()) queue.push_back(found->second);
}

void VirtualKeyboard::typeText(std::string_view text) {
    for (char c : text) queue.push_back(static_cast<KeyCode>(static_cast<std::uint8_t>(c)));
}

std::string VirtualEnvironment::variable(const std::string& name) {
    auto found = variables.find(name);
    return found == variables.end() ? std::string() : found->second;
}

DosError VirtualFiles::check(const std::string& operation, const std::string& path) {
    ++calls[operation];
    return fault ? fault(operation, path) : 0;
}

std::string VirtualFiles::pathOf(int handle) const {
    auto found = openPaths.find(handle);
    return found == openPaths.end() ? std::string() : found->second;
}

DosError VirtualFiles::open(const std::string& path, OpenMode mode, int& handle) {
    if (DosError e = check("open", path)) return e;
    DosError result = PosixFiles::open(path, mode, handle);
    if (result == 0) openPaths[handle] = path;
    return result;
}

DosError VirtualFiles::read(int handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
    got = 0;
    if (DosError e = check("read", pathOf(handle))) return e;
    return PosixFiles::read(handle, buffer, count, got);
}

DosError VirtualFiles::write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& written) {
    written = 0;
    if (DosError e = check("write", pathOf(handle))) return e;
    if (writableBytes >= 0 && count > writableBytes) {
        auto room = static_cast<std::uint32_t>(writableBytes);
        DosError partial = PosixFiles::write(handle, buffer, room, written);
        writableBytes -= written;
        return partial != 0 ? partial : dosDiskFull;
    }
    DosError result = PosixFiles::write(handle, buffer, count, written);
    if (writableBytes >= 0) writableBytes -= written;
    return result;
}

DosError VirtualFiles::seek(int handle, std::int64_t offset) {
    if (DosError e = check("seek", pathOf(handle))) return e;
    return PosixFiles::seek(handle, offset);
}

DosError VirtualFiles::position(int handle, std::int64_t& offset) {
    if (DosError e = check("position", pathOf(handle))) return e;
    return PosixFiles::position(handle, offset);
}

DosError VirtualFiles::size(int handle, std::int64_t& bytes) {
    if (DosError e = check("size", pathOf(handle))) return e;
    return PosixFiles::size(handle, bytes);
}

DosError VirtualFiles::truncate(int handle, std::int64_t length) {
    if (DosError e = check("truncate", pathOf(handle))) return e;
    return PosixFiles::truncate(handle, length);
}

DosError VirtualFiles::sync(int handle) {
    if (DosError e = check("sync", pathOf(handle))) return e;
    return PosixFiles::sync(handle);
}

DosError VirtualFiles::close(int handle) {
    std::string path = pathOf(handle);
    openPaths.erase(handle);
    if (DosError e = check("close", path)) {
        PosixFiles::close(handle);  // the descriptor goes away as a failed close leaves it
        return e;
    }
    return PosixFiles::close(handle);
}

DosError VirtualFiles::makeDirectory(const std::string& path, std::uint32_t mode) {
    if (DosError e = check("makeDirectory", path)) return e;
    return PosixFiles::makeDirectory(path, mode);
}

DosError VirtualFiles::isDirectory(const std::string& path, bool& directory) {
    if (DosError e = check("isDirectory", path)) return e;
    return PosixFiles::isDirectory(path, directory);
}

DosError VirtualFiles::fileTime(const std::string& path, std::uint32_t& dosDateTime) {
    if (DosError e = check("fileTime", path)) return e;
    return PosixFiles::fileTime(path, dosDateTime);
}

DosError VirtualFiles::setFileTime(const std::string& path, std::uint32_t dosDateTime) {
    if (DosError e = check("setFileTime", path)) return e;
    return PosixFiles::setFileTime(path, dosDateTime);
}

DosError VirtualFiles::rename(const std::string& from, const std::string& to) {
    if (DosError e = check("rename", to)) return e;
    return PosixFiles::rename(from, to);
}

DosError VirtualFiles::remove(const std::string& path) {
    if (DosError e = check("remove", path)) return e;
    return PosixFiles::remove(path);
}

DosError VirtualFiles::permissions(const std::string& path, std::uint32_t& mode) {
    if (DosError e = check("permissions", path)) return e;
    return PosixFiles::permissions(path, mode);
}

DosError VirtualFiles::setPermissions(int handle, std::uint32_t mode) {
    if (DosError e = check("setPermissions", pathOf(handle))) return e;
    return PosixFiles::setPermissions(handle, mode);
}

DosError VirtualFiles::syncDirectory(const std::string& directory) {
    if (DosError e = check("syncDirectory", directory)) return e;
    return PosixFiles::syncDirectory(directory);
}

DosError VirtualFiles::resolve(const std::string& path, std::string& target) {
    if (DosError e = check("resolve", path)) return e;
    return PosixFiles::resolve(path, target);
}

DosError VirtualFiles::lock(int handle) {
    if (DosError e = check("lock", pathOf(handle))) return e;
    return PosixFiles::lock(handle);
}

DosError VirtualFiles::identity(int handle, FileIdentity& identity) {
    if (DosError e = check("identity", pathOf(handle))) return e;
    return PosixFiles::identity(handle, identity);
}

DosError VirtualFiles::pathIdentity(const std::string& path, FileIdentity& identity) {
    if (DosError e = check("pathIdentity", path)) return e;
    return PosixFiles::pathIdentity(path, identity);
}

DosError VirtualFiles::createUnique(const std::string& prefix, std::uint32_t mode, int& handle, std::string& path) {
    if (DosError e = check("createUnique", prefix)) return e;
    DosError result = PosixFiles::createUnique(prefix, mode, handle, path);
    if (result == 0) openPaths[handle] = path;
    return result;
}

VirtualPlatform::VirtualPlatform() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavra-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    directory = std::string(name.data()) + "/";
    environment.executable = directory + "tavra";
    install(servicesOf(*this));
    clearExitHandlers();
    heap() = Heap{};
    errorsWrittenDuringRun().clear();
}

VirtualPlatform::~VirtualPlatform() {
    for (auto& [handle, path] : files.openPaths) PosixFiles{}.close(handle);
    std::error_code ignored;
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(directory, ignored);
    clearExitHandlers();
    install(Services{});
}

void VirtualPlatform::writeFile(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string VirtualPlatform::readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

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

void VirtualPlatform::setToday(int day, int month, int year) {
    clock.current.day = static_cast<std::uint8_t>(day);
    clock.current.month = static_cast<std::uint8_t>(month);
    clock.current.year = static_cast<std::uint16_t>(year);
}

}  // namespace platform
