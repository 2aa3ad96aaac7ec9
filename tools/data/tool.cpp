#include "tools/data/tool.h"

#include <algorithm>
#include <string_view>

#include "calendar/date_parsing.h"
#include "common/short_string.h"
#include "platform/virtual/virtual_platform.h"
#include "texts/year_file.h"
#include "tools/data/day_page.h"
#include "tools/data/diary_command.h"
#include "tools/data/source_form.h"
#include "tools/data/year_check.h"

namespace tools::data {

namespace {

constexpr std::string_view toolName = "tavra-data";
constexpr std::uint16_t firstYear = 1901;
constexpr std::uint16_t lastYear = 2099;

constexpr std::string_view mainHelp =
    "Použití: tavra-data PŘÍKAZ [VOLBY]\n"
    "\n"
    "Nástroj pro autory ročních souborů programu Tavra (TAVRArr.TVD, TAVRArrV.TVD):\n"
    "zkontroluje je tak, jak je čte program, vyrobí je ze zdroje v UTF-8, ukáže stránku\n"
    "dne a vypíše soubor jako zdroj; převede diář na kalendář iCalendar a zpět.\n"
    "\n"
    "Příkazy:\n"
    "  check SOUBOR…        zkontroluje roční soubory\n"
    "  build ZDROJ -o ADRESÁŘ [--year RRRR] [--version V]\n"
    "                       převede zdroj v UTF-8 na roční soubor a zkontroluje jej\n"
    "  show SOUBOR DATUM    ukáže stránku dne tak, jak ji program vykreslí\n"
    "  dump SOUBOR          vypíše roční soubor jako zdroj v UTF-8 pro příkaz build\n"
    "  diary export|import  diář jako kalendář iCalendar a události kalendáře do diáře\n"
    "\n"
    "Nápověda k příkazu: tavra-data PŘÍKAZ --help\n"
    "Návratový kód: 0 v pořádku, 1 nalezené problémy nebo chyba souboru, 2 chybné použití.\n";

constexpr std::string_view checkHelp =
    "Použití: tavra-data check SOUBOR…\n"
    "\n"
    "Zkontroluje každý roční soubor kódem programu: projde značky dní jako program a složí\n"
    "stránku každého dne roku. Za soubor bez chyb vypíše „ok“, počet dní s vlastním textem\n"
    "a verze téhož roku v jeho adresáři. Jinak vypíše každý problém s řádkem a sloupcem\n"
    "(ve zdrojové podobě, jak ji vypíše dump), bajtem od začátku souboru a dnem, k němuž\n"
    "patří:\n"
    "  - značka měsíce nebo dne mimo pořadí nebo chybějící (program pak odmítne celý rok),\n"
    "  - neznámý kód značky nebo značka bez uzavírací závorky,\n"
    "  - stránka dne delší než obrazovka (program pípne a konec neukáže),\n"
    "  - řídicí znak nebo konec řádku uvnitř textu,\n"
    "  - název souboru, pod kterým jej program nehledá.\n"
    "\n"
    "Návratový kód: 0, když jsou všechny soubory v pořádku, jinak 1.\n";

constexpr std::string_view buildHelp =
    "Použití: tavra-data build ZDROJ -o ADRESÁŘ [--year RRRR] [--version V]\n"
    "\n"
    "Převede zdroj v UTF-8 (tytéž značky jako v ročním souboru, konce řádků jakékoli) na\n"
    "roční soubor v kódu Kamenických s konci řádků CR LF. Znak, který kód Kamenických\n"
    "nemá, odmítne s číslem řádku a sloupce. Soubor pojmenuje podle roku a verze\n"
    "(TAVRA26.TVD, TAVRA26A.TVD), zapíše jej do adresáře najednou přes dočasný soubor,\n"
    "takže po chybě nezůstane nic napůl zapsaného, a zkontroluje jej jako příkaz check.\n"
    "Rok, který by program odmítl, nezapíše.\n"
    "\n"
    "  -o ADRESÁŘ      kam soubor zapsat\n"
    "  --year RRRR     rok 1901–2099; bez volby rok z názvu zdroje (TAVRA26.txt)\n"
    "  --version V     verze: písmeno A–Z, nebo 0 pro soubor bez písmene; bez volby\n"
    "                  verze z názvu zdroje (TAVRA26A.txt), jinak soubor bez písmene\n"
    "\n"
    "Ve zdroji se tvrdá mezera (bajt 254) píše jako „■“, bajt 255 jako nezlomitelná\n"
    "mezera U+00A0 a řídicí bajty jako znaky „␀“ až „␟“ (U+2400–U+241F); tak je\n"
    "vypisuje příkaz dump.\n";

constexpr std::string_view showHelp =
    "Použití: tavra-data show SOUBOR DATUM\n"
    "\n"
    "Vypíše stránku dne v rámečku tak, jak ji program ukáže na obrazovce (v UTF-8, bez\n"
    "barev). DATUM se píše jako v programu: den.měsíc.rok (24.12.2026), den.měsíc (rok\n"
    "souboru) nebo jen den (tento měsíc); čísla oddělují tečky nebo mezery a rok do 90\n"
    "znamená 20rr, od 91 do 99 19rr. Stránku delší než obrazovka program ukáže jen po\n"
    "spodní řádek obrazovky a pípne; show to oznámí.\n"
    "\n"
    "Návratový kód: 0, když program stránku ukáže, 1, když rok odmítne nebo soubor nelze\n"
    "přečíst.\n";

constexpr std::string_view dumpHelp =
    "Použití: tavra-data dump SOUBOR\n"
    "\n"
    "Vypíše roční soubor jako zdroj v UTF-8, který čte příkaz build: znaky kódu Kamenických\n"
    "jako znaky Unicode, konec řádku CR LF jako nový řádek, tvrdou mezeru jako „■“ a řídicí\n"
    "bajty jako „␀“ až „␟“. Z výpisu udělá build tytéž bajty, jaké má soubor.\n";

struct Command {
    std::string_view name;
    std::string_view help;
    int (*run)(const std::vector<std::string>& arguments, ToolIo& io);
};

bool isHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

int usageError(ToolIo& io, std::string_view command, const std::string& message) {
    io.err += std::string(toolName) + ": " + message + "\n";
    io.err += "Nápověda: ";
    io.err += toolName;
    if (!command.empty()) {
        io.err += ' ';
        io.err += command;
    }
    io.err += " --help\n";
    return exitUsage;
}

std::string errorText(platform::DosError error) {
    switch (error) {
        case platform::dosFileNotFound: return "soubor neexistuje";
        case platform::dosPathNotFound: return "cesta neexistuje";
        case platform::dosAccessDenied: return "přístup odepřen";
        case platform::dosDiskFull: return "disk je plný";
        case platform::dosWriteProtected: return "disk je chráněn proti zápisu";
        default: return "chyba systému č. " + std::to_string(error);
    }
}

std::string fileError(const std::string& path, const std::string& what) {
    return std::string(toolName) + ": " + path + ": " + what + "\n";
}

bool readWholeFile(ToolIo& io, const std::string& path, std::string& bytes, std::int64_t largest, std::string_view tooLarge) {
    bytes.clear();
    bool directory = false;
    if (io.files.isDirectory(path, directory) == 0 && directory) {
        io.err += fileError(path, "nelze přečíst: je to adresář");
        return false;
    }
    int handle = -1;
    platform::DosError error = io.files.open(path, platform::OpenMode::readOnly, handle);
    std::uint32_t mode = 0;
    if (error == platform::dosFileNotFound && io.files.permissions(path, mode) == 0) {
        // Only regular files are opened: a FIFO or a device under the name is there all the same.
        io.err += fileError(path, "nelze přečíst: není to obyčejný soubor");
        return false;
    }
    if (error != 0) {
        io.err += fileError(path, "nelze přečíst: " + errorText(error));
        return false;
    }
    std::int64_t size = 0;
    error = io.files.size(handle, size);
    if (error == 0 && size > largest) {
        io.files.close(handle);
        io.err += fileError(path, std::string(tooLarge) + " (" + std::to_string(size) + " bajtů)");
        return false;
    }
    char buffer[65536];
    while (error == 0) {
        std::uint32_t got = 0;
        error = io.files.read(handle, buffer, sizeof buffer, got);
        if (got == 0) break;
        bytes.append(buffer, got);
        if (static_cast<std::int64_t>(bytes.size()) > largest) {
            io.files.close(handle);
            io.err += fileError(path, std::string(tooLarge));
            return false;
        }
    }
    io.files.close(handle);
    if (error != 0) {
        io.err += fileError(path, "nelze přečíst: " + errorText(error));
        return false;
    }
    return true;
}

std::string directoryPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

int runCheck(const std::vector<std::string>& arguments, ToolIo& io) {
    if (arguments.empty()) return usageError(io, "check", "chybí soubor ke kontrole");
    int status = exitClean;
    for (const std::string& path : arguments) {
        std::string bytes;
        if (!readWholeFile(io, path, bytes)) {
            status = exitProblems;
            continue;
        }
        const CheckResult result = checkYearFile(path, bytes);
        std::vector<std::string> versions;
        if (result.name.valid) versions = versionsNextTo(io, path, result.name.yearDigits);
        io.out += formatCheck(path, bytes, result, versions);
        if (!result.problems.empty()) status = exitProblems;
    }
    return status;
}

int runDump(const std::vector<std::string>& arguments, ToolIo& io) {
    if (arguments.size() != 1) return usageError(io, "dump", arguments.empty() ? "chybí soubor" : "dump vypíše jen jeden soubor");
    std::string bytes;
    if (!readWholeFile(io, arguments[0], bytes)) return exitProblems;
    io.out += dumpSource(bytes);
    return exitClean;
}

bool parseNumber(const std::string& text, long& value) {
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stol(text);
    return true;
}

// The year and version a source's name gives: TAVRA26.txt, TAVRA26A.src and the like.
YearFileName sourceNameYear(const std::string& path) {
    std::string base = path.substr(directoryPart(path).size());
    const std::size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    return parseYearFileName(base + ".TVD");
}

}  // namespace

// Writes the bytes as directory/name in one step: a temporary file of a name of its own
// next to it, flushed to the disk, then renamed over the name. After a failure the temporary file is
// removed again and an existing file of that name is untouched.
bool writeAtomically(ToolIo& io, const std::string& directory, const std::string& name, std::string_view bytes) {
    const std::string target = joinPath(directory, name);
    bool isDirectory = false;
    platform::DosError error = io.files.isDirectory(directory, isDirectory);
    if (error != 0 || !isDirectory) {
        io.err += fileError(directory, error != 0 ? "adresář neexistuje" : "není adresář");
        return false;
    }
    // A file replaced keeps its permissions.
    std::uint32_t mode = 0666;
    const bool replacing = io.files.permissions(target, mode) == 0;
    int handle = -1;
    std::string temporary;
    error = io.files.createUnique(joinPath(directory, "." + name + ".novy-"), mode, handle, temporary);
    if (error != 0) {
        io.err += fileError(target, "nelze zapsat: " + errorText(error) + "; nic nebylo zapsáno");
        return false;
    }
    std::uint32_t written = 0;
    error = io.files.write(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), written);
    if (error == 0 && written != bytes.size()) error = platform::dosDiskFull;
    if (error == 0 && replacing) io.files.setPermissions(handle, mode);  // past the umask
    if (error == 0) error = io.files.sync(handle);
    const platform::DosError closed = io.files.close(handle);
    if (error == 0) error = closed;
    if (error == 0) error = io.files.rename(temporary, target);
    if (error != 0) {
        io.files.remove(temporary);
        io.err += fileError(target, "nelze zapsat: " + errorText(error) + "; nic nebylo zapsáno");
        return false;
    }
    io.files.syncDirectory(directory);
    return true;
}

namespace {

struct BuildOptions {
    std::string source;
    std::string directory;
    std::string year;
    std::string version;
};

// Options as "--year 2026" or "--year=2026"; false after a usage error.
bool parseBuildOptions(const std::vector<std::string>& arguments, BuildOptions& options, ToolIo& io, int& status) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string* value = nullptr;
        std::string name = argument;
        std::string inlineValue;
        bool hasInline = false;
        if (argument.rfind("--", 0) == 0 && argument.find('=') != std::string::npos) {
            name = argument.substr(0, argument.find('='));
            inlineValue = argument.substr(argument.find('=') + 1);
            hasInline = true;
        }
        if (name == "-o" || name == "--output") value = &options.directory;
        else if (name == "--year") value = &options.year;
        else if (name == "--version") value = &options.version;
        if (value != nullptr) {
            if (hasInline) {
                *value = inlineValue;
            } else if (i + 1 < arguments.size()) {
                *value = arguments[++i];
            } else {
                status = usageError(io, "build", "volbě " + name + " chybí hodnota");
                return false;
            }
            continue;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            status = usageError(io, "build", "neznámá volba " + argument);
            return false;
        }
        if (!options.source.empty()) {
            status = usageError(io, "build", "build převádí jen jeden zdroj");
            return false;
        }
        options.source = argument;
    }
    if (options.source.empty()) status = usageError(io, "build", "chybí zdroj");
    else if (options.directory.empty()) status = usageError(io, "build", "chybí -o ADRESÁŘ, kam soubor zapsat");
    else return true;
    return false;
}

int runBuild(const std::vector<std::string>& arguments, ToolIo& io) {
    BuildOptions options;
    int status = exitClean;
    if (!parseBuildOptions(arguments, options, io, status)) return status;

    const YearFileName fromName = sourceNameYear(options.source);
    const bool named = fromName.valid || fromName.otherCase;
    std::uint16_t year = 0;
    if (!options.year.empty()) {
        long value = 0;
        if (!parseNumber(options.year, value) || value < firstYear || value > lastYear)
            return usageError(io, "build", "rok „" + options.year + "“ není rok 1901–2099");
        year = static_cast<std::uint16_t>(value);
    } else if (named) {
        year = yearOfDigits(fromName.yearDigits);
    } else {
        return usageError(io, "build", "rok souboru neznám: zadejte --year RRRR, nebo pojmenujte zdroj jako TAVRA26.txt");
    }
    std::uint8_t version = named ? fromName.version : 0;
    if (!options.version.empty()) {
        const std::string& v = options.version;
        if (v == "0") version = 0;
        else if (v.size() == 1 && v[0] >= 'A' && v[0] <= 'Z') version = static_cast<std::uint8_t>(v[0] - 64);
        else if (v.size() == 1 && v[0] >= 'a' && v[0] <= 'z') version = static_cast<std::uint8_t>(v[0] - 96);
        else return usageError(io, "build", "verze „" + v + "“ není písmeno A–Z ani 0");
    }

    std::string source;
    if (!readWholeFile(io, options.source, source)) return exitProblems;
    std::string bytes;
    std::vector<SourceError> errors;
    if (!buildFromSource(source, bytes, errors)) {
        for (const SourceError& error : errors)
            io.err += options.source + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                      error.message + "\n";
        io.err += fileError(options.source, "roční soubor nebyl zapsán");
        return exitProblems;
    }

    const std::string name = yearFileNameOf(year, version);
    const CheckResult inMemory = checkYearFile(name, bytes);
    if (!inMemory.indexComplete) {
        io.out += formatCheck(options.source, bytes, inMemory, {});
        io.err += fileError(joinPath(options.directory, name), "nebyl zapsán: program by tento rok odmítl");
        return exitProblems;
    }
    if (!writeAtomically(io, options.directory, name, bytes)) return exitProblems;
    const std::string target = joinPath(options.directory, name);
    io.out += "zapsán " + target + " (" + std::to_string(bytes.size()) + " bajtů)\n";

    // The check of the file as it now lies on the disk.
    std::string written;
    if (!readWholeFile(io, target, written)) return exitProblems;
    const CheckResult result = checkYearFile(target, written);
    io.out += formatCheck(target, written, result, versionsNextTo(io, target, result.name.yearDigits));
    return result.problems.empty() && written == bytes ? exitClean : exitProblems;
}

int runShow(const std::vector<std::string>& arguments, ToolIo& io) {
    if (arguments.size() < 2) return usageError(io, "show", arguments.empty() ? "chybí soubor a datum" : "chybí datum");
    const std::string& path = arguments[0];
    std::string dateText = arguments[1];
    for (std::size_t i = 2; i < arguments.size(); ++i) dateText += " " + arguments[i];

    const YearFileName name = parseYearFileName(path);
    const bool named = name.valid || name.otherCase;
    const calendar::CalendarDate reference{1, io.today.month, named ? yearOfDigits(name.yearDigits) : io.today.year};
    const bool ascii = std::all_of(dateText.begin(), dateText.end(), [](char c) { return c >= 32 && c < 127; });
    common::Text255 text(ascii ? std::string_view(dateText).substr(0, 255) : std::string_view());
    const calendar::CalendarDate date = calendar::parseDate(text, reference);
    const std::string_view rest = text.view();
    const bool onlySpaces = std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' ' || c == '.'; });
    if (!ascii || !onlySpaces || date.day == calendar::noDay || !calendar::isValidDate(date.day, date.month, date.year))
        return usageError(io, "show", "„" + dateText + "“ není platné datum (například 24.12.2026)");
    if (named && date.year % 100 != name.yearDigits)
        return usageError(io, "show", "datum " + std::to_string(date.day) + "." + std::to_string(date.month) + "." +
                                          std::to_string(date.year) + " program nehledá v souboru " + path +
                                          ", ale v " + yearFileNameOf(date.year, name.version));

    std::string bytes;
    if (!readWholeFile(io, path, bytes)) return exitProblems;
    const DayPage page = showDay(bytes, name.version, date);
    io.out += page.text;
    if (page.yearRefused) {
        io.err += fileError(path, "program tento rok odmítá; co je v souboru špatně, řekne tavra-data check");
        return exitProblems;
    }
    if (page.overflow)
        io.err += fileError(path, "stránka je delší než obrazovka: program pípne a ukáže ji jen po spodní řádek");
    return exitClean;
}

constexpr Command commands[] = {
    {"check", checkHelp, runCheck},
    {"build", buildHelp, runBuild},
    {"show", showHelp, runShow},
    {"dump", dumpHelp, runDump},
    {"diary", diaryHelp, runDiary},
};

const Command* findCommand(const std::string& name) {
    for (const Command& command : commands)
        if (command.name == name) return &command;
    return nullptr;
}

}  // namespace

int runTool(const std::vector<std::string>& arguments, ToolIo& io) {
    if (arguments.empty()) {
        io.err += mainHelp;
        return exitUsage;
    }
    const std::string& first = arguments[0];
    if (isHelp(first) || first == "help") {
        if (first == "help" && arguments.size() > 1) {
            const Command* command = findCommand(arguments[1]);
            if (command == nullptr) return usageError(io, "", "neznámý příkaz " + arguments[1]);
            io.out += command->help;
            return exitClean;
        }
        io.out += mainHelp;
        return exitClean;
    }
    const Command* command = findCommand(first);
    if (command == nullptr) return usageError(io, "", "neznámý příkaz " + first);
    std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (std::any_of(rest.begin(), rest.end(), isHelp)) {
        io.out += command->help;
        return exitClean;
    }
    if (first != "build" && first != "diary") {
        // check, show and dump take no options: a mistyped one is wrong use, not a file
        // name; after "--" everything is a file name.
        const auto end = std::find(rest.begin(), rest.end(), "--");
        const auto option = std::find_if(rest.begin(), end, [](const std::string& a) { return a.size() > 1 && a[0] == '-'; });
        if (option != end) return usageError(io, first, "neznámá volba " + *option);
        if (end != rest.end()) rest.erase(end);
    }
    try {
        return command->run(rest, io);
    } catch (const platform::ProgramEnded& ended) {
        // The program's code ended as a run-time error (its memory, say): nothing was written.
        io.err += std::string(toolName) + ": vnitřní chyba programu (kód " + std::to_string(ended.exitCode) + ")\n";
        return exitProblems;
    }
}

}  // namespace tools::data
