// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tests/e2e/pty_session.h"

#include "common/utf8.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

TempDirectory::TempDirectory() {
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated buffer rather
    // than the string's own constant pointer. The path is stored only on success; otherwise it
    // stays empty, which the destructor checks.
    std::string pattern = (fs::temp_directory_path() / "tavra-e2e-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) directory = name.data();
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // An empty path means that no directory was made. The error_code overload reports a failure
    // without throwing, as an exception leaving a destructor would end the test program.
    if (!directory.empty()) fs::remove_all(directory, ignored);
}

std::string TempDirectory::copyIn(const std::string& source, const std::string& name) const {
    std::string target = file(name);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target;
}

bool TempDirectory::exists(const std::string& name) const { return fs::exists(file(name)); }

// Binary mode keeps CR LF pairs and other bytes as they are in the file. A file that cannot be
// opened reads as an empty string, so a test that must tell the two apart asks exists() first.
std::string TempDirectory::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string fakeTimeLibrary() {
    const char* known[] = {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1",
                           "/usr/lib64/faketime/libfaketime.so.1"};
    for (const char* path : known)
        if (fs::exists(path)) return path;
    // Any other multiarch directory.
    std::error_code error;
    // With the error argument, a /usr/lib that cannot be opened gives no entries instead of an
    // exception, and the result is then the empty string.
    for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
        fs::path candidate = entry.path() / "faketime" / "libfaketime.so.1";
        if (fs::exists(candidate, error)) return candidate.string();
    }
    return {};
}

std::string generateLocale(const std::string& directory, const std::string& source, const std::string& charmap) {
    std::string name = source + "." + charmap;
    std::string command = "localedef -i " + source + " -f " + charmap + " " + directory + "/" + name + " >/dev/null 2>&1";
    int ignored = std::system(command.c_str());  // warnings give a status other than 0 too
    (void)ignored;
    // Success is judged by the file that localedef leaves behind: for cs_CZ and ISO-8859-2 the
    // name is "cs_CZ.ISO-8859-2", and its LC_CTYPE must exist under the directory.
    return fs::exists(fs::path(directory) / name / "LC_CTYPE") ? name : std::string();
}

namespace {

// The user pointer is the session that the constructor registered with the callbacks. Only these
// two properties are recorded; the others are accepted and dropped.
int onSetTermProp(VTermProp property, VTermValue* value, void* user) {
    auto* session = static_cast<PtySession*>(user);
    if (property == VTERM_PROP_ALTSCREEN) session->alternateScreen = value->boolean != 0;
    if (property == VTERM_PROP_CURSORVISIBLE) session->cursorVisible = value->boolean != 0;
    return 1;
}

int onBell(void* user) {
    ++static_cast<PtySession*>(user)->bells;
    return 1;
}

int onDamage(VTermRect, void* user) {
    ++static_cast<PtySession*>(user)->changes;
    return 1;
}

VTermScreenCallbacks makeCallbacks() {
    VTermScreenCallbacks callbacks{};
    callbacks.damage = onDamage;
    callbacks.settermprop = onSetTermProp;
    callbacks.bell = onBell;
    return callbacks;
}
// libvterm keeps the pointer to this table and does not copy it, so the table must outlive the
// sessions; hence a constant at namespace scope and not a local of the constructor.
const VTermScreenCallbacks screenCallbacks = makeCallbacks();


// The default flag is tested first because libvterm sets it beside the colour's type, so a default
// colour can also pass for an indexed or RGB one. 1000 lies outside both -1 and the palette's
// 0..255, so an RGB colour never equals an expected index.
int colourIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return 1000;  // an RGB colour
}

// The home and the data directories lie in the session's directory, so that no test
// reads or writes the files of the user who runs it, nor those of another test.
std::vector<std::string> baseEnvironment(const std::string& directory) {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TZ=UTC",
            "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + directory + "/home",
            "XDG_DATA_DIRS=" + directory + "/system-data"};
}

}  // namespace

int paletteEntry(int pcColour) {
    // The mask keeps the index within the table, so 17 gives the same entry as 1. In the cube an
    // entry is 16 + 36 * red + 6 * green + blue: PC colour 6, brown, is 130 = 16 + 36 * 3 + 6 * 1
    // + 0.
    constexpr int entries[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    return entries[pcColour & 15];
}

PtySession::PtySession(int rows, int columns) : height(rows), width(columns) {
    terminal = vterm_new(rows, columns);
    vterm_set_utf8(terminal, 1);
    screen = vterm_obtain_screen(terminal);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_set_callbacks(screen, &screenCallbacks, this);
    // The reset comes last so that the UTF-8 mode chosen above takes effect before the first byte
    // is fed in.
    vterm_screen_reset(screen, 1);
}

PtySession::~PtySession() {
    // An exitStatus of -1 means that the child has not been collected yet. Once it has been, its
    // process number may belong to another process, so it must not be signalled. SIGKILL cannot be
    // caught, so the wait that follows ends, and it leaves no zombie.
    if (child > 0 && exitStatus == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (master >= 0) close(master);
    vterm_free(terminal);
}

bool PtySession::start(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, const std::vector<std::string>& extraEnvironment) {
    // The extra variables replace those of the same name.
    std::vector<std::string> environment;
    for (const std::string& variable : baseEnvironment(directory)) {
        // The name is kept with its '=', so that an extra "TERMINFO=..." does not replace
        // "TERM=...".
        std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) replaced = replaced || extra.rfind(name, 0) == 0;
        if (!replaced) environment.push_back(variable);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // execve takes arrays of pointers ended by a null pointer. These point into the strings of
    // argv and environment, so neither vector may change from here on.
    std::vector<char*> argPointers, envPointers;
    for (std::string& a : argv) argPointers.push_back(a.data());
    argPointers.push_back(nullptr);
    for (std::string& e : environment) envPointers.push_back(e.data());
    envPointers.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(height);
    size.ws_col = static_cast<unsigned short>(width);
    // The child gets the new terminal as its controlling terminal and standard streams, already at
    // the emulator's size, so its first size query agrees with the screen being read.
    child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return false;
    if (child == 0) {
        // _exit leaves the copied test process without running its exit handlers or flushing its
        // buffers a second time. The parent's start() has returned true even so: a failed chdir or
        // execve shows up later as exit status 126 or 127.
        if (chdir(directory.c_str()) != 0) _exit(126);
        execve(program.c_str(), argPointers.data(), envPointers.data());
        _exit(127);
    }
    // Non-blocking writes let type() go back to reading when the terminal's input buffer is full,
    // instead of both sides waiting for each other.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool PtySession::startOn(const std::string& dateTime, const std::string& program,
                         const std::vector<std::string>& arguments, const std::string& directory,
                         const std::vector<std::string>& extraEnvironment) {
    std::string library = fakeTimeLibrary();
    if (library.empty()) return false;
    // The "@" makes the faked clock start at the given time and run on from there instead of
    // standing still. The monotonic clock stays real, so waits measured by it are not disturbed.
    std::vector<std::string> environment{"LD_PRELOAD=" + library, "FAKETIME=@" + dateTime, "DONT_FAKE_MONOTONIC=1"};
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::string twin = program + "-dynamic";
    return start(fs::exists(twin) ? twin : program, arguments, directory, environment);
}

void PtySession::setUtf8(bool utf8) {
    vterm_set_utf8(terminal, utf8 ? 1 : 0);
    vterm_screen_reset(screen, 1);  // the emulator takes the encoding over at a reset
}

void PtySession::type(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(master, bytes.data(), bytes.size());
        if (n <= 0) {
            // The terminal took nothing, so the program's output is read for a moment to let it
            // get on to its input. A partial write is handled below: only the bytes taken are
            // dropped.
            pump(10);
            continue;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Moves at most one chunk from the program to both the raw output and the emulator. True means
// that bytes arrived; a timeout, an end of file and a read error all give false, so pump() looks
// at the child itself to tell whether it has ended.
bool PtySession::readSome(int timeoutMs) {
    if (master < 0) {
        // After hangUp() there is nothing to read, so the time is slept away; otherwise the loop
        // in pump() would spin.
        if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
        return false;
    }
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char buffer[8192];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(n));
    vterm_input_write(terminal, buffer, static_cast<std::size_t>(n));
    // Answers of the emulator (to cursor reports and the like) go back to the program.
    char answer[1024];
    std::size_t length = vterm_output_read(terminal, answer, sizeof answer);
    if (length > 0 && exitStatus == -1) {
        ssize_t ignored = write(master, answer, length);
        (void)ignored;
    }
    return true;
}

void PtySession::pump(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        if (!readSome(static_cast<int>(left))) {
            if (exitStatus != -1) break;
            // A child that ended without output: stop early.
            int status = 0;
            if (child > 0 && waitpid(child, &status, WNOHANG) == child) {
                // A normal exit gives 0..255 and a signal gives -2 minus its number: SIGHUP (1)
                // becomes -3, SIGKILL (9) becomes -11. Neither can be -1, which stands for a child
                // still running.
                exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -2 - WTERMSIG(status);
                // What the program wrote just before its end may still be in the terminal's
                // buffer, so it is read out before the loop stops.
                while (readSome(0)) {
                }
                break;
            }
        }
    }
}

// The rows are joined by line feeds, so a text that wraps from one row to the next is not found.
bool PtySession::waitForText(std::string_view text, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (screenText().find(text) != std::string::npos) return true;
        if (exitStatus != -1) break;
        pump(20);
    }
    // One more look, for text that came with the last pump or with the child's end.
    return screenText().find(text) != std::string::npos;
}

// With offset set to output.size() before a key is typed, only what is written after it can match.
// This searches the raw bytes, so it also finds control sequences, which leave no text on the
// screen.
bool PtySession::waitForOutput(std::string_view bytes, std::size_t offset, int timeoutMs) {
    auto found = [&] { return output.size() >= offset && output.find(bytes, offset) != std::string::npos; };
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!found() && exitStatus == -1 && std::chrono::steady_clock::now() < end) pump(20);
    return found();
}

void PtySession::settle(int quietMs, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // Quiet is measured in bytes written, so output that changes no cell also counts as
        // activity. When the time runs out the method returns just the same, without reporting it.
        std::size_t before = output.size();
        pump(quietMs);
        if (output.size() == before) return;
    }
}

int PtySession::waitExit(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (exitStatus == -1 && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -2 - WTERMSIG(status);
            break;
        }
        // Reading goes on during the wait because a program blocked on a full terminal buffer
        // could not reach its exit. Once the status is known, further calls return it again.
        readSome(20);
    }
    while (readSome(0)) {
    }
    return exitStatus;
}

void PtySession::signal(int signalNumber) {
    if (child > 0) kill(child, signalNumber);
}

void PtySession::hangUp() {
    if (master >= 0) close(master);
    // The -1 keeps the destructor from closing the descriptor a second time and tells readSome()
    // that the terminal is gone.
    master = -1;
}

void PtySession::resize(int rows, int columns) {
    height = rows;
    width = columns;
    // The emulator and the kernel each hold a size of their own and both must be told: row() and
    // screenText() go by the first, the program's size query by the second.
    vterm_set_size(terminal, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

CellView PtySession::cell(int r, int c) const {
    CellView view;
    VTermScreenCell cell{};
    VTermPos position{r, c};
    // A position that libvterm refuses gives the default view, whose text is empty, whereas a
    // blank cell on the screen gives a space.
    if (!vterm_screen_get_cell(screen, position, &cell)) return view;
    // A cell can hold a base character followed by combining ones; a zero ends the list unless it
    // is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) common::appendUtf8(view.text, static_cast<char32_t>(cell.chars[i]));
    if (view.text.empty()) view.text = " ";
    view.foreground = colourIndex(cell.fg, true);
    view.background = colourIndex(cell.bg, false);
    view.bold = cell.attrs.bold != 0;
    view.reverse = cell.attrs.reverse != 0;
    return view;
}

std::string PtySession::row(int r) const {
    std::string text;
    for (int c = 0; c < width; ++c) text += cell(r, c).text;
    return text;
}

std::string PtySession::screenText() const {
    std::string text;
    for (int r = 0; r < height; ++r) text += row(r) + "\n";
    return text;
}

PtySession::Position PtySession::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal), &position);
    return {position.row, position.col};
}

termios PtySession::modes() const {
    termios modes{};
    tcgetattr(master, &modes);  // the master reports the terminal's (slave's) modes
    return modes;
}

PlainRun runWithoutTerminal(const std::string& program, const std::string& directory) {
    PlainRun result;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        if (chdir(directory.c_str()) != 0) _exit(126);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        char term[] = "TERM=xterm-256color";
        char lang[] = "LC_ALL=C.UTF-8";
        char* envp[] = {term, lang, nullptr};
        execve(program.c_str(), argv, envp);
        _exit(127);
    }
    // The parent's copies of the write ends must be closed, or the reads below would never see the
    // end of file.
    close(out[1]);
    close(err[1]);
    auto drain = [](int fd, std::string& into) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<std::size_t>(n));
        close(fd);
    };
    drain(out[0], result.out);
    drain(err[0], result.err);
    int status = 0;
    waitpid(pid, &status, 0);
    // Here a signal gives plain -1, the same as when the pipes could not be made, unlike the
    // -2-signal of PtySession.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The first two checks know only what has been fed to the emulator, so waitExit(), which reads the
// remaining output, belongs before this call. The modes are asked through the master, so hangUp()
// must not have closed it.
void expectTerminalRestored(const PtySession& session) {
    EXPECT_FALSE(session.alternateScreen);
    EXPECT_TRUE(session.cursorVisible);
    termios modes = session.modes();
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ISIG);
}

}  // namespace e2e
