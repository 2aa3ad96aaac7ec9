// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The benchmark of tools/bench.sh: the real program in a pseudo-terminal that this
// program drives itself (no terminal emulator), and the index scan and token reader
// against the same loops over a plain array. Prints a table of medians and minima.
//
//   tavra_bench PROGRAM [--runs N] [--steps N] [--terms TYPE,TYPE]
//
// The first page is complete when the program has gone quiet; its time runs from the
// fork to its last byte, and "cat" of the same bytes in the same harness is the floor.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/console_services.h"
#include "texts/block_reader.h"
#include "texts/year_file.h"
#include "tools/sample_year_data.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times the program from outside and the readers from inside. A measurement in the pseudo-terminal
// is a Session: startSession forks it, readUntilQuiet and readAnswer collect its output, type
// sends it keys, and finishSession drains and reaps it. Counters from /proc must be taken before
// that last call, as the process is gone after it. scanRows runs the block reader in this process
// and gives it and the plain loops the same bytes. Repeated results gather in Figures, from which
// main prints the table.
double millisecondsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Figures {
    std::vector<double> values;
    void add(double value) { values.push_back(value); }
    // Sorts a copy, so the values stay in the order of the runs. An even count takes the mean of
    // the middle two: 1, 2, 4, 9 gives 3. Without values it is 0.
    double median() const {
        if (values.empty()) return 0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double minimum() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
};

// ---------------------------------------------------------------------------------
// The program in a pseudo-terminal.

struct Session {
    pid_t child = -1;
    int master = -1;
    Clock::time_point started;
    // Set as each read returns, so the silence that proves a page complete is not part of its
    // time.
    Clock::time_point lastByte;
    std::string output;
};

// Starts the command in a 25 x 80 pseudo-terminal of the given type.
bool startSession(Session& session, const std::vector<std::string>& command, const std::string& terminalType) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // Taken before the fork, so that forking and loading the program count. lastByte begins at the
    // same moment: a session without output measures 0 ms.
    session.started = Clock::now();
    session.lastByte = session.started;
    session.child = forkpty(&session.master, nullptr, nullptr, &size);
    if (session.child < 0) return false;
    if (session.child == 0) {
        setenv("TERM", terminalType.c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // Sizes inherited from the caller's terminal could win over the 25 x 80 set above in a
        // program that heeds them.
        unsetenv("LINES");
        unsetenv("COLUMNS");
        std::vector<char*> arguments;
        for (const std::string& part : command) arguments.push_back(const_cast<char*>(part.c_str()));
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        // Reached only when execv fails. _exit ends the child without flushing the output buffers
        // it shares by copy with the parent. The parent has already gone on with true and notices
        // the failure as a closed terminal.
        _exit(127);
    }
    return true;
}

// Reads what comes until nothing has come for quietMs (or timeoutMs are over); false
// when the program has closed the terminal.
bool readUntilQuiet(Session& session, int quietMs, int timeoutMs = 10000) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    for (;;) {
        pollfd ready{session.master, POLLIN, 0};
        int waited = poll(&ready, 1, quietMs);
        if (waited == 0) return true;
        // A poll broken off by a signal is no silence, so the wait starts again.
        if (waited < 0) continue;
        ssize_t n = read(session.master, buffer, sizeof buffer);
        // On Linux a read of the master side fails once the program's side is closed, so an error
        // means the end here just as 0 does.
        if (n <= 0) return false;
        session.lastByte = Clock::now();
        session.output.append(buffer, static_cast<std::size_t>(n));
        // Looked at only after data has come, since silence already ends the loop above. It stops
        // the reading of a program that keeps writing without a pause.
        if (session.lastByte > deadline) return true;
    }
}

// Waits up to timeoutMs for the first byte of an answer, then reads until nothing has
// come for quietMs.
void readAnswer(Session& session, int quietMs, int timeoutMs = 2000) {
    pollfd ready{session.master, POLLIN, 0};
    // Two different waits: the long one allows for a slow answer, the short quietMs only finds its
    // end. With quietMs alone, a late answer would be taken for the next key's. If nothing comes
    // in time, the session stays as it was.
    if (poll(&ready, 1, timeoutMs) <= 0) return;
    readUntilQuiet(session, quietMs);
}

void type(Session& session, std::string_view bytes) {
    ssize_t ignored = write(session.master, bytes.data(), bytes.size());
    (void)ignored;
}

// Waits for the end of the program; its peak memory in kilobytes.
long finishSession(Session& session) {
    rusage usage{};
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        char buffer[4096];
        pollfd ready{session.master, POLLIN, 0};
        // The last output is read and thrown away, so that a program still writing while it ends
        // is not held up by a full terminal buffer.
        if (poll(&ready, 1, 10) > 0 && read(session.master, buffer, sizeof buffer) <= 0) {
        }
        // Does not block; usage is filled in only when the child has ended and is reaped.
        pid_t done = wait4(session.child, &status, WNOHANG, &usage);
        if (done == session.child) break;
        // The last round: a program that has not ended by itself is killed and then reaped with a
        // blocking wait, so no child is left behind.
        if (i == 499) {
            kill(session.child, SIGKILL);
            wait4(session.child, &status, 0, &usage);
        }
    }
    close(session.master);
    return usage.ru_maxrss;
}

// A counter line of /proc/<pid>/io ("syscw:") or the first field of /proc/<pid>/schedstat.
long procCounter(pid_t pid, const std::string& file, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    // Without a name the file is taken as plain numbers and the first one is the result; -1 stands
    // for a file that cannot be read.
    if (name.empty()) {
        long value = -1;
        in >> value;
        return value;
    }
    std::string key;
    long value = 0;
    // Reads the file as pairs of a key and a number: "syscw: 42" gives 42 for the name "syscw:".
    // The colon belongs to the key, so the name must carry it.
    while (in >> key >> value)
        if (key == name) return value;
    return -1;
}

struct FirstPage {
    double milliseconds = 0;
    std::string bytes;  // everything up to the first page
    long writes = -1;
};

FirstPage runFirstPage(const std::string& program, const std::string& terminalType, long& peakKilobytes) {
    FirstPage page;
    Session session;
    if (!startSession(session, {program}, terminalType)) return page;
    readUntilQuiet(session, 300);
    page.milliseconds = millisecondsSince(session.started, session.lastByte);
    page.bytes = session.output;
    // Read while the program waits for a key, before Enter ends it and its /proc entry goes too.
    page.writes = procCounter(session.child, "io", "syscw:");
    type(session, "\r");
    peakKilobytes = finishSession(session);
    return page;
}

// No key is needed here: cat ends by itself, which closes the terminal and ends the reading
// without the full quiet time. A session that cannot start gives 0, which main keeps out of the
// ratio.
double runCat(const std::string& file, const std::string& terminalType) {
    Session session;
    if (!startSession(session, {"/bin/cat", file}, terminalType)) return 0;
    readUntilQuiet(session, 300);
    double milliseconds = millisecondsSince(session.started, session.lastByte);
    finishSession(session);
    return milliseconds;
}

// Day steps: Right and Left by turns, as the keys of an xterm in keypad mode, each
// typed once the update of the one before has arrived.
const char* const stepKeys[2] = {"\x1bOC", "\x1bOD"};

// Averages for one step, except the peak memory, which is that of the whole session.
struct Steps {
    double bytes = 0, writes = 0, reads = 0, cpuMicroseconds = 0;
    long peakKilobytes = 0;
};

Steps runSteps(const std::string& program, const std::string& terminalType, int count) {
    Steps steps;
    Session session;
    if (!startSession(session, {program}, terminalType)) return steps;
    readUntilQuiet(session, 300);
    // The figures are differences from this point on, after the first page is complete, so the
    // start of the program does not count as part of the steps.
    std::size_t bytesBefore = session.output.size();
    long writesBefore = procCounter(session.child, "io", "syscw:");
    long readsBefore = procCounter(session.child, "io", "syscr:");
    long cpuBefore = procCounter(session.child, "schedstat", "");
    for (int i = 0; i < count; ++i) {
        // Even turns go right and odd ones left, so the program moves between two neighbouring
        // days however many steps are asked for.
        type(session, stepKeys[i % 2]);
        readAnswer(session, 2);
    }
    // Bytes that came later than the short wait of the last step still belong to the steps, so
    // they are collected before the counters are read again.
    readUntilQuiet(session, 50);
    steps.bytes = double(session.output.size() - bytesBefore) / count;
    steps.writes = double(procCounter(session.child, "io", "syscw:") - writesBefore) / count;
    steps.reads = double(procCounter(session.child, "io", "syscr:") - readsBefore) / count;
    // The counter is in nanoseconds: 5,000,000 ns over 1000 steps are 5 microseconds a step.
    steps.cpuMicroseconds = double(procCounter(session.child, "schedstat", "") - cpuBefore) / 1000.0 / count;
    type(session, "\r");
    steps.peakKilobytes = finishSession(session);
    return steps;
}

// The system calls of a run under strace -c: calls by name.
std::map<std::string, long> stracedCalls(const std::string& strace, const std::string& program,
                                         const std::string& terminalType, int count) {
    std::map<std::string, long> calls;
    // An array and not a literal, because mkstemp writes the name it has chosen over the six X.
    char name[] = "/tmp/tavra-strace-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return calls;
    // Only the name is needed: strace opens the file itself through -o.
    close(fd);
    Session session;
    // The child of this session is strace, which starts the program in the same terminal, so keys
    // and output pass as in an untraced run.
    if (!startSession(session, {strace, "-c", "-o", name, program}, terminalType)) return calls;
    readUntilQuiet(session, 500);
    for (int i = 0; i < count; ++i) {
        type(session, stepKeys[i % 2]);
        readAnswer(session, 5);
    }
    readUntilQuiet(session, 100);
    type(session, "\r");
    // strace writes its table when the traced program ends, so the report can be read only after
    // this.
    finishSession(session);
    std::ifstream report(name);
    std::string line;
    while (std::getline(report, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;) parts.push_back(part);
        // % time, seconds, usecs/call, calls, [errors,] syscall
        if (parts.size() < 5 || parts.back() == "total" || parts[0].find('%') != std::string::npos) continue;
        // Leaves out the rule of dashes between the heading and the figures.
        if (!std::isdigit(static_cast<unsigned char>(parts[0][0]))) continue;
        // The column of errors is filled only for calls that failed, so a row has five or six
        // parts. The number of calls is the fourth in both cases, and the name is taken from the
        // end.
        calls[parts.back()] = std::atol(parts[3].c_str());
    }
    std::remove(name);
    return calls;
}

// ---------------------------------------------------------------------------------
// The index scan and the token reader against the same loops over a plain array. The
// plain loops are kept out of line, as the program's own are: inlined into the timing
// loop, the compiler may make them slower or faster by chance, and the ratio says less.

[[gnu::noinline]] bool plainScan(const unsigned char* bytes, std::size_t size, std::int32_t* index) {
    // One place for each day of twelve months of 31 days, 0 for a day not found. 24.12. has the
    // place 11 * 31 + 23 = 364.
    std::fill(index, index + 12 * 31, 0);
    std::size_t at = 0;
    std::uint8_t month = 0, day = 0;
    unsigned char c = 0;
    // Beyond the last byte it gives 26 and leaves at alone, so a number cut off by the end of the
    // data cannot lead the scan out of the array.
    auto next = [&] { return at < size ? bytes[at++] : static_cast<unsigned char>(26); };
    // Two digits as a number: '2' and '4' give (50 - 48) * 10 + (52 - 48) = 24. Other characters
    // are not turned away here; the comparison with the expected count does that.
    auto number = [&] {
        c = next();
        int value = (c - 48) * 10;
        c = next();
        return value + (c - 48);
    };
    for (;;) {
        while (c != '{' && at < size) c = bytes[at++];
        if (at >= size) break;
        c = bytes[at++];
        if (c == '$') {
            // Months are counted, and the number in the data must agree with the count. One left
            // out or repeated ends the scan, as does a day out of order within its month.
            ++month;
            day = 0;
            if (number() != month) break;
        } else if (c == '#') {
            if (month == 0) break;
            ++day;
            if (number() != day) break;
            // The count alone would let a month with more than 31 days, or a thirteenth month,
            // write outside the index. The offset kept is one character past the second digit,
            // behind which at already stands.
            if (day >= 1 && day <= 31 && month >= 1 && month <= 12)
                index[(month - 1) * 31 + day - 1] = static_cast<std::int32_t>(at + 1);
        }
        if (at >= size) break;
        // Nothing after the last day of the year is read.
        if (month == 12 && day == 31) break;
    }
    return month == 12 && day == 31;
}

// The token reader over a plain array: one call a token, as the texts page makes them.
[[gnu::noinline]] void plainToken(const unsigned char* bytes, std::size_t size, std::size_t& at,
                                  common::Text255& token, unsigned char& lookahead) {
    token.clear();
    // The brace that ended the token before was read but not put into it; it opens this one.
    if (lookahead == '{') token += '{';
    // A token ends before an opening brace, after a closing one, or at a blank once it is longer
    // than 200 characters, so that long text breaks between words. "ab{c}d" gives "ab", "{c}" and
    // "d". A brace at the very start finds the token empty and is taken into it.
    while (at < size) {
        lookahead = bytes[at++];
        if (lookahead == '{' && !token.empty()) return;
        token += lookahead;
        if ((token.size() > 200 && lookahead == ' ') || lookahead == '}') return;
    }
}

// What the page does with a token, in short: both readers' tokens are used alike.
std::size_t useToken(const common::Text255& token) { return token.size() + (token.empty() ? 0 : token[0]); }

std::size_t plainTokens(const unsigned char* bytes, std::size_t size) {
    std::size_t at = 0, total = 0;
    // Zero means that no brace is carried over, the same start that the reader's pass gets from
    // tokenLookahead.
    unsigned char lookahead = 0;
    common::Text255 token;
    while (at < size) {
        plainToken(bytes, size, at, token, lookahead);
        total += useToken(token);
    }
    return total;
}

// Nanoseconds a byte of the fastest and the median of repeated runs of work.
template <typename Work>
Figures nanosecondsPerByte(std::size_t bytes, int repeats, Work work) {
    Figures figures;
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point start = Clock::now();
        work();
        // Each run adds its own value: 128,000 ns for 64,000 bytes are 2 ns a byte. That makes
        // files of different sizes comparable.
        figures.add(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(bytes));
    }
    return figures;
}

// A valid year whose preamble is grown until the file holds size bytes.
std::string yearOfSize(std::size_t size) {
    std::string data = tools::sampleYearData(1999, 0);
    // The filling goes in front and holds no brace, so the scan has to pass over all of it before
    // the first month. Data already longer than size stays as it is.
    if (data.size() < size) data.insert(0, std::string(size - data.size(), 'p'));
    return data;
}

struct ScanRow {
    std::string name;
    Figures reader, plain;
};

std::vector<ScanRow> scanRows(int repeats) {
    platform::VirtualPlatform host;
    screen::initConsoleServices();
    files::initFileAccess();
    texts::initBlockReaders();
    std::vector<ScanRow> rows;
    // Results are stored in a volatile variable, so the compiler must produce them and cannot drop
    // the loops being timed.
    volatile std::size_t sink = 0;
    for (std::size_t size : {std::size_t(64000), std::size_t(4) << 20}) {
        std::string data = yearOfSize(size);
        host.writeFile("SCAN.TVD", data);
        // Copied before the timing starts, so the plain loops measure no file access at all.
        std::vector<unsigned char> plain(data.begin(), data.end());
        texts::BlockReader reader;
        texts::openReader(host.path("SCAN.TVD"), reader, 1.0);
        std::int32_t index[12 * 31];
        ScanRow row;
        row.name = "index scan, " + std::to_string(data.size() / 1024) + " KB";
        row.reader = nanosecondsPerByte(data.size(), repeats, [&] { sink = sink + texts::scanYearIndex(reader, index); });
        row.plain = nanosecondsPerByte(data.size(), repeats, [&] { sink = sink + plainScan(plain.data(), plain.size(), index); });
        rows.push_back(row);
        texts::closeReader(reader);
    }
    std::string data = tools::sampleYearData(1999, 0);
    host.writeFile("TOKENS.TVD", data);
    std::vector<unsigned char> plain(data.begin(), data.end());
    texts::BlockReader reader;
    texts::openReader(host.path("TOKENS.TVD"), reader, 1.0);
    ScanRow row;
    row.name = "token reader, " + std::to_string(data.size() / 1024) + " KB";
    row.reader = nanosecondsPerByte(data.size(), repeats, [&] {
        // Each repeat has to read the whole file again; without the seek, the second one would
        // find the reader at its end and time an empty loop.
        texts::seekReader(reader, 0);
        // This lookahead is global and outlives a pass, so a brace left in it would be put before
        // the first token of the next one.
        texts::yearFiles.tokenLookahead = 0;
        common::Text255 token;
        std::size_t total = 0;
        while (!reader.atEnd) {
            texts::readToken(reader, token);
            total += useToken(token);
        }
        sink = sink + total;
    });
    row.plain = nanosecondsPerByte(data.size(), repeats, [&] { sink = sink + plainTokens(plain.data(), plain.size()); });
    rows.push_back(row);
    texts::closeReader(reader);
    return rows;
}

// ---------------------------------------------------------------------------------

// The full name of a program found in PATH, or empty.
std::string inPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        std::string candidate = directory + "/" + name;
        // The first match wins, in the order of PATH. Empty entries are passed over, so the
        // current directory is not searched on their account.
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string machine() {
    std::string model;
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);)
        if (line.rfind("model name", 0) == 0) {
            // Steps over the colon and the blank behind it. The first processor's line is enough;
            // without such a line the model stays empty.
            model = line.substr(line.find(':') + 2);
            break;
        }
    utsname name{};
    uname(&name);
    return model + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs, Linux " + name.release;
}

void printRow(const std::string& what, const std::string& where, const Figures& figures, const char* format = "%10.2f") {
    std::printf("%-44s %-16s ", what.c_str(), where.c_str());
    // The format is passed in by the caller and must take exactly one double.
    std::printf(format, figures.median());
    std::printf(" ");
    std::printf(format, figures.minimum());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [--runs N] [--steps N] [--terms TYPE,TYPE]\n", argv[0]);
        return 2;
    }
    std::string program = argv[1];
    int runs = 21, stepCount = 1000;
    std::vector<std::string> terms = {"xterm-256color", "tmux-256color"};
    // Options go in pairs of name and value. A last option without its value is not looked at, and
    // an unknown name is passed over together with its value.
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        // atoi gives 0 for text that is no number, so the lower bound also keeps such a value from
        // leaving the table without runs.
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        // At least one step in each direction.
        if (option == "--steps") stepCount = std::max(2, std::atoi(argv[i + 1]));
        if (option == "--terms") {
            terms.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string term; std::getline(list, term, ',');) terms.push_back(term);
        }
    }
    signal(SIGPIPE, SIG_IGN);
    // Flushed at each line, so that rows appear as they are measured even when the output goes to
    // a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string strace = inPath("strace");

    std::printf("Tavra benchmark: %s\n", machine().c_str());
    std::printf("%d runs of the first page, %d day steps (Right and Left by turns) a run, 80 x 25\n\n", runs, stepCount);
    std::printf("%-44s %-16s %10s %10s\n", "measure", "terminal", "median", "minimum");

    Figures peak;
    for (const std::string& term : terms) {
        Figures page, cat, ratio, pageBytes, pageWrites;
        std::string pageFile = "/tmp/tavra-first-page-" + std::to_string(getpid());
        for (int run = 0; run < runs; ++run) {
            long peakKilobytes = 0;
            FirstPage first = runFirstPage(program, term, peakKilobytes);
            peak.add(peakKilobytes / 1024.0);
            // The stream is a temporary and closes at the end of this statement, so the file is
            // complete before cat reads it.
            std::ofstream(pageFile, std::ios::binary) << first.bytes;
            double floor = runCat(pageFile, term);
            page.add(first.milliseconds);
            cat.add(floor);
            // The ratio is formed within a run, from two sessions close together in time, so the
            // row shows the median of the ratios and not the ratio of the medians.
            if (floor > 0) ratio.add(first.milliseconds / floor);
            pageBytes.add(double(first.bytes.size()));
            pageWrites.add(double(first.writes));
        }
        std::remove(pageFile.c_str());
        printRow("first complete page (ms)", term, page, "%10.3f");
        printRow("cat of the same bytes (ms)", term, cat, "%10.3f");
        printRow("first page / cat", term, ratio, "%10.3f");
        printRow("first page: bytes", term, pageBytes, "%10.0f");
        printRow("first page: write() calls since the start", term, pageWrites, "%10.0f");

        Figures bytes, writes, reads, cpu;
        // A fifth of the runs, rounded down but at least one: 21 runs give 4 sessions of day
        // steps.
        for (int run = 0; run < std::max(1, runs / 5); ++run) {
            Steps steps = runSteps(program, term, stepCount);
            bytes.add(steps.bytes);
            writes.add(steps.writes);
            reads.add(steps.reads);
            cpu.add(steps.cpuMicroseconds);
            peak.add(steps.peakKilobytes / 1024.0);
        }
        printRow("day step: bytes", term, bytes, "%10.1f");
        printRow("day step: write() calls", term, writes, "%10.2f");
        printRow("day step: read() calls", term, reads, "%10.2f");
        printRow("day step: CPU (us), over the day steps", term, cpu, "%10.1f");
        if (!strace.empty()) {
            int straced = std::min(stepCount, 200);
            // A trace without steps counts the calls of starting and ending alone. Taken from the
            // trace with steps, it leaves those of the steps: 250 calls against 50 over 200 steps
            // are 1.00 a step.
            std::map<std::string, long> without = stracedCalls(strace, program, term, 0);
            std::map<std::string, long> with = stracedCalls(strace, program, term, straced);
            long total = 0;
            std::string detail;
            for (const auto& [name, count] : with) {
                // A call that the run without steps did not make counts as 0 there, so all its
                // calls go to the steps.
                long extra = count - (without.count(name) ? without[name] : 0);
                if (extra <= 0) continue;
                total += extra;
                char part[64];
                std::snprintf(part, sizeof part, " %s %.2f", name.c_str(), double(extra) / straced);
                detail += part;
            }
            Figures calls;
            calls.add(double(total) / straced);
            if (with.empty()) {
                std::printf("%-44s %-16s %s\n", "day step: system calls", term.c_str(), "strace could not trace");
            } else {
                printRow("day step: system calls (strace -c)", term, calls, "%10.2f");
                std::printf("%-44s %-16s%s\n", "  of which", term.c_str(), detail.c_str());
            }
        } else {
            std::printf("%-44s %-16s %s\n", "day step: system calls", term.c_str(), "strace not found");
        }
    }
    printRow("peak memory (MB, maximum resident)", "", peak, "%10.2f");

    for (const ScanRow& row : scanRows(std::max(5, runs))) {
        printRow(row.name + ": reader (ns/byte)", "", row.reader, "%10.3f");
        printRow(row.name + ": plain array (ns/byte)", "", row.plain, "%10.3f");
        Figures ratio;
        // Above 1 the reader is slower than the plain loop: 3 ns against 2 ns a byte give 1.50.
        ratio.add(row.reader.median() / row.plain.median());
        Figures best;
        // The second column sets the fastest run of one against the fastest of the other, which
        // need not be the same repeat.
        best.add(row.reader.minimum() / row.plain.minimum());
        std::printf("%-44s %-16s %10.2f %10.2f\n", (row.name + ": reader / plain array").c_str(), "",
                    ratio.median(), best.median());
    }
    return 0;
}
