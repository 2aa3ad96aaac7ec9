// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/tool.h"

#include <algorithm>
#include <string_view>

#include "calendar/date_parsing.h"
#include "common/short_string.h"
#include "common/utf8.h"
#include "common/version.h"
#include "platform/messages.h"
#include "platform/virtual/virtual_platform.h"
#include "texts/year_file.h"
#include "tools/data/day_page.h"
#include "tools/data/diary_command.h"
#include "tools/data/diary_convert.h"
#include "tools/data/markup_help.h"
#include "tools/data/sample_sources.h"
#include "tools/data/skeleton.h"
#include "tools/data/source_form.h"
#include "tools/data/year_check.h"

namespace tools::data {

namespace {

using platform::filledIn;
using platform::translated;

// Runs the command line of the tool: runTool answers help and version itself, finds the command in
// a table and hands it the remaining arguments. The commands append their texts to io.out and
// io.err, reach the disk through io.files and return the exit status. Build, sample and new share
// one option parser and writeAtomically. Build and sample both end in writeYearFile, which
// converts the source, checks the bytes in memory, writes them, then reads the file back and
// checks it again.
constexpr std::string_view toolName = "tavra-data";
// Both ends of the range are accepted. The help texts and notAYear spell it out as 1901-2099, so a
// change here has to be made there as well.
constexpr std::uint16_t firstYear = 1901;
constexpr std::uint16_t lastYear = 2099;

// The list of commands is written by hand, so a new row in the commands table needs its lines here
// too.
constexpr const char* mainHelp = platform::translatable(
    "Usage: tavra-data COMMAND [OPTIONS]\n"
    "\n"
    "The tool for the authors of the year files of Tavra (TAVRAyy.TVD, TAVRAyyV.TVD):\n"
    "it writes the source of a new year to start from, makes year files from a UTF-8\n"
    "source, checks them as the program reads them, shows the page of a day, writes\n"
    "a file out as its source and writes the sample year; it also turns the diary\n"
    "into an iCalendar calendar and back.\n"
    "\n"
    "Commands:\n"
    "  check FILE...        checks year files\n"
    "  new --year YYYY [--from SOURCE] [-o SOURCE] [--force]\n"
    "                       writes the source of a year: every day's marker with a\n"
    "                       heading, or the days of the source of another year\n"
    "  build SOURCE -o DIRECTORY [--year YYYY] [--version V] [--strict]\n"
    "                       turns a UTF-8 source into a year file and checks it\n"
    "  sample --year YYYY [--version V] -o DIRECTORY\n"
    "                       writes the program's sample year as the file of a year\n"
    "  show FILE DATE       shows the page of a day as the program draws it\n"
    "  dump FILE            writes a year file out as a UTF-8 source for build\n"
    "  diary export|import  the diary as an iCalendar calendar, and a calendar's\n"
    "                       events into the diary\n"
    "  diary convert|show   the diary written anew in UTF-8 or a DOS encoding, and\n"
    "                       its lines with their kinds\n"
    "\n"
    "Help on a command: tavra-data COMMAND --help\n"
    "The markers of the texts and what they do on the page: tavra-data help markup\n"
    "Exit status: 0 all well, 1 problems found or a file error, 2 wrong use.\n");

constexpr const char* checkHelp = platform::translatable(
    "Usage: tavra-data check [--quiet-empty] FILE...\n"
    "\n"
    "Checks each year file with the program's code: walks the day markers as the\n"
    "program does and composes the page of every day of the year. For a file without\n"
    "errors it writes \"ok\", the number of days with a text of their own and the\n"
    "versions of the same year in its directory. Otherwise it writes each problem\n"
    "with its line and column (in the source form, as dump writes it), its byte from\n"
    "the start of the file and the day it belongs to:\n"
    "  - a month or day marker out of order or missing (the program then refuses the\n"
    "    whole year),\n"
    "  - an unknown marker code or a marker without its closing brace,\n"
    "  - a day's page longer than the screen (the program beeps and leaves out the\n"
    "    end),\n"
    "  - a control character or a line end inside a text,\n"
    "  - a file name under which the program does not look for the file.\n"
    "It also counts the days whose text shows nothing (only markers and spaces, or\n"
    "the heading that tavra-data new wrote) and names the first ten of them, as a\n"
    "warning, which leaves the exit status as it is.\n"
    "\n"
    "  --quiet-empty   leaves out the days without text\n"
    "\n"
    "Exit status: 0 when all the files are sound, else 1.\n");

// The quotes, dashes and other characters listed in this help repeat the lookAlikes table of
// source_form.cpp, and the two have to be changed together.
constexpr const char* buildHelp = platform::translatable(
    "Usage: tavra-data build SOURCE -o DIRECTORY [--year YYYY] [--version V]\n"
    "                        [--strict] [--quiet-empty]\n"
    "\n"
    "Turns a UTF-8 source (the markers of the year file, any line ends) into a year\n"
    "file in the Kamenický code with CR LF line ends. The file is named by its year\n"
    "and version (TAVRA26.TVD, TAVRA26A.TVD) and written into the directory in one\n"
    "step through a temporary file, so that nothing half written is left after an\n"
    "error, then checked as by the check command, days without text included. A\n"
    "year the program would refuse is not written.\n"
    "\n"
    "A character the Kamenický code lacks is refused with its line and column, but\n"
    "for the typography that word processors and keyboards give, which is written as\n"
    "its plain look-alike, with a line for each character and how often: the quotes\n"
    "„ “ ” as \" and ‚ ‘ ’ as ', the dashes – — as -, … as three dots; the soft\n"
    "hyphen is left out. (» « and the no-break space are in the Kamenický code.)\n"
    "\n"
    "  -o DIRECTORY    where to write the file; made (mode 0755) when it is missing\n"
    "  --year YYYY     the year 1901-2099; without it, the year of the source's name\n"
    "                  (TAVRA26.txt)\n"
    "  --version V     the version: a letter A-Z, or 0 for the file without a letter;\n"
    "                  without it, the version of the source's name (TAVRA26A.txt),\n"
    "                  else the file without a letter\n"
    "  --strict        refuses the typography's characters too\n"
    "  --quiet-empty   leaves out the days without text\n"
    "\n"
    "In the source the hard space (byte 254) is written as \"■\", byte 255 as the\n"
    "no-break space U+00A0 and the control bytes as the characters \"␀\" to \"␟\"\n"
    "(U+2400-U+241F), as the dump command writes them. The markers: tavra-data help\n"
    "markup.\n");

constexpr const char* newHelp = platform::translatable(
    "Usage: tavra-data new --year YYYY [--from SOURCE] [-o SOURCE] [--force]\n"
    "\n"
    "Writes the UTF-8 source of a year to begin its texts from: a short preamble,\n"
    "then every month and day marker of the year in order, each day a line of its\n"
    "own: its marker, a heading of its weekday and date to keep or replace, and the\n"
    "end of the day, before which its text goes:\n"
    "\n"
    "  {#24}{S}Čtení na pátek 24.12.2027{s}{&}\n"
    "\n"
    "Built as it is, the source gives a year that the program accepts, and check\n"
    "and build list the days still without text. The markers: tavra-data help markup\n"
    "\n"
    "  --year YYYY     the year 1901-2099\n"
    "  --from SOURCE   takes the days from a source of another year: each day's text\n"
    "                  moves to the same date, 29 February is left out or left empty\n"
    "                  as the year needs, and the headings that new wrote are dated\n"
    "                  for the year, each with a note\n"
    "  -o SOURCE       the file to write; without it, the standard output\n"
    "  --force         replaces a file that is there; without it, nothing is written\n"
    "                  over an existing file\n"
    "\n"
    "For example:\n"
    "  tavra-data new --year 2027 -o TAVRA27.txt\n"
    "  tavra-data build TAVRA27.txt -o ~/.local/share/tavra\n");

constexpr const char* sampleHelp = platform::translatable(
    "Usage: tavra-data sample --year YYYY [--version V] -o DIRECTORY\n"
    "\n"
    "Writes the program's sample texts, built into the tool, as the year file of any\n"
    "year (TAVRA26.TVD, or TAVRA26A.TVD for version A), in one step as build does,\n"
    "and checks it. The program finds the file in ~/.local/share/tavra\n"
    "($XDG_DATA_HOME/tavra), among other places (see tavra(1)):\n"
    "\n"
    "  tavra-data sample --year 2026 -o ~/.local/share/tavra\n"
    "\n"
    "  --year YYYY     the year 1901-2099\n"
    "  --version V     A for the second version of the texts, 0 (the default) for the\n"
    "                  file without a letter\n"
    "  -o DIRECTORY    where to write the file; made (mode 0755) when it is missing\n");

constexpr const char* showHelp = platform::translatable(
    "Usage: tavra-data show FILE DATE\n"
    "\n"
    "Writes the page of the day in its frame as the program shows it on the screen\n"
    "(in UTF-8, without colours). DATE is written as in the program: day.month.year\n"
    "(24.12.2026), day.month (the file's year) or only the day (this month); dots or\n"
    "spaces part the numbers, and a year up to 90 means 20yy, from 91 to 99 19yy.\n"
    "A page longer than the screen is shown by the program only down to the bottom\n"
    "row of the screen, with a beep; show says so.\n"
    "\n"
    "Exit status: 0 when the program shows the page, 1 when it refuses the year or\n"
    "the file cannot be read.\n");

constexpr const char* dumpHelp = platform::translatable(
    "Usage: tavra-data dump FILE\n"
    "\n"
    "Writes the year file out as the UTF-8 source that the build command reads: the\n"
    "characters of the Kamenický code as Unicode characters, the line end CR LF as\n"
    "a new line, the hard space as \"■\" and the control bytes as \"␀\" to \"␟\".\n"
    "From the output build makes the same bytes as the file has.\n");

// A row of the command table. The function gets the arguments without the command's own name and
// returns the exit status of the tool. The help is kept as a pointer to the untranslated text, so
// the table can be constexpr and the language is chosen when the text is printed.
struct Command {
    std::string_view name;
    const char* help;  // English, translated where it is shown
    int (*run)(const std::vector<std::string>& arguments, ToolIo& io);
    const char* moreHelp = nullptr;  // the help of further actions, after a blank line
};

// The two texts are translated separately and joined with one newline. As a help text ends in a
// newline of its own, that makes the blank line between them.
std::string helpOf(const Command& command) {
    std::string help = translated(command.help);
    if (command.moreHelp != nullptr) help.append("\n").append(translated(command.moreHelp));
    return help;
}

bool isHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

// Returns the exit status so that a caller can report and leave in one statement. With the command
// "build" the second line points to "tavra-data build --help"; with an empty command it points to
// the help of the whole tool.
int usageError(ToolIo& io, std::string_view command, const std::string& message) {
    io.err += std::string(toolName) + ": " + message + "\n";
    std::string tool(toolName);
    if (!command.empty()) tool += " " + std::string(command);
    io.err += filledIn(translated("Help: %s --help\n"), {tool});
    return exitUsage;
}

// Sorts the arguments by the rules, writing values and flags straight through the pointers of the
// rules. Operands are appended to what the list already holds, and an option given twice keeps its
// last value. On false, problem holds the message, but options read before the fault have already
// been stored.
bool readOptions(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules,
                 std::vector<std::string>& operands, std::string& problem) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // What follows "--" is taken as it stands, so a file whose name begins with a dash can
            // be given.
            operands.insert(operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            return true;
        }
        // Only an argument that begins with "--" is cut at its first equals sign: "--year=2026"
        // has the name "--year", while "-o=x" and a file name such as "a=b" stay whole. Without a
        // cut, equals is npos and substr returns the entire argument.
        const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const auto rule = std::find_if(rules.begin(), rules.end(), [&name](const OptionRule& r) { return r.name == name; });
        if (rule == rules.end()) {
            // A lone "-" is one character long and so counts as an operand, not as an unknown
            // option.
            if (argument.size() > 1 && argument[0] == '-') {
                problem = filledIn(translated("unknown option %s"), {argument});
                return false;
            }
            operands.push_back(argument);
        } else if (rule->flag != nullptr) {
            *rule->flag = true;
        } else if (equals != std::string::npos) {
            *rule->value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            *rule->value = arguments[++i];
        } else {
            // Reached when an option that wants a value is the last argument. A rule may bring its
            // own wording for this; otherwise the general message names the option.
            problem = rule->missingValue != nullptr ? std::string(translated(rule->missingValue))
                                                    : filledIn(translated("the option %s needs a value"), {name});
            return false;
        }
    }
    return true;
}

// An error without a wording here is given by its number, so that the cause is not lost from the
// message.
std::string errorText(platform::DosError error) {
    switch (error) {
        case platform::dosFileNotFound: return translated("the file does not exist");
        case platform::dosPathNotFound: return translated("the path does not exist");
        case platform::dosAccessDenied: return translated("access denied");
        case platform::dosDiskFull: return translated("the disk is full");
        case platform::dosWriteProtected: return translated("the disk is write-protected");
        default: return filledIn(translated("system error %s"), {std::to_string(error)});
    }
}

// Makes a whole line with its newline, ready to be appended to io.err: "tavra-data: PATH: WHAT".
std::string fileError(const std::string& path, const std::string& what) {
    return std::string(toolName) + ": " + path + ": " + what + "\n";
}

namespace {

std::string cannotRead(platform::DosError error) {
    return filledIn(translated("cannot read: %s"), {errorText(error)});
}

}  // namespace

// On false the reason is already in io.err, so callers just return or go on to the next file;
// bytes may then hold a part of the file. The text in tooLarge needs one %s, which is filled with
// a size in bytes.
bool readWholeFile(ToolIo& io, const std::string& path, std::string& bytes, std::int64_t largest, const char* tooLarge) {
    bytes.clear();
    bool directory = false;
    // A failure of this question is passed over on purpose: for a missing path the open below
    // fails as well and gives the proper reason.
    if (io.files.isDirectory(path, directory) == 0 && directory) {
        io.err += fileError(path, translated("cannot read: it is a directory"));
        return false;
    }
    int handle = -1;
    platform::DosError error = io.files.open(path, platform::OpenMode::readOnly, handle);
    std::uint32_t mode = 0;
    if (error == platform::dosFileNotFound && io.files.permissions(path, mode) == 0) {
        // Only regular files are opened: a FIFO or a device under the name is there all the same.
        io.err += fileError(path, translated("cannot read: it is not a regular file"));
        return false;
    }
    if (error != 0) {
        io.err += fileError(path, cannotRead(error));
        return false;
    }
    std::int64_t size = 0;
    error = io.files.size(handle, size);
    // The size is asked before reading, so a file over the limit is refused with its full size and
    // without filling memory.
    if (error == 0 && size > largest) {
        io.files.close(handle);
        io.err += fileError(path, filledIn(translated(tooLarge), {std::to_string(size)}));
        return false;
    }
    char buffer[65536];
    // The loop ends at the end of the file, where nothing more is got, or at an error. An error
    // that still delivered some bytes keeps them and ends the loop by its condition; the test
    // after the loop reports it.
    while (error == 0) {
        std::uint32_t got = 0;
        error = io.files.read(handle, buffer, sizeof buffer, got);
        if (got == 0) break;
        bytes.append(buffer, got);
        // The limit is tested again as the bytes come in, because a file can grow after its size
        // was asked.
        if (static_cast<std::int64_t>(bytes.size()) > largest) {
            io.files.close(handle);
            io.err += fileError(path, filledIn(translated(tooLarge), {std::to_string(bytes.size())}));
            return false;
        }
    }
    io.files.close(handle);
    if (error != 0) {
        io.err += fileError(path, cannotRead(error));
        return false;
    }
    return true;
}

// The slash stays on the result, so a name can be appended directly: "texts/TAVRA26.TVD" gives
// "texts/", and a bare "TAVRA26.TVD" gives an empty string.
std::string directoryPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An empty directory returns the bare name, as adding a slash would turn a file of the current
// directory into one at the root. A directory that ends in a slash does not get a second one.
std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

namespace {

// The name the program gives the file of that year and version.
std::string yearFileNameOf(std::uint16_t year, std::uint8_t version) {
    return std::string(texts::yearFileName(year, version).view());
}

// The files of the same year, all versions, in the directory of the path.
std::vector<std::string> versionsNextTo(ToolIo& io, const std::string& path, std::uint8_t yearDigits) {
    // Whether a version is there is tested by opening it, so a file that cannot be read is not
    // listed. The file being checked is found as well when it lies under its expected name. The
    // result is in the order of the version numbers, beginning with the file without a letter.
    std::vector<std::string> found;
    const std::string directory = directoryPart(path);
    for (std::uint8_t version = 0; version < texts::versionCount; ++version) {
        const std::string name = yearFileNameOf(yearOfDigits(yearDigits), version);
        int handle = -1;
        if (io.files.open(directory + name, platform::OpenMode::readOnly, handle) != 0) continue;
        io.files.close(handle);
        found.push_back(name);
    }
    return found;
}

// Checks the files one after another and reports on each. The arguments are sorted completely
// before the first file is read, so a wrong option at the end stops the command before it has
// checked anything.
int runCheck(const std::vector<std::string>& arguments, ToolIo& io) {
    // Options stand before "--"; after it everything is a file name.
    bool quietEmpty = false;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // An empty argument or a lone "-" is too short for an option and is treated as a file
        // name, which then fails at reading.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') paths.push_back(argument);
        else if (argument == "--") optionsEnded = true;
        else if (argument == "--quiet-empty") quietEmpty = true;
        else return usageError(io, "check", filledIn(translated("unknown option %s"), {argument}));
    }
    if (paths.empty()) return usageError(io, "check", translated("no file to check"));
    // The status can only get worse: a file that cannot be read or has problems sets it, and later
    // good files do not set it back.
    int status = exitClean;
    for (const std::string& path : paths) {
        std::string bytes;
        if (!readWholeFile(io, path, bytes)) {
            status = exitProblems;
            continue;
        }
        const CheckResult result = checkYearFile(path, bytes);
        std::vector<std::string> versions;
        // The neighbours are searched by the year digits in the file's name, so they are looked
        // for just when the name could be read as that of a year file.
        if (result.name.valid) versions = versionsNextTo(io, path, result.name.yearDigits);
        io.out += formatCheck(path, bytes, result, versions);
        if (!quietEmpty) io.out += formatEmptyDays(path, result);
        // The days without text are printed above but are not among the problems, so they leave
        // the status as it is.
        if (!result.problems.empty()) status = exitProblems;
    }
    return status;
}

// Writes the file out without checking it, so that a file with faulty markers can be dumped,
// corrected as a source and built again.
int runDump(const std::vector<std::string>& arguments, ToolIo& io) {
    if (arguments.size() != 1)
        return usageError(io, "dump", arguments.empty() ? translated("no file") : translated("dump writes out one file only"));
    std::string bytes;
    if (!readWholeFile(io, arguments[0], bytes)) return exitProblems;
    io.out += dumpSource(bytes);
    // The flag marks io.out as the wanted text itself rather than messages about the work; show
    // sets it too, and so does new when it writes no file.
    io.outIsData = true;
    return exitClean;
}

// Accepts digits alone, without a sign or spaces. The limit of six digits keeps std::stol from
// throwing on an overflow, as 999999 fits any long. On false the value is left unchanged.
bool parseNumber(const std::string& text, long& value) {
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stol(text);
    return true;
}

// The year and version a source's name gives: TAVRA26.txt, TAVRA26A.src and the like.
YearFileName sourceNameYear(const std::string& path) {
    // For "texts/TAVRA26A.txt" the directory goes first, then everything from the first dot, and
    // "TAVRA26A" with ".TVD" added is read by the same parser as a real year file name. Because
    // the first dot counts, "TAVRA26.old.txt" gives the year too.
    std::string base = path.substr(directoryPart(path).size());
    const std::size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    return parseYearFileName(base + ".TVD");
}

// Makes the directory and those of its parents that are missing, each with mode 0755
// (before the umask), as mkdir -p does; false with the message when one cannot be made.
bool makeDirectories(ToolIo& io, const std::string& directory) {
    std::size_t end = 0;
    while (end < directory.size()) {
        // The search begins one past the last end, which steps over the leading slash of an
        // absolute path. "/a/b" yields "/a" and then "/a/b", where find returns npos and min turns
        // it into the length.
        end = std::min(directory.find('/', end + 1), directory.size());
        const std::string path = directory.substr(0, end);
        // This is called for parents that exist as well, and the loop goes on just when the result
        // is 0.
        const platform::DosError error = io.files.makeDirectory(path, 0755);
        if (error == 0) continue;
        // If something other than a directory stands in the way, the message names that very part
        // of the path; any other failure names the whole directory that was asked for.
        bool isDirectory = true;
        if (io.files.isDirectory(path, isDirectory) == 0 && !isDirectory)
            io.err += fileError(path, translated("is not a directory"));
        else
            io.err += fileError(directory, filledIn(translated("cannot make the directory: %s"), {errorText(error)}));
        return false;
    }
    return true;
}

}  // namespace

// Writes the bytes as directory/name in one step: a temporary file of a name of its own
// next to it, flushed to the disk, then renamed over the name. After a failure the temporary file is
// removed again and an existing file of that name is untouched. A missing directory is made.
bool writeAtomically(ToolIo& io, const std::string& directory, const std::string& name, std::string_view bytes) {
    const std::string target = joinPath(directory, name);
    // An empty directory is the current one, and the file is named as it was given.
    const std::string place = directory.empty() ? std::string(".") : directory;
    // An error from isDirectory is taken to mean that the place is not there yet, and the
    // directories are made. If the cause was another one, making them fails and reports it.
    bool isDirectory = false;
    platform::DosError error = io.files.isDirectory(place, isDirectory);
    if (error != 0) {
        if (!makeDirectories(io, place)) return false;
        isDirectory = true;
    }
    if (!isDirectory) {
        io.err += fileError(place, translated("is not a directory"));
        return false;
    }
    const std::string notWritten = translated("cannot write: %s; nothing was written");
    // A file replaced keeps its permissions.
    std::uint32_t mode = 0666;
    // When the target exists, its permissions replace the 0666 in mode, and replacing remembers
    // that they have to be set again on the new file. A new file goes without that step, so the
    // umask applies to it.
    const bool replacing = io.files.permissions(target, mode) == 0;
    int handle = -1;
    std::string temporary;
    // The temporary file lies in the target's own directory because a rename replaces a file in
    // one step just within one file system. For TAVRA26.TVD its name begins with
    // ".TAVRA26.TVD.novy-", and the leading dot hides it from ordinary listings.
    error = io.files.createUnique(joinPath(directory, "." + name + ".novy-"), mode, handle, temporary);
    if (error != 0) {
        io.err += fileError(target, filledIn(notWritten, {errorText(error)}));
        return false;
    }
    std::uint32_t written = 0;
    error = io.files.write(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), written);
    // A write that reports no error but took fewer bytes than given is counted as a full disk, so
    // that a shortened file does not get to the rename.
    if (error == 0 && written != bytes.size()) error = platform::dosDiskFull;
    if (error == 0 && replacing) io.files.setPermissions(handle, mode);  // past the umask
    // The data has to be on the disk before the rename. In the other order a power failure could
    // leave the final name on a file whose contents were not yet stored.
    if (error == 0) error = io.files.sync(handle);
    // The file is closed whatever happened before, so that the handle is released. Its error
    // counts just when no earlier step failed, so the message gives the first cause.
    const platform::DosError closed = io.files.close(handle);
    if (error == 0) error = closed;
    // Up to here the target has not been touched. This is the step that makes the new contents
    // visible, and it runs only if all the steps that count before it succeeded.
    if (error == 0) error = io.files.rename(temporary, target);
    if (error != 0) {
        io.files.remove(temporary);
        io.err += fileError(target, filledIn(notWritten, {errorText(error)}));
        return false;
    }
    // Stores the changed directory entry, so that the rename itself lasts. The result is not
    // looked at, since the file is already complete under its name.
    io.files.syncDirectory(place);
    return true;
}

namespace {

// The values as typed, shared by build, sample and new and not yet checked. An empty string stands
// for an option that was not given, so "--year=" is the same as no --year at all.
struct YearOptions {
    std::string source;  // build's source; sample and new take none
    std::string output;  // -o: the directory of build and sample, the file of new
    std::string year;
    std::string version;
    std::string from;    // new's source to take the days from
    bool strict = false;
    bool quietEmpty = false;
    bool force = false;
};

// The options of the commands that write: the commands that take each (separated by
// spaces), and the field of its value or of its flag.
struct ValueOption {
    std::string_view name;
    std::string_view commands;
    std::string YearOptions::*value;
};
// The counterpart of ValueOption for options that stand alone and set a bool.
struct FlagOption {
    std::string_view name;
    std::string_view commands;
    bool YearOptions::*flag;
};
// The member pointers let the parser store a value without a branch for each option. Two spellings
// can share a field, as "-o" and "--output" do. An option is known only to the commands in its
// row, so "--version" is an unknown option for new.
constexpr ValueOption valueOptions[] = {
    {"-o", "build sample new", &YearOptions::output},   {"--output", "build sample new", &YearOptions::output},
    {"--year", "build sample new", &YearOptions::year}, {"--version", "build sample", &YearOptions::version},
    {"--from", "new", &YearOptions::from},
};
constexpr FlagOption flagOptions[] = {
    {"--strict", "build", &YearOptions::strict},
    {"--quiet-empty", "build", &YearOptions::quietEmpty},
    {"--force", "new", &YearOptions::force},
};

// Spaces are put around both strings so that whole words alone match: " new " is found in " build
// sample new ", whereas a part of a word such as "sam" is not.
bool takes(std::string_view commands, std::string_view command) {
    const std::string spaced = " " + std::string(commands) + " ";
    return spaced.find(" " + std::string(command) + " ") != std::string::npos;
}

// An option that exists but belongs to another command gives a null pointer just as an unknown
// name does, and the user gets the same message for both.
const ValueOption* valueOption(std::string_view name, std::string_view command) {
    for (const ValueOption& option : valueOptions)
        if (option.name == name && takes(option.commands, command)) return &option;
    return nullptr;
}

const FlagOption* flagOption(std::string_view name, std::string_view command) {
    for (const FlagOption& option : flagOptions)
        if (option.name == name && takes(option.commands, command)) return &option;
    return nullptr;
}

// Options as "--year 2026" or "--year=2026"; false after a usage error.
bool parseYearOptions(const std::vector<std::string>& arguments, std::string_view command, YearOptions& options,
                      ToolIo& io, int& status) {
    // Each argument is tried as an option with a value, then as a flag, then as an unknown option,
    // and what remains is an operand. The required options are tested after the loop, so their
    // order on the command line is free.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = argument;
        std::string inlineValue;
        bool hasInline = false;
        // "--year=2026" is split into "--year" and "2026" at the first equals sign, so a value may
        // hold further ones. A short option is not split: "-o=texts" stays whole and ends as an
        // unknown option.
        if (argument.rfind("--", 0) == 0 && argument.find('=') != std::string::npos) {
            name = argument.substr(0, argument.find('='));
            inlineValue = argument.substr(argument.find('=') + 1);
            hasInline = true;
        }
        if (const ValueOption* option = valueOption(name, command)) {
            if (hasInline) {
                options.*option->value = inlineValue;
            } else if (i + 1 < arguments.size()) {
                // The next argument is the value whatever it looks like, even if it begins with a
                // dash. A repeated option overwrites the earlier value.
                options.*option->value = arguments[++i];
            } else {
                status = usageError(io, command, filledIn(translated("the option %s needs a value"), {name}));
                return false;
            }
            continue;
        }
        // A flag with a value attached is not looked up at all, so "--strict=yes" falls through to
        // the unknown option instead of being read as a plain "--strict".
        if (const FlagOption* option = hasInline ? nullptr : flagOption(name, command)) {
            options.*option->flag = true;
            continue;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            status = usageError(io, command, filledIn(translated("unknown option %s"), {argument}));
            return false;
        }
        // From here on the argument is an operand. Sample and new take none and each say why;
        // build alone goes on to store it as its source.
        if (command == "sample") {
            status = usageError(io, command, translated("sample takes no file: its texts are built into the tool"));
            return false;
        }
        if (command == "new") {
            status = usageError(io, command,
                                filledIn(translated("new takes no file but after --from (the source to take the days "
                                                    "from) or -o (the source to write): \"%s\""),
                                         {argument}));
            return false;
        }
        if (!options.source.empty()) {
            status = usageError(io, command, translated("build turns one source only"));
            return false;
        }
        options.source = argument;
    }
    // The chain reports the first thing missing and no more. Build needs a source but may take its
    // year from the source's name; sample and new need the year. New may lack -o, as it then
    // writes to the standard output.
    if (command == "build" && options.source.empty()) status = usageError(io, command, translated("no source"));
    else if (command != "build" && options.year.empty()) status = usageError(io, command, translated("no --year YYYY"));
    else if (command != "new" && options.output.empty())
        status = usageError(io, command, translated("no -o DIRECTORY to write the file into"));
    else return true;
    return false;
}

// The year is assigned only after the range test, so the cast to 16 bits cannot lose anything, and
// on false the caller's year is unchanged.
bool parseYear(const std::string& text, std::uint16_t& year) {
    long value = 0;
    if (!parseNumber(text, value) || value < firstYear || value > lastYear) return false;
    year = static_cast<std::uint16_t>(value);
    return true;
}

std::string notAYear(const std::string& text) {
    return filledIn(translated("the year \"%s\" is not a year 1901-2099"), {text});
}

// A version letter A-Z (either case), or 0 for the file without a letter.
bool parseVersion(const std::string& v, std::uint8_t& version) {
    // The letters are numbered from 1 and 0 is left for the file without a letter: 'A' is 65 and
    // gives 1, 'c' is 99 and gives 3, 'Z' is 90 and gives 26. An empty text is refused, so callers
    // test for a missing option first.
    if (v == "0") version = 0;
    else if (v.size() == 1 && v[0] >= 'A' && v[0] <= 'Z') version = static_cast<std::uint8_t>(v[0] - 64);
    else if (v.size() == 1 && v[0] >= 'a' && v[0] <= 'z') version = static_cast<std::uint8_t>(v[0] - 96);
    else return false;
    return true;
}

// The summary of the look-alikes written for characters that Kamenický lacks: a line
// for each character, "„ → \" 214×".
std::string lookAlikeSummary(const std::string& sourceName, const std::vector<LookAlikeCount>& used) {
    // With nothing replaced the summary is empty, and the caller can append it without a test.
    if (used.empty()) return {};
    std::string out = sourceName + ": " +
                      translated("written as look-alikes, for characters that the Kamenický code lacks (--strict "
                                 "refuses them):") +
                      "\n";
    for (const LookAlikeCount& entry : used) {
        const std::string count = std::to_string(entry.count);
        const std::string_view written = lookAlikeOf(entry.character);
        // The soft hyphen is replaced by nothing, so the usual line would have a blank after its
        // arrow; it gets a sentence of its own instead.
        if (written.empty()) {
            out += "  " + filledIn(translated("the soft hyphen (U+00AD) → left out %s×"), {count}) + "\n";
            continue;
        }
        std::string character;
        common::appendUtf8(character, entry.character);
        out += "  " + character + " → " + std::string(written) + " " + count + "×\n";
    }
    return out;
}

// How build turns a source into a year file.
struct BuildRules {
    bool strict = false;      // refuses the typography's characters too
    bool quietEmpty = false;  // leaves out the days without text
};

// Turns the source into the year file of the year and version, writes it into the
// directory when the program would read it, and checks it as it lies on the disk.
int writeYearFile(ToolIo& io, const std::string& sourceName, std::string_view source, std::uint16_t year,
                  std::uint8_t version, const std::string& directory, BuildRules rules) {
    std::string bytes;
    std::vector<SourceError> errors;
    std::vector<LookAlikeCount> lookAlikes;
    // The strict overload does not fill lookAlikes, so the summary below comes out empty in that
    // case.
    const bool converted =
        rules.strict ? buildFromSource(source, bytes, errors) : buildFromSource(source, bytes, errors, lookAlikes);
    if (!converted) {
        // Each refused character gets a line of the form SOURCE:LINE:COLUMN: MESSAGE, counted in
        // the source as the author sees it. Nothing has been written to the disk at this point.
        for (const SourceError& error : errors)
            io.err += sourceName + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                      error.message + "\n";
        io.err += fileError(sourceName, translated("the year file was not written"));
        return exitProblems;
    }
    io.out += lookAlikeSummary(sourceName, lookAlikes);

    const std::string name = yearFileNameOf(year, version);
    // The check gets the name the file will have, not that of the source, because the name is part
    // of what checkYearFile judges.
    const CheckResult inMemory = checkYearFile(name, bytes);
    // Just an incomplete index stops the writing, since the program would then refuse the whole
    // year. Other problems let the file be written and show up in the second check, with the
    // status for problems.
    if (!inMemory.indexComplete) {
        // The report carries the source's name because no year file exists that it could point to,
        // and the list of versions is empty for the same reason.
        io.out += formatCheck(sourceName, bytes, inMemory, {});
        io.err += fileError(joinPath(directory, name), translated("was not written: the program would refuse this year"));
        return exitProblems;
    }
    if (!writeAtomically(io, directory, name, bytes)) return exitProblems;
    const std::string target = joinPath(directory, name);
    io.out += filledIn(platform::translatedCount("written %s (%s byte)\n", "written %s (%s bytes)\n", bytes.size()),
                       {target, std::to_string(bytes.size())});

    // The check of the file as it now lies on the disk.
    std::string written;
    // The file is read again instead of using the bytes in memory, so that the report and the
    // comparison below speak of what is really stored.
    if (!readWholeFile(io, target, written)) return exitProblems;
    const CheckResult result = checkYearFile(target, written);
    io.out += formatCheck(target, written, result, versionsNextTo(io, target, result.name.yearDigits));
    if (!rules.quietEmpty) io.out += formatEmptyDays(target, result);
    // Success needs both a check without problems and a file equal to the bytes that were built; a
    // difference alone already gives the status for problems.
    return result.problems.empty() && written == bytes ? exitClean : exitProblems;
}

// Settles the year and version from the options and the source's name before it reads the source,
// so wrong use is reported without touching the disk.
int runBuild(const std::vector<std::string>& arguments, ToolIo& io) {
    YearOptions options;
    int status = exitClean;
    if (!parseYearOptions(arguments, "build", options, io, status)) return status;

    const YearFileName fromName = sourceNameYear(options.source);
    // A name marked otherCase supplies the year and version just as a valid one does.
    const bool named = fromName.valid || fromName.otherCase;
    std::uint16_t year = 0;
    // An explicit --year wins over the name, and a wrong one is an error even if the name would
    // give a good year.
    if (!options.year.empty()) {
        if (!parseYear(options.year, year)) return usageError(io, "build", notAYear(options.year));
    } else if (named) {
        year = yearOfDigits(fromName.yearDigits);
    } else {
        return usageError(io, "build",
                          translated("the file's year is unknown: give --year YYYY, or name the source like TAVRA26.txt"));
    }
    // The version starts from the name and is overwritten by --version. TAVRA26A.txt alone gives
    // version 1, and with "--version 0" it gives the file without a letter. The year and version
    // are settled separately, so that source with "--year 2027" keeps its version 1.
    std::uint8_t version = named ? fromName.version : 0;
    if (!options.version.empty() && !parseVersion(options.version, version))
        return usageError(io, "build",
                          filledIn(translated("the version \"%s\" is neither a letter A-Z nor 0"), {options.version}));

    std::string source;
    if (!readWholeFile(io, options.source, source)) return exitProblems;
    return writeYearFile(io, options.source, source, year, version, options.output,
                         BuildRules{options.strict, options.quietEmpty});
}

// The options of a command that needs --year, and the year; false, with the status of
// the usage error, when they are wrong.
bool parseOptionsWithYear(const std::vector<std::string>& arguments, std::string_view command, YearOptions& options,
                          std::uint16_t& year, ToolIo& io, int& status) {
    // Both ways to fail leave status set by usageError, so the caller can return it at once.
    if (!parseYearOptions(arguments, command, options, io, status)) return false;
    if (parseYear(options.year, year)) return true;
    status = usageError(io, command, notAYear(options.year));
    return false;
}

int runSample(const std::vector<std::string>& arguments, ToolIo& io) {
    YearOptions options;
    std::uint16_t year = 0;
    int status = exitClean;
    if (!parseOptionsWithYear(arguments, "sample", options, year, io, status)) return status;
    std::uint8_t version = 0;
    // The order inside the condition matters: parseVersion has to set version before sampleSource
    // is asked for it. "B" is a proper letter and parses to 2, but it is refused here if no sample
    // text belongs to it.
    if (!options.version.empty() && (!parseVersion(options.version, version) || sampleSource(version).empty()))
        return usageError(io, "sample",
                          filledIn(translated("the sample comes in the version 0 (no letter) and A, not \"%s\""),
                                   {options.version}));
    // The sample takes the same way as an author's source, with the default rules: look-alikes are
    // allowed and the days without text are listed.
    return writeYearFile(io, std::string(sampleSourceName(version)), sampleSource(version), year, version, options.output,
                         BuildRules{});
}

// The days of the source of another year, moved to this one; false, with the reason
// said, when the file is no source.
bool takeSourceDays(ToolIo& io, const std::string& path, std::uint16_t year, std::string& source) {
    // The name is tested before the file is opened, so that someone who gives the year file by
    // mistake is told to dump it first, rather than getting an error about its encoding or
    // markers.
    const YearFileName name = parseYearFileName(path);
    if (name.valid || name.otherCase) {
        io.err += fileError(path, translated("is a year file, not its source: tavra-data dump FILE writes out its source"));
        return false;
    }
    std::string bytes;
    if (!readWholeFile(io, path, bytes)) return false;
    SourceLayout layout;
    SourceProblem problem;
    if (!splitSource(bytes, layout, problem)) {
        if (problem.line == 0) io.err += fileError(path, problem.message);
        else
            io.err += path + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " +
                      problem.message + "\n";
        return false;
    }
    std::vector<SourceNote> notes;
    source = movedSource(layout, year, notes);
    // The notes go to io.err because the source itself may go to io.out, where they would end up
    // inside the text the author saves.
    for (const SourceNote& note : notes)
        io.err += (note.line == 0 ? path : path + ":" + std::to_string(note.line)) + ": " + note.message + "\n";
    return true;
}

// Tests the target before it makes the source, so that a refused target costs no work. The source
// goes to the file or, without -o, to io.out.
int runNew(const std::vector<std::string>& arguments, ToolIo& io) {
    YearOptions options;
    std::uint16_t year = 0;
    int status = exitClean;
    if (!parseOptionsWithYear(arguments, "new", options, year, io, status)) return status;

    const std::string& target = options.output;
    std::uint32_t mode = 0;
    bool directory = false;
    // A trailing slash marks a directory even if none exists there yet. Otherwise isDirectory has
    // to succeed and also fill in true, which is why the variable is read after the call.
    const bool namesDirectory =
        !target.empty() && (target.back() == '/' || (io.files.isDirectory(target, directory) == 0 && directory));
    if (namesDirectory) {
        io.err += fileError(target, translated("is a directory: -o names the file of the source to write"));
        return exitProblems;
    }
    // Being able to read the permissions shows that something is there under the name. The test
    // has to stand here because writeAtomically replaces an existing file without asking.
    if (!target.empty() && !options.force && io.files.permissions(target, mode) == 0) {
        io.err += fileError(target, translated("is there already: --force replaces it; nothing was written"));
        return exitProblems;
    }

    std::string source;
    if (options.from.empty()) {
        source = skeletonSource(year);
    } else if (!takeSourceDays(io, options.from, year, source)) {
        // The reason was already given by takeSourceDays; this line adds the outcome.
        io.err += std::string(toolName) + ": " + translated("no source was written") + "\n";
        return exitProblems;
    }
    if (target.empty()) {
        io.out += source;
        io.outIsData = true;
        return exitClean;
    }
    // "texts/TAVRA27.txt" is split into "texts/" and "TAVRA27.txt". A bare name gives an empty
    // directory, which writeAtomically takes as the current one.
    const std::size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (!writeAtomically(io, target.substr(0, slash == std::string::npos ? 0 : slash + 1), name, source))
        return exitProblems;
    io.out += filledIn(platform::translatedCount("written %s (%s byte)\n", "written %s (%s bytes)\n", source.size()),
                       {target, std::to_string(source.size())});
    return exitClean;
}

// Reads the date with the program's own parser and settles everything about it before the file is
// opened.
int runShow(const std::vector<std::string>& arguments, ToolIo& io) {
    if (arguments.size() < 2)
        return usageError(io, "show", arguments.empty() ? translated("no file and no date") : translated("no date"));
    const std::string& path = arguments[0];
    std::string dateText = arguments[1];
    // The rest of the arguments are joined by spaces, so a date typed without quotes as 24 12 2026
    // arrives as three arguments and is read as one text.
    for (std::size_t i = 2; i < arguments.size(); ++i) dateText += " " + arguments[i];

    const YearFileName name = parseYearFileName(path);
    const bool named = name.valid || name.otherCase;
    // The reference supplies what the date leaves out: the month comes from today, and the year
    // from the file's name or, if the name gives none, from today. For TAVRA26.TVD the date 24.12
    // is therefore in 2026.
    const calendar::CalendarDate reference{1, io.today.month, named ? yearOfDigits(name.yearDigits) : io.today.year};
    const bool ascii = std::all_of(dateText.begin(), dateText.end(), [](char c) { return c >= 32 && c < 127; });
    // The text type holds 255 characters, so a longer input is cut to fit. A text with other than
    // printable ASCII characters is replaced by an empty one and refused below by the ascii test.
    common::Text255 text(ascii ? std::string_view(dateText).substr(0, 255) : std::string_view());
    const calendar::CalendarDate date = calendar::parseDate(text, reference);
    // After the parser has run, text is looked at again for what remains in it. Spaces and dots
    // may be left over, but anything else makes the whole input an invalid date.
    const std::string_view rest = text.view();
    const bool onlySpaces = std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' ' || c == '.'; });
    if (!ascii || !onlySpaces || date.day == calendar::noDay || !calendar::isValidDate(date.day, date.month, date.year))
        return usageError(io, "show", filledIn(translated("\"%s\" is not a valid date (for example 24.12.2026)"), {dateText}));
    // A name holds just two digits of the year, so TAVRA26.TVD fits 1926 and 2026 alike, while
    // 2027 gives 27 and is refused. The message names the file of the same version in which the
    // program would look.
    if (named && date.year % 100 != name.yearDigits)
        return usageError(io, "show",
                          filledIn(translated("the program does not look for the date %s in the file %s, but in %s"),
                                   {std::to_string(date.day) + "." + std::to_string(date.month) + "." +
                                        std::to_string(date.year),
                                    path, yearFileNameOf(date.year, name.version)}));

    std::string bytes;
    if (!readWholeFile(io, path, bytes)) return exitProblems;
    const DayPage page = showDay(bytes, name.version, date);
    io.out += page.text;
    io.outIsData = true;
    // The page text is in io.out by now even if the year is refused; the refusal adds the message
    // and the status for problems.
    if (page.yearRefused) {
        io.err += fileError(path, translated("the program refuses this year; tavra-data check tells what is wrong in the file"));
        return exitProblems;
    }
    // A page that is too long is still shown by the program, so this is a warning and the status
    // stays clean.
    if (page.overflow)
        io.err += fileError(path, translated("the page is longer than the screen: the program beeps and shows it only down "
                                             "to the bottom row"));
    return exitClean;
}

// The one place that ties a name to its help and its function; both running a command and asking
// for its help go through this table. A row without a fourth value has no further help.
constexpr Command commands[] = {
    {"check", checkHelp, runCheck},
    {"new", newHelp, runNew},
    {"build", buildHelp, runBuild},
    {"sample", sampleHelp, runSample},
    {"show", showHelp, runShow},
    {"dump", dumpHelp, runDump},
    {"diary", diaryHelp, runDiary, diaryConvertHelp},
};

// The name has to match exactly, including its case, and an unknown one gives a null pointer that
// the callers turn into a usage error.
const Command* findCommand(const std::string& name) {
    for (const Command& command : commands)
        if (command.name == name) return &command;
    return nullptr;
}

std::string unknownCommand(const std::string& name) { return filledIn(translated("unknown command %s"), {name}); }

}  // namespace

// Works in a fixed order: no arguments, version, help, then the command itself. The texts are
// collected in io, and nothing is printed here.
int runTool(const std::vector<std::string>& arguments, ToolIo& io) {
    // Calling the tool without arguments is wrong use, so the help goes to io.err with the usage
    // status; help that was asked for goes to io.out with the clean one.
    if (arguments.empty()) {
        io.err += translated(mainHelp);
        return exitUsage;
    }
    const std::string& first = arguments[0];
    // Tested as the first argument alone, because "--version" after build or sample is the option
    // for the version of the texts.
    if (first == "--version") {
        io.out += filledIn(translated("tavra-data (Tavra) %s\n"), {common::programVersion});
        return exitClean;
    }
    if (isHelp(first) || first == "help") {
        // The markup help is no command and has no row in the table, so it has to be recognised
        // before findCommand would report it as unknown.
        if (first == "help" && arguments.size() > 1 && arguments[1] == "markup") {
            io.out += translated(markupHelp);
            return exitClean;
        }
        if (first == "help" && arguments.size() > 1) {
            const Command* command = findCommand(arguments[1]);
            if (command == nullptr) return usageError(io, "", unknownCommand(arguments[1]));
            io.out += helpOf(*command);
            return exitClean;
        }
        io.out += translated(mainHelp);
        return exitClean;
    }
    const Command* command = findCommand(first);
    if (command == nullptr) return usageError(io, "", unknownCommand(first));
    std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // A request for help anywhere among the arguments wins over everything else, including wrong
    // options, and is answered before the command runs, so nothing is read or written.
    if (std::any_of(rest.begin(), rest.end(), isHelp)) {
        io.out += helpOf(*command);
        return exitClean;
    }
    if (first == "show" || first == "dump") {
        // show and dump take no options: a mistyped one is wrong use, not a file name;
        // after "--" everything is a file name.
        const auto end = std::find(rest.begin(), rest.end(), "--");
        // The search stops at the first "--", so "dump -- -x" passes while "dump -x" is refused. A
        // lone "-" is too short to count as an option.
        const auto option = std::find_if(rest.begin(), end, [](const std::string& a) { return a.size() > 1 && a[0] == '-'; });
        if (option != end) return usageError(io, first, filledIn(translated("unknown option %s"), {*option}));
        // The separator is removed because runShow and runDump take their arguments by position.
        // The other commands receive it unchanged.
        if (end != rest.end()) rest.erase(end);
    }
    // An end of the program's code arrives here as an exception; it is turned into a message and
    // the status for problems, so that the tool itself ends in the ordinary way.
    try {
        return command->run(rest, io);
    } catch (const platform::ProgramEnded& ended) {
        // The program's code ended as a run-time error (its memory, say): nothing was written.
        io.err += std::string(toolName) + ": " +
                  filledIn(translated("internal error of the program (status %s)"), {std::to_string(ended.exitCode)}) + "\n";
        return exitProblems;
    }
}

}  // namespace tools::data
