// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// The diary among the user's other calendars, against the real programs: khal reading the
// exported vdir lists what `tavra --agenda` lists on every day of three years; calendars
// written by khal and by calcurse import into the lines that mean the same; and the
// exported vdir reaches a second machine through vdirsyncer and a Radicale CalDAV server
// on 127.0.0.1, deletions included. Each test skips, with a line, where its program is
// not installed (tools/install-deps.sh test installs them).

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/glyphs.h"
#include "common/kamenicky_literal.h"
#include "common/utf8.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/tavra_fixture.h"

using namespace common::literals;

namespace {

using e2e::CommandResult;
using e2e::runCommand;
using e2e::shellQuoted;

// The days of each program's listing: date text ("24.12.2026") to the entries of the
// day as the diary page shows them ("19:00 Kino"), sorted.
using Days = std::map<std::string, std::vector<std::string>>;

// The days on which two listings differ, each with both; empty when they agree.
std::string differences(const Days& first, const Days& second) {
    std::string text;
    // Joins a day's entries into one text, bracketed so that two entries cannot pass for one
    // longer entry. A day that a listing does not have gives an empty text, the same as a day
    // without entries.
    const auto entries = [](const Days& days, const std::string& day) {
        const auto found = days.find(day);
        std::string joined;
        if (found != days.end())
            for (const std::string& entry : found->second) joined += "[" + entry + "]";
        return joined;
    };
    // The days are gathered from both listings, so one missing on either side is compared too.
    // std::unique drops equal neighbours, so the sort has to come first. It goes by text, not by
    // date: 10.1.2026 is reported before 2.1.2026.
    std::vector<std::string> all;
    for (const Days* days : {&first, &second})
        for (const auto& [day, unused] : *days) all.push_back(day);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const std::string& day : all)
        if (entries(first, day) != entries(second, day)) text += day + ": " + entries(first, day) + " | " + entries(second, day) + "\n";
    return text;
}

// The shell looks the name up and its exit code is the answer. The name goes into the command
// unquoted, so it has to be a plain word.
bool installed(const std::string& program) { return runCommand("command -v " + program + " >/dev/null 2>&1").status == 0; }

// Ends every line with CR LF, the last one too. The bytes are not converted, so lines from _kam
// literals stay in Kamenický.
std::string dosLines(const std::vector<std::string_view>& lines) {
    std::string file;
    for (std::string_view line : lines) file += std::string(line) + "\r\n";
    return file;
}

// Binary mode keeps CR LF and Kamenický bytes as given, and an earlier file of the same name is
// replaced. The stream closes on return, before the caller starts a program that reads the file.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// The entries of a diary file in UTF-8: Kamenický lines converted, the lines after a
// [UTF-8] header (which a new diary begins with) as they stand, the header left out.
std::vector<std::string> diaryLines(const std::string& bytes) {
    std::vector<std::string> lines;
    bool utf8 = false;
    std::string line;
    // A line counts once its LF arrives, so text after the last LF is left out; CR is skipped
    // wherever it stands.
    for (char c : bytes) {
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        // The header turns the conversion off for the rest of the file. UTF-8 bytes taken for
        // Kamenický would come out as two or more wrong glyphs for a letter such as "ě".
        if (line == "[UTF-8]") {
            utf8 = true;
        } else if (utf8) {
            lines.push_back(line);
        } else {
            std::string converted;
            // Bytes from 80h up are negative where char is signed; the cast hands displayGlyph the
            // code from 80h to FFh instead.
            for (char k : line) common::appendUtf8(converted, common::displayGlyph(static_cast<unsigned char>(k), common::encodingKamenicky));
            lines.push_back(converted);
        }
        line.clear();
    }
    return lines;
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// "01.02.2026" as "1.2.2026", "07:30" as "7:30".
std::string withoutLeadingZeros(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A number starts at the beginning or after a dot, not after a colon, so 10:05 keeps its
        // minutes.
        const bool startsNumber = i == 0 || text[i - 1] == '.';
        // A zero goes only when another digit follows it: 07:30 becomes 7:30 and 00:30 becomes
        // 0:30, while 0:30 stays as it is.
        if (startsNumber && text[i] == '0' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') continue;
        result += text[i];
    }
    return result;
}

// Local time and the zone every program of a test runs in.
const std::string inPrague = "TZ=Europe/Prague LC_ALL=C.UTF-8 ";

// Gives a test a temporary directory with its own copy of the program, and brings both sides of a
// comparison into the form of Days: agenda() parses the program's listing, khalList() that of
// khal. Both sort the entries of a day, so the order in which a program lists them does not count.
// The commands share the zone in inPrague, since a time written in one zone and read in another
// would differ.
class TavraCalendarE2E : public ::testing::Test {
protected:
    e2e::TempDirectory directory;
    std::string program;

    void SetUp() override { program = e2e::copyProgramIn(directory); }

    std::string diaryPath() const { return directory.file("DIAR.TXT"); }

    CommandResult tool(const std::string& arguments) const {
        // HOME lies in the test's directory, so the user's own settings there stay out of the
        // test. Standard output comes back in the result; the errors go to tool.err, which the
        // next run overwrites, so toolErrors() tells of the last run.
        return runCommand(inPrague + "HOME=" + shellQuoted(directory.file("home")) + " " + shellQuoted(TAVRA_DATA_TOOL) + " " +
                          arguments + " 2>" + shellQuoted(directory.file("tool.err")));
    }
    std::string toolErrors() const { return directory.read("tool.err"); }

    // `tavra --agenda` of the range, by day.
    Days agenda(const std::string& from, const std::string& to) const {
        const CommandResult listed = runCommand(inPrague + shellQuoted(program) + " /D" + diaryPath() + " --agenda " + from + " " + to);
        EXPECT_EQ(listed.status, 0);
        Days days;
        std::size_t at = 0;
        while (at < listed.output.size()) {
            const std::size_t end = listed.output.find('\n', at);
            const std::string line = listed.output.substr(at, end - at);
            at = end + 1;
            // The first word of the line is passed over, the date runs from there to the next two
            // spaces, and what follows them is the entry: "24.12.2026  19:00 Kino" after the first
            // word gives the day 24.12.2026 and the entry "19:00 Kino".
            const std::size_t dateStart = line.find(' ') + 1;
            const std::size_t dateEnd = line.find("  ", dateStart);
            days[line.substr(dateStart, dateEnd - dateStart)].push_back(line.substr(dateEnd + 2));
        }
        for (auto& [day, entries] : days) std::sort(entries.begin(), entries.end());
        return days;
    }

    // A khal configuration reading the vdir (khal reads dates in the form it writes them,
    // which is with leading zeros).
    std::string khalConfig(const std::string& name, const std::string& vdir) const {
        // The name serves for the configuration and for khal's database, so vdirs read under
        // different names in one test do not share a cache.
        const std::string path = directory.file(name + ".conf");
        writeFile(path, "[calendars]\n[[diar]]\npath = " + vdir +
                            "\n[locale]\ntimeformat = %H:%M\ndateformat = %d.%m.%Y\nlongdateformat = %d.%m.%Y\n"
                            "datetimeformat = %d.%m.%Y %H:%M\nlongdatetimeformat = %d.%m.%Y %H:%M\n"
                            "local_timezone = Europe/Prague\ndefault_timezone = Europe/Prague\n"
                            "[default]\ndefault_calendar = diar\n[sqlite]\npath = " +
                            directory.file(name + ".db") + "\n");
        return path;
    }

    // khal's listing of the range, by day (an event that reaches into the next day is
    // listed there too), dates and times without leading zeros as the diary writes them.
    Days khalList(const std::string& config, const std::string& from, const std::string& to) const {
        // The formats are chosen for the parser below: a day line begins with #, an event line
        // with its start time or, without one, with the bar. A title that begins with # is
        // therefore not taken for a day.
        const CommandResult listed = runCommand(inPrague + "khal -c " + shellQuoted(config) +
                                                " list -df '#{date}' -f '{start-time}|{title}' " + from + " " + to);
        EXPECT_EQ(listed.status, 0) << listed.output;
        Days days;
        std::string day;
        std::size_t at = 0;
        while (at < listed.output.size()) {
            const std::size_t end = listed.output.find('\n', at);
            const std::string line = listed.output.substr(at, end - at);
            at = end + 1;
            if (line.rfind('#', 0) == 0) {
                // The events that follow belong to this day until the next # line. The key loses
                // its zeros to match agenda(): "#01.02.2026" becomes "1.2.2026".
                day = withoutLeadingZeros(line.substr(1));
                continue;
            }
            const std::size_t bar = line.find('|');
            if (bar == std::string::npos) continue;
            const std::string time = withoutLeadingZeros(line.substr(0, bar));
            const std::string title = line.substr(bar + 1);
            // An event without a start time is its title alone, and one without a title its time
            // alone: "|Vánoce" gives "Vánoce", "19:00|Kino" gives "19:00 Kino" and "07:00|" gives
            // "7:00".
            days[day].push_back(time.empty() ? title : time + (title.empty() ? "" : " " + title));
        }
        for (auto& [listedDay, entries] : days) std::sort(entries.begin(), entries.end());
        return days;
    }
};

// Every form of entry, with the days that are easy to get wrong: leap days, the 31st of
// short months, weekdays, times.
const std::vector<std::string_view> everyForm{
    "24.12.2026 Štědrý den"_kam, "24.12.2026 19:00 Kino", "31.12.2026 23:30 Silvestr", "29.2.2028 Přestupný den"_kam,
    "24.12. Vánoce"_kam, "29.2. Každý přestupný rok"_kam, "1.1. Nový rok"_kam, "31. Konec měsíce"_kam, "30. Třicátého"_kam,
    "PO Schůze"_kam, "NE Oběd"_kam, "Každý den"_kam, "; komentář se nevyváží"_kam,
};

// One diary goes two ways, through the export and khal and through the program's own agenda, and
// the two listings have to agree day by day.
TEST_F(TavraCalendarE2E, KhalReadingTheExportedVdirListsWhatTheAgendaListsOnEveryDay) {
    if (!installed("khal")) GTEST_SKIP() << "khal is not installed (tools/install-deps.sh test installs it)";
    writeFile(diaryPath(), dosLines(everyForm));
    const std::string vdir = directory.file("vdir");
    ASSERT_EQ(tool("diary export --diary " + shellQuoted(diaryPath()) + " --vdir " + shellQuoted(vdir)).status, 0) << toolErrors();
    // Both calls ask for the same three years; khal takes the dates with leading zeros, as its
    // configuration says.
    const Days khal = khalList(khalConfig("khal", vdir), "01.01.2026", "31.12.2028");
    const Days tavra = agenda("1.1.2026", "31.12.2028");
    // Two empty listings would agree as well, so the number of days is checked by itself. The
    // daily entry puts something on each day, and 2028 is a leap year: 365 + 365 + 366 = 1096.
    EXPECT_EQ(tavra.size(), 3u * 365 + 1);
    EXPECT_EQ(differences(khal, tavra), "");
    // The days that are easy to get wrong, said once more.
    for (const char* day : {"29.2.2028", "28.2.2027", "1.3.2027", "30.4.2027", "31.5.2027", "30.1.2028", "31.12.2026"})
        EXPECT_EQ(khal.at(day), tavra.at(day)) << day;
    // The day is written out, so that an error common to both listings shows too. The order is
    // that of the bytes: digits before letters, "Ka" before "Ko". It is a Thursday, so neither
    // weekday entry falls on it.
    EXPECT_EQ(tavra.at("31.12.2026"), (std::vector<std::string>{"23:30 Silvestr", "Každý den", "Konec měsíce"}));
    // The yearly entry of 29.2. skips a year without that day; it does not move to 28.2. or 1.3.
    EXPECT_EQ(tavra.count("29.2.2027"), 0u);
}

TEST_F(TavraCalendarE2E, CalendarsWrittenByKhalImportIntoTheLinesThatMeanTheSame) {
    if (!installed("khal")) GTEST_SKIP() << "khal is not installed (tools/install-deps.sh test installs it)";
    const std::string vdir = directory.file("khal-vdir");
    ASSERT_EQ(runCommand("mkdir -p " + shellQuoted(vdir)).status, 0);
    // The events below are appended unquoted, so the shell splits them into the options, dates,
    // times and title that khal expects.
    const std::string khal = inPrague + "khal -c " + shellQuoted(khalConfig("khal", vdir)) + " new ";
    // (khal 0.10 cannot make a recurring event of whole days: its recurring ones have times.)
    for (const char* event : {"24.12.2026 Štědrý den", "24.12.2026 19:00 21:00 Kino", "-r yearly 24.05.2026 10:00 11:00 Narozeniny",
                              "-r monthly 05.01.2026 08:00 09:00 Nájem", "-r weekly 06.01.2026 18:00 19:00 Trénink",
                              "-r daily 01.01.2026 07:00 07:30 Budík", "-r weekly -u 26.01.2026 05.01.2026 17:00 18:00 Kurz"})
        ASSERT_EQ(runCommand(khal + event + " >/dev/null").status, 0) << event;
    // khal keeps an event to a file, so khal.ics holds several calendars one after another, in the
    // order of the file names. The import has to read past the first, and the comparison sorts.
    ASSERT_EQ(runCommand("cat " + shellQuoted(vdir) + "/*.ics > " + shellQuoted(directory.file("khal.ics"))).status, 0);
    const CommandResult imported =
        tool("diary import " + shellQuoted(directory.file("khal.ics")) + " --diary " + shellQuoted(diaryPath()));
    ASSERT_EQ(imported.status, 0) << imported.output << toolErrors();
    // End times are dropped. A repeating event becomes the diary's repeating form with its time in
    // brackets after the title: weekly from 6.1.2026, a Tuesday, gives "UT Trénink (18:00)". The
    // diary form has no last day, so the course limited by -u becomes a dated line for each
    // lesson, 5.1., 12.1. and 19.1.; the 26.1. given to -u is not among them.
    EXPECT_EQ(sorted(diaryLines(directory.read("DIAR.TXT"))),
              sorted({"24.12.2026 Štědrý den", "24.12.2026 19:00 Kino", "24.5. Narozeniny (10:00)", "5. Nájem (8:00)",
                      "UT Trénink (18:00)", "Budík (7:00)", "5.1.2026 17:00 Kurz", "12.1.2026 17:00 Kurz",
                      "19.1.2026 17:00 Kurz"}));
}

// A round trip: the diary is exported, calcurse imports that and exports it again, and the import
// of calcurse's file has to give back the lines of the start.
TEST_F(TavraCalendarE2E, ACalendarWrittenByCalcurseImportsIntoTheLinesThatMeanTheSame) {
    if (!installed("calcurse")) GTEST_SKIP() << "calcurse is not installed (tools/install-deps.sh test installs it)";
    const std::vector<std::string_view> lines{
        "24.12.2026 Štědrý den"_kam, "24.12.2026 19:00 Kino", "24.12. Vánoce"_kam, "29.2. Přestupný"_kam,
        "31. Konec měsíce"_kam, "PO Schůze"_kam, "Každý den"_kam, "1.1.2027",
    };
    writeFile(diaryPath(), dosLines(lines));
    ASSERT_EQ(tool("diary export --diary " + shellQuoted(diaryPath()) + " -o " + shellQuoted(directory.file("ours.ics"))).status, 0)
        << toolErrors();
    // calcurse takes our calendar in and writes its own.
    const std::string data = directory.file("calcurse");
    ASSERT_EQ(runCommand("mkdir -p " + shellQuoted(data)).status, 0);
    // Data and configuration directories are both given, so calcurse works on the test's empty
    // calendar and not on the user's.
    const std::string calcurse = inPrague + "calcurse -D " + shellQuoted(data) + " -C " + shellQuoted(data);
    const CommandResult in = runCommand(calcurse + " -i " + shellQuoted(directory.file("ours.ics")));
    ASSERT_EQ(in.status, 0) << in.output;
    // Of the eight lines the one with a time, 19:00 Kino, is calcurse's appointment; the other
    // seven are events of whole days. The count shows that nothing was lost before the way back
    // begins.
    EXPECT_NE(in.output.find("1 app / 7 events / 0 todos / 0 skipped"), std::string::npos) << in.output;
    const CommandResult out = runCommand(calcurse + " -xical > " + shellQuoted(directory.file("calcurse.ics")));
    ASSERT_EQ(out.status, 0);
    // Makes sure that the import below reads what calcurse wrote, and not a copy of our own
    // export.
    ASSERT_NE(directory.read("calcurse.ics").find("PRODID:-//calcurse//"), std::string::npos);
    const CommandResult imported =
        tool("diary import " + shellQuoted(directory.file("calcurse.ics")) + " --diary " + shellQuoted(directory.file("NOVY.TXT")));
    ASSERT_EQ(imported.status, 0) << imported.output << toolErrors();
    std::vector<std::string> expected;
    // The expected text is the source line in UTF-8. diaryLines needs the line end added here,
    // since it gives out a line only at its LF.
    for (std::string_view line : lines) expected.push_back(diaryLines(std::string(line) + "\r\n")[0]);
    EXPECT_EQ(sorted(diaryLines(directory.read("NOVY.TXT"))), sorted(expected));
}

// A Radicale CalDAV server of the test's own on 127.0.0.1, stopped by its PID.
class Radicale {
public:
    // Stays -1 until start() forks; the destructor does nothing for a value that is not positive.
    pid_t pid = -1;
    int port = 0;

    // Writes the configuration, starts the server and returns true once it answers. It asks up to
    // 100 times with 100 ms between, about ten seconds, and then gives up. The storage and the log
    // lie in the given directory, so that has to outlast the server object.
    bool start(const std::string& directory) {
        port = freePort();
        if (port == 0) return false;
        const std::string config = directory + "/radicale.conf";
        writeFile(config, "[server]\nhosts = 127.0.0.1:" + std::to_string(port) + "\n[auth]\ntype = none\n[storage]\n"
                          "filesystem_folder = " + directory + "/storage\n[logging]\nlevel = warning\n");
        pid = fork();
        if (pid == 0) {
            const int log = ::open((directory + "/radicale.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
            }
            execlp("radicale", "radicale", "--config", config.c_str(), static_cast<char*>(nullptr));
            // Reached only when execlp failed. _exit leaves the child without running the exit
            // handlers or flushing the buffers it has copied from the test process.
            _exit(127);
        }
        for (int tries = 0; tries < 100; ++tries) {
            // An answer of whatever status will do; while the port is not yet open, connect fails
            // and the text is empty.
            if (request("OPTIONS", "/").rfind("HTTP/", 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Asks the server to end, waits up to about five seconds (50 times 100 ms), then kills it. The
    // last waitpid blocks, so that no zombie is left.
    ~Radicale() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        for (int tries = 0; tries < 50 && waitpid(pid, &status, WNOHANG) == 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Returns 0 only while the child still runs. If the loop has already collected it, the
        // call gives -1, and no signal goes to a PID that may by then belong to another process.
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }

    // One HTTP request; the response's first bytes ("HTTP/1.0 201 Created ..."), empty
    // when nothing answered.
    std::string request(const std::string& method, const std::string& path) const {
        const int socketHandle = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string response;
        if (connect(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // user "tavra", password "x": the server asks for none, vdirsyncer sends them.
            const std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic dGF2cmE6eA==\r\n"
                                     "Content-Length: 0\r\nConnection: close\r\n\r\n";
            if (write(socketHandle, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
                char buffer[512];
                // One read is enough, since the callers look only at the status line at the
                // beginning.
                const ssize_t got = read(socketHandle, buffer, sizeof buffer);
                if (got > 0) response.assign(buffer, static_cast<std::size_t>(got));
            }
        }
        close(socketHandle);
        return response;
    }

private:
    // Binding to port 0 lets the system choose a free port, which getsockname then tells. The
    // socket is closed again so that the server can bind the port; 0 means failure, and start()
    // stops on it.
    static int freePort() {
        const int socketHandle = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(socketHandle);
        return port;
    }
};

TEST_F(TavraCalendarE2E, TheExportedVdirReachesASecondMachineThroughVdirsyncerAndRadicale) {
    for (const char* needed : {"vdirsyncer", "radicale", "khal"})
        if (!installed(needed)) GTEST_SKIP() << needed << " is not installed (tools/install-deps.sh test installs it)";
    Radicale server;
    ASSERT_TRUE(server.start(directory.path())) << directory.read("radicale.log");
    // The calendar has to be on the server before vdirsyncer is pointed at its address.
    const std::string made = server.request("MKCALENDAR", "/tavra/diar/");
    // Takes the code out of "HTTP/1.0 201 Created". Without an answer find gives npos, npos + 1 is
    // 0, and the empty text fails the comparison instead of throwing.
    ASSERT_EQ(made.substr(made.find(' ') + 1, 4), "201 ") << made;

    const std::string here = directory.file("here"), there = directory.file("there");
    ASSERT_EQ(runCommand("mkdir -p " + shellQuoted(there) + " " + shellQuoted(directory.file("status"))).status, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/tavra/diar/";
    const std::string config = directory.file("vdirsyncer.conf");
    // Writes a pair that joins one local vdir to the server's calendar. Both pairs, "up" and
    // "down", have the same address, so the server is the one link between the two directories.
    // With collections = null the addresses themselves are synchronised, not collections below
    // them.
    const auto storage = [&url](const std::string& name, const std::string& path) {
        return "[storage " + name + "_vdir]\ntype = \"filesystem\"\npath = \"" + path + "/\"\nfileext = \".ics\"\n\n[storage " + name +
               "_server]\ntype = \"caldav\"\nurl = \"" + url + "\"\nusername = \"tavra\"\npassword = \"x\"\n\n[pair " + name +
               "]\na = \"" + name + "_vdir\"\nb = \"" + name + "_server\"\ncollections = null\n\n";
    };
    writeFile(config, "[general]\nstatus_path = \"" + directory.file("status") + "/\"\n\n" + storage("up", here) + storage("down", there));
    const std::string vdirsyncer = inPrague + "vdirsyncer -c " + shellQuoted(config) + " ";
    const auto sync = [&](const std::string& pair) {
        const CommandResult synced = runCommand(vdirsyncer + "sync " + pair + " 2>&1");
        EXPECT_EQ(synced.status, 0) << synced.output;
    };

    writeFile(diaryPath(), dosLines(everyForm));
    const std::string exportHere = "diary export --diary " + shellQuoted(diaryPath()) + " --vdir " + shellQuoted(here);
    ASSERT_EQ(tool(exportHere).status, 0) << toolErrors();
    // vdirsyncer refuses to sync a pair that it has not discovered yet.
    ASSERT_EQ(runCommand(vdirsyncer + "discover >/dev/null 2>&1").status, 0);
    // The order matters: "up" brings the vdir to the server, and "down" takes from there what "up"
    // has left.
    sync("up");
    sync("down");
    const std::string khal = khalConfig("there", there);
    EXPECT_EQ(differences(khalList(khal, "01.12.2026", "31.03.2028"), agenda("1.12.2026", "31.3.2028")), "");

    // An entry deleted in the diary and exported again is gone there after the next sync.
    std::vector<std::string_view> fewer = everyForm;
    // The text has to be the same as in everyForm: find must hit, because erasing at end() is
    // undefined.
    fewer.erase(std::find(fewer.begin(), fewer.end(), std::string_view("24.12.2026 19:00 Kino")));
    writeFile(diaryPath(), dosLines(fewer));
    ASSERT_EQ(tool(exportHere).status, 0) << toolErrors();
    // vdirsyncer tells a deletion from an item new on the other side by its status of the last
    // sync, so the status directory has to stay between the two rounds.
    sync("up");
    sync("down");
    const Days after = khalList(khal, "01.12.2026", "31.03.2028");
    EXPECT_EQ(differences(after, agenda("1.12.2026", "31.3.2028")), "");
    // 24.12.2026 is written out, so that an entry left in both listings would show. "Š" sorts
    // last, its first byte in UTF-8 being above the ASCII letters.
    EXPECT_EQ(after.at("24.12.2026"), (std::vector<std::string>{"Každý den", "Vánoce", "Štědrý den"}));
}

// The import goes through the store's lock: while the program has the diary open, it
// writes nothing.
class TavraCalendarHeldE2E : public e2e::TavraFixture {};

TEST_F(TavraCalendarHeldE2E, TheImportWritesNothingWhileTheProgramHoldsTheDiary) {
    const std::string diary = dosLines({"24.12. Vánoce"_kam});
    writeFile(directory.file("DIAR.TXT"), diary);
    writeFile(directory.file("in.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:a\r\n"
                                        "DTSTART;VALUE=DATE:19991231\r\nSUMMARY:Silvestr\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // In Czech, as a Czech user reads it.
    const std::string import = "LC_ALL=C.UTF-8 LANGUAGE=cs " + shellQuoted(TAVRA_DATA_TOOL) + " diary import " + shellQuoted(directory.file("in.ics")) + " --diary " +
                               shellQuoted(directory.file("DIAR.TXT")) + " 2>&1";
    {
        // The session lives in this block, so the program has ended before the second import.
        e2e::PtySession session(25, 80);
        startOnTexts(session);
        const CommandResult refused = runCommand(import);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.output.find("diář má otevřený běžící program Tavra; nic nebylo zapsáno"), std::string::npos) << refused.output;
        // Compared byte for byte: the refused import must not even add a header or convert the
        // file.
        EXPECT_EQ(directory.read("DIAR.TXT"), diary);
        expectEnterEnds(session);
    }
    // The same command succeeds once the program has ended, which shows that the open diary was
    // the reason for the refusal.
    const CommandResult taken = runCommand(import);
    EXPECT_EQ(taken.status, 0) << taken.output;
    // The old bytes stay as they were, and the new line comes after them with CR LF.
    EXPECT_EQ(directory.read("DIAR.TXT"), diary + "31.12.1999 Silvestr\r\n");
}

}  // namespace
